/*
 * Asks for a reporting period in a bottom sheet and applies the answer to the overview's date
 * filter through the container. A click, a close or the destruction of the sheet ends in one
 * awaited answer: a preset, or nothing when no row was chosen. A fixed preset is applied straight
 * away, while the custom one starts a second, detached task that shows the range picker and
 * applies its range. The host is watched through a QPointer over each wait, and the container has
 * to outlive both tasks.
 */
#include "features/home/presentation/widgets/overview_period_sheet.h"

#include "common_widgets/modal_overlay.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "core/utils/clock_provider.h"
#include "common_widgets/date_filter/overview_texts.h"
#include "features/home/presentation/providers/overview_date_presets.h"
#include "common_widgets/date_filter/overview_date_pickers.h"
#include "common_widgets/date_filter/overview_overlay_parts.h"
#include "core/locale/localization_extension.h"
#include "platform/async/completion.h"
#include "platform/async/detach.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace brix {

namespace texts = overview_texts;

namespace {

// The style sheet selects by object name, so the name has to be a valid style sheet identifier.
// Focus shares the hover tint, the primary colour at 8 percent opacity, which shows the row
// reached with Tab.
QPushButton* overviewPeriodRow(const QString& name, const QString& text, QWidget* parent)
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    auto* row = new QPushButton(text, parent);
    row->setObjectName(name);
    row->setCursor(Qt::PointingHandCursor);
    row->setMinimumHeight(48);
    row->setFont(QtThemeStyle::font(theme.typo().bodyLarge));
    QColor hover = colors.primary;
    hover.setAlphaF(0.08);
    row->setStyleSheet(QStringLiteral("QPushButton#%1 { text-align: left; padding: 8px 16px; border: none; "
                                      "border-radius: %2px; background: transparent; color: %3; }"
                                      "QPushButton#%1:hover, QPushButton#%1:focus { background: %4; }")
                           .arg(name)
                           .arg(int(theme.radius().md))
                           .arg(QtThemeStyle::css(colors.textPrimary), QtThemeStyle::css(hover)));
    return row;
}

// Cancelling the picker gives no range and leaves the filter as it was. The host is checked again
// after the wait, because it can be destroyed while the picker is open.
QCoro::Task<> pickOverviewCustomRange(QPointer<QWidget> host, ProviderContainer& container)
{
    const AppLocalizations& l10n = lookupAppLocalizations(container.read(currentLocaleProvider));
    const std::shared_ptr<const Clock> clock = container.read(clockProvider);
    auto picking = showOverviewDateRangePicker(host, container.read(overviewDateRangeProvider),
                                               overviewRangePickerBounds(*clock), l10n);
    const std::optional<OverviewDateRange> picked = co_await picking;
    if (!host || !picked)
        co_return;
    applyOverviewDateFilter(container, OverviewDatePreset::custom, *picked);
}

// The host must not be null, as its window is taken without a check. The Completion returned is
// also held by the callbacks below, so they can answer after this function has returned.
async::Completion<std::optional<OverviewDatePreset>> openOverviewPeriodSheet(QWidget* host, const AppLocalizations& l10n)
{
    async::Completion<std::optional<OverviewDatePreset>> answer;
    auto* sheet = new ModalOverlay(host->window(), ModalOverlay::Placement::bottomSheet, 640,
                                   QStringLiteral("overviewPeriodSheet"));
    QWidget* panel = sheet->panel();
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 28, 16, 20);
    column->setSpacing(2);
    auto* title = overviewOverlayTitle(l10n(texts::periodTitle), QStringLiteral("overviewPeriodSheetTitle"), panel);
    title->setContentsMargins(16, 0, 16, 8);
    column->addWidget(title);

    const QPointer<ModalOverlay> guard(sheet);
    const auto choose = [guard, answer](OverviewDatePreset preset) {
        // The choice is completed before finish() is called, because onClosed completes the same
        // answer with no preset.
        answer.complete(std::optional<OverviewDatePreset>(preset));
        if (guard)
            guard->finish();
    };
    const struct {
        const char* name;
        TextPair text;
        OverviewDatePreset preset;
    } rows[] = {
        {"periodTodayButton", texts::today, OverviewDatePreset::today},
        {"periodYesterdayButton", texts::yesterday, OverviewDatePreset::yesterday},
        {"periodThisWeekButton", texts::thisWeek, OverviewDatePreset::thisWeek},
        {"periodThisMonthButton", texts::thisMonth, OverviewDatePreset::thisMonth},
        {"periodCustomButton", texts::customRange, OverviewDatePreset::custom},
    };
    QWidget* previous = nullptr;
    for (const auto& row : rows) {
        auto* button = overviewPeriodRow(QString::fromLatin1(row.name), l10n(row.text), panel);
        // Copied out of the row, since the rows end with this function while the click handler
        // lives on with the sheet.
        const OverviewDatePreset preset = row.preset;
        QObject::connect(button, &QPushButton::clicked, sheet, [choose, preset] { choose(preset); });
        column->addWidget(button);
        // Links each row to the one above it, so that Tab walks them from top to bottom; the first
        // row has none above.
        if (previous)
            QWidget::setTabOrder(previous, button);
        previous = button;
    }
    sheet->onClosed = [answer](bool) { answer.complete(std::optional<OverviewDatePreset>()); };
    // Covers a sheet destroyed without being closed, for instance along with its window; without
    // an answer the waiting task would not resume.
    QObject::connect(sheet, &QObject::destroyed, [answer] { answer.complete(std::optional<OverviewDatePreset>()); });
    sheet->open();
    return answer;
}

}  // namespace

QCoro::Task<> showOverviewPeriodSheet(QWidget* host, ProviderContainer& container)
{
    if (!host)
        co_return;
    const QPointer<QWidget> hostGuard(host);
    const async::Completion<std::optional<OverviewDatePreset>> answer =
        openOverviewPeriodSheet(host, lookupAppLocalizations(container.read(currentLocaleProvider)));
    const std::optional<OverviewDatePreset> chosen = co_await answer;
    if (!chosen || !hostGuard)
        co_return;
    if (*chosen == OverviewDatePreset::custom) {
        // The sheet is closed by now; the picker runs on its own.
        async::detach(pickOverviewCustomRange(hostGuard, container), QStringLiteral("overview range picker"));
        co_return;
    }
    applyOverviewDateFilter(container, *chosen);
}

}  // namespace brix
