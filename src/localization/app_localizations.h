#pragma once

#include "localization/locale.h"

#include <QString>

#include <memory>

namespace brix {

// One user text in both languages (UTF-8). Each feature keeps its texts in its own table
// of TextPair constants next to its screens, for example
//   namespace brix::settings_texts {
//   inline constexpr TextPair title{"Cài đặt", "Settings"};
//   }
// and shows them with AppLocalizations::of().text(settings_texts::title). A text given in
// one language only is a pair of the same text (TextPair::same).
struct TextPair {
    const char* vi;
    const char* en;

    static constexpr TextPair same(const char* text) { return {text, text}; }
};

// The localisation of one language; it carries no state. Screens take the active one with
// `of()` and pick the Vietnamese member of each pair under Vietnamese, the English one
// otherwise.
class AppLocalizations {
public:
    virtual ~AppLocalizations() = default;

    virtual Locale locale() const = 0;
    bool isVietnamese() const { return locale().languageCode == QStringLiteral("vi"); }

    QString text(const TextPair& pair) const { return QString::fromUtf8(isVietnamese() ? pair.vi : pair.en); }
    QString operator()(const TextPair& pair) const { return text(pair); }

    // The active localisation: Vietnamese until `activate` chose another.
    static const AppLocalizations& of();
    // Makes the localisation of a supported locale the active one (the root application
    // does this when the active locale changes, then builds its pages again).
    static void activate(const Locale& locale);

    // Whether a locale of this language is supported ("en" or "vi").
    static bool isSupported(const Locale& locale);
};

class AppLocalizationsVi final : public AppLocalizations {
public:
    Locale locale() const override { return {QStringLiteral("vi"), {}}; }
};

class AppLocalizationsEn final : public AppLocalizations {
public:
    Locale locale() const override { return {QStringLiteral("en"), {}}; }
};

// "en": English, "vi": Vietnamese; any other language throws std::invalid_argument.
const AppLocalizations& lookupAppLocalizations(const Locale& locale);

}  // namespace brix
