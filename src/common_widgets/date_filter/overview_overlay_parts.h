#pragma once

#include "common_widgets/date_filter/overview_custom_range_controller.h"
#include "localization/app_localizations.h"

#include <QString>

class QCalendarWidget;
class QLabel;
class QPushButton;
class QWidget;

namespace brix {

// Pieces the period sheet and the date dialogs share, styled from the theme.

// A bold title in the title style.
QLabel* overviewOverlayTitle(const QString& text, const QString& objectName, QWidget* parent);
// A text of the caption style that wraps.
QLabel* overviewOverlayCaption(const QString& text, const QString& objectName, QWidget* parent);
// A button of the theme's `variant` ("primary", "text", "outline"), with a hand cursor.
QPushButton* overviewOverlayButton(const QString& text, const QString& objectName, const char* variant,
                                   QWidget* parent);
// A month calendar limited to `bounds`, weeks from Monday, day names of the language.
QCalendarWidget* overviewCalendar(const QDate& selected, const OverviewDateBounds& bounds, const AppLocalizations& l10n,
                                  const QString& objectName, QWidget* parent);
// "dd/MM/yyyy".
QString overviewDayText(const QDate& date);

}  // namespace brix
