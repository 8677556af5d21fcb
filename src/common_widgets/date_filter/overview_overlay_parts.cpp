/*
 * Builds the labels, buttons and calendar that the date dialogs put in their panels. Each function
 * creates a widget under the given parent, which owns it, and sets its object name so that it can
 * be found later. The labels and the calendar read the current theme once, while being built, so a
 * later theme change does not reach them from here.
 */
#include "common_widgets/date_filter/overview_overlay_parts.h"

#include "common_widgets/themed_text.h"
#include "common_widgets/glyph_icon.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QTextCharFormat>
#include <QToolButton>
#include <QTransform>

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
    // Without wrapping, a long help text would widen the panel instead of taking a second line.
    label->setWordWrap(true);
    const AppThemeData theme = AppThemeData::current();
    applyTextStyle(label, theme.typo().bodyMedium.withColor(theme.colors().textSecondary));
    return label;
}

QPushButton* overviewOverlayButton(const QString& text, const QString& objectName, const char* variant, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    // A dynamic property, set before the button is shown: Qt does not apply a style sheet again by
    // itself when a property it selects on changes later.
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
    // The limits go in before the selection, because the selected date has to lie within them.
    calendar->setDateRange(bounds.first, bounds.last);
    calendar->setSelectedDate(selected);
    calendar->setMinimumSize(280, 240);

    // The month bar and the days in the theme's colours, with our own arrows.
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    // All five colours are filled in by one arg() call, so a percent sign inside a colour text
    // could not be taken for a further placeholder.
    calendar->setStyleSheet(
        QStringLiteral("QCalendarWidget QWidget#qt_calendar_navigationbar { background-color: %1; }"
                       "QCalendarWidget QToolButton { color: %2; font-weight: 600; }"
                       "QCalendarWidget QAbstractItemView:enabled { color: %2; background-color: %1; "
                       "selection-background-color: %3; selection-color: %4; }"
                       "QCalendarWidget QAbstractItemView:disabled { color: %5; }")
            .arg(QtThemeStyle::css(colors.surface), QtThemeStyle::css(colors.textPrimary), QtThemeStyle::css(colors.primary),
                 QtThemeStyle::css(colors.onPrimary), QtThemeStyle::css(colors.textDisabled)));
    const QPixmap next = GlyphIcon::pixmap(Glyph::chevronRight, colors.textPrimary, 20);
    // The arrow buttons are found by the object names Qt gives the calendar's inner widgets. If a
    // name is not found, the button lookup gives null and Qt's own arrow stays.
    if (auto* button = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth")))
        button->setIcon(QIcon(next));
    // The back arrow is the forward arrow mirrored: scaling x by -1 flips it left to right.
    if (auto* button = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth")))
        button->setIcon(QIcon(next.transformed(QTransform().scale(-1, 1))));
    // Saturday's format is the base for both weekend days, so Sunday takes over everything in it,
    // not only the colour.
    QTextCharFormat weekend = calendar->weekdayTextFormat(Qt::Saturday);
    weekend.setForeground(colors.error);
    calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
    calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
    // The row of day names takes its colours from this text format, set apart from the style sheet
    // above.
    QTextCharFormat header = calendar->headerTextFormat();
    header.setForeground(colors.textSecondary);
    header.setBackground(colors.surface);
    calendar->setHeaderTextFormat(header);
    return calendar;
}

// An invalid date gives an empty text.
QString overviewDayText(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace brix
