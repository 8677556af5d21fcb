/*
 * Tests how the home overview picks its reporting period, from the pure date arithmetic up to the
 * widgets a user clicks. The lower tests resolve presets, bounds and subtitles against a fake
 * clock, so the expected dates are fixed. The widget tests build an OverviewPeriodHost, open a
 * sheet or dialog as a pending task, drive it with mouse and key events, then wait for the task
 * and read the period back from the host's container. That container is the shared state: the
 * sheet and the range picker write the preset and range there, while the custom dialog hands its
 * range back as the task's result.
 */
#include "core/theme/active_theme.h"
#include "core/theme/theme_registry.h"
#include "core/utils/clock_provider.h"
#include "common_widgets/date_filter/overview_custom_range_controller.h"
#include "features/home/presentation/providers/overview_date_presets.h"
#include "features/home/presentation/widgets/overview_custom_date_range_dialog.h"
#include "features/home/presentation/widgets/overview_period_sheet.h"
#include "localization/app_locales.h"
#include "core/locale/localization_notifier.h"
#include "platform/time/fake_clock.h"
#include "task_wait.h"
#include "test_registry.h"
#include "screenshot_cases.h"
#include "router_window.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QDir>
#include <QLabel>
#include <QTest>

#include <memory>

using namespace brix;
using brix::testing::wait;

// Lets the enum travel in a QVariant, which the data tables need for addColumn and QFETCH. The
// macro specialises a Qt template, so it has to stand at global scope and ahead of the first use
// of the type.
Q_DECLARE_METATYPE(OverviewDatePreset)

namespace {

QString overviewRangeText(const OverviewDateRange& range)
{
    // The text keeps the dates and drops the times of day, so a test that cares about midnight has
    // to compare the times separately.
    return range.from.date().toString(Qt::ISODate) + QStringLiteral("..") + range.to.date().toString(Qt::ISODate);
}

std::shared_ptr<FakeClock> overviewClockAt(const QDateTime& instant)
{
    // The clock takes its zone from the instant, so a row given in Berlin time is resolved by
    // Berlin's calendar, whatever zone the machine runs in.
    return std::make_shared<FakeClock>(instant, instant.timeZone());
}

// A window with the providers the sheet and the dialogs read.
struct OverviewPeriodHost {
    // Declared before the container because members are initialised in declaration order and the
    // container's overrides use the clock.
    std::shared_ptr<FakeClock> clock;
    ProviderContainer container;
    QWidget window;

    // Starts on Tuesday 15 December 2026 at 09:30 local time; the dates the widget tests expect
    // are counted from that day. Tests may move the clock afterwards through the same pointer the
    // provider was given.
    explicit OverviewPeriodHost(const QSize& size = QSize(1024, 768), const Locale& locale = AppLocales::vietnamese())
        : clock(overviewClockAt(QDateTime(QDate(2026, 12, 15), QTime(9, 30)))),
          container({clockProvider.overrideWithValue(clock), currentLocaleProvider.overrideWithValue(locale)})
    {
        window.resize(size);
        window.show();
    }

    template <class W = QWidget>
    W* visible(const QString& name)
    {
        // Gives null when no visible child has the name. The tests use this both ways: to find a
        // widget and, negated, to prove that one has closed.
        return brix::testing::visibleChild<W>(window, name);
    }
    // Reads the container again on each call, so a test sees what a sheet has written since the
    // last read.
    OverviewDateRange range() { return container.read(overviewDateRangeProvider); }
    OverviewDatePreset preset() { return container.read(overviewDatePresetProvider); }
};

}  // namespace

class OverviewPeriodTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function and each data row. It drops the theme that
    // screenshots() applies, so the next row or test doesn't inherit it.
    void cleanup() { ActiveTheme::instance().apply(nullptr); }

    void presetRanges_data()
    {
        // Values streamed into a row must follow the order and types of these columns.
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<OverviewDatePreset>("preset");
        QTest::addColumn<QString>("range");
        const QTimeZone saigon("Asia/Ho_Chi_Minh");
        const QTimeZone berlin("Europe/Berlin");
        const QDateTime tuesday(QDate(2026, 12, 15), QTime(9, 30), saigon);
        QTest::newRow("today") << tuesday << OverviewDatePreset::today << "2026-12-15..2026-12-15";
        QTest::newRow("yesterday") << tuesday << OverviewDatePreset::yesterday << "2026-12-14..2026-12-14";
        // The week starts on Monday the 14th and ends today, not on the coming Sunday. The month
        // row works alike: the 1st up to the 15th.
        QTest::newRow("this week from Monday") << tuesday << OverviewDatePreset::thisWeek << "2026-12-14..2026-12-15";
        QTest::newRow("this month") << tuesday << OverviewDatePreset::thisMonth << "2026-12-01..2026-12-15";
        QTest::newRow("custom without a range is today") << tuesday << OverviewDatePreset::custom << "2026-12-15..2026-12-15";
        QTest::newRow("on a Monday the week is today")
            << QDateTime(QDate(2026, 12, 14), QTime(8, 0), saigon) << OverviewDatePreset::thisWeek << "2026-12-14..2026-12-14";
        // Sunday closes the week: from the 13th the range goes back to Monday the 7th. Code that
        // took Sunday as the first day would give the 13th alone.
        QTest::newRow("on a Sunday the week began six days before")
            << QDateTime(QDate(2026, 12, 13), QTime(22, 0), saigon) << OverviewDatePreset::thisWeek << "2026-12-07..2026-12-13";
        QTest::newRow("on the 1st the month is today")
            << QDateTime(QDate(2026, 12, 1), QTime(7, 0), saigon) << OverviewDatePreset::thisMonth << "2026-12-01..2026-12-01";
        // 00:05 in this zone is still 17:05 on the 14th in UTC, so taking the date in UTC would
        // make yesterday the 13th.
        QTest::newRow("just past midnight") << QDateTime(QDate(2026, 12, 15), QTime(0, 5), saigon)
                                            << OverviewDatePreset::yesterday << "2026-12-14..2026-12-14";
        // 29 March 2026 has 23 hours in Berlin. Going back 24 hours from 00:30 on the 30th lands
        // at 23:30 on the 28th, so yesterday must be found by calendar days.
        QTest::newRow("yesterday across the spring change") << QDateTime(QDate(2026, 3, 30), QTime(0, 30), berlin)
                                                            << OverviewDatePreset::yesterday << "2026-03-29..2026-03-29";
        // 25 October 2026 has 25 hours in Berlin. Six times 24 hours back from 23:30 is 00:30 on
        // Tuesday the 20th, one day short of the Monday expected here.
        QTest::newRow("week across the autumn change") << QDateTime(QDate(2026, 10, 25), QTime(23, 30), berlin)
                                                       << OverviewDatePreset::thisWeek << "2026-10-19..2026-10-25";
        // 00:10 in Berlin is 23:10 on 31 December in UTC, where yesterday would be the 30th. The
        // row also crosses a year boundary.
        QTest::newRow("new year in the clock's zone") << QDateTime(QDate(2027, 1, 1), QTime(0, 10), berlin)
                                                      << OverviewDatePreset::yesterday << "2026-12-31..2026-12-31";
    }
    void presetRanges()
    {
        QFETCH(QDateTime, now);
        QFETCH(OverviewDatePreset, preset);
        const auto clock = overviewClockAt(now);
        const OverviewDateRange range = OverviewDatePresetX::resolve(preset, *clock);
        QTEST(overviewRangeText(range), "range");
        // Both ends are midnights, so `to` marks the start of the last day in the range and not
        // its end. Whoever queries by this range has to include that whole day.
        QCOMPARE(range.from.time(), QTime(0, 0));
        QCOMPARE(range.to.time(), QTime(0, 0));
    }

    void customRangeIsResolvedAsGiven()
    {
        const auto clock = overviewClockAt(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
        const OverviewDateRange custom{QDate(2026, 11, 2).startOfDay(), QDate(2026, 11, 20).startOfDay()};
        // A custom range passes through unchanged, with no clamping or swapping at this level. The
        // second comparison shows that a preset other than custom ignores the range passed along.
        QCOMPARE(OverviewDatePresetX::resolve(OverviewDatePreset::custom, *clock, custom), custom);
        QCOMPARE(OverviewDatePresetX::resolve(OverviewDatePreset::today, *clock, custom),
                 OverviewDatePresetX::resolve(OverviewDatePreset::today, *clock));
    }

    void revenueTotalLabels()
    {
        const AppLocalizations& vi = lookupAppLocalizations(AppLocales::vietnamese());
        const AppLocalizations& en = lookupAppLocalizations(AppLocales::english());
        QCOMPARE(OverviewDatePresetX::revenueTotalLabel(OverviewDatePreset::thisWeek, vi), QStringLiteral("Tổng tuần này"));
        QCOMPARE(OverviewDatePresetX::revenueTotalLabel(OverviewDatePreset::custom, en), QStringLiteral("Total for period"));
        // This text is not localised: it's the enum's type and value name, which the call-order
        // test below also relies on.
        QCOMPARE(overviewDatePresetText(OverviewDatePreset::thisMonth), QStringLiteral("OverviewDatePreset.thisMonth"));
    }

    void applyWritesThePresetThenTheRange()
    {
        const auto clock = overviewClockAt(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
        // Both callbacks append to one list, so the comparison checks the order of the two writes
        // as well as their values.
        QStringList calls;
        applyOverviewDateFilter(
            OverviewDatePreset::yesterday, [&](OverviewDatePreset p) { calls << overviewDatePresetText(p); },
            [&](OverviewDateRange r) { calls << overviewRangeText(r); }, *clock);
        QCOMPARE(calls, (QStringList{QStringLiteral("OverviewDatePreset.yesterday"), QStringLiteral("2026-12-14..2026-12-14")}));
    }

    void subtitle_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("vi");
        QTest::addColumn<QString>("en");
        // A range whose ends fall on the same day is shown as a single date. The next row spans a
        // year change, where both dates still carry their year.
        QTest::newRow("one day") << QDate(2025, 1, 5) << QDate(2025, 1, 5) << "05/01/2025" << "05/01/2025";
        QTest::newRow("two days") << QDate(2024, 12, 30) << QDate(2025, 1, 5) << "30/12/2024 – 05/01/2025"
                                  << "30/12/2024 – 05/01/2025";
    }
    void subtitle()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const OverviewDateRange range{from.startOfDay(), to.startOfDay()};
        QTEST(overviewBarDateSubtitle(lookupAppLocalizations(AppLocales::vietnamese()), range, AppLocales::vietnamese()), "vi");
        QTEST(overviewBarDateSubtitle(lookupAppLocalizations(AppLocales::english()), range, AppLocales::english()), "en");
    }

    void periodStaysPastMidnight()
    {
        OverviewPeriodHost host;
        // Set before the first read of the range, so the period is first worked out one minute
        // before midnight.
        host.clock->setNow(QDateTime(QDate(2026, 12, 15), QTime(23, 59)));
        QCOMPARE(overviewRangeText(host.range()), QStringLiteral("2026-12-15..2026-12-15"));
        QCOMPARE(host.preset(), OverviewDatePreset::today);
        // The clock now shows 00:01 on the 16th, yet the period must stay on the 15th: a range
        // already in use doesn't move because the day changes.
        host.clock->advance(std::chrono::minutes(2));
        QCOMPARE(overviewRangeText(host.range()), QStringLiteral("2026-12-15..2026-12-15"));
    }

    void customController_data()
    {
        QTest::addColumn<QDate>("pickFrom");
        QTest::addColumn<QDate>("pickTo");
        QTest::addColumn<QString>("range");
        QTest::newRow("in order") << QDate(2026, 12, 1) << QDate(2026, 12, 10) << "2026-12-01..2026-12-10";
        QTest::newRow("backwards is swapped") << QDate(2026, 12, 10) << QDate(2026, 12, 1) << "2026-12-01..2026-12-10";
        QTest::newRow("one day") << QDate(2026, 12, 3) << QDate(2026, 12, 3) << "2026-12-03..2026-12-03";
        // Picks outside the bounds are pulled to the nearest allowed day: 1 June 2019 becomes 1
        // January 2020, and in the next row 31 December 2029 becomes 14 December 2028.
        QTest::newRow("before the first day") << QDate(2019, 6, 1) << QDate(2020, 2, 1) << "2020-01-01..2020-02-01";
        QTest::newRow("beyond the last day") << QDate(2026, 12, 1) << QDate(2029, 12, 31) << "2026-12-01..2028-12-14";
    }
    void customController()
    {
        QFETCH(QDate, pickFrom);
        QFETCH(QDate, pickTo);
        const auto clock = overviewClockAt(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
        // Both fields start on the 15th, so a change to one of them can be told from a change to
        // the other.
        OverviewCustomRangeController controller(QDate(2026, 12, 15).startOfDay(), QDate(2026, 12, 15).startOfDay(),
                                                 overviewCustomDialogBounds(*clock));
        // The outer optional tells whether onFinished ran at all, the inner one whether it brought
        // a range. A cancelled dialog would set the outer and leave the inner empty.
        std::optional<std::optional<OverviewDateRange>> answer;
        int answers = 0;
        controller.onFinished = [&](std::optional<OverviewDateRange> range) {
            answer = range;
            ++answers;
        };
        controller.pickFrom(pickFrom);
        QCOMPARE(controller.to(), QDate(2026, 12, 15));  // the other field stays
        controller.pickTo(pickTo);
        controller.apply();
        // The controller has finished with apply(). Closing it and picking again must neither call
        // onFinished a second time nor alter the range already given.
        controller.close();
        controller.pickFrom(QDate(2026, 1, 1));
        QCOMPARE(answers, 1);
        QVERIFY(answer && *answer);
        QTEST(overviewRangeText(**answer), "range");
    }

    void bounds()
    {
        const auto clock = overviewClockAt(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
        // The two dialogs have different bounds. The custom dialog's last day is 730 days after
        // the clock's day; 2028 has a leap day, so that is the 14th and not the 15th. The range
        // picker ends with a calendar year, 31 December 2027.
        QCOMPARE(overviewCustomDialogBounds(*clock), (OverviewDateBounds{QDate(2020, 1, 1), QDate(2028, 12, 14)}));
        QCOMPARE(overviewRangePickerBounds(*clock), (OverviewDateBounds{QDate(2024, 1, 1), QDate(2027, 12, 31)}));
    }

    void dialogPicksAndSwaps()
    {
        OverviewPeriodHost host;
        const AppLocalizations& l10n = lookupAppLocalizations(AppLocales::vietnamese());
        // The dialog is on screen as soon as the call returns, while its result stays pending. The
        // task is kept so that wait() can collect the answer once the filter button has been
        // pressed.
        auto dialog = showOverviewCustomDateRangeDialog(&host.window, QDate(2026, 12, 10).startOfDay(),
                                                        QDate(2026, 12, 12).startOfDay(), l10n, *host.clock);
        QWidget* panel = host.visible(QStringLiteral("overviewCustomRangeDialogPanel"));
        QVERIFY(panel);
        QVERIFY(panel->width() <= 460);
        QCOMPARE(host.visible<QLabel>(QStringLiteral("overviewCustomRangeDialogFromFieldText"))->text(), QStringLiteral("10/12/2026"));
        // Pick a from date after the to date.
        QTest::mouseClick(host.visible<QAbstractButton>(QStringLiteral("overviewCustomRangeDialogFromField")), Qt::LeftButton);
        // The picker may need a turn of the event loop to appear, so this polls where a plain
        // QVERIFY could look too early.
        QTRY_VERIFY(host.visible(QStringLiteral("overviewDatePicker")));
        QCOMPARE(host.visible<QLabel>(QStringLiteral("overviewDatePickerHelp"))->text(), QStringLiteral("Từ ngày"));
        auto* calendar = host.visible<QCalendarWidget>(QStringLiteral("overviewDatePickerCalendar"));
        // The calendar opens on the field's own date and takes its limits from the custom dialog's
        // bounds.
        QCOMPARE(calendar->selectedDate(), QDate(2026, 12, 10));
        QCOMPARE(calendar->minimumDate(), QDate(2020, 1, 1));
        QCOMPARE(calendar->maximumDate(), QDate(2028, 12, 14));
        calendar->setSelectedDate(QDate(2026, 12, 20));
        QTest::mouseClick(host.visible<QAbstractButton>(QStringLiteral("overviewDatePickerOkButton")), Qt::LeftButton);
        QTRY_COMPARE(host.visible<QLabel>(QStringLiteral("overviewCustomRangeDialogFromFieldText"))->text(),
                     QStringLiteral("20/12/2026"));
        QVERIFY(!host.visible(QStringLiteral("overviewDatePicker")));
        // From now shows the 20th and To still the 12th. The fields may stand backwards while the
        // dialog is open; the ends are in order in the answer, which runs from the 12th to the
        // 20th.
        QCOMPARE(host.visible<QLabel>(QStringLiteral("overviewCustomRangeDialogToFieldText"))->text(), QStringLiteral("12/12/2026"));
        QTest::mouseClick(host.visible<QAbstractButton>(QStringLiteral("overviewCustomRangeDialogFilterButton")), Qt::LeftButton);
        const std::optional<OverviewDateRange> range = wait(std::move(dialog));
        QVERIFY(range);
        QCOMPARE(overviewRangeText(*range), QStringLiteral("2026-12-12..2026-12-20"));
        QTRY_VERIFY(!host.visible(QStringLiteral("overviewCustomRangeDialog")));
    }

    void dialogClosesWithoutResult_data()
    {
        // Holds the object name of the button to press, or one of two special values: an empty
        // string for a click on the overlay, "esc" for the key.
        QTest::addColumn<QString>("how");
        QTest::newRow("close button") << "overviewCustomRangeDialogCloseButton";
        QTest::newRow("cancel") << "overviewCustomRangeDialogCancelButton";
        QTest::newRow("outside") << "";
        QTest::newRow("escape") << "esc";
    }
    void dialogClosesWithoutResult()
    {
        QFETCH(QString, how);
        OverviewPeriodHost host;
        const AppLocalizations& l10n = lookupAppLocalizations(AppLocales::english());
        auto dialog = showOverviewCustomDateRangeDialog(&host.window, QDate(2026, 12, 10).startOfDay(),
                                                        QDate(2026, 12, 12).startOfDay(), l10n, *host.clock);
        QWidget* overlay = host.visible(QStringLiteral("overviewCustomRangeDialog"));
        QVERIFY(overlay);
        // The special values are handled first because the last branch takes `how` as an object
        // name. The click at (5, 5) goes to the overlay's corner, away from the buttons.
        if (how.isEmpty())
            QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(5, 5));
        else if (how == QStringLiteral("esc"))
            QTest::keyClick(overlay, Qt::Key_Escape);
        else
            QTest::mouseClick(host.visible<QAbstractButton>(how), Qt::LeftButton);
        // Each way out still completes the task, with no range. If one of them left it pending,
        // this wait would have nothing to return.
        QCOMPARE(wait(std::move(dialog)), std::nullopt);
        QTRY_VERIFY(!host.visible(QStringLiteral("overviewCustomRangeDialog")));
    }

    void sheetAppliesAPreset()
    {
        OverviewPeriodHost host;
        auto sheet = showOverviewPeriodSheet(&host.window, host.container);
        QVERIFY(host.visible(QStringLiteral("overviewPeriodSheet")));
        QCOMPARE(host.visible<QLabel>(QStringLiteral("overviewPeriodSheetTitle"))->text(), QStringLiteral("Kỳ báo cáo"));
        QTest::mouseClick(host.visible<QAbstractButton>(QStringLiteral("periodThisWeekButton")), Qt::LeftButton);
        // The sheet's task is finished before the providers are read, so the checks below need no
        // polling.
        wait(std::move(sheet));
        QCOMPARE(host.preset(), OverviewDatePreset::thisWeek);
        QCOMPARE(overviewRangeText(host.range()), QStringLiteral("2026-12-14..2026-12-15"));
        QVERIFY(!host.visible(QStringLiteral("overviewPeriodSheet")));
    }

    void sheetCustomRangeCancelledKeepsEverything()
    {
        OverviewPeriodHost host;
        // Starts from yesterday instead of the default today, so a reset to the default would show
        // up as a change.
        applyOverviewDateFilter(host.container, OverviewDatePreset::yesterday);
        auto sheet = showOverviewPeriodSheet(&host.window, host.container);
        QTest::mouseClick(host.visible<QAbstractButton>(QStringLiteral("periodCustomButton")), Qt::LeftButton);
        // Choosing custom ends the sheet's task and closes the sheet; the range picker opens after
        // that, which is why it's polled for separately.
        wait(std::move(sheet));
        QTRY_VERIFY(host.visible(QStringLiteral("overviewRangePicker")));
        QVERIFY(!host.visible(QStringLiteral("overviewPeriodSheet")));
        auto* from = host.visible<QCalendarWidget>(QStringLiteral("overviewRangePickerFromCalendar"));
        // The picker starts from the period in force, yesterday the 14th, and has its own narrower
        // bounds.
        QCOMPARE(from->selectedDate(), QDate(2026, 12, 14));
        QCOMPARE(from->minimumDate(), QDate(2024, 1, 1));
        QCOMPARE(from->maximumDate(), QDate(2027, 12, 31));
        // Leaves a pending choice in the picker, so that cancelling has something to throw away.
        from->setSelectedDate(QDate(2026, 12, 1));
        QTest::mouseClick(host.visible<QAbstractButton>(QStringLiteral("overviewRangePickerCancelButton")), Qt::LeftButton);
        QTRY_VERIFY(!host.visible(QStringLiteral("overviewRangePicker")));
        // Gives a late write the chance to arrive. Polling wouldn't help here, as the unchanged
        // values match at once.
        QTest::qWait(20);
        QCOMPARE(host.preset(), OverviewDatePreset::yesterday);
        QCOMPARE(overviewRangeText(host.range()), QStringLiteral("2026-12-14..2026-12-14"));
    }

    void sheetCustomRangePickedBackwards()
    {
        OverviewPeriodHost host;
        auto sheet = showOverviewPeriodSheet(&host.window, host.container);
        QTest::mouseClick(host.visible<QAbstractButton>(QStringLiteral("periodCustomButton")), Qt::LeftButton);
        wait(std::move(sheet));
        QTRY_VERIFY(host.visible(QStringLiteral("overviewRangePicker")));
        // From is the 9th and To the 2nd; the period written must be 2 to 9 December.
        host.visible<QCalendarWidget>(QStringLiteral("overviewRangePickerFromCalendar"))->setSelectedDate(QDate(2026, 12, 9));
        host.visible<QCalendarWidget>(QStringLiteral("overviewRangePickerToCalendar"))->setSelectedDate(QDate(2026, 12, 2));
        QTest::mouseClick(host.visible<QAbstractButton>(QStringLiteral("overviewRangePickerApplyButton")), Qt::LeftButton);
        // The sheet's task is already over and the test holds none for the picker, so it polls
        // until the preset turns to custom.
        QTRY_COMPARE(host.preset(), OverviewDatePreset::custom);
        QCOMPARE(overviewRangeText(host.range()), QStringLiteral("2026-12-02..2026-12-09"));
    }

    void sheetDismissedChangesNothing()
    {
        OverviewPeriodHost host;
        auto sheet = showOverviewPeriodSheet(&host.window, host.container);
        QTest::keyClick(host.visible(QStringLiteral("overviewPeriodSheet")), Qt::Key_Escape);
        wait(std::move(sheet));
        // Today is the preset a new host begins with, so Escape has written nothing.
        QCOMPARE(host.preset(), OverviewDatePreset::today);
        QVERIFY(!host.visible(QStringLiteral("overviewPeriodSheet")));
    }

    // The sheet, the range picker and the custom dialog in a light and a dark theme at the
    // desktop, tablet and phone sizes, for people to look at
    // (build/<preset>/src/features/home/screenshots/period).
    void screenshots_data() { brix::testing::addThemeAndSizeRows(); }
    void screenshots()
    {
        QFETCH(QString, theme);
        QFETCH(QSize, size);
        // Applied before the host is built, so that its widgets are created under the theme being
        // pictured.
        brix::testing::applyBuiltInTheme(theme);
        const QString stem = brix::testing::screenshotStem(QStringLiteral("period"), theme, size);
        OverviewPeriodHost host(size);
        auto sheet = showOverviewPeriodSheet(&host.window, host.container);
        // Lets the event loop lay out and paint the sheet before the window is grabbed.
        QTest::qWait(20);
        QVERIFY(host.window.grab().save(stem + QStringLiteral("sheet.png")));
        QTest::mouseClick(host.visible<QAbstractButton>(QStringLiteral("periodCustomButton")), Qt::LeftButton);
        wait(std::move(sheet));
        QTRY_VERIFY(host.visible(QStringLiteral("overviewRangePicker")));
        QTest::qWait(20);
        QVERIFY(host.window.grab().save(stem + QStringLiteral("range_picker.png")));
        QTest::keyClick(host.visible(QStringLiteral("overviewRangePicker")), Qt::Key_Escape);

        // The localisations are passed to the dialog as an argument, so both languages can be
        // pictured in one host whose own locale stays Vietnamese.
        for (const Locale& locale : {AppLocales::vietnamese(), AppLocales::english()}) {
            auto dialog = showOverviewCustomDateRangeDialog(&host.window, QDate(2026, 12, 1).startOfDay(),
                                                            QDate(2026, 12, 15).startOfDay(), lookupAppLocalizations(locale),
                                                            *host.clock);
            QTest::qWait(20);
            QVERIFY(host.window.grab().save(stem + QStringLiteral("custom_dialog_%1.png").arg(locale.languageCode)));
            // Looks for cut-off text: a label whose preferred width exceeds its real width by more
            // than one pixel fails. Wrapping labels are left out because they may take further
            // lines, and so are hidden and empty ones.
            for (QLabel* label : host.window.findChildren<QLabel*>()) {
                if (!label->isVisible() || label->wordWrap() || label->text().isEmpty())
                    continue;
                QVERIFY2(label->sizeHint().width() <= label->width() + 1, qPrintable(label->objectName() + QStringLiteral(" clipped")));
            }
            // The date picker is pictured once per theme and size, in the Vietnamese pass. Escape
            // must close the picker alone, since the dialog beneath gets its own Escape below.
            if (locale == AppLocales::vietnamese()) {
                QTest::mouseClick(host.visible<QAbstractButton>(QStringLiteral("overviewCustomRangeDialogToField")), Qt::LeftButton);
                QTRY_VERIFY(host.visible(QStringLiteral("overviewDatePicker")));
                QTest::qWait(20);
                QVERIFY(host.window.grab().save(stem + QStringLiteral("date_picker.png")));
                QTest::keyClick(host.visible(QStringLiteral("overviewDatePicker")), Qt::Key_Escape);
                QTRY_VERIFY(!host.visible(QStringLiteral("overviewDatePicker")));
            }
            QTest::keyClick(host.visible(QStringLiteral("overviewCustomRangeDialog")), Qt::Key_Escape);
            // Waiting here ends this dialog before the next pass opens another in the same window.
            QCOMPARE(wait(std::move(dialog)), std::nullopt);
        }
    }
};

// The .moc include belongs with this line: a Q_OBJECT class defined in a .cpp file needs its
// generated code compiled into the same unit.
BRIX_TEST_CLASS(OverviewPeriodTest)
#include "overview_period_test.moc"
