/*
 * Builds one Qt style sheet from the current theme and sets it on a screen's root, where selectors
 * on the dynamic property reportsRole reach the widgets below. applyReportsStyle sets the sheet
 * and builds it afresh on a theme change. The helpers only tag widgets with a role, so the look
 * appears once an ancestor carries the sheet.
 */
#include "common_widgets/date_filter/report_style.h"

#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "core/theme/tokens/theme_values.h"

#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QWidget>

namespace brix {

namespace {

QString reportsFontCss(const TextStyle& style)
{
    // Only what the text style sets is written, so a missing size or weight is left to Qt; size 14
    // with weight 600 gives "font-size: 14px;font-weight: 600;".
    QString css;
    if (style.fontSize)
        css += QStringLiteral("font-size: %1px;").arg(*style.fontSize);
    if (style.fontWeight)
        css += QStringLiteral("font-weight: %1;").arg(*style.fontWeight);
    return css;
}

QString reportsStyleSheet()
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    const AppTypography t = theme.typo();
    const auto css = [](const QColor& color) { return QtThemeStyle::css(color); };
    const QColor tint = QtThemeStyle::over(c.surface, withOpacity(c.primary, 0.10));
    // A multi-string arg() fills the lowest-numbered markers still left: the first call takes %1
    // to %10, the second %11 to %14. Both lists must stay in marker order.
    return QStringLiteral(
               "*[reportsRole=\"page\"] { background: %1; }"
               "*[reportsRole=\"card\"] { background: %2; border: 1px solid %3; border-radius: 22px; }"
               "*[reportsRole=\"flatCard\"] { background: %2; border: none; }"
               "*[reportsRole=\"panel\"] { background: %2; }"
               "*[reportsRole=\"bar\"] { background: %2; }"
               "*[reportsRole=\"rule\"] { background: %4; }"
               "*[reportsRole=\"groupHeader\"] { background: %5; }"
               "QLabel[reportsRole=\"title\"] { color: %6; %7 }"
               "QLabel[reportsRole=\"heading\"] { color: %6; %8 }"
               "QLabel[reportsRole=\"body\"] { color: %6; %9 }"
               "QLabel[reportsRole=\"strong\"] { color: %6; %10 }"
               "QLabel[reportsRole=\"caption\"] { color: %11; %12 }"
               "QLabel[reportsRole=\"accent\"] { color: %13; %10 }"
               "*[reportsRole=\"tile\"] { background: transparent; border: none; border-radius: 10px; text-align: left; }"
               "*[reportsRole=\"tile\"]:hover { background: %5; }"
               "*[reportsRole=\"tile\"]:focus { border: 1px solid %4; }"
               "*[reportsRole=\"tileSelected\"] { background: %14; border: none; border-radius: 10px; }")
        .arg(css(c.scaffoldBackground), css(c.surface), css(c.border), css(c.divider), css(c.surfaceVariant),
             css(c.textPrimary), reportsFontCss(t.titleLarge.withWeight(700)), reportsFontCss(t.titleMedium.withWeight(700)),
             reportsFontCss(t.bodyMedium), reportsFontCss(t.bodyMedium.withWeight(600)))
        .arg(css(c.textSecondary), reportsFontCss(t.bodySmall), css(c.primary), css(tint));
}

}  // namespace

void applyReportsStyle(QWidget* root)
{
    // Replaces any sheet root already had. Call it once per root, as each call adds a connection;
    // root as context object ends that connection when it is destroyed.
    root->setStyleSheet(reportsStyleSheet());
    QPointer<QWidget> guard(root);
    QObject::connect(&ActiveTheme::instance(), &ActiveTheme::changed, root, [guard] {
        if (guard)
            guard->setStyleSheet(reportsStyleSheet());
    });
}

void setReportsRole(QWidget* widget, const char* role)
{
    widget->setProperty("reportsRole", QString::fromLatin1(role));
    widget->setAttribute(Qt::WA_StyledBackground);
    // Qt does not match property selectors again when the property changes, so the widget is
    // repolished; a role can thus be switched on a visible widget.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

QLabel* reportsLabel(const QString& text, const char* role, QWidget* parent, bool wrap)
{
    auto* label = new QLabel(text, parent);
    label->setProperty("reportsRole", QString::fromLatin1(role));
    label->setWordWrap(wrap);
    return label;
}

QWidget* reportsRule(QWidget* parent)
{
    auto* rule = new QWidget(parent);
    setReportsRole(rule, "rule");
    rule->setFixedHeight(1);
    return rule;
}

ReportsPalette ReportsPalette::current()
{
    const AppColors c = AppThemeData::current().colors();
    // Filled by position, so the order must follow the struct's fields: success is revenue, info
    // is count. The colours are a snapshot and do not follow later theme changes.
    return {c.success, c.info, c.secondary, c.error, c.warning, c.textSecondary};
}

}  // namespace brix
