/*
 * Shows the two modal date dialogs and turns their signals into one awaited answer. An open
 * function builds the overlay, connects its ways out to a shared Completion and returns that
 * before the user has chosen; the public coroutine then awaits it. The single date dialog
 * completes the answer straight from its buttons and calendar. The range dialog sends its picks
 * through an OverviewCustomRangeController, whose onFinished completes the answer. Copies of the
 * Completion held by the handlers stand for the same answer, and the first completion has to be
 * the one that counts.
 */
#include "common_widgets/date_filter/overview_date_pickers.h"

#include "common_widgets/modal_overlay.h"
#include "common_widgets/date_filter/overview_texts.h"
#include "common_widgets/date_filter/overview_overlay_parts.h"
#include "platform/async/completion.h"

#include <QBoxLayout>
#include <QCalendarWidget>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <memory>

namespace brix {

namespace {

// The stretch comes first and pushes both buttons to the right edge. The row has no parent here,
// so the caller must add it to a layout, which then owns it.
QHBoxLayout* overviewButtonRow(QPushButton* cancel, QPushButton* confirm)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    row->addWidget(cancel);
    row->addWidget(confirm);
    return row;
}

async::Completion<std::optional<QDate>> openOverviewDatePicker(QWidget* host, const QDate& initial,
                                                              const OverviewDateBounds& bounds, const QString& helpText,
                                                              const AppLocalizations& l10n)
{
    async::Completion<std::optional<QDate>> answer;
    auto* overlay = new ModalOverlay(host->window(), ModalOverlay::Placement::centered, 360,
                                     QStringLiteral("overviewDatePicker"));
    QWidget* panel = overlay->panel();
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(12);
    column->addWidget(overviewOverlayCaption(helpText, QStringLiteral("overviewDatePickerHelp"), panel));
    QCalendarWidget* calendar =
        overviewCalendar(initial, bounds, l10n, QStringLiteral("overviewDatePickerCalendar"), panel);
    column->addWidget(calendar);
    auto* cancel = overviewOverlayButton(l10n(overview_texts::cancel), QStringLiteral("overviewDatePickerCancelButton"), "text", panel);
    auto* ok = overviewOverlayButton(l10n(overview_texts::ok), QStringLiteral("overviewDatePickerOkButton"), "text", panel);
    column->addLayout(overviewButtonRow(cancel, ok));

    // The handlers can outlive the overlay, so they hold it through a QPointer that turns null
    // when it is deleted.
    const QPointer<ModalOverlay> guard(overlay);
    // The answer is completed before the overlay is finished. Closing and deleting the overlay
    // complete it with nothing, so the date has to be in first or the pick would be lost.
    const auto finish = [guard, answer](std::optional<QDate> date) {
        answer.complete(date);
        if (guard)
            guard->finish();
    };
    overlay->onClosed = [answer](bool) { answer.complete(std::optional<QDate>()); };
    // Covers an overlay deleted without onClosed having run; otherwise the waiting coroutine would
    // never resume.
    QObject::connect(overlay, &QObject::destroyed, [answer] { answer.complete(std::optional<QDate>()); });
    QObject::connect(cancel, &QPushButton::clicked, overlay, [finish] { finish(std::nullopt); });
    QObject::connect(ok, &QPushButton::clicked, overlay, [finish, calendar] { finish(calendar->selectedDate()); });
    // Enter or a double click on a day takes it at once, without the OK button; a single click
    // only selects it.
    QObject::connect(calendar, &QCalendarWidget::activated, overlay, [finish](QDate date) { finish(date); });
    overlay->open();
    // With the focus here the arrow keys and Enter work on the calendar from the start.
    calendar->setFocus();
    return answer;
}

async::Completion<std::optional<OverviewDateRange>> openOverviewDateRangePicker(QWidget* host,
                                                                               const OverviewDateRange& current,
                                                                               const OverviewDateBounds& bounds,
                                                                               const AppLocalizations& l10n)
{

    async::Completion<std::optional<OverviewDateRange>> answer;
    QWidget* window = host->window();
    auto* overlay = new ModalOverlay(window, ModalOverlay::Placement::centered, 680, QStringLiteral("overviewRangePicker"));
    // Shared by the handlers below, which keep it alive as long as the overlay holds them. Its own
    // onFinished captures only the guard and the answer, not the controller, so there is no
    // ownership loop.
    auto controller = std::make_shared<OverviewCustomRangeController>(current.from, current.to, bounds);
    QWidget* panel = overlay->panel();
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(12);
    column->addWidget(overviewOverlayTitle(l10n(overview_texts::selectDateRange), QStringLiteral("overviewRangePickerTitle"), panel));

    // Side by side when both calendars fit, else one above the other.
    const bool sideBySide = window->width() >= 680;
    // The direction is chosen once, when the dialog opens: a window 700 wide gets a row, one 600
    // wide a column, and a later resize does not change it.
    auto* calendars = new QBoxLayout(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    calendars->setSpacing(16);
    // Captures by reference, which is sound only because it is called within this function and
    // never stored. The equal stretch of 1 shares the space evenly between the two calendars.
    const auto addCalendar = [&](const TextPair& label, const QDate& selected, const QString& name) {
        auto* box = new QVBoxLayout;
        box->setSpacing(6);
        auto* caption = overviewOverlayCaption(l10n(label), name + QStringLiteral("Label"), panel);
        box->addWidget(caption);
        QCalendarWidget* calendar = overviewCalendar(selected, bounds, l10n, name, panel);
        box->addWidget(calendar);
        calendars->addLayout(box, 1);
        return calendar;
    };
    QCalendarWidget* fromCalendar =
        addCalendar(overview_texts::fromDate, controller->from(), QStringLiteral("overviewRangePickerFromCalendar"));
    QCalendarWidget* toCalendar = addCalendar(overview_texts::toDate, controller->to(), QStringLiteral("overviewRangePickerToCalendar"));
    column->addLayout(calendars);
    auto* cancel = overviewOverlayButton(l10n(overview_texts::cancel), QStringLiteral("overviewRangePickerCancelButton"), "text", panel);
    auto* apply = overviewOverlayButton(l10n(overview_texts::apply), QStringLiteral("overviewRangePickerApplyButton"), "primary", panel);
    column->addLayout(overviewButtonRow(cancel, apply));

    const QPointer<ModalOverlay> guard(overlay);
    // Runs for both apply and close, with the range or with nothing. As in the single date dialog,
    // the answer goes in before the overlay is finished.
    controller->onFinished = [guard, answer](std::optional<OverviewDateRange> range) {
        answer.complete(range);
        if (guard)
            guard->finish();
    };
    // A dismissal counts as cancelling. When the overlay closes because onFinished finished it,
    // the controller has already answered and needs no second call.
    overlay->onClosed = [controller](bool dismissed) {
        if (dismissed)
            controller->close();
    };
    QObject::connect(overlay, &QObject::destroyed,
                     [answer] { answer.complete(std::optional<OverviewDateRange>()); });
    // Each calendar moves only its own end, so from may pass to while choosing; range() puts them
    // in order when applied. These are connected after the calendars got their starting dates, so
    // only later selections count as picks.
    QObject::connect(fromCalendar, &QCalendarWidget::selectionChanged, overlay,
                     [controller, fromCalendar] { controller->pickFrom(fromCalendar->selectedDate()); });
    QObject::connect(toCalendar, &QCalendarWidget::selectionChanged, overlay,
                     [controller, toCalendar] { controller->pickTo(toCalendar->selectedDate()); });
    // Enter on a day: from the first calendar to the second, from the second it applies.
    QObject::connect(fromCalendar, &QCalendarWidget::activated, overlay, [toCalendar] { toCalendar->setFocus(); });
    QObject::connect(toCalendar, &QCalendarWidget::activated, overlay, [controller] { controller->apply(); });
    QObject::connect(cancel, &QPushButton::clicked, overlay, [controller] { controller->close(); });
    QObject::connect(apply, &QPushButton::clicked, overlay, [controller] { controller->apply(); });
    // Each call links one pair, so the calls follow the chain: from calendar, to calendar, cancel,
    // apply.
    QWidget::setTabOrder(fromCalendar, toCalendar);
    QWidget::setTabOrder(toCalendar, cancel);
    QWidget::setTabOrder(cancel, apply);
    overlay->open();
    fromCalendar->setFocus();
    return answer;
}

}  // namespace

// The date, bounds and text are taken by value, so they live in the coroutine while it waits. l10n
// is a reference, but it is read only while the dialog is built, before the wait begins.
QCoro::Task<std::optional<QDate>> showOverviewDatePicker(QWidget* host, QDate initial, OverviewDateBounds bounds,
                                                         QString helpText, const AppLocalizations& l10n)
{
    if (!host)
        co_return std::nullopt;
    const async::Completion<std::optional<QDate>> answer = openOverviewDatePicker(host, initial, bounds, helpText, l10n);
    const std::optional<QDate> picked = co_await answer;
    co_return picked;
}

QCoro::Task<std::optional<OverviewDateRange>> showOverviewDateRangePicker(QWidget* host, OverviewDateRange current,
                                                                          OverviewDateBounds bounds,
                                                                          const AppLocalizations& l10n)
{
    // Without a host there is no window to open over, so the result is the same as for a cancelled
    // dialog.
    if (!host)
        co_return std::nullopt;
    const async::Completion<std::optional<OverviewDateRange>> answer =
        openOverviewDateRangePicker(host, current, bounds, l10n);
    const std::optional<OverviewDateRange> picked = co_await answer;
    co_return picked;
}

}  // namespace brix
