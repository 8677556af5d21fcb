/*
 * Pays one fixture order through the real order panel and payment sheet and compares the posted
 * invoice, key by key, with a stored body. One cash invoice is kept whole, and a data row adds
 * only the keys in which its way of paying differs. A run takes the order, shows the panel,
 * presses pay, works the sheet by object name and then reads the single invoice post the fixture
 * recorded. The total is checked on the panel, on the sheet and in the body, so a difference
 * between screen and wire fails the row.
 */
#include "common_widgets/toggle_switch.h"
#include "core/account/session_providers.h"
#include "features/pos/presentation/table_pos/order_summary_panel.h"
#include "features/pos/presentation/table_pos/payment/unified_payment_sheet.h"
#include "payment_test_support.h"
#include "test_registry.h"
#include "typing.h"
#include "../table_pos_screen_support.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace brix;
using brix::testing::PaymentFixture;

namespace {

// The invoice a cash payment of 200.000đ for the fixture's order sends, whole (but for the
// order's code): what every other way of paying is compared against.
const char* const kCashInvoice = R"({
  "accountId": 1001,
  "accountNo": "1001",
  "locationId": 1,
  "locationName": "Brix Coffee Lê Lợi",
  "invoiceType": 3,
  "receiveIssue": 2,
  "invoiceName": "Hóa đơn bán hàng",
  "invoiceFullname": "Nguyễn Minh Chủ",
  "tableId": "1",
  "tableName": "Bàn 1",
  "areaId": "1",
  "areaName": "Tầng trệt",
  "customerId": null,
  "customerName": "Khách lẻ",
  "details": [
    {
      "productId": "101",
      "productCode": "SP101",
      "productName": "Cà phê sữa đá",
      "productType": "1",
      "productCategoryId": "0",
      "categoryName": "",
      "manufactureId": "0",
      "manufactureName": "",
      "productUnitId": "U101",
      "unitName": "Lớn",
      "baseUnitId": "U101",
      "quantity": 2.0,
      "baseQuantity": 2.0,
      "productPrice": 50000.0,
      "price": 50000.0,
      "amount": 100000.0,
      "description": "Ít đường",
      "toppings": [
        {
          "topping_id": "o1",
          "topping_option_id": "o1",
          "topping_name": "Thêm",
          "topping_option_name": "Trân châu",
          "topping_amount": 5000.0,
          "price": 5000.0,
          "quantity": 1,
          "topping_quantity": 1
        }
      ],
      "reductionPrice": 5000.0,
      "reductionPercent": 9.090909090909092,
      "reductionAmount": 10000.0,
      "reduction_price": 5000.0,
      "reduction_percent": 9.090909090909092,
      "reduction_amount": 10000.0
    },
    {
      "productId": "102",
      "productCode": "SP102",
      "productName": "Trà đào cam sả",
      "productType": "1",
      "productCategoryId": "0",
      "categoryName": "",
      "manufactureId": "0",
      "manufactureName": "",
      "productUnitId": "U102",
      "unitName": "Lớn",
      "baseUnitId": "U102",
      "quantity": 1.5,
      "baseQuantity": 1.5,
      "productPrice": 45000.0,
      "price": 45000.0,
      "amount": 67500.0,
      "description": "",
      "toppings": [],
      "reductionPrice": 0.0,
      "reductionPercent": 0.0,
      "reductionAmount": 0.0,
      "reduction_price": 0.0,
      "reduction_percent": 0.0,
      "reduction_amount": 0.0
    }
  ],
  "description": "",
  "refTransactionCode": "<the order code>",
  "quantity": 3.5,
  "totalAmount": 177500.0,
  "productAmount": 177500.0,
  "productReductionAmount": 10000.0,
  "reductionAmount": 0.0,
  "reductionPercent": 0.0,
  "total_amount": 177500.0,
  "product_amount": 177500.0,
  "product_reduction_amount": 10000.0,
  "reduction_amount": 0.0,
  "reduction_percent": 0.0,
  "surchargeAmount": 0.0,
  "taxAmount": 0.0,
  "amount": 167500.0,
  "paymentType": 1,
  "paymentStatus": 1,
  "payAmount": 167500.0,
  "cashAmount": 200000.0,
  "paymentByCash": 167500.0,
  "paymentByBank": 0.0,
  "paymentByVoucher": 0.0,
  "changeAmount": 32500.0,
  "dispStatus": 1,
  "invoiceDate": "2026-12-15 09:30:00"
})";

// Keys sorted, so that a golden written in any order compares.
QString paymentWireCanonical(const Json& json)
{
    // Parsing into nlohmann::json puts object keys in sorted order whatever order they were
    // written in. Arrays keep theirs, so the order of the lines in "details" still counts.
    nlohmann::json sorted = nlohmann::json::parse(json.dump());
    // The comparison is made on text, so number types matter: an integer prints as 0 and a
    // floating-point value as 0.0, which do not match. This is why the rows below write 0 in some
    // places and 0.0 in others.
    return QString::fromStdString(sorted.dump(2));
}

}  // namespace

// What crosses the wire when the cashier pays the order panel's order through the payment
// sheet: the whole invoice body of each way of paying (cash with change, card, voucher, two
// splits, and cash with the store's VAT), so that the money sent is the money shown.
class PaymentWireGoldenTest : public QObject {
    Q_OBJECT

    PaymentFixture f;
    // Owns the panel through Qt's parent link; the raw pointer below is valid only while this
    // window lives.
    std::unique_ptr<QWidget> window;
    OrderSummaryPanel* panel = nullptr;

    // Needs a started fixture, since the panel is built on its controller. Dependencies and print
    // hooks are set before the window is shown, so they are in place before a click can start a
    // payment.
    void showPanel()
    {
        window = std::make_unique<QWidget>();
        auto* row = new QHBoxLayout(window.get());
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch(1);
        panel = new OrderSummaryPanel(*f.controller, window.get());
        panel->payment()->setDependencies(f.dependencies());
        panel->setPrintHooks(&f.hooks);
        row->addWidget(panel);
        window->resize(1366, 800);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        brix::testing::settle();
    }
    // The sheet is looked for among the application's top-level widgets, not under the panel. A
    // hidden sheet does not count, so null means that none is open; the test waits on this both
    // for the opening and for the closing.
    UnifiedPaymentSheet* openSheet() const
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* sheet = qobject_cast<UnifiedPaymentSheet*>(top); sheet && sheet->isVisible())
                return sheet;
        }
        return nullptr;
    }
    // Looks the sheet up afresh on every call, so no pointer to a closed sheet is kept. Gives null
    // when no sheet is open or when no child has both this name and this type.
    template <class T = QWidget>
    T* inSheet(const char* name) const
    {
        UnifiedPaymentSheet* sheet = openSheet();
        return sheet ? sheet->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    void click(const char* name)
    {
        QWidget* widget = inSheet(name);
        QVERIFY2(widget, name);
        QTest::mouseClick(widget, Qt::LeftButton);
    }

private slots:
    void init()
    {
        brix::testing::applyTablePosTheme(QStringLiteral("light"));
        QVERIFY(f.start());
    }
    // Also runs after a failed row, when the sheet may still be open. The widgets go before the
    // fixture stops because the panel was built on its controller. The hooks are emptied because
    // the same fixture object serves the next row.
    void cleanup()
    {
        if (auto* sheet = openSheet())
            delete sheet;
        window.reset();
        panel = nullptr;
        f.stop();
        f.hooks = {};
    }

    void invoiceBodies_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("storeVat");
        QTest::addColumn<double>("shownTotal");
        // What differs from the cash invoice.
        QTest::addColumn<QString>("differences");
        // The total comes from the order's lines: 2 × (50000 + 5000 topping − 5000 reduction) =
        // 100000, plus 1.5 × 45000 = 67500, makes 167500. Out of 200000 in cash, 32500 is change.
        QTest::newRow("cash with change") << "cash" << false << 167500.0 << "{}";
        QTest::newRow("card") << "card" << false << 167500.0
                              << R"({"paymentType": 2, "cashAmount": 0, "paymentByCash": 0.0, "paymentByBank": 167500.0,
                                     "changeAmount": 0})";
        QTest::newRow("voucher") << "voucher" << false << 167500.0
                                 << R"({"paymentType": 4, "cashAmount": 0, "paymentByCash": 0.0,
                                        "paymentByVoucher": 167500.0, "changeAmount": 0})";
        // 70 % of 167500 is 117250 and the remaining 30 % is 50250. Keys not listed, such as
        // paymentType, stay as in the cash invoice.
        QTest::newRow("split cash 70 / card 30")
            << "split 70/30" << false << 167500.0
            << R"({"cashAmount": 167500.0, "paymentByCash": 117250.0, "paymentByBank": 50250.0, "changeAmount": 0.0})";
        // Only the card amount is typed; the voucher takes the rest, 167500 − 100000 = 67500.
        QTest::newRow("split card typed / voucher")
            << "split card 100000 voucher" << false << 167500.0
            << R"({"paymentType": 2, "cashAmount": 0, "paymentByCash": 0.0, "paymentByBank": 100000.0,
                   "paymentByVoucher": 67500.0, "changeAmount": 0})";
        // 8 % of 167500 is 13400, so 180900 is due and the change from 200000 falls to 19100. The
        // product amounts stay as they were, without the tax.
        QTest::newRow("cash with the store's VAT")
            << "cash" << true << 180900.0
            << R"({"taxAmount": 13400.0, "amount": 180900.0, "payAmount": 180900.0, "paymentByCash": 180900.0,
                   "changeAmount": 19100.0})";
    }
    void invoiceBodies()
    {
        QFETCH(QString, way);
        QFETCH(bool, storeVat);
        QFETCH(double, shownTotal);
        QFETCH(QString, differences);
        // The rate is saved to the account before the panel exists.
        if (storeVat) {
            AccountConfigUpdate values;
            values.systemParameters = Json::parse(R"({"SP_SELL_VAT_OPTION": "1", "SP_SELL_VAT_VALUE": "8"})");
            brix::testing::wait(f.office.container->read(sessionManagerProvider)
                                    ->saveAccountConfig(PaymentFixture::kKey, values));
        }
        f.takeOrder();
        // Read before paying, while the controller still holds the order.
        const QString reference = *f.controller->orderCode();
        showPanel();
        // The panel may learn the rate a little later; reading the total before that could give
        // the one without tax.
        if (storeVat)
            QTRY_COMPARE(panel->sellVatPercent(), 8.0);
        QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("orderSummaryGrandTotalValue"))->text(),
                 formatVnd(shownTotal));
        QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("orderSummaryPayButton")), Qt::LeftButton);
        QTRY_VERIFY(openSheet());
        QCOMPARE(openSheet()->total(), shownTotal);

        if (way == QStringLiteral("cash")) {
            QVERIFY(brix::testing::clickAndType(inSheet<QLineEdit>("paymentCashField"), QStringLiteral("200000")));
            click("paymentCashPay");
        } else if (way == QStringLiteral("card")) {
            // A click on the tile pays at once, with no further button; the voucher tile does the
            // same.
            click("paymentCardTile");
        } else if (way == QStringLiteral("voucher")) {
            click("paymentVoucherTile");
        } else if (way == QStringLiteral("split 70/30")) {
            click("paymentSplitSwitch");
            click("paymentSplitPreset_1");
            click("paymentSplitPay");
        } else {
            click("paymentSplitSwitch");
            auto* method1 = inSheet<QComboBox>("paymentSplitMethod1");
            // The box needs the keyboard focus first, as the Down key that follows goes to the
            // focused widget and moves the choice one step.
            QVERIFY(brix::testing::tabInto(method1));
            brix::testing::typeKey(Qt::Key_Down);  // card
            auto* method2 = inSheet<QComboBox>("paymentSplitMethod2");
            QVERIFY(brix::testing::tabInto(method2));
            brix::testing::typeKey(Qt::Key_Down);  // voucher
            QVERIFY(brix::testing::clickAndType(inSheet<QLineEdit>("paymentSplitAmount1"), QStringLiteral("100000")));
            click("paymentSplitPay");
        }
        // The sheet must close by itself after the sale, and exactly one invoice may have been
        // posted.
        QTRY_VERIFY(!openSheet());
        QTRY_COMPARE(f.invoicePosts().size(), 1);

        Json body = f.invoicePosts().first().jsonBody();
        QCOMPARE(QString::fromStdString(body["refTransactionCode"].get<std::string>()), reference);
        Json expected = Json::parse(kCashInvoice);
        const Json changes = Json::parse(differences.toStdString());
        // Replaces whole top-level values; a key the row does not name keeps its cash value and is
        // still compared.
        for (const auto& [key, value] : changes.items())
            expected[key] = value;
        // The stored body has only a placeholder here, as the code belongs to the order just
        // taken.
        expected["refTransactionCode"] = reference.toStdString();
        QCOMPARE(paymentWireCanonical(body), paymentWireCanonical(expected));
        QCOMPARE(body["amount"].get<double>(), shownTotal);
    }
};

BRIX_TEST_CLASS(PaymentWireGoldenTest)
#include "payment_wire_golden_test.moc"
