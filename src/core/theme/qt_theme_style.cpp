/*
 * Turns a ThemeData into what Qt widgets draw with: a QPalette, a QFont and one style sheet.
 * Palette and sheet both start from drawingColors, which always yields a full AppColors, and take
 * component themes from the theme's extensions or derive them from those colours. Many translucent
 * colours are flattened with over(), computed lengths go through px() and colours through css().
 * The order of the rules in the sheet matters, because Qt lets the later of two equally specific
 * rules win.
 */
#include "core/theme/qt_theme_style.h"

#include "core/theme/app_theme_data.h"

#include <QStringList>

#include <cmath>

namespace brix {

namespace {

QString px(double value)
{
    return QString::number(std::max(0L, std::lround(value))) + QStringLiteral("px");
}

QString weight(const TextStyle& style, int fallback)
{
    return QString::number(style.fontWeight.value_or(fallback));
}

// Returns a copy either way. The fallback is an ordinary argument, so callers build it even when
// the theme has its own extension.
template <class T>
T extensionOr(const ThemeData& theme, const T& fallback)
{
    const T* found = theme.extension<T>();
    return found ? *found : fallback;
}

// A state of a button: the state layer over its background (filled buttons take their
// foreground as the layer colour, at the opacity of the variant's overlay).
QColor layered(const AppButtonVariantTheme& v, const QColor& overlay)
{
    // With no background there is nothing to blend with, so the overlay is used as it stands and
    // whatever lies behind the button shows through. Otherwise only the overlay's opacity counts,
    // and its colour is replaced by the foreground.
    if (v.backgroundColor.alpha() == 0)
        return overlay;
    return QtThemeStyle::over(v.backgroundColor, withOpacity(v.foregroundColor, overlay.alphaF()));
}

QString buttonVariant(const QString& name, const AppButtonVariantTheme& v)
{
    // Matches on a dynamic property named "variant". Qt does not re-evaluate such selectors by
    // itself, so a widget whose property changes after it was styled has to be polished again.
    const QString sel = QStringLiteral("QPushButton[variant=\"%1\"]").arg(name);
    // A variant without a border still gets a transparent 1px one, which keeps its size equal to
    // that of bordered variants.
    const QString border = v.borderColor.alpha() == 0 ? QStringLiteral("transparent") : QtThemeStyle::css(v.borderColor);
    QString s;
    s += QStringLiteral("%1 { background-color: %2; color: %3; border: 1px solid %4; }\n")
             .arg(sel, QtThemeStyle::css(v.backgroundColor), QtThemeStyle::css(v.foregroundColor), border);
    // The state rules weigh the same, so their order is their priority: a button that is hovered,
    // focused and pressed at once shows the pressed colour, because that rule comes last.
    s += QStringLiteral("%1:hover { background-color: %2; }\n").arg(sel, QtThemeStyle::css(layered(v, v.hoverColor)));
    s += QStringLiteral("%1:focus { background-color: %2; }\n").arg(sel, QtThemeStyle::css(layered(v, v.focusColor)));
    s += QStringLiteral("%1:pressed { background-color: %2; }\n")
             .arg(sel, QtThemeStyle::css(layered(v, v.pressedColor)));
    s += QStringLiteral("%1:disabled { background-color: %2; color: %3; border-color: transparent; }\n")
             .arg(sel, QtThemeStyle::css(v.disabledBackgroundColor), QtThemeStyle::css(v.disabledForegroundColor));
    return s;
}

}  // namespace

// Alpha is written on the same 0 to 255 scale as the colour channels, not as a fraction: opaque
// red gives "rgba(255, 0, 0, 255)".
QString QtThemeStyle::css(const QColor& c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Source-over blending of colours that are not premultiplied: each channel is weighted by its
// alpha and divided by the resulting alpha. Black at 0.5 over opaque white gives outA = 0.5 + 1 *
// 0.5 = 1 and a channel of (0 * 0.5 + 1 * 1 * 0.5) / 1 = 0.5, a mid grey. An opaque base always
// gives an opaque result.
QColor QtThemeStyle::over(const QColor& base, const QColor& overlay)
{
    const double a = overlay.alphaF();
    const double b = base.alphaF();
    const double outA = a + b * (1.0 - a);
    // Both colours are fully transparent; returning here avoids a division by zero in mix.
    if (outA <= 0.0)
        return argb(0x00000000);
    auto mix = [&](double o, double u) { return (o * a + u * b * (1.0 - a)) / outA; };
    QColor r;
    r.setRgbF(static_cast<float>(mix(overlay.redF(), base.redF())),
              static_cast<float>(mix(overlay.greenF(), base.greenF())),
              static_cast<float>(mix(overlay.blueF(), base.blueF())), static_cast<float>(outA));
    // Going through rgba() rounds to 8 bits per channel, so the result compares equal to colours
    // made from integer values.
    return QColor::fromRgba(r.rgba());
}

AppColors QtThemeStyle::drawingColors(const ThemeData& theme)
{
    // A theme that carries its own AppColors is taken as it is, and its colour scheme is not
    // consulted.
    if (const auto* own = theme.extension<AppColors>())
        return *own;
    const ColorScheme& s = theme.colorScheme;
    const AppColors& base = theme.isDark() ? AppColors::dark() : AppColors::light();
    // Roles without a counterpart here, such as success, warning, info and textDisabled, are left
    // out and so come from the light or dark base. With no scaffold background, background falls
    // back to surface.
    AppColors c = base.copyWith({.primary = s.primary,
                                 .onPrimary = s.onPrimary,
                                 .primaryContainer = s.primaryContainer,
                                 .onPrimaryContainer = s.onPrimaryContainer,
                                 .secondary = s.secondary,
                                 .onSecondary = s.onSecondary,
                                 .secondaryContainer = s.secondaryContainer,
                                 .onSecondaryContainer = s.onSecondaryContainer,
                                 .surface = s.surface,
                                 .onSurface = s.onSurface,
                                 .surfaceVariant = s.surfaceVariant,
                                 .onSurfaceVariant = s.onSurfaceVariant,
                                 .background = theme.scaffoldBackgroundColor.value_or(s.surface),
                                 .onBackground = s.onSurface,
                                 .error = s.error,
                                 .onError = s.onError,
                                 .textPrimary = s.onSurface,
                                 .textSecondary = s.onSurfaceVariant,
                                 .border = s.outline,
                                 .borderVariant = s.outlineVariant});
    return c;
}

// Lays the style over `base`: fields the style leaves unset keep the base value, except italic,
// which is always overwritten. The style's line height is not carried over.
QFont QtThemeStyle::font(const TextStyle& style, const QFont& base)
{
    QFont f = base;
    if (style.fontFamily) {
        // Text still shows (with Vietnamese marks) where the family is not installed.
        f.setFamilies({*style.fontFamily, QStringLiteral("DejaVu Sans"), QStringLiteral("sans-serif")});
    }
    // QFont accepts only pixel sizes above zero, so a size that rounds to 0 is raised to 1.
    if (style.fontSize)
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(*style.fontSize))));
    // The number is cast straight to the enum, so it has to be on the scale of QFont::Weight
    // already.
    if (style.fontWeight)
        f.setWeight(static_cast<QFont::Weight>(*style.fontWeight));
    if (style.letterSpacing)
        f.setLetterSpacing(QFont::AbsoluteSpacing, *style.letterSpacing);
    f.setItalic(style.italic);
    return f;
}

QFont QtThemeStyle::baseFont(const ThemeData& theme)
{
    const AppTypography typo = theme.textTheme.value_or(AppThemeData(nullptr).typo());
    TextStyle body = typo.bodyMedium;
    // Replaced before font() runs, so the theme's own family also gets the substitute families
    // behind it.
    if (theme.fontFamily)
        body.fontFamily = *theme.fontFamily;
    return font(body);
}

QPalette QtThemeStyle::palette(const ThemeData& theme)
{
    const AppColors c = drawingColors(theme);
    const ColorScheme& s = theme.colorScheme;
    const AppInputTheme input = extensionOr(theme, AppInputTheme::fromColors(c));
    QPalette p;
    // A theme with its own AppColors uses their background, even if it sets
    // scaffoldBackgroundColor as well.
    const QColor window = theme.extension<AppColors>() ? c.background
                                                        : theme.scaffoldBackgroundColor.value_or(c.background);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, c.textPrimary);
    p.setColor(QPalette::Base, c.surface);
    p.setColor(QPalette::AlternateBase, s.surfaceContainerLow);
    p.setColor(QPalette::Text, c.textPrimary);
    p.setColor(QPalette::Button, s.surfaceContainerLow);
    p.setColor(QPalette::ButtonText, c.textPrimary);
    p.setColor(QPalette::BrightText, c.onError);
    p.setColor(QPalette::Highlight, c.primary);
    p.setColor(QPalette::HighlightedText, c.onPrimary);
    p.setColor(QPalette::ToolTipBase, s.inverseSurface);
    p.setColor(QPalette::ToolTipText, s.onInverseSurface);
    // The hint colour may be translucent, so it is blended with the field's surface first.
    p.setColor(QPalette::PlaceholderText, over(c.surface, input.hintColor));
    p.setColor(QPalette::Link, c.primary);
    p.setColor(QPalette::LinkVisited, c.secondary);
    p.setColor(QPalette::Light, s.surfaceBright);
    p.setColor(QPalette::Midlight, c.borderVariant);
    p.setColor(QPalette::Mid, c.border);
    p.setColor(QPalette::Dark, c.border);
    p.setColor(QPalette::Shadow, s.shadow);
    // setColor without a group writes all colour groups, so these disabled colours must come after
    // the calls above or they would be overwritten.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c.textDisabled);
    p.setColor(QPalette::Disabled, QPalette::Highlight, c.textDisabled);
    return p;
}

QString QtThemeStyle::styleSheet(const ThemeData& theme)
{
    const AppThemeData tokens(nullptr);
    const AppColors c = drawingColors(theme);
    const ColorScheme& s = theme.colorScheme;
    // The theme's own token sets, each with a default behind it. These three come first because
    // the card fallback below is derived from them.
    const AppSpacing spacing = extensionOr(theme, tokens.spacing());
    const AppRadius radius = extensionOr(theme, tokens.radius());
    const AppElevation elevation = extensionOr(theme, tokens.elevation());
    const AppButtonTokens bt = extensionOr(theme, AppButtonTokens{});
    const AppInputTokens it = extensionOr(theme, AppInputTokens{});
    const AppButtonTheme buttons = extensionOr(theme, AppButtonTheme::fromColors(c));
    const AppCardTheme card = extensionOr(theme, AppCardTheme::fromTokens(c, elevation, spacing, radius));
    const AppInputTheme input = extensionOr(theme, AppInputTheme::fromColors(c));
    // Without an app bar theme the bar takes the plain surface and text colours.
    const QColor appBarBg = theme.appBarTheme ? theme.appBarTheme->backgroundColor : c.surface;
    const QColor appBarFg = theme.appBarTheme ? theme.appBarTheme->foregroundColor : c.textPrimary;

    // This local hides the static css() function, which is why the calls below are written
    // QtThemeStyle::css.
    QString css;
    auto add = [&css](const QString& rule) { css += rule + QLatin1Char('\n'); };

    add(QStringLiteral("QToolTip { background-color: %1; color: %2; border: none; padding: 4px 8px; "
                       "border-radius: 4px; }")
            .arg(QtThemeStyle::css(s.inverseSurface), QtThemeStyle::css(s.onInverseSurface)));

    // Buttons: the medium size by default; content height = height - padding - border.
    auto buttonSize = [&](const QString& sel, double height, const EdgeInsets& insets, const TextStyle& text) {
        // min-height covers the content alone, and the 2 is the 1px border at top and bottom: a
        // height of 40 with insets of 10 gives 40 - 10 - 10 - 2 = 18px. The padding has two
        // values, so the top and left insets also serve for bottom and right; the insets are
        // expected to be symmetric.
        add(QStringLiteral("%1 { min-height: %2; padding: %3 %4; font-size: %5; font-weight: %6; }")
                .arg(sel, px(height - insets.top - insets.bottom - 2), px(insets.top), px(insets.left),
                     px(text.fontSize.value_or(14)), weight(text, 500)));
    };
    // The look of a button with no variant. min-width is a content width too, so the side insets
    // are taken off: 64 with insets of 16 gives 32px.
    add(QStringLiteral("QPushButton { border-radius: %1; min-width: %2; background-color: %3; color: %4; "
                       "border: 1px solid %5; }")
            .arg(px(bt.borderRadius), px(bt.minWidth - bt.mediumInsets.left - bt.mediumInsets.right),
                 QtThemeStyle::css(s.surfaceContainerLow), QtThemeStyle::css(c.primary),
                 QtThemeStyle::css(s.outlineVariant)));
    buttonSize(QStringLiteral("QPushButton"), bt.mediumHeight, bt.mediumInsets, bt.mediumTextStyle);
    // The attribute makes these selectors more specific than plain QPushButton, so they override
    // the medium size wherever they stand in the sheet.
    buttonSize(QStringLiteral("QPushButton[size=\"small\"]"), bt.smallHeight, bt.smallInsets, bt.smallTextStyle);
    buttonSize(QStringLiteral("QPushButton[size=\"large\"]"), bt.largeHeight, bt.largeInsets, bt.largeTextStyle);
    // The hover tint is blended into the button's face here, so the result is as opaque as the
    // face itself.
    add(QStringLiteral("QPushButton:hover { background-color: %1; }")
            .arg(QtThemeStyle::css(over(s.surfaceContainerLow, withOpacity(c.primary, 0.08)))));
    add(QStringLiteral("QPushButton:focus { border-color: %1; }").arg(QtThemeStyle::css(c.primary)));
    add(QStringLiteral("QPushButton:pressed { background-color: %1; }")
            .arg(QtThemeStyle::css(over(s.surfaceContainerLow, withOpacity(c.primary, 0.12)))));
    add(QStringLiteral("QPushButton:disabled { background-color: %1; color: %2; border-color: transparent; }")
            .arg(QtThemeStyle::css(withOpacity(c.onSurface, 0.12)), QtThemeStyle::css(withOpacity(c.onSurface, 0.38))));
    // These have to follow the plain button rules. [variant] weighs as much as :focus, so the
    // later rule wins; the other way round, a focused variant would get the border colour of the
    // plain :focus rule. Each piece already ends its rules with a newline, so add() is not used.
    css += buttonVariant(QStringLiteral("primary"), buttons.primaryButton);
    css += buttonVariant(QStringLiteral("secondary"), buttons.secondaryButton);
    css += buttonVariant(QStringLiteral("outline"), buttons.outlineButton);
    css += buttonVariant(QStringLiteral("text"), buttons.textButton);
    css += buttonVariant(QStringLiteral("success"), buttons.successButton);
    css += buttonVariant(QStringLiteral("warning"), buttons.warningButton);
    css += buttonVariant(QStringLiteral("danger"), buttons.dangerButton);

    // Half the icon button size as radius makes a button of that size round: 40 gives 20px.
    add(QStringLiteral("QToolButton { background-color: transparent; border: none; border-radius: %1; "
                       "padding: 6px; color: %2; }")
            .arg(px(bt.iconButtonSize / 2), QtThemeStyle::css(c.textPrimary)));
    add(QStringLiteral("QToolButton:hover, QToolButton:focus { background-color: %1; }")
            .arg(QtThemeStyle::css(withOpacity(c.onSurface, 0.08))));
    add(QStringLiteral("QToolButton:pressed { background-color: %1; }")
            .arg(QtThemeStyle::css(withOpacity(c.onSurface, 0.12))));
    // Hides the small arrow Qt draws on a tool button that has a menu; the menu itself still
    // works.
    add(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));

    // Inputs: the focused border is thicker, so the padding shrinks by the difference.
    const QString inputs = QStringLiteral("QLineEdit, QAbstractSpinBox, QComboBox");
    const double bw = it.borderWidth;
    const double fbw = it.focusedBorderWidth;
    // The first arg call fills %1 to %9 and the second fills %10, the one marker left. min-height
    // is again content only: a height of 48 with a top inset of 12 and a border of 1 gives 48 - 24
    // - 2 = 22px. Fill and selection are blended with the surface, so their look does not depend
    // on the parent widget.
    add(QStringLiteral("%1 { background-color: %2; color: %3; border: %4 solid %5; border-radius: %6; "
                       "padding: %7 %8; min-height: %9; selection-background-color: %10; selection-color: %3; }")
            .arg(inputs, QtThemeStyle::css(over(c.surface, input.fillColor)), QtThemeStyle::css(c.textPrimary),
                 px(bw), QtThemeStyle::css(input.borderColor), px(it.borderRadius), px(it.mediumInsets.top),
                 px(it.mediumInsets.left), px(it.mediumHeight - it.mediumInsets.top * 2 - bw * 2))
            .arg(QtThemeStyle::css(over(c.surface, input.selectionColor))));
    // Multi-line editors get one padding on all sides and no min-height, so their height is left
    // to the layout.
    add(QStringLiteral("QTextEdit, QPlainTextEdit { background-color: %1; color: %2; border: %3 solid %4; "
                       "border-radius: %5; padding: %6; selection-background-color: %7; selection-color: %2; }")
            .arg(QtThemeStyle::css(over(c.surface, input.fillColor)), QtThemeStyle::css(c.textPrimary), px(bw),
                 QtThemeStyle::css(input.borderColor), px(it.borderRadius), px(it.mediumInsets.top),
                 QtThemeStyle::css(over(c.surface, input.selectionColor))));
    add(QStringLiteral("QLineEdit:hover, QAbstractSpinBox:hover, QComboBox:hover, QTextEdit:hover, "
                       "QPlainTextEdit:hover { background-color: %1; }")
            .arg(QtThemeStyle::css(over(c.surface, input.hoverFillColor))));
    // Border plus padding stays the same, so the text does not move on focus: with borders of 1
    // and 2 and an inset of 12, 1 + 12 equals 2 + 11. px() rounds each part by itself, so the sum
    // is exact for whole numbers.
    add(QStringLiteral("QLineEdit:focus, QAbstractSpinBox:focus, QComboBox:focus { border: %1 solid %2; "
                       "padding: %3 %4; }")
            .arg(px(fbw), QtThemeStyle::css(input.focusedBorderColor), px(it.mediumInsets.top - (fbw - bw)),
                 px(it.mediumInsets.left - (fbw - bw))));
    add(QStringLiteral("QTextEdit:focus, QPlainTextEdit:focus { border: %1 solid %2; padding: %3; }")
            .arg(px(fbw), QtThemeStyle::css(input.focusedBorderColor), px(it.mediumInsets.top - (fbw - bw))));
    // Has the same weight as the :focus rules and comes after them, so a focused field with an
    // error keeps the thicker border but shows it in the error colour.
    add(QStringLiteral("QLineEdit[error=\"true\"], QAbstractSpinBox[error=\"true\"], QComboBox[error=\"true\"], "
                       "QTextEdit[error=\"true\"], QPlainTextEdit[error=\"true\"] { border-color: %1; }")
            .arg(QtThemeStyle::css(input.errorBorderColor)));
    // Comes after the error rule for the same reason: a disabled field shows the disabled border
    // even while its error property is "true".
    add(QStringLiteral("QLineEdit:disabled, QAbstractSpinBox:disabled, QComboBox:disabled, QTextEdit:disabled, "
                       "QPlainTextEdit:disabled { color: %1; border-color: %2; }")
            .arg(QtThemeStyle::css(c.textDisabled), QtThemeStyle::css(withOpacity(c.onSurface, 0.12))));
    add(QStringLiteral("QComboBox::drop-down { border: none; width: 24px; }"));
    // The popup list is a separate view and does not take the field's colours, so it is styled
    // like the menus below. Its selection tint is blended into the popup colour.
    add(QStringLiteral("QComboBox QAbstractItemView { background-color: %1; color: %2; border: 1px solid %3; "
                       "selection-background-color: %4; selection-color: %2; outline: none; }")
            .arg(QtThemeStyle::css(s.surfaceContainer), QtThemeStyle::css(s.onSurface),
                 QtThemeStyle::css(s.outlineVariant),
                 QtThemeStyle::css(over(s.surfaceContainer, withOpacity(s.onSurface, 0.12)))));

    // Menus.
    add(QStringLiteral("QMenu { background-color: %1; color: %2; border: 1px solid %3; border-radius: 4px; "
                       "padding: 4px 0px; }")
            .arg(QtThemeStyle::css(s.surfaceContainer), QtThemeStyle::css(s.onSurface),
                 QtThemeStyle::css(s.outlineVariant)));
    // Transparent at rest, so the menu's own background shows; the :selected rule is more specific
    // and paints over it.
    add(QStringLiteral("QMenu::item { padding: 8px 16px; background-color: transparent; }"));
    add(QStringLiteral("QMenu::item:selected { background-color: %1; }")
            .arg(QtThemeStyle::css(over(s.surfaceContainer, withOpacity(s.onSurface, 0.08)))));
    add(QStringLiteral("QMenu::item:disabled { color: %1; }").arg(QtThemeStyle::css(s.onSurfaceVariant)));
    // Line and margins together take 7 + 1 + 7 = 15px of the menu's height.
    add(QStringLiteral("QMenu::separator { height: 1px; background-color: %1; margin: 7px 0px; }")
            .arg(QtThemeStyle::css(s.outlineVariant)));

    // Cards, app bar, dialogs, snack bars.
    add(QStringLiteral("QFrame[role=\"card\"] { background-color: %1; border: %2 solid %3; border-radius: %4; }")
            .arg(QtThemeStyle::css(card.backgroundColor), px(card.borderWidth), QtThemeStyle::css(card.borderColor),
                 px(card.cornerRadius)));
    // The slight transparency lets a little of what lies behind the bar show through.
    add(QStringLiteral("QFrame[role=\"appBar\"] { background-color: %1; border: none; border-bottom: 1px solid %2; }")
            .arg(QtThemeStyle::css(withOpacity(appBarBg, 0.95)), QtThemeStyle::css(c.border)));
    // Overrides the text colour of plain tool buttons inside the bar; their hover and pressed
    // backgrounds still come from the general QToolButton rules.
    add(QStringLiteral("QFrame[role=\"appBar\"] QLabel, QFrame[role=\"appBar\"] QToolButton { color: %1; }")
            .arg(QtThemeStyle::css(appBarFg)));
    add(QStringLiteral("QDialog { background-color: %1; }").arg(QtThemeStyle::css(s.surfaceContainerHigh)));
    add(QStringLiteral("QDialog QLabel { color: %1; }").arg(QtThemeStyle::css(s.onSurface)));
    // The corner is derived from the theme's largest named step below `full`: an xl of 16 gives
    // 28px.
    add(QStringLiteral("QFrame[role=\"dialog\"] { background-color: %1; border-radius: %2; }")
            .arg(QtThemeStyle::css(s.surfaceContainerHigh), px(radius.xl + 12)));
    add(QStringLiteral("QFrame[role=\"snackBar\"] { background-color: %1; border-radius: 4px; }")
            .arg(QtThemeStyle::css(s.inverseSurface)));
    add(QStringLiteral("QFrame[role=\"snackBar\"] QLabel { color: %1; }").arg(QtThemeStyle::css(s.onInverseSurface)));

    // Tabs.
    add(QStringLiteral("QTabWidget::pane { border: none; border-top: 1px solid %1; }")
            .arg(QtThemeStyle::css(s.outlineVariant)));
    // The transparent 3px bottom border holds the room for the selected tab's line, so selecting a
    // tab only recolours it and no label moves.
    add(QStringLiteral("QTabBar::tab { background: transparent; color: %1; padding: 10px 16px; border: none; "
                       "border-bottom: 3px solid transparent; font-weight: 500; }")
            .arg(QtThemeStyle::css(s.onSurfaceVariant)));
    add(QStringLiteral("QTabBar::tab:hover { background-color: %1; }")
            .arg(QtThemeStyle::css(withOpacity(s.onSurface, 0.08))));
    // Both markers are %1, so the single argument colours the text and the line alike.
    add(QStringLiteral("QTabBar::tab:selected { color: %1; border-bottom-color: %1; }")
            .arg(QtThemeStyle::css(c.primary)));

    // A tab bar wider than its room scrolls: its arrow buttons sit over the last tab, so
    // they need a solid face to read as buttons rather than as part of a label.
    add(QStringLiteral("QTabBar::scroller { width: 64px; }"));
    // The colour is the plain surface, without the opacity used for other tool buttons, so the tab
    // underneath does not show through.
    add(QStringLiteral("QTabBar QToolButton { background-color: %1; border: 1px solid %2; border-radius: 8px; "
                       "padding: 0px; margin: 2px 1px; color: %3; }")
            .arg(QtThemeStyle::css(s.surface), QtThemeStyle::css(s.outlineVariant), QtThemeStyle::css(s.onSurface)));
    // Needed because the general QToolButton:hover rule outranks "QTabBar QToolButton" and would
    // bring back a translucent face. Naming both widgets and the state outranks it in turn, and
    // the tint is blended into the surface to stay solid.
    add(QStringLiteral("QTabBar QToolButton:hover, QTabBar QToolButton:focus { background-color: %1; }")
            .arg(QtThemeStyle::css(over(s.surface, withOpacity(s.onSurface, 0.08)))));
    add(QStringLiteral("QTabBar QToolButton:disabled { color: %1; }")
            .arg(QtThemeStyle::css(withOpacity(s.onSurface, 0.38))));

    // Scroll bars: thin, rounded, no arrows.
    add(QStringLiteral("QScrollBar:vertical { background: transparent; width: 10px; margin: 0px; }"));
    add(QStringLiteral("QScrollBar:horizontal { background: transparent; height: 10px; margin: 0px; }"));
    // The bar is 10px thick and the handle keeps 1px free on each side, which leaves 8px; a radius
    // of 4px therefore rounds its ends completely.
    add(QStringLiteral("QScrollBar::handle { background-color: %1; border-radius: 4px; margin: 1px; }")
            .arg(QtThemeStyle::css(withOpacity(c.onSurface, 0.30))));
    // Keeps the handle large enough to grab when the content is very long; each direction needs
    // its own minimum.
    add(QStringLiteral("QScrollBar::handle:vertical { min-height: 32px; }"));
    add(QStringLiteral("QScrollBar::handle:horizontal { min-width: 32px; }"));
    add(QStringLiteral("QScrollBar::handle:hover { background-color: %1; }")
            .arg(QtThemeStyle::css(withOpacity(c.onSurface, 0.45))));
    // Sizes of zero remove the arrow buttons, so the groove uses the whole length.
    add(QStringLiteral("QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }"));
    // Without this the track beside the handle could be drawn with the style's own pattern.
    add(QStringLiteral("QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"));

    // Transparent text hides the percentage, which would not fit a 4px bar; the 2px radius is half
    // that height.
    add(QStringLiteral("QProgressBar { background-color: %1; border: none; border-radius: 2px; color: transparent; "
                       "max-height: 4px; }")
            .arg(QtThemeStyle::css(s.surfaceContainerHighest)));
    add(QStringLiteral("QProgressBar::chunk { background-color: %1; border-radius: 2px; }")
            .arg(QtThemeStyle::css(c.primary)));
    return css;
}

}  // namespace brix
