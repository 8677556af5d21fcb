/*
 * Opens invoice 1 for editing in the order panel, changes it, and compares the requests that reach
 * the test server with fixed expected ones. init() starts the office, chooses a store and builds
 * the controller; editInvoiceOne() then applies the same edits in each test, so one expected body
 * serves them. A test saves or deletes through the panel and waits until the controller has left
 * editing before it reads the recorded requests. Bodies are compared whole, after both sides are
 * brought to one key order, so an added, lost or retyped field fails.
 */
#include "core/account/session_providers.h"
#include "features/pos/presentation/table_pos/order_summary_panel.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "sales/history/providers/invoice_providers.h"
#include "localization/app_locales.h"
#include "localization/app_localizations.h"
#include "json_text.h"
#include "order_panel_fixture.h"
#include "pos_order_lines.h"
#include "signed_in_owner_back_office.h"
#include "test_registry.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using namespace brix;
using brix::testing::SignedInOwnerBackOffice;

namespace {

// Runs the event loop until done() holds, for at most 5000 ms, and returns false on timeout.
// done() may also return a pointer, which ends the wait once it is not null.
template <class F>
bool goldenWaitFor(F done)
{
    return QTest::qWaitFor([&] { return done(); }, 5000);
}

// Invoice 1 as "Lưu" sends it after the edits of the cases below.
const char* const kSavedInvoice = R"({
  "accountId": 1001,
  "accountNo": "ACC-1001",
  "amount": 94700.0,
  "areaId": null,
  "areaName": "",
  "cashAmount": 0,
  "changeAmount": 25000.0,
  "customerCode": "",
  "customerId": null,
  "customerName": "Khách lẻ",
  "customerPhone": "",
  "description": "",
  "details": [
    {
      "amount": 25000.0,
      "baseQuantity": 1.0,
      "baseUnitId": "",
      "categoryName": "",
      "description": "",
      "manufactureId": "0",
      "manufactureName": "",
      "price": 25000.0,
      "productCategoryId": "0",
      "productCode": "BN01",
      "productId": "105",
      "productName": "Bánh mì thịt",
      "productPrice": 25000.0,
      "productType": "",
      "productUnitId": "",
      "quantity": 1.0,
      "reductionAmount": 0.0,
      "reductionPercent": 0.0,
      "reductionPrice": 0.0,
      "reduction_amount": 0.0,
      "reduction_percent": 0.0,
      "reduction_price": 0.0,
      "toppings": [],
      "unitName": "Ổ"
    },
    {
      "amount": 58000.0,
      "baseQuantity": 2.0,
      "baseUnitId": "U101",
      "categoryName": "",
      "description": "",
      "manufactureId": "0",
      "manufactureName": "",
      "price": 29000.0,
      "productCategoryId": "0",
      "productCode": "SP101",
      "productId": "101",
      "productName": "Cà phê sữa",
      "productPrice": 29000.0,
      "productType": "1",
      "productUnitId": "U101",
      "quantity": 2.0,
      "reductionAmount": 0.0,
      "reductionPercent": 0.0,
      "reductionPrice": 0.0,
      "reduction_amount": 0.0,
      "reduction_percent": 0.0,
      "reduction_price": 0.0,
      "toppings": [],
      "unitName": "Ly"
    }
  ],
  "dispStatus": 2,
  "invoiceCode": "HD000001",
  "invoiceDate": "2026-12-13 19:52:00",
  "invoiceFullname": "",
  "invoiceId": 1,
  "invoiceName": "Hóa đơn bán hàng",
  "invoiceType": 3,
  "invoiceUser": null,
  "locationId": 1,
  "locationName": "Brix Coffee Lê Lợi",
  "payAmount": 50000.0,
  "paymentByBank": 0.0,
  "paymentByCash": 25000.0,
  "paymentByPoint": 0,
  "paymentByPrepaid": 0,
  "paymentByVoucher": 0.0,
  "paymentStatus": 1,
  "paymentType": 1,
  "payment_by_point": 0,
  "payments": [
    {
      "amount": 25000.0,
      "payment_name": "Tiền mặt",
      "payment_type": 1
    }
  ],
  "preTaxAmount": 80000.0,
  "pre_tax_amount": 80000.0,
  "productAmount": 83000.0,
  "productReductionAmount": 0.0,
  "product_amount": 83000.0,
  "product_reduction_amount": 0.0,
  "quantity": 3.0,
  "receiveIssue": 2,
  "reductionAmount": 3000.0,
  "reductionPercent": 3.614457831325301,
  "reduction_amount": 3000.0,
  "reduction_percent": 3.614457831325301,
  "surchargeAmount": 8300.0,
  "surchargePercent": 10.0,
  "surcharge_amount": 8300.0,
  "surcharge_percent": 10.0,
  "tableId": null,
  "tableName": "",
  "taxAmount": 6400.0,
  "taxPercent": 8.0,
  "tax_amount": 6400.0,
  "tax_percent": 8.0,
  "totalAmount": 83000.0,
  "total_amount": 83000.0
})";

// nlohmann::json keeps object keys sorted, so parsing the dump again removes differences in key
// order. The order of array elements still counts, and since text is compared, 0 and 0.0 differ.
QString invoiceEditCanonical(const Json& json)
{
    return QString::fromStdString(nlohmann::json::parse(json.dump()).dump(2));
}

}  // namespace

// What crosses the wire when an invoice opened for editing is saved ("Lưu") or deleted
// (the menu's "Hủy", confirmed) from the order panel: the PUT's path, query and whole body,
// and the DELETE's path and query.
class InvoiceEditWireGoldenTest : public QObject, private brix::testing::OrderPanelFixture {
    Q_OBJECT

    template <class T = QWidget>
    T* find(const char* name) const
    {
        // Searches all descendants of the panel and returns null when none has this name and type.
        return panel->findChild<T*>(QString::fromLatin1(name));
    }
    QDialog* shownDialog(const char* name) const
    {
        // Hidden dialogs of the same name are passed over, so a caller gets one that can be
        // clicked, or null.
        for (QDialog* dialog : panel->findChildren<QDialog*>(QString::fromLatin1(name))) {
            if (dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    // Invoice 1 of the demo store opened for editing on a panel of a desktop window, with a
    // second line, a 10% surcharge, an 8% tax and a 3.000đ invoice discount.
    void editInvoiceOne()
    {
        placePanel({1366, 800});
        window->show();
        brix::testing::settle();
        // The pending edit has to be in the scope before the controller is told to consume it;
        // invoice, account and location together say what to open.
        scope->editInvoice = PendingEditInvoice{QStringLiteral("1"), SignedInOwnerBackOffice::kAccountKey,
                                                SignedInOwnerBackOffice::kLocationId};
        run(controller->consumePendingEditInvoice());
        // Checked here because the waits in the tests end when editing is over: an invoice that
        // never opened would satisfy them at once. A failure returns from this helper only.
        QVERIFY(controller->isEditingInvoice());
        // 2 x 29000 makes a line of 58000 beside the stored line of 25000, so the products come to
        // 83000.
        run(controller->handleProductAdded(brix::testing::numberedOrderLine(
            QStringLiteral("101"), QStringLiteral("Cà phê sữa"), QStringLiteral("Ly"), 29000, 2)));
        // The first argument is the amount and the second the percent. The 10% is taken from the
        // products before the discount: 83000 gives 8300.
        controller->applyOrderSurcharge(0, 10);
        // The tax is taken after the discount below, without the surcharge: 83000 - 3000 = 80000,
        // and 8% of it is 6400.
        controller->setEditTaxPercent(8);
        // Here the amount is given, and the body also carries the percent derived from it: 3000 /
        // 83000 is 3.614457831325301%. The total is 80000 + 6400 + 8300 = 94700.
        controller->setInvoiceDiscount(3000, 0);
        brix::testing::settle();
    }

private slots:
    void init()
    {
        // The office comes first because its container is used further down. QtTest runs init()
        // before each test function and each data row, so no test sees the requests or edits of
        // another.
        QVERIFY(office.start());
        AccountConfigUpdate values;
        // This name and the account number below come back in the saved body as locationName and
        // accountNo, so they must agree with kSavedInvoice.
        values.locationName = QStringLiteral("Brix Coffee Lê Lợi");
        values.accountNo = QStringLiteral("ACC-1001");
        values.systemParameters = brix::testing::parseJson(R"({"SP_SELL_VAT_OPTION": "1", "SP_SELL_VAT_VALUE": "8"})");
        chooseStore(values);
        ProviderContainer* container = office.container.get();
        makeController([container](TablePosScreenDependencies& deps) {
            // Key and id are taken by value, so the coroutine holds its own copies while it waits
            // for the answer. The container is captured as a bare pointer and stays owned by the
            // office, which has to outlive the controller's use of it.
            deps.loadRawInvoice = [container](QString key, qint64 location, QString id) -> QCoro::Task<Json> {
                auto source = container->read(invoiceRemoteDataSourceProvider);
                auto loading = source->getInvoiceRawMap(key, location, id);
                co_return co_await loading;
            };
        });
    }
    void cleanup() { closePanel(); }

    void savePut()
    {
        editInvoiceOne();
        QTest::mouseClick(find("orderSummaryEditSaveButton"), Qt::LeftButton);
        // The click only starts the save; leaving the editing state marks its end, and only then
        // is the list of requests read.
        QVERIFY(goldenWaitFor([&] { return !controller->isEditingInvoice(); }));
        const auto puts = office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/invoice/1"));
        QCOMPARE(puts.size(), 1);
        // Requests are looked up by path without the query, so the raw path is compared separately
        // to pin down locationId.
        QCOMPARE(puts.first().rawPath, QByteArray("/api/invoice/1?locationId=1"));
        // Some amounts are sent under two spellings, such as preTaxAmount and pre_tax_amount, and
        // the comparison holds both to the same values.
        QCOMPARE(invoiceEditCanonical(puts.first().jsonBody()), invoiceEditCanonical(Json::parse(kSavedInvoice)));
    }

    // A table the invoice gives no name is worded on screen in the active language; the body
    // sends the one name the back office was always sent for it, whatever the language.
    void aNamelessTableIsSentInOneLanguage_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Vietnamese") << false << QStringLiteral("Bàn 5");
        QTest::newRow("English") << true << QStringLiteral("Table 5");
    }
    void aNamelessTableIsSentInOneLanguage()
    {
        QFETCH(bool, english);
        QFETCH(QString, shown);
        AppLocalizations::activate(english ? AppLocales::english() : AppLocales::vietnamese());
        // Runs on every way out, including the early return of a failed QVERIFY or QCOMPARE, so
        // English does not leak into later tests that expect Vietnamese texts.
        const auto restore = qScopeGuard([] { AppLocalizations::activate(AppLocales::vietnamese()); });
        // Points into the server's own store, so the two assignments below change the invoice
        // itself. They have to come before editInvoiceOne(), which loads it.
        Json* stored = office.server->store().find("invoices", "invoice_id", Json(1));
        QVERIFY(stored);
        (*stored)["table_id"] = 5;
        (*stored)["table_name"] = "";
        editInvoiceOne();
        // Shows that the language switch took effect; otherwise the English row would prove no
        // more than the Vietnamese one.
        QCOMPARE(find<QLabel>("orderSummaryTableLabel")->text(), shown);
        QTest::mouseClick(find("orderSummaryEditSaveButton"), Qt::LeftButton);
        QVERIFY(goldenWaitFor([&] { return !controller->isEditingInvoice(); }));
        const auto puts = office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/invoice/1"));
        QCOMPARE(puts.size(), 1);
        QCOMPARE(puts.first().jsonBody()["tableName"], Json("Bàn 5"));
        // Apart from the table, the body must equal that of savePut(). The id is stored as the
        // number 5 but sent as the string "5".
        Json sent = Json::parse(kSavedInvoice);
        sent["tableId"] = "5";
        sent["tableName"] = "Bàn 5";
        QCOMPARE(invoiceEditCanonical(puts.first().jsonBody()), invoiceEditCanonical(sent));
    }

    void deleteAfterConfirming()
    {
        editInvoiceOne();
        // Runs the menu's action by its id, without opening the menu. The call returns while the
        // confirmation is still open, which lets the test go on and answer it.
        panel->runOrderAction(QStringLiteral("voidInvoice"));
        QDialog* confirm = nullptr;
        // The assignment keeps the dialog that ended the wait, and QVERIFY stops the test on a
        // timeout, before the null pointer could be used.
        QVERIFY(goldenWaitFor([&] { return (confirm = shownDialog("tablePosDeleteInvoiceConfirm")); }));
        QTest::mouseClick(confirm->findChild<QAbstractButton*>(QStringLiteral("deleteInvoiceYes")), Qt::LeftButton);
        QVERIFY(goldenWaitFor([&] { return !controller->isEditingInvoice(); }));
        const auto deletes = office.server->requests(QStringLiteral("DELETE"), QStringLiteral("/api/invoice/1"));
        QCOMPARE(deletes.size(), 1);
        QCOMPARE(deletes.first().rawPath, QByteArray("/api/invoice/1?locationId=1"));
        QVERIFY(deletes.first().body.isEmpty());
        // The edits made in editInvoiceOne() are dropped with the invoice: deleting must not save
        // them first.
        QVERIFY(office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/invoice/1")).isEmpty());
    }
};

BRIX_TEST_CLASS(InvoiceEditWireGoldenTest)
#include "invoice_edit_wire_golden_test.moc"
