/*
 * Covers taking an existing invoice back into the selling screen, changing its discount and tax,
 * and deleting it. Most tests go through openInvoice, which plants a pending edit in the scope and
 * lets the editing object consume it; the result lands in the shared order and table state.
 * Discounts are read through one set of getters whether or not an edit is running.
 */
#include "table_pos_parts_fixture.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::SignedInOwnerBackOffice;

class TablePosInvoiceEditingTest : public QObject {
    Q_OBJECT

    brix::testing::TablePosParts parts;
    TablePosInvoiceEditing& editing() { return *parts.editing; }
    TablePosSellingContext& ctx() { return *parts.ctx; }

    // Returns what consumePendingEditInvoice reports, so a refusal shows up as false. The invoice
    // holds two pieces at 100000, 200000 in all, at table 5.
    bool openInvoice()
    {
        Json raw = Json::object();
        raw["invoice_id"] = 1;
        raw["table_id"] = 5;
        raw["details"] = Json::array({Json{{"productId", "101"}, {"productName", "Cà phê đen"}, {"quantity", 2},
                                           {"price", 100000}, {"amount", 200000}}});
        // The JSON is captured by value because the loader stays in the dependencies after this
        // function has returned.
        ctx().deps.loadRawInvoice = [raw](QString, qint64, QString) -> QCoro::Task<Json> { co_return raw; };
        parts.scope->editInvoice = PendingEditInvoice{QStringLiteral("1"), SignedInOwnerBackOffice::kAccountKey, 1};
        return brix::testing::wait(editing().consumePendingEditInvoice());
    }

private slots:
    void init() { QVERIFY(parts.start()); }
    void cleanup() { parts.stop(); }

    void anOpenedInvoiceBecomesTheOrder()
    {
        QVERIFY(openInvoice());
        QVERIFY(editing().isEditing());
        QCOMPARE(editing().invoiceId(), std::optional<QString>(QStringLiteral("1")));
        QCOMPARE(ctx().table.table->tableName, QStringLiteral("Bàn 5"));
        QCOMPARE(ctx().order.orderItems.size(), 1);
        // The lines come from an invoice, so the order carries no order id, and opening it sends
        // nothing to the test server because the loader above supplies the data.
        QVERIFY(!ctx().order.orderId);
        QVERIFY(parts.office.server->requests().isEmpty());
    }

    void theEditsDiscountIsTheOneInForce()
    {
        ctx().order.orderItems = {parts.line(QStringLiteral("101"), 100000, 2)};
        // Before an edit the call returns true and 10 percent of 2 x 100000 gives 20000. During
        // the edit it returns false, and the invoice's 50000 replaces the order's 10 percent
        // instead of adding to it.
        QVERIFY(editing().setInvoiceDiscount(0, 10));  // the order's own
        QCOMPARE(editing().activeInvoiceLevelDiscount(), 20000.0);
        QVERIFY(openInvoice());
        QVERIFY(!editing().setInvoiceDiscount(50000, 0));
        QCOMPARE(editing().activeInvoiceLevelDiscount(), 50000.0);
        QCOMPARE(editing().activeInvoiceDiscountPercent(), 0.0);
        ctx().order.orderItems = {parts.line(QStringLiteral("101"), 30000)};
        // The order now costs 30000, so the 50000 discount is cut to 30000.
        editing().capInvoiceDiscount();  // never more than the order costs
        QCOMPARE(editing().discountAmount(), 30000.0);
        editing().end();
        QVERIFY(!editing().isEditing());
        QCOMPARE(editing().discountAmount(), 0.0);
        QCOMPARE(editing().taxPercent(), 0.0);
    }

    void onlyTheOwnerEdits()
    {
        AccountConfigUpdate staff;
        staff.userType = QStringLiteral("2");
        // The changed user type must be saved before the invoice is opened, since the refusal
        // depends on the signed-in account's stored configuration.
        brix::testing::wait(parts.office.container->read(sessionManagerProvider)
                                ->saveAccountConfig(SignedInOwnerBackOffice::kAccountKey, staff));
        QVERIFY(!openInvoice());
        QVERIFY(!editing().isEditing());
        QCOMPARE(parts.feedback.shown.last().text, kOnlyOwnerEditsInvoiceText);
    }

    void deletingTheInvoice()
    {
        QVERIFY(openInvoice());
        // The failure applies to one request only: the first delete reports the server's text and
        // leaves the edit open, so the second can succeed. Both attempts count among the two
        // DELETE requests.
        parts.office.server->fail(QStringLiteral("DELETE"), QStringLiteral("/api/invoice/:id"),
                                  brix::testing::Failure::successFalse(QStringLiteral("Hóa đơn đã khóa sổ")), 1);
        QVERIFY(!brix::testing::wait(editing().deleteInvoice()));
        QCOMPARE(parts.feedback.shown.last().text, QStringLiteral("Không xóa được hóa đơn: Hóa đơn đã khóa sổ"));
        QVERIFY(editing().isEditing());
        QVERIFY(brix::testing::wait(editing().deleteInvoice()));
        QCOMPARE(parts.requests("DELETE", "/api/invoice/:id").size(), 2);
        QCOMPARE(parts.feedback.shown.last().text, QStringLiteral("Đã xóa hóa đơn"));
    }

    void theTaxIsTold()
    {
        editing().setTaxPercent(8);
        QCOMPARE(editing().taxPercent(), 8.0);
        // Setting the tax must notify listeners exactly once.
        QCOMPARE(parts.changes, 1);
    }
};

BRIX_TEST_CLASS(TablePosInvoiceEditingTest)
#include "table_pos_invoice_editing_test.moc"
