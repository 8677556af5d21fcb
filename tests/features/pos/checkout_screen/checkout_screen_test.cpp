#include "printouts/invoice_print/invoice_pdf_fonts.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme.h"
#include "features/pos/presentation/checkout/checkout_panels.h"
#include "features/pos/presentation/checkout/checkout_screen.h"
#include "features/pos/presentation/checkout/checkout_search_dialogs.h"
#include "features/pos/presentation/screens/pos_screens.h"
#include "checkout_screen_fixture.h"
#include "common_widgets/snack_bar.h"
#include "core/offline/offline_module.h"
#include "core/offline/offline_providers.h"
#include "core/offline/outbox_store.h"
#include "core/sync/sync_lock.h"
#include "core/sync/sync_module.h"
#include "test_registry.h"
#include "typing.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QToolButton>

using namespace brix;
using brix::testing::CheckoutOffice;

namespace {

struct OpenCheckout {
    CheckoutOffice f;
    std::unique_ptr<PosScreen> page;
    CheckoutScreen* screen = nullptr;

    explicit OpenCheckout(bool withStore = true, QSize size = {1366, 800}) : f(withStore)
    {
        page = std::make_unique<PosScreen>(f.container());
        screen = page->checkout();
        page->resize(size);
        page->show();
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        testing::settle();
    }
    ~OpenCheckout()
    {
        page.reset();
        testing::settleAndDelete();
    }

    template <class T = QWidget>
    T* find(const QString& name) { return screen->findChild<T*>(name); }
    template <class T = QWidget>
    T* wait(const QString& name)
    {
        T* found = nullptr;
        if (!QTest::qWaitFor([&] { return (found = find<T>(name)) != nullptr && found->isVisible(); }, 5000))
            qWarning("%s never showed", qPrintable(name));
        return found;
    }
    void click(const QString& name)
    {
        auto* button = wait<QAbstractButton>(name);
        QVERIFY2(button, qPrintable(name));
        // A button follows the cart on the next render; a click before that would be lost.
        QTest::qWaitFor([&] { return button->isEnabled(); }, 5000);
        button->click();
        testing::settle();
    }
    QString text(const QString& name)
    {
        auto* label = find<QLabel>(name);
        return label ? label->text() : QStringLiteral("<none>");
    }
};

// The account's periodic sync running, as the store's start-up leaves it; its offline module.
std::shared_ptr<OfflineModule> startAccountSync(OpenCheckout& c)
{
    auto offline = c.f.container().read(offlineModuleProvider);
    if (!offline->isOpen() || offline->currentAccountId() != QLatin1String("1"))
        offline->openForAccount(QStringLiteral("1"));
    const auto sync = c.f.container().read(syncModuleProvider);
    sync->startForAccount(QStringLiteral("1"));
    if (!QTest::qWaitFor([&] { return !sync->lock()->isHeld(QStringLiteral("1")); }, 5000))
        qWarning("the first sync never ended");
    return offline;
}

}  // namespace

class CheckoutScreenTest : public QObject {
    Q_OBJECT

    // A theme sets the application's font; later test classes expect the one they found.
    std::optional<QFont> m_fontBefore;

private slots:
    // The receipt font registered before any widget resolves a font family: the receipt
    // tests of this executable read text back from PDFs written with it.
    void initTestCase() { InvoicePdfFonts::family(); }
    void cleanup()
    {
        ActiveTheme::instance().apply(nullptr);
        if (m_fontBefore)
            QApplication::setFont(*m_fontBefore);
        m_fontBefore.reset();
    }

    void withoutAStoreOnlyTheMessage()
    {
        OpenCheckout c(false);
        auto* message = c.find<QLabel>(QStringLiteral("checkoutNoScope"));
        QVERIFY(message->isVisible());
        QCOMPARE(message->text(), QStringLiteral("Vui lòng chọn account và location"));
        QVERIFY(!c.find(QStringLiteral("checkoutMain"))->isVisible());
        testing::settle();
        QCOMPARE(c.f.checkoutRequests(), 0);
    }

    void opensWithTheDefaultCustomer()
    {
        OpenCheckout c;
        QVERIFY(c.find<QLineEdit>(QStringLiteral("barcodeField"))->hasFocus());
        QVERIFY(c.find(QStringLiteral("cartEmptyText"))->isVisible());
        QTRY_COMPARE(c.text(QStringLiteral("customerName")), QStringLiteral("Khách lẻ"));
        QCOMPARE(c.text(QStringLiteral("customerPoints")), QStringLiteral("0 điểm"));
        QVERIFY(!c.find(QStringLiteral("customerPointsToEarn")));
        QVERIFY(!c.find<QPushButton>(QStringLiteral("payButton"))->isEnabled());
        // The points to earn once the sale reaches 1000 đ.
        QVERIFY(testing::clickAndType(c.find<QLineEdit>(QStringLiteral("barcodeField")), QStringLiteral("CF01")));
        testing::typeKey(Qt::Key_Return);
        QTRY_COMPARE(c.text(QStringLiteral("customerPointsToEarn")), QStringLiteral("20 điểm"));
        QVERIFY(c.find<QPushButton>(QStringLiteral("payButton"))->isEnabled());
    }

    void anUnknownCodeOffersTheSearch()
    {
        OpenCheckout c;
        auto* field = c.find<QLineEdit>(QStringLiteral("barcodeField"));
        QVERIFY(testing::clickAndType(field, QStringLiteral("KHONGCO")));
        testing::typeKey(Qt::Key_Return);
        QCOMPARE(field->text(), QString());  // cleared at once
        QVERIFY(c.wait(QStringLiteral("productNotFoundDialog")));
        QCOMPARE(c.text(QStringLiteral("productNotFoundDialogText")), QStringLiteral("Mã sản phẩm \"KHONGCO\" không tồn tại."));
        c.click(QStringLiteral("productNotFoundDialogSearch"));
        QVERIFY(c.wait(QStringLiteral("productSearchDialog")));
        QTest::keyClick(c.find(QStringLiteral("productSearchDialogField")), Qt::Key_Escape);
        testing::settle();
        QVERIFY(c.f.cart().items.isEmpty());
    }

    // The whole sale: two products, cash, and the invoice on the back office.
    void sellsTwoProductsForCash()
    {
        OpenCheckout c;
        QTRY_VERIFY(c.f.cart().customer.has_value());

        // The first product through the product search.
        c.click(QStringLiteral("productSearchButton"));
        auto* search = c.wait<QLineEdit>(QStringLiteral("productSearchDialogField"));
        QVERIFY(search);
        QVERIFY(testing::clickInto(search));
        testing::typeText(QStringLiteral("cà phê sữa"));
        auto* list = c.find<QListView>(QStringLiteral("productSearchDialogList"));
        QTRY_VERIFY(list->isVisible() && list->model()->rowCount() == 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
        testing::settle();
        QTRY_VERIFY(c.find(QStringLiteral("cartItem0")));

        // The second by its barcode, twice.
        auto* field = c.find<QLineEdit>(QStringLiteral("barcodeField"));
        for (int i = 0; i < 2; ++i) {
            QVERIFY(testing::clickAndType(field, QStringLiteral("8930000000105")));
            testing::typeKey(Qt::Key_Return);
            QTRY_COMPARE(c.f.cart().items.size(), 2);
        }
        QTRY_COMPARE(c.f.cart().items.at(1).quantity, 2.0);
        QCOMPARE(c.find<QLabel>(QStringLiteral("cartItem1Name"))->toolTip(), QStringLiteral("Bánh mì thịt"));
        // The card follows the cart on the next render, not at once.
        QTRY_VERIFY([&] {
            const auto* quantity = c.find<QToolButton>(QStringLiteral("cartItem1Quantity"));
            return quantity && quantity->text() == QStringLiteral("2");
        }());
        const double grandTotal = c.f.cart().grandTotal;
        QVERIFY(grandTotal >= 75000);

        // Cash.
        c.click(QStringLiteral("payButton"));
        c.click(QStringLiteral("paymentMethodCash"));
        auto* success = c.wait<QLabel>(QStringLiteral("paymentSuccessDialogText"));
        QVERIFY(success);
        QCOMPARE(c.f.invoicePosts(), 1);
        const Json& invoice = c.f.server().store().collection("invoices").back();
        const QString id = QString::number(invoice["invoice_id"].get<qint64>());
        QCOMPARE(success->text(), QStringLiteral("Hóa đơn #%1 đã được tạo thành công.").arg(id));
        QCOMPARE(invoice["paymentByCash"], Json(grandTotal));
        QCOMPARE(invoice["customerName"], Json("Khách lẻ"));
        QCOMPARE(invoice["details"].size(), size_t(2));
        QCOMPARE(invoice["details"][0]["productName"], Json("Cà phê sữa"));
        QCOMPARE(invoice["details"][1]["productName"], Json("Bánh mì thịt"));
        QCOMPARE(invoice["details"][1]["quantity"], Json(2.0));

        c.click(QStringLiteral("paymentSuccessDialogNewSale"));
        QVERIFY(c.f.cart().items.isEmpty());
        QTRY_VERIFY(c.find(QStringLiteral("cartEmptyText"))->isVisible());
        // The window's focus is back in the barcode field (offscreen windows are not
        // re-activated when a dialog closes).
        QTRY_COMPARE(c.page->focusWidget(), field);
    }

    // A sale the back office has not stored (it cannot be reached, or its answer cannot be
    // read) is paid and says that it waits to be sent, under its own reference: never the
    // id of its outbox record as an invoice number.
    void aQueuedSaleSaysItWaits_data()
    {
        QTest::addColumn<QString>("backOffice");
        QTest::newRow("unreachable") << QStringLiteral("unreachable");
        QTest::newRow("portal page") << QStringLiteral("portal");
        QTest::newRow("malformed answer") << QStringLiteral("malformed");
    }
    void aQueuedSaleSaysItWaits()
    {
        QFETCH(QString, backOffice);
        OpenCheckout c;
        QTRY_VERIFY(c.f.cart().customer.has_value());
        QVERIFY(testing::clickAndType(c.find<QLineEdit>(QStringLiteral("barcodeField")), QStringLiteral("NS01")));
        testing::typeKey(Qt::Key_Return);
        QTRY_COMPARE(c.f.cart().items.size(), 1);
        if (backOffice == QLatin1String("unreachable"))
            c.f.server().close();
        else
            c.f.server().fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"),
                              backOffice == QLatin1String("portal") ? testing::Failure::htmlPage()
                                                                    : testing::Failure::malformedJson(),
                              testing::FakeBackOffice::Always);
        c.click(QStringLiteral("payButton"));
        c.click(QStringLiteral("paymentMethodCash"));
        auto* success = c.wait<QLabel>(QStringLiteral("paymentSuccessDialogText"));
        QVERIFY(success);
        const auto unsent = c.f.container().read(offlineModuleProvider)->outboxStore()->unsent(QStringLiteral("1"));
        QCOMPARE(unsent.size(), size_t(1));
        const QString reference = QString::fromStdString(unsent.front().payload->value("refTransactionCode", ""));
        QVERIFY(reference.startsWith(QStringLiteral("DH.")));
        QCOMPARE(success->text(), QStringLiteral("Hóa đơn #%1 đã được ghi nhận (đang chờ đồng bộ).").arg(reference));
        QVERIFY(!success->text().contains(unsent.front().id));
        c.click(QStringLiteral("paymentSuccessDialogNewSale"));
        QVERIFY(c.f.cart().items.isEmpty());
    }

    void theKeyboardReachesPayment()
    {
        OpenCheckout c;
        auto* field = c.find<QLineEdit>(QStringLiteral("barcodeField"));
        QVERIFY(testing::clickAndType(field, QStringLiteral("NS01")));
        testing::typeKey(Qt::Key_Return);
        QTRY_COMPARE(c.f.cart().items.size(), 1);
        auto* pay = c.find<QPushButton>(QStringLiteral("payButton"));
        QTRY_VERIFY(pay->isEnabled());
        QVERIFY(testing::tabInto(pay));
        testing::typeKey(Qt::Key_Return);
        auto* cash = c.wait<QPushButton>(QStringLiteral("paymentMethodCash"));
        QVERIFY(cash);
        QCOMPARE(cash->window()->focusWidget(), cash);
        QTest::keyClick(cash, Qt::Key_Escape);
        testing::settle();
        QCOMPARE(c.f.invoicePosts(), 0);
        QCOMPARE(c.f.cart().items.size(), 1);
    }

    // The product search, the payment method and the payment success close on a press on
    // the dimmed window beside them.
    void dialogsCloseOnAPressBesideThem_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("product search") << QStringLiteral("productSearchDialog");
        QTest::newRow("payment method") << QStringLiteral("paymentMethodDialog");
        QTest::newRow("payment success") << QStringLiteral("paymentSuccessDialog");
    }
    void dialogsCloseOnAPressBesideThem()
    {
        QFETCH(QString, dialog);
        OpenCheckout c;
        QTRY_VERIFY(c.f.cart().customer.has_value());
        if (dialog == QStringLiteral("productSearchDialog")) {
            c.click(QStringLiteral("productSearchButton"));
        } else {
            c.f.cartController()->addProduct(c.f.product(QStringLiteral("TS01")));
            c.click(QStringLiteral("payButton"));
            if (dialog == QStringLiteral("paymentSuccessDialog"))
                c.click(QStringLiteral("paymentMethodCash"));
        }
        auto* shown = c.wait<QDialog>(dialog);
        QVERIFY(shown);
        auto* frame = qobject_cast<SellingDialogFrame*>(shown);
        QVERIFY(frame);
        QVERIFY(!frame->cardRect().contains(QPoint(4, 4)));
        QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(4, 4));
        QTRY_VERIFY(!c.find<QDialog>(dialog) || !c.find<QDialog>(dialog)->isVisible());
        if (dialog == QStringLiteral("paymentMethodDialog")) {
            // Nothing was paid; the sale is kept.
            testing::settle();
            QCOMPARE(c.f.invoicePosts(), 0);
            QCOMPARE(c.f.cart().items.size(), 1);
        }
    }

    void cancellingEmptiesTheSale()
    {
        OpenCheckout c;
        QTRY_VERIFY(c.f.cart().customer.has_value());
        c.f.cartController()->addProduct(c.f.product(QStringLiteral("TS01")));
        c.click(QStringLiteral("cancelSaleButton"));
        QCOMPARE(c.text(QStringLiteral("cancelSaleDialogText")), QStringLiteral("Bạn có chắc chắn muốn hủy hóa đơn này?"));
        c.click(QStringLiteral("cancelSaleDialogYes"));
        QVERIFY(c.f.cart().items.isEmpty());
        // The default customer had been loaded: it does not come back.
        QTRY_VERIFY(c.find(QStringLiteral("selectCustomerButton")));
        QVERIFY(!c.f.cart().customer);
    }

    // While the invoice is being created "THANH TOÁN" is disabled: a second press can never
    // create a second invoice for the same cart.
    void payingDisablesThePayButton()
    {
        OpenCheckout c;
        QTRY_VERIFY(c.f.cart().customer.has_value());
        c.f.cartController()->addProduct(c.f.product(QStringLiteral("TS01")));
        // The back office holds its answer a while.
        c.f.server().fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), testing::Failure::delay(2000));
        auto* pay = c.find<QPushButton>(QStringLiteral("payButton"));
        c.click(QStringLiteral("payButton"));
        c.click(QStringLiteral("paymentMethodCash"));
        // The held answer may be sent again under the sale's key; one sale is one key.
        const auto saleKeys = [&] {
            QSet<QString> keys;
            for (const auto& request : c.f.server().requests(QStringLiteral("POST"), QStringLiteral("/api/invoice")))
                keys.insert(request.header(QStringLiteral("Idempotency-Key")));
            return int(keys.size());
        };
        QTRY_COMPARE(saleKeys(), 1);
        QVERIFY(!c.f.cart().items.isEmpty());
        QTRY_VERIFY(!pay->isEnabled());
        QTest::mouseClick(pay, Qt::LeftButton);
        testing::settle();
        QVERIFY(!c.find(QStringLiteral("paymentMethodCash")) || !c.find(QStringLiteral("paymentMethodCash"))->isVisible());
        QVERIFY(c.wait<QLabel>(QStringLiteral("paymentSuccessDialogText")));
        QCOMPARE(saleKeys(), 1);
        c.click(QStringLiteral("paymentSuccessDialogNewSale"));
        c.f.cartController()->addProduct(c.f.product(QStringLiteral("TS01")));
        QTRY_VERIFY(pay->isEnabled());
    }

    // A 2xx to the invoice that is not the back office's envelope saying "success": true
    // stored nothing anyone knows of: the sale goes again under its key once its first retry
    // time (5 to 6.5 s) has come, not at once, and is stored once.
    void onlyTheEnvelopeStoresTheSale_data()
    {
        QTest::addColumn<testing::Failure>("answer");
        QTest::newRow("empty object") << testing::Failure::body(Json::object());
        QTest::newRow("a gateway's JSON") << testing::Failure::body(Json{{"error", "login required"}});
        QTest::newRow("list") << testing::Failure::body(Json::array());
        QTest::newRow("data null without success") << testing::Failure::body(Json{{"data", nullptr}});
        QTest::newRow("success as text") << testing::Failure::body(Json{{"success", "yes"}});
        QTest::newRow("bytes")
            << testing::Failure{testing::FakeReply::raw("\x1f\x8b\x08\x00", "application/octet-stream", 200)};
    }
    void onlyTheEnvelopeStoresTheSale()
    {
        QFETCH(testing::Failure, answer);
        OpenCheckout c;
        const auto offline = startAccountSync(c);
        QTRY_VERIFY(c.f.cart().customer.has_value());
        c.f.cartController()->addProduct(c.f.product(QStringLiteral("TS01")));
        const size_t before = c.f.server().store().collection("invoices").size();
        c.f.server().fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), answer);
        c.click(QStringLiteral("payButton"));
        c.click(QStringLiteral("paymentMethodCash"));
        QVERIFY(c.wait<QLabel>(QStringLiteral("paymentSuccessDialogText")));

        QTRY_COMPARE_WITH_TIMEOUT(c.f.server().store().collection("invoices").size(), before + 1, 20000);
        const auto sends = c.f.server().requests(QStringLiteral("POST"), QStringLiteral("/api/invoice"));
        QCOMPARE(sends.size(), 2);
        QCOMPARE(sends.last().header(QStringLiteral("Idempotency-Key")), sends.first().header(QStringLiteral("Idempotency-Key")));
        QCOMPARE(sends.last().jsonBody()["refTransactionCode"], sends.first().jsonBody()["refTransactionCode"]);
        QTRY_VERIFY(offline->outboxStore()->unsent(QStringLiteral("1")).empty());
        testing::settle();
        QCOMPARE(c.f.server().store().collection("invoices").size(), before + 1);
    }

    // A proxy closes every invoice POST unanswered while the rest of the back office
    // answers: the till keeps to the sale's back-off (every answer after an unanswered send
    // used to send it again at once, hundreds of times a second), and once the route heals
    // the sale is stored once. On real time, with the application's own sync.
    void aCutInvoiceRouteIsNotHammered()
    {
        OpenCheckout c;
        const auto offline = startAccountSync(c);
        QTRY_VERIFY(c.f.cart().customer.has_value());
        c.f.cartController()->addProduct(c.f.product(QStringLiteral("TS01")));
        const size_t before = c.f.server().store().collection("invoices").size();
        c.f.server().fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), testing::Failure::drop(),
                          testing::FakeBackOffice::Always);
        c.click(QStringLiteral("payButton"));
        c.click(QStringLiteral("paymentMethodCash"));
        QVERIFY(c.wait<QLabel>(QStringLiteral("paymentSuccessDialogText")));

        QTest::qWait(3000);
        // Each send reaches the server twice: the network layer sends it once more itself.
        QVERIFY2(c.f.invoicePosts() <= 6, qPrintable(QString::number(c.f.invoicePosts())));
        c.f.server().clearFailures();
        QTRY_COMPARE_WITH_TIMEOUT(c.f.server().store().collection("invoices").size(), before + 1, 30000);
        QTRY_VERIFY(offline->outboxStore()->unsent(QStringLiteral("1")).empty());
        testing::settle();
        QCOMPARE(c.f.server().store().collection("invoices").size(), before + 1);
    }

    // Sales cut off by a stop of the application are told once, by the first selling
    // screen that opens.
    void interruptedSalesAreToldOnce()
    {
        std::optional<OpenCheckout> c;
        c.emplace();
        auto offline = c->f.container().read(offlineModuleProvider);
        offline->openForAccount(QStringLiteral("1"));
        OutboxEvent sale;
        sale.id = QStringLiteral("cut-off-sale");
        sale.accountId = QStringLiteral("1");
        sale.entity = QStringLiteral("invoice");
        sale.entityId = sale.id;
        sale.payload = Json{{"locationId", 1}, {"amount", 35000}};
        sale.idempotencyKey = QStringLiteral("invoice|create|1|1|DH.CUT");
        sale.status = OutboxStatus::inflight;
        offline->outboxStore()->enqueue(sale);
        offline->closeCurrent();
        offline->openForAccount(QStringLiteral("1"));
        const auto told = [&] {
            int n = 0;
            for (SnackBar* bar : c->page->findChildren<SnackBar*>())
                n += bar->text().contains(QStringLiteral("1 đơn bán từ trước khi ứng dụng đóng đã được ghi nhận")) ? 1 : 0;
            return n;
        };
        c->f.cartController()->addProduct(c->f.product(QStringLiteral("TS01")));
        QTRY_COMPARE(told(), 1);
        c->f.cartController()->addProduct(c->f.product(QStringLiteral("TS01")));
        testing::settle();
        QCOMPARE(told(), 1);
        QVERIFY(offline->takeInterruptedSales().empty());
        offline->closeCurrent();
    }

    // Saves the screen with a sale in light and dark at a desktop and a phone size, for
    // people to look at (checkout_grabs in the temporary folder); no label may be cut off.
    void grabs_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QSize>("size");
        for (bool dark : {false, true})
            for (QSize size : {QSize(1366, 800), QSize(400, 860)})
                QTest::addRow("%s-%dx%d", dark ? "dark" : "light", size.width(), size.height()) << dark << size;
    }
    void grabs()
    {
        QFETCH(bool, dark);
        QFETCH(QSize, size);
        m_fontBefore = QApplication::font();
        ActiveTheme::instance().apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        OpenCheckout c(true, size);
        QTRY_VERIFY(c.f.cart().customer.has_value());
        auto cart = c.f.cartController();
        cart->setCustomer(Customer{QStringLiteral("KH002"), QStringLiteral("Phạm Thị Bình"), QStringLiteral("0912000002"),
                                   {}, {}, {}, {}, QStringLiteral("GOLD"), 560});
        for (const char* code : {"TS01", "TS01", "TD01", "BN01", "CF02"})
            cart->addProduct(c.f.product(QString::fromLatin1(code)));
        cart->updateItemNote(c.f.cart().items.first().id, QStringLiteral("Ít đá, nhiều trân châu, thêm một ly đá riêng"));
        testing::settle();
        QTRY_VERIFY(c.find(QStringLiteral("cartItem3")));
        testing::settle();
        const QString dir = QDir::tempPath() + QStringLiteral("/checkout_grabs");
        QDir().mkpath(dir);
        const QString file = QStringLiteral("%1/checkout_%2_%3x%4.png")
                                 .arg(dir, dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                 .arg(size.width())
                                 .arg(size.height());
        QVERIFY(c.page->grab().save(file));
        for (QLabel* label : c.screen->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->wordWrap() || !label->pixmap().isNull()
                || qobject_cast<CheckoutElidedLabel*>(label))
                continue;
            QVERIFY2(label->sizeHint().width() <= label->width() + 1,
                     qPrintable(label->objectName() + QStringLiteral(" cut off: ") + label->text()));
        }
    }
};

BRIX_TEST_CLASS(CheckoutScreenTest)
#include "checkout_screen_test.moc"
