/*
 * Supplies the light and dark palettes and derives new ones by override or by blending. Both
 * palettes are filled by position, so their values must follow the member order of AppColors.
 * Blending walks the fields through forEachColor, while copyWith names its fields itself, so a new
 * colour has to be added in both places to take part in both. Derivations work on a copy and leave
 * the shared palettes untouched.
 */
#include "core/theme/tokens/app_colors.h"

namespace brix {

namespace {

// The fields in their order, so copy and interpolation cannot miss one.
template <class F>
void forEachColor(F&& f)
{
    // Each call passes a pointer to member rather than a colour, so the callback can use it on
    // several records at once. A field left out here would keep the starting record's colour in a
    // blend.
    f(&AppColors::primary);
    f(&AppColors::onPrimary);
    f(&AppColors::primaryContainer);
    f(&AppColors::onPrimaryContainer);
    f(&AppColors::secondary);
    f(&AppColors::onSecondary);
    f(&AppColors::secondaryContainer);
    f(&AppColors::onSecondaryContainer);
    f(&AppColors::surface);
    f(&AppColors::onSurface);
    f(&AppColors::surfaceVariant);
    f(&AppColors::onSurfaceVariant);
    f(&AppColors::background);
    f(&AppColors::onBackground);
    f(&AppColors::success);
    f(&AppColors::onSuccess);
    f(&AppColors::warning);
    f(&AppColors::onWarning);
    f(&AppColors::error);
    f(&AppColors::onError);
    f(&AppColors::info);
    f(&AppColors::onInfo);
    f(&AppColors::textPrimary);
    f(&AppColors::textSecondary);
    f(&AppColors::textDisabled);
    f(&AppColors::border);
    f(&AppColors::borderVariant);
    f(&AppColors::divider);
    f(&AppColors::scaffoldBackground);
}

void apply(QColor& target, const std::optional<QColor>& value)
{
    // Going through rgba() stores the colour as 8-bit RGB, the form the palettes use. QColor's
    // equality also compares the colour model, so an HSV value kept as it came could differ from
    // the same colour in RGB.
    if (value)
        target = QColor::fromRgba(value->rgba());
}

}  // namespace

const AppColors& AppColors::light()
{
    // Built once, on the first call, and valid until the program ends. All the values have one
    // type, so a swapped pair would still compile.
    static const AppColors colors{
        argb(0xFF0055FF), argb(0xFFFFFFFF), argb(0xFFE3F2FD), argb(0xFF001B3D), argb(0xFF625B71),
        argb(0xFFFFFFFF), argb(0xFFE8DEF8), argb(0xFF1E192B), argb(0xFFFFFBFE), argb(0xFF1C1B1F),
        argb(0xFFE7E0EC), argb(0xFF49454F), argb(0xFFFFFBFE), argb(0xFF1C1B1F), argb(0xFF2E7D32),
        argb(0xFFFFFFFF), argb(0xFFED6C02), argb(0xFFFFFFFF), argb(0xFFBA1A1A), argb(0xFFFFFFFF),
        argb(0xFF0288D1), argb(0xFFFFFFFF), argb(0xFF1C1B1F), argb(0xFF49454F), argb(0xFF9E9E9E),
        argb(0xFF79747E), argb(0xFFCAC4D0), argb(0xFFE0E0E0), argb(0xFFF4F5F6)};
    return colors;
}

const AppColors& AppColors::dark()
{
    // Same positions as in light(): the sixteenth value is onSuccess, black here and white there.
    static const AppColors colors{
        argb(0xFF4FC3F7), argb(0xFF001B3D), argb(0xFF004881), argb(0xFFD0E4FF), argb(0xFFCCC2DC),
        argb(0xFF332D41), argb(0xFF4A4458), argb(0xFFE8DEF8), argb(0xFF1C1B1F), argb(0xFFE6E1E5),
        argb(0xFF49454F), argb(0xFFCAC4D0), argb(0xFF1C1B1F), argb(0xFFE6E1E5), argb(0xFF4CAF50),
        argb(0xFF000000), argb(0xFFFF9800), argb(0xFF000000), argb(0xFFFFB4AB), argb(0xFF690005),
        argb(0xFF81D4FA), argb(0xFF000000), argb(0xFFE6E1E5), argb(0xFFCAC4D0), argb(0xFF666666),
        argb(0xFF938F99), argb(0xFF49454F), argb(0xFF333333), argb(0xFF151521)};
    return colors;
}

AppColors AppColors::copyWith(const Changes& c) const
{
    // Starting from a full copy carries over the colours that have no replacement.
    AppColors r = *this;
    apply(r.primary, c.primary);
    apply(r.onPrimary, c.onPrimary);
    apply(r.primaryContainer, c.primaryContainer);
    apply(r.onPrimaryContainer, c.onPrimaryContainer);
    apply(r.secondary, c.secondary);
    apply(r.onSecondary, c.onSecondary);
    apply(r.secondaryContainer, c.secondaryContainer);
    apply(r.onSecondaryContainer, c.onSecondaryContainer);
    apply(r.surface, c.surface);
    apply(r.onSurface, c.onSurface);
    apply(r.surfaceVariant, c.surfaceVariant);
    apply(r.onSurfaceVariant, c.onSurfaceVariant);
    apply(r.background, c.background);
    apply(r.onBackground, c.onBackground);
    apply(r.success, c.success);
    apply(r.onSuccess, c.onSuccess);
    apply(r.warning, c.warning);
    apply(r.onWarning, c.onWarning);
    apply(r.error, c.error);
    apply(r.onError, c.onError);
    apply(r.info, c.info);
    apply(r.onInfo, c.onInfo);
    apply(r.textPrimary, c.textPrimary);
    apply(r.textSecondary, c.textSecondary);
    apply(r.textDisabled, c.textDisabled);
    apply(r.border, c.border);
    apply(r.borderVariant, c.borderVariant);
    return r;
}

AppColors AppColors::lerp(const AppColors* other, double t) const
{
    if (!other)
        return *this;
    AppColors r = *this;
    // Halfway from light to dark, primary goes from (0, 85, 255) and (79, 195, 247) to (40, 140,
    // 251), as 39.5 rounds up.
    forEachColor([&](QColor AppColors::*field) { r.*field = lerpColor(this->*field, other->*field, t); });
    return r;
}

}  // namespace brix
