/*
 * Builds the small themed Qt pieces of the overview overlays, the labels taking colour and type
 * from the theme current at the call and each widget belonging to the parent passed in.
 */
#include "features/home/presentation/widgets/overview_overlay_parts.h"

#include "common_widgets/themed_text.h"
#include "core/theme/app_theme_data.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>

namespace brix {

QLabel* overviewOverlayTitle(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    const AppThemeData theme = AppThemeData::current();
    applyTextStyle(label, theme.typo().titleLarge.withColor(theme.colors().textPrimary).withWeight(700));
    return label;
}

QLabel* overviewOverlayCaption(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    const AppThemeData theme = AppThemeData::current();
    applyTextStyle(label, theme.typo().bodyMedium.withColor(theme.colors().textSecondary));
    return label;
}

QPushButton* overviewOverlayButton(const QString& text, const QString& objectName, const char* variant, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    // A dynamic property that a style sheet can select on; it is set before the button is first
    // shown, so no new polish is needed.
    button->setProperty("variant", QString::fromLatin1(variant));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QCalendarWidget* overviewCalendar(const QDate& selected, const OverviewDateBounds& bounds, const AppLocalizations& l10n,
                                  const QString& objectName, QWidget* parent)
{
    auto* calendar = new QCalendarWidget(parent);
    calendar->setObjectName(objectName);
    calendar->setLocale(l10n.locale().toQLocale());
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    // The range goes in before the selection, because QCalendarWidget moves a selected date
    // outside the range to the nearest end: with a first day of 2020-01-01, 2019-12-31 comes up as
    // 2020-01-01.
    calendar->setDateRange(bounds.first, bounds.last);
    calendar->setSelectedDate(selected);
    calendar->setMinimumSize(280, 240);
    return calendar;
}

// Day and month take two digits each, whatever the locale: 5 March 2024 becomes "05/03/2024". An
// invalid date gives an empty string.
QString overviewDayText(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace brix
