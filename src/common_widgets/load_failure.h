#pragma once

#include "localization/app_localizations.h"

#include <QString>

#include <exception>
#include <optional>

namespace brix {

// What a person needs to know of a failed load: the kind, never the exception's internals.
enum class LoadFailureKind {
    noConnection,  // no network, the connection dropped or was refused
    timeout,       // the back office did not answer in time
    refused,       // the back office answered with a refusal (a status, "success": false)
    unreadable,    // an answer came but could not be read
    sessionEnded,  // the back office no longer takes the account's sign-in
    tooLarge,      // the answer passed the size a reply may have; it was not read
};

struct LoadFailure {
    LoadFailureKind kind = LoadFailureKind::unreadable;
    // Short text for the kind in the active language.
    QString message;
};

// The kind of a caught failure: the AppException family by class and code, a raw transport
// error by its kind, anything else (parse errors, bad states) as an unreadable answer.
LoadFailureKind loadFailureKind(const std::exception_ptr& error);

// The short text of a kind in the active language, or in the one given.
QString loadFailureMessage(LoadFailureKind kind);
QString loadFailureMessage(LoadFailureKind kind, const AppLocalizations& l);

// Maps a failure for the screen and writes its internals to the log under `tag`.
LoadFailure describeLoadFailure(const std::exception_ptr& error, const QString& tag);

// The back office's own reason when it refused (a "success": false, a 4xx, a 404 or a
// validation with words meant for people), else nothing: the client's fallbacks, codes,
// developer texts, error pages and server failures (5xx) are no reason a person can act on.
std::optional<QString> backOfficeReason(const std::exception_ptr& error);

// The one mapping of a failed action (a save, a delete, a sign-in) to the shop's words: the
// back office's own reason for a refusal when it gave one, else the short text of the kind.
// The internals go to the log under `tag`.
QString describeActionFailure(const std::exception_ptr& error, const QString& tag);

// A failure kept as texts (a queued sale's last error code and message): the back office's
// own reason when the message is one, else the kind its code names, in the shop's words.
// The client's own texts ("Unknown error", "Conflict detected", a transport's status line)
// are never shown.
QString describeStoredFailure(const std::optional<QString>& code, const std::optional<QString>& message);

// The title over a failure when a screen gives none: "Không tải được dữ liệu".
inline constexpr TextPair kLoadFailedTitle{"Không tải được dữ liệu", "Could not load the data"};
inline constexpr TextPair kLoadFailureRetry{"Thử lại", "Retry"};

}  // namespace brix
