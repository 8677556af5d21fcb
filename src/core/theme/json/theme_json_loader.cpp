/*
 * Builds an AppThemeConfig from a JSON definition in layers: defaults first, then whatever the
 * definition overrides. loadThemeFromAsset reads the text and hands it to loadThemeFromJson, which
 * parses it and calls parseTheme; there each section fills one token set, and ThemeRecipe makes
 * the theme from them. A wrong JSON type for a section, number, name or flag throws and rejects
 * the whole theme, while an unusable colour just keeps its default. The two load methods turn
 * these exceptions into a printed reason and an empty result.
 */
#include "core/theme/json/theme_json_loader.h"

#include "core/theme/theme_recipe.h"

#include <QDebug>

#include <stdexcept>

namespace brix {

namespace {

// A theme definition that cannot be used; what() is the printed reason.
class ThemeFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A key set to null counts as absent. The pointer refers into `object`, so it is valid only as
// long as that object lives unchanged.
const Json* member(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

// Never returns, so callers can use the value right after their type check. With where =
// "spacing.md" the text is: type error: "spacing.md" must be a number.
[[noreturn]] void wrongThemeType(const std::string& where, const char* expected)
{
    throw ThemeFormatError("type error: \"" + where + "\" must be " + expected);
}

// Absent and wrong are kept apart: a missing key gives nothing, a value of another type throws.
std::optional<QString> optionalString(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        wrongThemeType(key, "a string");
    return QString::fromStdString(value->get<std::string>());
}

// A section: an object or absent (an empty one then).
Json section(const Json& object, const char* key, const std::string& where)
{
    const Json* value = member(object, key);
    if (!value)
        return Json::object();
    if (!value->is_object())
        wrongThemeType(where, "an object");
    // Returned as a copy, so it does not depend on `object`. `where` is used only in the error
    // text and carries the full path, such as "components.button", while `key` is the name looked
    // up.
    return *value;
}

// Leaves `target` alone when the key is absent, so the caller puts the default there beforehand.
void readNumber(const Json& object, const char* key, const std::string& where, double& target)
{
    const Json* value = member(object, key);
    if (!value)
        return;
    if (!value->is_number())
        wrongThemeType(where + "." + key, "a number");
    target = value->get<double>();
}

std::optional<double> optionalNumber(const Json& object, const char* key, const std::string& where)
{
    double value = 0;
    // Presence is tested first because readNumber leaves the 0 in place for a missing key, which
    // could not be told from a real 0.
    if (!member(object, key))
        return std::nullopt;
    readNumber(object, key, where, value);
    return value;
}

// More lenient than readNumber: a value that parseColor cannot use leaves the default in `target`
// and the theme still loads.
void readColor(const Json& colors, const char* key, QColor& target)
{
    if (const Json* value = member(colors, key)) {
        if (auto color = ThemeJsonLoaderImpl::parseColor(*value))
            target = *color;
    }
}

AppColors parseColors(const Json& colors, bool isDark)
{
    // isDark picks the palette that fills the gaps. A dark definition holding only {"primary":
    // "#abc"} gets that primary and keeps the dark value for every other colour.
    AppColors c = isDark ? AppColors::dark() : AppColors::light();
    readColor(colors, "primary", c.primary);
    readColor(colors, "onPrimary", c.onPrimary);
    readColor(colors, "primaryContainer", c.primaryContainer);
    readColor(colors, "onPrimaryContainer", c.onPrimaryContainer);
    readColor(colors, "secondary", c.secondary);
    readColor(colors, "onSecondary", c.onSecondary);
    readColor(colors, "secondaryContainer", c.secondaryContainer);
    readColor(colors, "onSecondaryContainer", c.onSecondaryContainer);
    readColor(colors, "surface", c.surface);
    readColor(colors, "onSurface", c.onSurface);
    readColor(colors, "surfaceVariant", c.surfaceVariant);
    readColor(colors, "onSurfaceVariant", c.onSurfaceVariant);
    readColor(colors, "background", c.background);
    readColor(colors, "onBackground", c.onBackground);
    readColor(colors, "error", c.error);
    readColor(colors, "onError", c.onError);
    readColor(colors, "success", c.success);
    readColor(colors, "onSuccess", c.onSuccess);
    readColor(colors, "warning", c.warning);
    readColor(colors, "onWarning", c.onWarning);
    readColor(colors, "info", c.info);
    readColor(colors, "onInfo", c.onInfo);
    readColor(colors, "textPrimary", c.textPrimary);
    readColor(colors, "textSecondary", c.textSecondary);
    readColor(colors, "textDisabled", c.textDisabled);
    readColor(colors, "border", c.border);
    readColor(colors, "borderVariant", c.borderVariant);
    return c;
}

AppSpacing parseSpacing(const Json& s)
{
    // Starts from the default spacing, so a definition may give just some of the steps; radius and
    // elevation below work the same way.
    AppSpacing r;
    const std::string w = "spacing";
    readNumber(s, "xs", w, r.xs);
    readNumber(s, "sm", w, r.sm);
    readNumber(s, "md", w, r.md);
    readNumber(s, "lg", w, r.lg);
    readNumber(s, "xl", w, r.xl);
    readNumber(s, "xxl", w, r.xxl);
    return r;
}

AppRadius parseRadius(const Json& s)
{
    AppRadius r;
    const std::string w = "radius";
    readNumber(s, "none", w, r.none);
    readNumber(s, "sm", w, r.sm);
    readNumber(s, "md", w, r.md);
    readNumber(s, "lg", w, r.lg);
    readNumber(s, "xl", w, r.xl);
    readNumber(s, "full", w, r.full);
    return r;
}

AppElevation parseElevation(const Json& s)
{
    AppElevation r;
    const std::string w = "elevation";
    readNumber(s, "none", w, r.none);
    readNumber(s, "level1", w, r.level1);
    readNumber(s, "level2", w, r.level2);
    readNumber(s, "level3", w, r.level3);
    readNumber(s, "level4", w, r.level4);
    readNumber(s, "level5", w, r.level5);
    return r;
}

AppButtonTokens::Changes parseSizes(const Json& s, const std::string& w)
{
    // Filled by position, so the order here has to follow the members of AppButtonTokens::Changes.
    // Sizes left out stay empty and copyWith keeps the defaults. parseTheme uses the same result
    // for the input tokens.
    return {optionalNumber(s, "smallHeight", w), optionalNumber(s, "mediumHeight", w),
            optionalNumber(s, "largeHeight", w), optionalNumber(s, "borderRadius", w)};
}

AppBarThemeData parseAppBar(const Json& s, const AppColors& colors)
{
    AppBarThemeData bar;
    // The theme's own surface colours are the defaults, so `colors` must already hold the parsed
    // values.
    bar.backgroundColor = colors.surface;
    bar.foregroundColor = colors.onSurface;
    if (const Json* v = member(s, "backgroundColor"))
        bar.backgroundColor = ThemeJsonLoaderImpl::parseColor(*v).value_or(bar.backgroundColor);
    if (const Json* v = member(s, "foregroundColor"))
        bar.foregroundColor = ThemeJsonLoaderImpl::parseColor(*v).value_or(bar.foregroundColor);
    // A missing height stays unset, whereas a missing elevation becomes 0.
    bar.toolbarHeight = optionalNumber(s, "height", "components.appBar");
    bar.elevation = optionalNumber(s, "elevation", "components.appBar").value_or(0);
    bar.centerTitle = false;
    TextStyle title;
    title.fontFamily = AppTypography::fontFamily;
    title.fontSize = 22;
    title.fontWeight = 400;
    title.height = 1.27;
    // Title and icons follow the final foreground colour, so this has to come after the override
    // above.
    bar.titleTextStyle = title.withColor(bar.foregroundColor);
    bar.iconColor = bar.foregroundColor;
    bar.actionsIconColor = bar.foregroundColor;
    return bar;
}

// Needed before toUInt in parseColor, which is called without its success flag and gives 0 for bad
// text. It also turns down a "0x" prefix, which toUInt accepts in base 16: "0xFFFFFF" has eight
// characters but fails here on the "x".
bool isHexDigits(const QString& text)
{
    for (QChar ch : text) {
        if (!((ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || (ch >= QLatin1Char('a') && ch <= QLatin1Char('f')) ||
              (ch >= QLatin1Char('A') && ch <= QLatin1Char('F'))))
            return false;
    }
    return true;
}

}  // namespace

ThemeJsonLoaderImpl::ThemeJsonLoaderImpl(std::shared_ptr<const AssetBundle> assets) : m_assets(std::move(assets)) {}

std::optional<QColor> ThemeJsonLoaderImpl::parseColor(const Json& value)
{
    if (!value.is_string())
        return std::nullopt;
    const QString original = QString::fromStdString(value.get<std::string>());
    QString hex = original.trimmed();
    if (hex.startsWith(QLatin1Char('#')))
        hex.remove(0, 1);
    // Short form: each digit is doubled, so "abc" becomes "aabbcc", and the next step then makes
    // it "FFaabbcc", fully opaque. This has to run before the six-digit check.
    if (hex.size() == 3) {
        hex = QString(hex[0]) + hex[0] + hex[1] + hex[1] + hex[2] + hex[2];
    }
    if (hex.size() == 6)
        hex.prepend(QStringLiteral("FF"));
    if (hex.size() != 8)
        return std::nullopt;
    if (!isHexDigits(hex)) {
        qDebug().noquote() << QStringLiteral("Error parsing color ") + original +
                                  QStringLiteral(": FormatException: Invalid radix-16 number: ") + hex;
        return std::nullopt;
    }
    // Alpha comes first in the text, which matches the AARRGGBB layout of QRgb: "80ff0000" is red
    // with alpha 128. fromRgba keeps that alpha; the QColor constructor taking a QRgb would ignore
    // it.
    return QColor::fromRgba(hex.toUInt(nullptr, 16));
}

AppThemeConfig ThemeJsonLoaderImpl::parseTheme(const Json& definition)
{
    const std::optional<QString> id = optionalString(definition, "id");
    const std::optional<QString> displayName = optionalString(definition, "displayName");
    const std::optional<QString> description = optionalString(definition, "description");
    bool isDark = false;
    if (const Json* dark = member(definition, "isDark")) {
        if (!dark->is_boolean())
            wrongThemeType("isDark", "a boolean");
        isDark = dark->get<bool>();
    }
    // Checked after the types above, so a wrongly typed field is reported before a missing one.
    // Only an absent or null value counts as missing; an empty string passes.
    if (!id || !displayName)
        throw ThemeFormatError("Exception: Theme must have id and displayName");

    ThemeTokens tokens;
    tokens.colors = parseColors(section(definition, "colors", "colors"), isDark);
    tokens.spacing = parseSpacing(section(definition, "spacing", "spacing"));
    tokens.radius = parseRadius(section(definition, "radius", "radius"));
    tokens.elevation = parseElevation(section(definition, "elevation", "elevation"));
    section(definition, "typography", "typography");  // checked, but every theme keeps the default scale

    const Json components = section(definition, "components", "components");
    // The section values are laid over default tokens, so a definition without "components" gets
    // the default sizes.
    tokens.buttonTokens =
        AppButtonTokens{}.copyWith(parseSizes(section(components, "button", "components.button"), "components.button"));
    tokens.inputTokens =
        AppInputTokens{}.copyWith(parseSizes(section(components, "input", "components.input"), "components.input"));
    // Has to follow parseColors, since the bar takes its default colours from tokens.colors.
    const AppBarThemeData appBar = parseAppBar(section(components, "appBar", "components.appBar"), tokens.colors);

    ThemeData theme = ThemeRecipe::assemble(tokens, isDark ? Brightness::dark : Brightness::light);
    // Set between assemble and finish: these two replace what assemble chose, and finish then
    // works on the theme that holds them.
    theme.iconColor = tokens.colors.textPrimary;
    theme.appBarTheme = appBar;
    return AppThemeConfig(*id, *displayName, description.value_or(QString()), ThemeRecipe::finish(std::move(theme)),
                          isDark);
}

// The path is taken by value because a coroutine keeps its own copy of a value parameter, while a
// reference could dangle once the caller moves on.
QCoro::Task<std::optional<AppThemeConfig>> ThemeJsonLoaderImpl::loadThemeFromAsset(QString assetPath)
{
    QString text;
    try {
        text = m_assets->loadString(assetPath);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("Error loading theme from asset: ") + QString::fromUtf8(e.what());
        co_return std::nullopt;
    }
    // The named task stays alive in this coroutine until the inner load has ended.
    auto loading = loadThemeFromJson(text);
    co_return co_await loading;
}

QCoro::Task<std::optional<AppThemeConfig>> ThemeJsonLoaderImpl::loadThemeFromJson(QString jsonText)
{
    Json definition;
    try {
        definition = Json::parse(jsonText.toStdString());
        // An array or a bare number is valid JSON and gets past parse; throwing here reports it
        // through the same message as a syntax error.
        if (!definition.is_object())
            throw std::runtime_error("the top level of a theme definition must be a JSON object");
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("Error parsing theme JSON: ") + QString::fromUtf8(e.what());
        co_return std::nullopt;
    }
    // A second try block, so that a readable but unusable definition is reported as a building
    // error and not as a parsing error.
    try {
        co_return parseTheme(definition);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("Error building theme from JSON: ") + QString::fromUtf8(e.what());
        co_return std::nullopt;
    }
}

}  // namespace brix
