/*
 * Checks the dates of the demo invoices in the fake data store, both after a shift to a chosen
 * last day and as they stand untouched.
 */
#include "backoffice/back_office_routes.h"
#include "backoffice/fake_data_store.h"
#include "test_registry.h"

#include <QDate>
#include <QTest>

#include <set>
#include <string>

using brix::Json;
using brix::testing::FakeDataStore;

class DemoInvoiceWeekTest : public QObject {
    Q_OBJECT
private slots:
    // The demo moves the week so that its newest invoice is today's; times stay.
    void weekEndsOnTheGivenDay()
    {
        FakeDataStore store;
        // A copy, not a reference, so its size still tells the count from before the shift.
        const Json before = store.collection("invoices");
        brix::testing::shiftDemoInvoicesToEndOn(store, QDate(2027, 1, 3));
        // Invoice 14 lands on the given day and invoice 3 six days earlier, on 2026-12-28: each
        // moves by the same number of days and keeps its time.
        const Json* newest = store.find("invoices", "invoice_id", Json(14));
        QCOMPARE(newest->value("invoice_date", Json()), Json("2027-01-03 10:20:00"));
        const Json* oldest = store.find("invoices", "invoice_id", Json(3));
        QCOMPARE(oldest->value("invoice_date", Json()), Json("2026-12-28 07:45:00"));
        QCOMPARE(oldest->value("reg_dttm", Json()), Json("2026-12-28 07:45:00"));
        QCOMPARE(oldest->value("upd_dttm", Json()), Json("2026-12-28 07:45:00"));
        QCOMPARE(store.collection("invoices").size(), before.size());
        QCOMPARE(oldest->value("amount", Json()), Json(75000));
    }

    // The week the tests read: fixed dates, every kind of payment line.
    void fixtureWeekIsFixed()
    {
        const FakeDataStore store;
        QCOMPARE(store.find("invoices", "invoice_id", Json(2))->value("invoice_date", Json()), Json("2026-12-14 08:05:00"));
        std::set<std::string> types;
        for (const Json& invoice : store.collection("invoices")) {
            // An invoice without payments counts as an empty list. The set must match exactly, so
            // a missing kind and an unexpected sixth one both fail.
            for (const Json& line : invoice.value("payments", Json::array()))
                types.insert(FakeDataStore::keyText(line.value("payment_type", Json())));
        }
        QCOMPARE(types, (std::set<std::string>{"1", "2", "3", "4", "5"}));
    }
};

BRIX_TEST_CLASS(DemoInvoiceWeekTest)
#include "demo_invoice_week_test.moc"
