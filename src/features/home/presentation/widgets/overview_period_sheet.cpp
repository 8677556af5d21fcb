#include "features/home/presentation/widgets/overview_period_sheet.h"

#include "features/home/presentation/providers/overview_date_range_provider.h"
#include "localization/localization_extension.h"
#include "platform/time/clock.h"

#include <QCoroSignal>
#include <QDateEdit>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace brix {

namespace {

constexpr TextPair sheetTitle = TextPair::same("Kỳ báo cáo");
constexpr TextPair todayText{"Hôm nay", "Today"};
constexpr TextPair yesterdayText{"Hôm qua", "Yesterday"};
constexpr TextPair thisWeekText{"Tuần này", "This week"};
constexpr TextPair thisMonthText{"Tháng này", "This month"};
constexpr TextPair customText{"Tùy chọn", "Custom range"};
constexpr TextPair applyText{"Áp dụng", "Apply"};

OverviewDateRange daysRange(const QDate& from, const QDate& to)
{
    return {from.startOfDay(), to.startOfDay()};
}

}  // namespace

QCoro::Task<> showOverviewPeriodSheet(QWidget* parent, ProviderContainer& container)
{
    const AppLocalizations& texts = lookupAppLocalizations(container.read(currentLocaleProvider));
    const QDate today = SystemClock::instance().now().date();
    const OverviewDateRange current = container.read(overviewDateRangeProvider);

    QPointer<QDialog> dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("overviewPeriodSheet"));
    dialog->setWindowTitle(texts(sheetTitle));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* column = new QVBoxLayout(dialog);
    auto* title = new QLabel(texts(sheetTitle), dialog);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    column->addWidget(title);

    const auto choose = [&container, dialog](const OverviewDateRange& range) {
        container.notifier(overviewDateRangeProvider)->set(range);
        if (dialog)
            dialog->accept();
    };
    const auto addPreset = [&](const char* name, TextPair text, OverviewDateRange range) {
        auto* button = new QPushButton(texts(text), dialog);
        button->setObjectName(QString::fromLatin1(name));
        QObject::connect(button, &QPushButton::clicked, dialog, [choose, range] { choose(range); });
        column->addWidget(button);
    };
    addPreset("periodTodayButton", todayText, daysRange(today, today));
    addPreset("periodYesterdayButton", yesterdayText, daysRange(today.addDays(-1), today.addDays(-1)));
    addPreset("periodThisWeekButton", thisWeekText, daysRange(today.addDays(1 - today.dayOfWeek()), today));
    addPreset("periodThisMonthButton", thisMonthText, daysRange(QDate(today.year(), today.month(), 1), today));

    auto* customLabel = new QLabel(texts(customText), dialog);
    column->addWidget(customLabel);
    auto* customRow = new QHBoxLayout;
    auto* fromEdit = new QDateEdit(current.from.date(), dialog);
    fromEdit->setObjectName(QStringLiteral("periodFromEdit"));
    fromEdit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    fromEdit->setCalendarPopup(true);
    auto* toEdit = new QDateEdit(current.to.date(), dialog);
    toEdit->setObjectName(QStringLiteral("periodToEdit"));
    toEdit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    toEdit->setCalendarPopup(true);
    auto* apply = new QPushButton(texts(applyText), dialog);
    apply->setObjectName(QStringLiteral("periodApplyButton"));
    customRow->addWidget(fromEdit);
    customRow->addWidget(toEdit);
    customRow->addWidget(apply);
    column->addLayout(customRow);
    QObject::connect(apply, &QPushButton::clicked, dialog, [choose, fromEdit, toEdit] {
        // A range given backwards is read the right way round.
        const QDate a = fromEdit->date();
        const QDate b = toEdit->date();
        choose(daysRange(std::min(a, b), std::max(a, b)));
    });

    dialog->open();
    auto closed = qCoro(dialog.data(), &QDialog::finished);
    co_await closed;
}

}  // namespace brix
