#pragma once

#include "localization/app_localizations.h"

#include <QString>

#include <exception>
#include <optional>

namespace brix {

// One line of user text for any product failure: the back office's error codes (and the
// menu photo preparation's two) get fixed sentences, messages that already read as
// sentences pass unchanged, anything else becomes one generic sentence.
class MenuImageImportErrorMessages {
public:
    MenuImageImportErrorMessages() = delete;

    // Never empty; never throws.
    static QString humanize(const AppLocalizations& l10n, const std::exception_ptr& failure);
    // A failed save of a product form: as humanize, but a refusal without the back office's
    // words and an unreadable answer say their kind, as every other save does.
    static QString describeSave(const AppLocalizations& l10n, const std::exception_ptr& failure);
    // A failure known only by its text form.
    static QString humanize(const AppLocalizations& l10n, const QString& failureText);
    // A stored import line "<product name>: <failure>", its failure made readable.
    static QString displayStoredLine(const AppLocalizations& l10n, const QString& line);

    // Exposed for tests.
    static std::optional<QString> messageForCode(const AppLocalizations& l10n, const QString& code);
    static std::optional<QString> extractApiErrorCode(const QString& text);
    static bool looksUserReadable(const QString& text);
};

}  // namespace brix
