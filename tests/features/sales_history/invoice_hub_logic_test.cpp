/*
 * Checks the rules behind the sales history hub at two levels: free functions that parse dates,
 * choose ranges, build locations, order invoices and add up figures, and a controller that
 * searches through a signed-in test office. The function tests feed small hand-built invoices in
 * and compare the results. The controller tests read the requests the office's server recorded and
 * the locations a test navigation collected. The office is started before and stopped after each
 * test function and each data row, so a test can't rely on requests sent by an earlier one.
 */
#include "features/sales_history/presentation/controllers/invoice_hub_logic.h"
#include "signed_in_owner_back_office.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using namespace brix::sales_history;
using brix::testing::SignedInOwnerBackOffice;
using brix::testing::wait;

namespace {

// The two times are separate parameters so that a test can tell an invoice with a payment time
// from one that has just a creation time, or neither. The status defaults to paid, which keeps the
// invoice in the visible list; pass another status to test the filter. Tax stays at its default
// and has to be set on the result.
InvoiceSummary hubTestInvoice(QString id, double total, std::optional<QDateTime> paidAt,
                              std::optional<QDateTime> createdAt = std::nullopt,
                              InvoiceStatus status = InvoiceStatus::paid)
{
    InvoiceSummary invoice;
    invoice.id = std::move(id);
    invoice.status = status;
    invoice.grandTotal = total;
    invoice.paidAt = paidAt;
    invoice.createdAt = createdAt;
    return invoice;
}

Payment hubTestPayment(PaymentMethod method, double amount)
{
    Payment payment;
    payment.method = method;
    payment.amount = amount;
    return payment;
}

// The time is local, as no time zone is passed, so the hour given here is the hour the figures are
// expected to file the invoice under. A day outside 1 to 31 would give an invalid date.
QDateTime hubTestTime(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute));
}

// Answers the date filter with a fixed choice and records where the hub went.
class HubTestNavigation final : public InvoiceHubNavigation {
public:
    // While this is empty the filter answers with no choice, and the hub is then expected to stay
    // where it is.
    std::optional<SalesHistoryDateChoice> answer;
    // The hub builds the location of a new range on this path, so a test that plays another screen
    // must set it before the filter is opened.
    QString path = QStringLiteral("/sales-history");
    QStringList went;
    // Stays empty until the filter is opened, so a value here also proves that the question was
    // asked.
    std::optional<SalesHistoryDeviceScope> askedScope;

    // The offered dates are ignored, hence unnamed. Nothing is awaited, so the answer is ready at
    // once, and it is copied rather than moved so that a further call gets the same one.
    QCoro::Task<std::optional<SalesHistoryDateChoice>> chooseDateRange(SalesHistoryDeviceScope scope, QDate,
                                                                       QDate) override
    {
        askedScope = scope;
        std::optional<SalesHistoryDateChoice> chosen = answer;
        co_return chosen;
    }
    QString currentPath() const override { return path; }
    void go(const QString& location) override { went << location; }
};

}  // namespace

class InvoiceHubLogicTest : public QObject {
    Q_OBJECT

    SignedInOwnerBackOffice office;

private slots:
    // When the start fails, QtTest skips the test function, so the tests can use the office
    // without checking it again.
    void init() { QVERIFY(office.start()); }
    void cleanup() { office.stop(); }

    void queryDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("padded") << QStringLiteral("2024-05-03") << QDate(2024, 5, 3);
        QTest::newRow("single digits") << QStringLiteral("2024-5-3") << QDate(2024, 5, 3);
        // Overflow rolls over instead of being refused: month 13 of 2024 is month 1 of 2025.
        QTest::newRow("month overflow") << QStringLiteral("2024-13-01") << QDate(2025, 1, 1);
        // 2024 is a leap year, so February ends on the 29th and day 30 lands one day later, on 1
        // March.
        QTest::newRow("day overflow") << QStringLiteral("2024-02-30") << QDate(2024, 3, 1);
        // An invalid QDate in this column means that no date is expected. Text that is not three
        // numbers joined by dashes gives none, even when a person could read it as a date.
        QTest::newRow("slashes") << QStringLiteral("03/05/2024") << QDate();
        QTest::newRow("two parts") << QStringLiteral("2024-03") << QDate();
        QTest::newRow("letters") << QStringLiteral("abc") << QDate();
        QTest::newRow("empty") << QString() << QDate();
    }
    void queryDates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        // A missing result becomes an invalid QDate, which lets one column serve both the readable
        // and the unreadable texts.
        QCOMPARE(parseSalesHistoryQueryDate(text).value_or(QDate()), date);
    }

    // A missing start falls back to today, and a missing end falls back to the start that was
    // settled on, so the end depends on the start being resolved first.
    void rangeOfTheRoute()
    {
        const QDate today(2026, 12, 15);
        QCOMPARE(resolveSalesHistoryRange(std::nullopt, std::nullopt, today), (SalesHistoryRange{today, today}));
        // The end follows the start to 3 May 2024; it does not stretch to today, 15 December 2026.
        QCOMPARE(resolveSalesHistoryRange(QStringLiteral("2024-05-03"), std::nullopt, today),
                 (SalesHistoryRange{QDate(2024, 5, 3), QDate(2024, 5, 3)}));
        // A start that can't be read counts as missing, so both ends become today rather than the
        // call failing.
        QCOMPARE(resolveSalesHistoryRange(QStringLiteral("03/05/2024"), std::nullopt, today),
                 (SalesHistoryRange{today, today}));
        // Never reordered.
        QCOMPARE(resolveSalesHistoryRange(QStringLiteral("2024-05-31"), QStringLiteral("2024-05-03"), today),
                 (SalesHistoryRange{QDate(2024, 5, 31), QDate(2024, 5, 3)}));
    }

    // A range of one day is written as one date, and a longer one as two dates, day first, with a
    // spaced en dash between them.
    void subtitle()
    {
        QCOMPARE(salesHistorySubtitle(QDate(2024, 5, 3), QDate(2024, 5, 3)), QStringLiteral("03/05/2024"));
        QCOMPARE(salesHistorySubtitle(QDate(2024, 5, 3), QDate(2024, 5, 31)), QStringLiteral("03/05/2024 – 31/05/2024"));
    }

    // The path is kept as given, so the filter leads back to the screen it was opened from. The
    // dates are written year first, the form the route parser accepts, and the scope becomes "all"
    // or "this". The scope column holds an int that the test casts back to the enum.
    void dateFilterLocation_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("scope");
        QTest::addColumn<QString>("location");
        QTest::newRow("sales history") << QStringLiteral("/sales-history") << int(SalesHistoryDeviceScope::allSalesDevices)
                                       << QStringLiteral("/sales-history?from=2024-05-03&to=2024-05-31&device=all");
        QTest::newRow("invoice report") << QStringLiteral("/reports/invoices")
                                        << int(SalesHistoryDeviceScope::thisSalesDevice)
                                        << QStringLiteral("/reports/invoices?from=2024-05-03&to=2024-05-31&device=this");
    }
    void dateFilterLocation()
    {
        QFETCH(QString, path);
        QFETCH(int, scope);
        QFETCH(QString, location);
        QCOMPARE(salesHistoryDateFilterLocation(
                     path, SalesHistoryDateChoice{QDate(2024, 5, 3), QDate(2024, 5, 31), SalesHistoryDeviceScope(scope)}),
                 location);
    }

    // The route's text is matched without regard to case, and a missing value means all devices.
    void deviceScope()
    {
        QCOMPARE(salesHistoryDeviceScope(QStringLiteral("THIS")), SalesHistoryDeviceScope::thisSalesDevice);
        QCOMPARE(salesHistoryDeviceScope(QStringLiteral("all")), SalesHistoryDeviceScope::allSalesDevices);
        QCOMPARE(salesHistoryDeviceScope(std::nullopt), SalesHistoryDeviceScope::allSalesDevices);
    }

    // Invoice x has the latest time but is cancelled, so it must drop out before the ordering. For
    // the rest the payment time counts, or the creation time where there is no payment: c on the
    // 9th, b on the 8th. Invoice a has neither and goes last.
    void listedInvoices()
    {
        const QList<InvoiceSummary> invoices{
            hubTestInvoice(QStringLiteral("a"), 10, std::nullopt),
            hubTestInvoice(QStringLiteral("b"), 20, hubTestTime(8, 9)),
            hubTestInvoice(QStringLiteral("c"), 30, std::nullopt, hubTestTime(9, 9)),
            hubTestInvoice(QStringLiteral("x"), 40, hubTestTime(10, 9), std::nullopt, InvoiceStatus::cancelled),
        };
        const QList<InvoiceSummary> visible = salesHistoryVisibleInvoices(invoices);
        QCOMPARE(visible.size(), 3);
        QStringList order;
        for (const InvoiceSummary& invoice : salesHistoryNewestFirst(visible))
            order << invoice.id;
        QCOMPARE(order, (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
    }

    // The tabs' rows of a load: what the visible list, newest first, and the report's
    // figures give, with each row's day, without copying an invoice.
    void hubRowsOfALoad()
    {
        const QList<InvoiceSummary> invoices{
            hubTestInvoice(QStringLiteral("a"), 10, std::nullopt),
            hubTestInvoice(QStringLiteral("b"), 20, hubTestTime(8, 9)),
            hubTestInvoice(QStringLiteral("x"), 40, hubTestTime(10, 9), std::nullopt, InvoiceStatus::cancelled),
            hubTestInvoice(QStringLiteral("c"), 30, std::nullopt, hubTestTime(9, 9)),
            hubTestInvoice(QStringLiteral("d"), 50, hubTestTime(8, 17)),
            hubTestInvoice(QStringLiteral("e"), 60, hubTestTime(9, 9)),  // same time as c: load order kept
        };
        const InvoiceHubRows rows = invoiceHubRows(invoices);
        // Both lists must still point at the same implicitly shared data. Any write access to the
        // loaded list, even one that changes nothing, would detach it and fail here.
        QVERIFY(rows.loaded.isSharedWith(invoices));
        QStringList order;
        for (qsizetype row = 0; row < rows.size(); ++row)
            order << rows.at(row).id;
        // The expected order comes from the two separate steps, filter then sort, so the combined
        // pass can't drift away from them. The literal list below pins the order itself, in case
        // both ways go wrong together.
        QStringList expected;
        for (const InvoiceSummary& invoice : salesHistoryNewestFirst(salesHistoryVisibleInvoices(invoices)))
            expected << invoice.id;
        QCOMPARE(order, expected);
        QCOMPARE(order, (QStringList{QStringLiteral("c"), QStringLiteral("e"), QStringLiteral("d"), QStringLiteral("b"),
                                     QStringLiteral("a")}));
        // One day per displayed row, in display order. Invoice a has no time, so its day is an
        // invalid date, not today.
        QCOMPARE(rows.days, (QList<QDate>{QDate(2026, 12, 9), QDate(2026, 12, 9), QDate(2026, 12, 8),
                                          QDate(2026, 12, 8), QDate()}));
        // A day's title goes on the first row of each later day; none on the timeless row.
        QCOMPARE(rows.startedDay(0), QDate());
        // Row 1 shares the 9th with row 0, so it starts nothing. Row 2 is the first of the 8th and
        // row 3 continues it.
        QCOMPARE(rows.startedDay(1), QDate());
        QCOMPARE(rows.startedDay(2), QDate(2026, 12, 8));
        QCOMPARE(rows.startedDay(3), QDate());
        QCOMPARE(rows.startedDay(4), QDate());

        // The cancelled 40 is left out: 10 + 20 + 30 + 50 + 60 gives a revenue of 170 from 5
        // invoices. Hour 9 collects 20 + 30 + 60 = 110 across two different days, and hour 17 gets
        // 50.
        const InvoiceReportFigures figures = computeInvoiceReportFigures(salesHistoryVisibleInvoices(invoices));
        QCOMPARE(rows.figures.revenue, figures.revenue);
        QCOMPARE(rows.figures.count, 5);
        QCOMPARE(rows.figures.hourly, figures.hourly);
        QCOMPARE(rows.figures.scaleTop, figures.scaleTop);
        QCOMPARE(invoiceHubRows({}).size(), 0);
    }

    // The two lists run in parallel: the amount at a position belongs to the method at the same
    // position, so they must have equal length. The largest payment decides the icon, as with card
    // at 50000 against cash at 20000.
    void paymentBadge_data()
    {
        QTest::addColumn<QList<int>>("methods");
        QTest::addColumn<QList<double>>("amounts");
        QTest::addColumn<int>("kind");
        QTest::newRow("no payments") << QList<int>{} << QList<double>{} << int(InvoicePaymentIconKind::none);
        QTest::newRow("card dominates") << QList<int>{int(PaymentMethod::cash), int(PaymentMethod::card)}
                                        << QList<double>{20000, 50000} << int(InvoicePaymentIconKind::card);
        // With equal amounts the earlier payment stays the main one, so the order of the payments
        // matters here.
        QTest::newRow("tie: the first") << QList<int>{int(PaymentMethod::voucher), int(PaymentMethod::cash)}
                                        << QList<double>{30000, 30000} << int(InvoicePaymentIconKind::voucher);
        // A transfer has no icon of its own and shares the card's.
        QTest::newRow("transfer") << QList<int>{int(PaymentMethod::transfer)} << QList<double>{1}
                                  << int(InvoicePaymentIconKind::card);
        QTest::newRow("prepaid") << QList<int>{int(PaymentMethod::prepaid)} << QList<double>{1}
                                 << int(InvoicePaymentIconKind::prepaid);
    }
    void paymentBadge()
    {
        QFETCH(QList<int>, methods);
        QFETCH(QList<double>, amounts);
        QFETCH(int, kind);
        Invoice invoice;
        for (int i = 0; i < methods.size(); ++i)
            invoice.payments << hubTestPayment(PaymentMethod(methods[i]), amounts[i]);
        // The main payment is chosen as the search reads each invoice.
        QCOMPARE(int(invoicePaymentIconKind(InvoiceSummary::of(invoice))), kind);
    }

    // With nothing to divide by, the average is 0 instead of 0 / 0. The scale keeps a top of 1, so
    // the axis never has zero height, and its five steps are 1 / 5 = 0.2 each.
    void reportFiguresWithoutInvoices()
    {
        const InvoiceReportFigures figures = computeInvoiceReportFigures({});
        QCOMPARE(figures.revenue, 0.0);
        QCOMPARE(figures.count, 0);
        QCOMPARE(figures.average, 0.0);
        QCOMPARE(figures.scaleTop, 1.0);
        QCOMPARE(figures.scaleStep(), 0.2);
    }

    // An invoice without any time still counts towards the totals but fills no hour. Revenue is
    // 200 + 300 + 500 = 1000, and the subtotal takes off the tax of 20, giving 980.
    void reportFigures()
    {
        InvoiceSummary morning = hubTestInvoice(QStringLiteral("1"), 200, hubTestTime(8, 9, 40));
        InvoiceSummary created = hubTestInvoice(QStringLiteral("2"), 300, std::nullopt, hubTestTime(8, 14));
        InvoiceSummary timeless = hubTestInvoice(QStringLiteral("3"), 500, std::nullopt);
        morning.totalTax = 20;
        const InvoiceReportFigures figures = computeInvoiceReportFigures({morning, created, timeless});
        QCOMPARE(figures.revenue, 1000.0);
        QCOMPARE(figures.count, 3);
        QCOMPARE(figures.subtotal, 980.0);
        QCOMPARE(figures.hourly[9], 200.0);
        // This invoice was never paid, so its creation time of 14:00 places it.
        QCOMPARE(figures.hourly[14], 300.0);
        // The hours have a slot 24 although a time of day stops at 23, so it stays 0 here. The 500
        // without a time must not end up in it.
        QCOMPARE(figures.hourly[24], 0.0);
        // The top lies 15 percent above the highest hour, 300, which gives 345. The timeless 500
        // does not raise it, as it belongs to no hour.
        QCOMPARE(figures.scaleTop, 300 * 1.15);
        // Tax above the total never gives a negative subtotal.
        InvoiceSummary taxed = hubTestInvoice(QStringLiteral("4"), 100, std::nullopt);
        // 100 - 150 would be -50, which is held at 0.
        taxed.totalTax = 150;
        QCOMPARE(computeInvoiceReportFigures({taxed}).subtotal, 0.0);
        // Three invoices of 100000 together.
        const QList<InvoiceSummary> three{hubTestInvoice(QStringLiteral("a"), 30000, std::nullopt),
                                   hubTestInvoice(QStringLiteral("b"), 30000, std::nullopt),
                                   hubTestInvoice(QStringLiteral("c"), 40000, std::nullopt)};
        // 100000 / 3 is 33333.33 and so on: the average is not rounded by the computation, so the
        // test rounds it before comparing.
        QCOMPARE(qRound(computeInvoiceReportFigures(three).average), 33333);
    }

    // Each search has to finish before the next line, because the checks look at the last request
    // the server received.
    void searchesOfTheHub()
    {
        auto navigation = std::make_shared<HubTestNavigation>();
        InvoiceHubController hub(*office.container, InvoiceLookupParams{SignedInOwnerBackOffice::kAccountKey, 1},
                                 QDate(2026, 12, 8), QDate(2026, 12, 14), std::nullopt, navigation);
        wait(hub.runInitialSearch());
        Json params = office.server->lastRequest().jsonBody()["params"];
        // The range covers whole days: it opens at midnight of the first day and closes at the
        // last second of the final one.
        QCOMPARE(params["filter"]["invoice_date"],
                 Json({{"greaterEqual", "2026-12-08 00:00:00"}, {"lessEqual", "2026-12-14 23:59:59"}}));
        // Without a text the key is left out altogether, not sent as an empty string.
        QVERIFY(!params.contains("searchText"));

        wait(hub.submitSearch(QStringLiteral("Hùng")));
        QCOMPARE(office.server->lastRequest().jsonBody()["params"]["searchText"], Json("Hùng"));
        // A refresh keeps the submitted text.
        wait(hub.refreshInvoices());
        QCOMPARE(office.server->lastRequest().jsonBody()["params"]["searchText"], Json("Hùng"));
        // An empty submission searches the whole range again.
        wait(hub.submitSearch(QString()));
        QVERIFY(!office.server->lastRequest().jsonBody()["params"].contains("searchText"));
    }

    // A reload needs a pause followed by a resume. A resume on its own, before the first pause or
    // after the reload has begun, must send nothing.
    void returnToForegroundReloadsOnce()
    {
        InvoiceHubController hub(*office.container, InvoiceLookupParams{SignedInOwnerBackOffice::kAccountKey, 1},
                                 QDate(2026, 12, 8), QDate(2026, 12, 14), std::nullopt,
                                 std::make_shared<HubTestNavigation>());
        // Counts just the search requests, so other traffic of the office can't disturb the
        // comparison.
        const auto searches = [&] { return office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/invoice/search")).size(); };
        const auto before = searches();
        hub.onLifecycle(AppLifecycleState::resumed);
        // Gives queued work one turn of the event loop, so that a reload started by mistake has a
        // chance to show up before the count is read.
        QTest::qWait(0);
        QCOMPARE(searches(), before);
        hub.onLifecycle(AppLifecycleState::paused);
        hub.onLifecycle(AppLifecycleState::resumed);
        // The request goes out asynchronously, so the count is polled until it has grown by one.
        QTRY_COMPARE(searches(), before + 1);
        hub.onLifecycle(AppLifecycleState::resumed);
        // The running load is allowed to end first; reading the count straight after the resume
        // could miss a second search that was still on its way.
        QTRY_VERIFY(!office.container->read(invoiceLookupControllerProvider(
                                                InvoiceLookupParams{SignedInOwnerBackOffice::kAccountKey, 1}))
                         .isLoading);
        QCOMPARE(searches(), before + 1);
    }

    // The device text "This" is read without regard to case and reaches the filter as its
    // preselected scope.
    void dateFilterGoesToTheChosenRange()
    {
        auto navigation = std::make_shared<HubTestNavigation>();
        navigation->path = QStringLiteral("/reports/invoices");
        InvoiceHubController hub(*office.container, InvoiceLookupParams{SignedInOwnerBackOffice::kAccountKey, 1},
                                 QDate(2026, 12, 8), QDate(2026, 12, 14), QStringLiteral("This"), navigation);
        // The navigation has no answer yet, so the filter is asked but the hub goes nowhere.
        wait(hub.openDateFilter());
        QVERIFY(navigation->went.isEmpty());
        QVERIFY(navigation->askedScope == SalesHistoryDeviceScope::thisSalesDevice);
        navigation->answer = SalesHistoryDateChoice{QDate(2026, 12, 1), QDate(2026, 12, 7),
                                                    SalesHistoryDeviceScope::thisSalesDevice};
        // With an answer set, the hub goes once, to the path it is on and with the chosen dates
        // instead of its own 8 to 14 December.
        wait(hub.openDateFilter());
        QCOMPARE(navigation->went,
                 QStringList{QStringLiteral("/reports/invoices?from=2026-12-01&to=2026-12-07&device=this")});
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included here, after
// the class it refers to.
BRIX_TEST_CLASS(InvoiceHubLogicTest)
#include "invoice_hub_logic_test.moc"
