/*
 * Lets the user choose a report period and a device scope in a modal dialog, and holds the date
 * arithmetic behind it. ReportDateFilterState keeps the choices; the click handlers change that
 * state and then call refresh(), which redraws the widgets from it. A custom date is picked in a
 * second dialog by a coroutine of its own. Applying turns the state into a result and completes
 * the shared answer that showReportDateFilterModal awaits, while closing completes it with
 * nothing.
 */
#include "common_widgets/date_filter/report_date_filter.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/modal_overlay.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "common_widgets/date_filter/overview_date_pickers.h"
#include "common_widgets/date_filter/report_style.h"
#include "platform/async/completion.h"
#include "platform/async/detach.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include <memory>

namespace brix {

// The labels are fixed Vietnamese texts and do not pass through AppLocalizations.
QString reportDatePresetLabel(ReportDatePreset preset)
{
    switch (preset) {
    case ReportDatePreset::today:
        return QStringLiteral("Hôm nay");
    case ReportDatePreset::yesterday:
        return QStringLiteral("Hôm qua");
    case ReportDatePreset::thisWeek:
        return QStringLiteral("Tuần này");
    case ReportDatePreset::lastWeek:
        return QStringLiteral("Tuần trước");
    case ReportDatePreset::thisMonth:
        return QStringLiteral("Tháng này");
    case ReportDatePreset::lastMonth:
        return QStringLiteral("Tháng trước");
    case ReportDatePreset::thisYear:
        return QStringLiteral("Năm nay");
    case ReportDatePreset::lastYear:
        return QStringLiteral("Năm trước");
    }
    return {};
}

QString reportDeviceScopeLabel(ReportDeviceFilterScope scope)
{
    return scope == ReportDeviceFilterScope::thisSalesDevice ? QStringLiteral("Trên thiết bị bán hàng này")
                                                             : QStringLiteral("Trên tất cả các thiết bị bán hàng");
}

// Writes the values that reportDeviceScopeFromQuery reads back, so the two must change together.
QString reportDeviceScopeQuery(ReportDeviceFilterScope scope)
{
    return scope == ReportDeviceFilterScope::thisSalesDevice ? QStringLiteral("this") : QStringLiteral("all");
}

ReportDeviceFilterScope reportDeviceScopeFromQuery(const std::optional<QString>& value)
{
    // Case does not matter: "THIS" gives this device. A missing value, "all" or an unknown word
    // gives all devices. The check for a value comes first, because an empty optional must not be
    // dereferenced.
    return value && value->toLower() == QStringLiteral("this") ? ReportDeviceFilterScope::thisSalesDevice
                                                               : ReportDeviceFilterScope::allSalesDevices;
}

// Both ends of a range belong to it. The current week, month and year stop at today, while the
// previous ones run to their last day.
std::pair<QDate, QDate> reportRangeForPreset(ReportDatePreset preset, const QDate& today)
{
    // dayOfWeek runs from 1 for Monday to 7 for Sunday. Wednesday 15 May 2024 is 3, so 2 days are
    // taken off and the week starts on 13 May; Sunday 19 May goes back 6 days to the same Monday.
    const QDate monday = today.addDays(-(today.dayOfWeek() - 1));
    const QDate firstOfMonth(today.year(), today.month(), 1);
    switch (preset) {
    case ReportDatePreset::today:
        return {today, today};
    case ReportDatePreset::yesterday:
        return {today.addDays(-1), today.addDays(-1)};
    case ReportDatePreset::thisWeek:
        return {monday, today};
    case ReportDatePreset::lastWeek:
        // With a Monday of 13 May this gives 6 May to 12 May, a whole week whatever day today is.
        return {monday.addDays(-7), monday.addDays(-1)};
    case ReportDatePreset::thisMonth:
        return {firstOfMonth, today};
    case ReportDatePreset::lastMonth:
        // Counting from the first of the month avoids month lengths: on 31 March 2024 the first is
        // 1 March, which gives 1 February to 29 February.
        return {firstOfMonth.addMonths(-1), firstOfMonth.addDays(-1)};
    case ReportDatePreset::thisYear:
        return {QDate(today.year(), 1, 1), today};
    case ReportDatePreset::lastYear:
        return {QDate(today.year() - 1, 1, 1), QDate(today.year() - 1, 12, 31)};
    }
    return {today, today};
}

// Finds out which tab to open on by comparing the given range with each preset's range for today.
// Presets can coincide, as today and this week do on a Monday, and then the first in
// kReportDatePresets wins. Without a match the dialog opens on the custom tab. The given dates are
// kept as the custom dates in either case.
ReportDateFilterState::ReportDateFilterState(ReportDeviceFilterScope scope, const QDate& from, const QDate& to,
                                             const QDate& today)
    : m_customFrom(from), m_customTo(to), m_deviceScope(scope)
{
    m_presetTab = false;
    for (ReportDatePreset preset : kReportDatePresets) {
        const auto [start, end] = reportRangeForPreset(preset, today);
        if (start == from && end == to) {
            m_selectedPreset = preset;
            m_presetTab = true;
            break;
        }
    }
}

// Picking a date also moves the state to the custom tab, so that apply() uses the custom dates
// instead of a preset. From may now lie after to; the order is put right only in apply().
void ReportDateFilterState::pickFrom(const QDate& date)
{
    m_customFrom = date;
    m_presetTab = false;
}

void ReportDateFilterState::pickTo(const QDate& date)
{
    m_customTo = date;
    m_presetTab = false;
}

// A preset is worked out again from the day passed in, not from the day the dialog opened. Opened
// on 31 May and applied after midnight, "this month" gives 1 June to 1 June.
ReportDateFilterResult ReportDateFilterState::apply(const QDate& today) const
{
    if (m_presetTab) {
        const auto [from, to] = reportRangeForPreset(m_selectedPreset, today);
        return {from, to, m_deviceScope};
    }
    QDate from = m_customFrom;
    QDate to = m_customTo;
    // Only the local copies are swapped; the state keeps the dates as they were picked.
    if (from > to)
        std::swap(from, to);
    return {from, to, m_deviceScope};
}

namespace {

// One row of a choice list: its label and a check mark when ticked.
QPushButton* reportFilterRow(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* row = new QPushButton(parent);
    row->setObjectName(objectName);
    setReportsRole(row, "tile");
    row->setCursor(Qt::PointingHandCursor);
    // A push button sizes itself by its own text and icon, not by a layout inside it, so the
    // height has to be given here.
    row->setMinimumHeight(44);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 6, 12, 6);
    QLabel* label = reportsLabel(text, "body", row);
    // The labels lie on top of the button and must let the mouse through, or a press on the text
    // would not count as a click on the row.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(label, 1);
    auto* check = new QLabel(row);
    // reportFilterSetTicked finds the mark by this name, the row's own name with "Check" added, so
    // the two must stay alike.
    check->setObjectName(objectName + QStringLiteral("Check"));
    // The fixed size keeps the mark's place free while the row is not ticked, so the text does not
    // shift.
    check->setFixedSize(22, 22);
    check->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(check);
    return row;
}

void reportFilterSetTicked(QPushButton* row, bool ticked)
{
    auto* check = row->findChild<QLabel*>(row->objectName() + QStringLiteral("Check"));
    if (!check)
        return;
    // An empty pixmap clears the mark.
    check->setPixmap(ticked ? GlyphIcon::pixmap(Glyph::check, AppThemeData::current().colors().primary, 22) : QPixmap());
    row->setProperty("ticked", ticked);
}

// The state and widgets of one open dialog, shared by its handlers. The plain pointers own
// nothing: the widgets belong to the panel and are valid only while the overlay exists. A waiting
// date pick can hold this struct for longer than that, so it must check overlay before touching a
// widget. Since overlay is a QPointer, the handlers do not keep the overlay alive through it.
struct ReportDateFilterDialog {
    std::shared_ptr<ReportDateFilterState> state;
    QPointer<ModalOverlay> overlay;
    QPushButton* presetTab = nullptr;
    QPushButton* customTab = nullptr;
    QWidget* presetPage = nullptr;
    QWidget* customPage = nullptr;
    QList<QPushButton*> presetRows;
    QPushButton* fromRow = nullptr;
    QPushButton* toRow = nullptr;
    QLabel* fromText = nullptr;
    QLabel* toText = nullptr;
    QPushButton* allRow = nullptr;
    QPushButton* thisRow = nullptr;

    // Brings every widget in line with the state, so a handler changes the state first and then
    // calls this. It uses the pointers unchecked, so all the rows and pages must have been built.
    void refresh() const
    {
        const AppColors colors = AppThemeData::current().colors();
        const auto segment = [&colors](QPushButton* button, bool selected) {
            button->setStyleSheet(
                selected ? QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px; "
                                          "font-weight: 600; padding: 8px; }")
                               .arg(QtThemeStyle::css(colors.primary), QtThemeStyle::css(colors.onPrimary))
                         : QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; "
                                          "border-radius: 8px; padding: 8px; }")
                               .arg(QtThemeStyle::css(colors.surface), QtThemeStyle::css(colors.textPrimary),
                                    QtThemeStyle::css(colors.border)));
        };
        segment(presetTab, state->presetTab());
        segment(customTab, !state->presetTab());
        presetPage->setVisible(state->presetTab());
        customPage->setVisible(!state->presetTab());
        // Rows and presets are matched by index, so presetRows must be filled in the order of
        // kReportDatePresets.
        for (int i = 0; i < presetRows.size(); ++i)
            reportFilterSetTicked(presetRows[i], state->selectedPreset() == kReportDatePresets[i]);
        fromText->setText(state->customFrom().toString(QStringLiteral("dd/MM/yyyy")));
        toText->setText(state->customTo().toString(QStringLiteral("dd/MM/yyyy")));
        reportFilterSetTicked(allRow, state->deviceScope() == ReportDeviceFilterScope::allSalesDevices);
        reportFilterSetTicked(thisRow, state->deviceScope() == ReportDeviceFilterScope::thisSalesDevice);
        // Last, because swapping the pages can change the height of the panel.
        if (overlay)
            overlay->place();
    }
};

// A row with a caption, a date and a calendar icon. The label for the date is handed back through
// valueText and starts empty; refresh() writes the date into it.
QPushButton* reportDateRow(const QString& label, const QString& objectName, QLabel*& valueText, QWidget* parent)
{
    auto* row = new QPushButton(parent);
    row->setObjectName(objectName);
    setReportsRole(row, "tile");
    row->setCursor(Qt::PointingHandCursor);
    row->setMinimumHeight(48);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 6, 12, 6);
    QLabel* caption = reportsLabel(label, "body", row);
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(caption, 1);
    valueText = reportsLabel(QString(), "strong", row, false);
    valueText->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(valueText);
    auto* icon = new QLabel(row);
    icon->setPixmap(GlyphIcon::pixmap(Glyph::calendar, AppThemeData::current().colors().textSecondary, 20));
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(icon);
    return row;
}

// Builds the dialog, connects it and returns the answer while the dialog is still open. The
// handlers share the dialog struct, which lives as long as one of them holds it.
async::Completion<std::optional<ReportDateFilterResult>> openReportDateFilter(QWidget* host, ReportDeviceFilterScope scope,
                                                                             const QDate& from, const QDate& to)
{
    async::Completion<std::optional<ReportDateFilterResult>> answer;
    auto* overlay = new ModalOverlay(host->window(), ModalOverlay::Placement::centered, 420,
                                     QStringLiteral("reportDateFilter"));
    auto dialog = std::make_shared<ReportDateFilterDialog>();
    // Today is needed here only to see whether the given range equals a preset.
    dialog->state = std::make_shared<ReportDateFilterState>(scope, from, to, QDate::currentDate());
    dialog->overlay = overlay;
    QWidget* panel = overlay->panel();
    applyReportsStyle(panel);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(8, 8, 8, 12);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    auto* close = new QToolButton(panel);
    close->setObjectName(QStringLiteral("reportDateFilterClose"));
    close->setToolTip(QStringLiteral("Đóng"));
    close->setAutoRaise(true);
    close->setFixedSize(44, 44);
    close->setIcon(GlyphIcon::icon(Glyph::close, AppThemeData::current().colors().textPrimary, 20));
    header->addWidget(close);
    QLabel* title = reportsLabel(QStringLiteral("Chọn ngày"), "heading", panel);
    title->setAlignment(Qt::AlignCenter);
    header->addWidget(title, 1);
    auto* apply = new QPushButton(QStringLiteral("Lọc"), panel);
    apply->setObjectName(QStringLiteral("reportDateFilterApply"));
    apply->setProperty("variant", "text");
    apply->setCursor(Qt::PointingHandCursor);
    header->addWidget(apply);
    column->addLayout(header);

    auto* segments = new QHBoxLayout;
    dialog->presetTab = new QPushButton(QStringLiteral("Lọc sẵn"), panel);
    dialog->presetTab->setObjectName(QStringLiteral("reportDateFilterPresetTab"));
    dialog->customTab = new QPushButton(QStringLiteral("Khác"), panel);
    dialog->customTab->setObjectName(QStringLiteral("reportDateFilterCustomTab"));
    segments->addWidget(dialog->presetTab, 1);
    segments->addWidget(dialog->customTab, 1);
    column->addLayout(segments);

    dialog->presetPage = new QWidget(panel);
    auto* presetColumn = new QVBoxLayout(dialog->presetPage);
    presetColumn->setContentsMargins(0, 0, 0, 0);
    presetColumn->setSpacing(0);
    for (int i = 0; i < int(std::size(kReportDatePresets)); ++i) {
        // A rule goes between two rows, so there is none above the first.
        if (i > 0)
            presetColumn->addWidget(reportsRule(dialog->presetPage));
        QPushButton* row = reportFilterRow(reportDatePresetLabel(kReportDatePresets[i]),
                                           QStringLiteral("reportDatePreset_%1").arg(i), dialog->presetPage);
        dialog->presetRows.append(row);
        presetColumn->addWidget(row);
        // Copied for the handler, which runs long after the loop and its index are gone.
        const ReportDatePreset preset = kReportDatePresets[i];
        QObject::connect(row, &QPushButton::clicked, overlay, [dialog, preset] {
            dialog->state->selectPreset(preset);
            dialog->refresh();
        });
    }
    column->addWidget(dialog->presetPage);

    dialog->customPage = new QWidget(panel);
    auto* customColumn = new QVBoxLayout(dialog->customPage);
    customColumn->setContentsMargins(0, 0, 0, 0);
    customColumn->setSpacing(0);
    // The call sets fromText through the reference, so refresh() may run only after this.
    dialog->fromRow = reportDateRow(QStringLiteral("Từ ngày"), QStringLiteral("reportDateFilterFrom"), dialog->fromText,
                                    dialog->customPage);
    dialog->toRow = reportDateRow(QStringLiteral("Đến ngày"), QStringLiteral("reportDateFilterTo"), dialog->toText,
                                  dialog->customPage);
    customColumn->addWidget(dialog->fromRow);
    customColumn->addWidget(reportsRule(dialog->customPage));
    customColumn->addWidget(dialog->toRow);
    column->addWidget(dialog->customPage);

    column->addWidget(reportsRule(panel));
    auto* devices = new QWidget(panel);
    setReportsRole(devices, "groupHeader");
    auto* deviceColumn = new QVBoxLayout(devices);
    deviceColumn->setContentsMargins(0, 4, 0, 4);
    deviceColumn->setSpacing(0);
    dialog->allRow = reportFilterRow(reportDeviceScopeLabel(ReportDeviceFilterScope::allSalesDevices),
                                     QStringLiteral("reportDeviceScope_all"), devices);
    dialog->thisRow = reportFilterRow(reportDeviceScopeLabel(ReportDeviceFilterScope::thisSalesDevice),
                                      QStringLiteral("reportDeviceScope_this"), devices);
    deviceColumn->addWidget(dialog->allRow);
    deviceColumn->addWidget(reportsRule(devices));
    deviceColumn->addWidget(dialog->thisRow);
    column->addWidget(devices);

    // The handlers from here on follow one pattern, a change of state and then a refresh; in the
    // other order the widgets would show the previous choice.
    QObject::connect(dialog->presetTab, &QPushButton::clicked, overlay, [dialog] {
        dialog->state->showPresets(true);
        dialog->refresh();
    });
    QObject::connect(dialog->customTab, &QPushButton::clicked, overlay, [dialog] {
        dialog->state->showPresets(false);
        dialog->refresh();
    });
    QObject::connect(dialog->allRow, &QPushButton::clicked, overlay, [dialog] {
        dialog->state->selectDeviceScope(ReportDeviceFilterScope::allSalesDevices);
        dialog->refresh();
    });
    QObject::connect(dialog->thisRow, &QPushButton::clicked, overlay, [dialog] {
        dialog->state->selectDeviceScope(ReportDeviceFilterScope::thisSalesDevice);
        dialog->refresh();
    });
    const auto pickDate = [dialog, panel](bool from) {
        // A coroutine lambda without captures, and on purpose: the lambda object is gone once
        // pickDate returns, while the coroutine is still waiting, so captured values would dangle.
        // Parameters taken by value are copied into the coroutine and live as long as it does.
        auto picking = [](std::shared_ptr<ReportDateFilterDialog> dialog, QPointer<QWidget> host, bool from) -> QCoro::Task<> {
            const QDate today = QDate::currentDate();
            // The same span as overviewCustomDialogBounds, but counted from the system date
            // instead of a Clock.
            const OverviewDateBounds bounds{QDate(2020, 1, 1), today.addDays(730)};
            const QDate initial = from ? dialog->state->customFrom() : dialog->state->customTo();
            // Passed on by reference to another coroutine; being static, it outlives both.
            static const AppLocalizationsVi vietnamese;
            auto picker = showOverviewDatePicker(host, initial, bounds,
                                                 from ? QStringLiteral("Từ ngày") : QStringLiteral("Đến ngày"), vietnamese);
            const std::optional<QDate> picked = co_await picker;
            // Nothing picked leaves the state as it was. The filter dialog may also have gone
            // while the picker was open, and refresh() would then use deleted widgets.
            if (!picked || !dialog->overlay)
                co_return;
            if (from)
                dialog->state->pickFrom(*picked);
            else
                dialog->state->pickTo(*picked);
            dialog->refresh();
        };
        // A click handler cannot wait for the pick, so the task runs on by itself. The panel goes
        // in as a QPointer, which is null once the panel is deleted, and the picker then returns
        // nothing.
        async::detach(picking(dialog, QPointer<QWidget>(panel), from), QStringLiteral("ReportDateFilter: pick a date"));
    };
    QObject::connect(dialog->fromRow, &QPushButton::clicked, overlay, [pickDate] { pickDate(true); });
    QObject::connect(dialog->toRow, &QPushButton::clicked, overlay, [pickDate] { pickDate(false); });

    const QPointer<ModalOverlay> guard(overlay);
    // However the overlay closes, this completes the answer with nothing. It does no harm to a
    // result only because the apply handler completes the answer before closing.
    overlay->onClosed = [answer](bool) { answer.complete(std::optional<ReportDateFilterResult>()); };
    // Ends the wait when the overlay is deleted without being closed first.
    QObject::connect(overlay, &QObject::destroyed, [answer] { answer.complete(std::optional<ReportDateFilterResult>()); });
    // Gives no answer itself; closing the overlay does that.
    QObject::connect(close, &QToolButton::clicked, overlay, [guard] {
        if (guard)
            guard->finish(true);
    });
    QObject::connect(apply, &QPushButton::clicked, overlay, [guard, answer, dialog] {
        // Before finish(), whose closing would otherwise answer with nothing. The date is read at
        // the click, so presets count from the day of applying.
        answer.complete(dialog->state->apply(QDate::currentDate()));
        if (guard)
            guard->finish();
    });
    // The ticks and dates are still blank and both pages still unhidden, so this must run before
    // the overlay is shown.
    dialog->refresh();
    overlay->open();
    return answer;
}

}  // namespace

QCoro::Task<std::optional<ReportDateFilterResult>> showReportDateFilterModal(QWidget* host, ReportDeviceFilterScope scope,
                                                                              QDate from, QDate to)
{
    // Without a host no dialog opens, and the caller gets the same empty result as after a cancel.
    if (!host)
        co_return std::nullopt;
    // The dates were taken by value and the answer is kept in a local, so nothing the coroutine
    // needs after the wait depends on the caller's variables.
    const async::Completion<std::optional<ReportDateFilterResult>> answer = openReportDateFilter(host, scope, from, to);
    const std::optional<ReportDateFilterResult> picked = co_await answer;
    co_return picked;
}

}  // namespace brix
