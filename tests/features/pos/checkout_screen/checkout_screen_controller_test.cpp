/*
 * Checks the selling logic behind the checkout with no widgets: a scripted view answers the
 * controller's questions at once and records what it is told, while sales, loads and prints run
 * through a real provider container against an in-process fake back office. A test usually calls
 * open(), fills the cart through the cart controller, scripts the view or a server failure, waits
 * for a controller task, then compares the view's records, the cart and the requests the server
 * saw. Scripts must be in place before the call that uses them. The points and quantity tests call
 * plain functions and need no open().
 */
#include "printouts/invoice_print/invoice_print_dispatch.h"
#include "printouts/invoice_print/invoice_print_store_profile.h"
#include "features/pos/presentation/checkout/checkout_screen_controller.h"
#include "printouts/settings/invoice_print_settings_storage.h"
#include "backoffice/back_office_routes.h"
#include "checkout_screen_fixture.h"
#include "printing/recording_tcp_printer.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::CheckoutOffice;
using brix::testing::Failure;
using brix::testing::FakeBackOffice;

namespace {

// The screen as the controller sees it, answering every question as scripted.
class ScriptedCheckoutView : public CheckoutScreenView {
public:
    // Texts given to showMessage land here and those given to showSnackBar in errors, so a test
    // can tell a notice from an error by the list it is in.
    QStringList messages;
    QStringList errors;
    int focused = 0;
    // std::nullopt plays a payment method dialog that was dismissed without a choice.
    std::optional<PaymentMethod> method = PaymentMethod::cash;
    int methodAsked = 0;
    CheckoutSuccessChoice successChoice = CheckoutSuccessChoice::newSale;
    QStringList successIds;
    QList<bool> successQueued;
    // The two yes/no answers default to no, so a test that scripts nothing neither cancels a sale
    // nor goes on from an unknown code to the product search.
    bool cancelAnswer = false;
    bool searchAfterNotFound = false;
    QStringList notFoundCodes;
    std::optional<Product> productPick;
    int productSearches = 0;
    std::optional<Customer> customerPick;

    // Stays true for the view's whole life; the tests play a closed screen by destroying the
    // controller instead.
    bool isMounted() const override { return true; }
    void showSnackBar(const SnackBarRequest& request) override { errors << request.message; }
    void showMessage(const QString& text, std::chrono::milliseconds) override { messages << text; }
    void focusBarcode() override { ++focused; }
    // The answer comes back without suspending, so pay() goes straight on from the question, and
    // methodAsked shows whether it got that far.
    QCoro::Task<std::optional<PaymentMethod>> choosePaymentMethod() override
    {
        ++methodAsked;
        co_return method;
    }
    // Keeps the number and the queued flag of the sale at the same index of two lists, one entry
    // per dialog shown, so comparing with a one-element list also proves the dialog came once.
    QCoro::Task<CheckoutSuccessChoice> showPaymentSuccess(CheckoutPaidSale sale) override
    {
        successIds << sale.number;
        successQueued << sale.queued;
        co_return successChoice;
    }
    QCoro::Task<bool> confirmCancel() override { co_return cancelAnswer; }
    QCoro::Task<bool> showProductNotFound(QString code) override
    {
        notFoundCodes << code;
        co_return searchAfterNotFound;
    }
    QCoro::Task<std::optional<Product>> searchProduct(QString, qint64) override
    {
        ++productSearches;
        std::optional<Product> pick = productPick;  // a copy: the script keeps its own
        co_return pick;
    }
    QCoro::Task<std::optional<Customer>> searchCustomer(QString, qint64) override
    {
        std::optional<Customer> pick = customerPick;
        co_return pick;
    }
};

}  // namespace

// Qt Test runs the private slots by name: a slot ending in _data supplies the rows for its
// namesake, and cleanup() follows each test and row, even one that failed halfway.
class CheckoutScreenControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CheckoutOffice> f;
    std::unique_ptr<ScriptedCheckoutView> view;
    // Built on a reference to *view and on the fixture's container, so it must go before both.
    // Declared last, it is also destroyed first.
    std::unique_ptr<CheckoutScreenController> controller;

    // Does not call afterFrame(), so no customer, promotions or kept cart are loaded until a test
    // asks for a frame. With withStore false the fixture skips the sign-in.
    void open(bool withStore = true)
    {
        f = std::make_unique<CheckoutOffice>(withStore);
        view = std::make_unique<ScriptedCheckoutView>();
        controller = std::make_unique<CheckoutScreenController>(f->container(), *view);
    }
    // The screen closed and opened again, after a restart of the application when `restart`.
    void reopen(bool restart)
    {
        // The old controller goes before the view it refers to is replaced. The new view starts
        // with empty records, so later checks see just this opening, whereas the server in f keeps
        // its requests and invoices across both kinds of reopening.
        controller.reset();
        if (restart)
            f->restart();
        view = std::make_unique<ScriptedCheckoutView>();
        controller = std::make_unique<CheckoutScreenController>(f->container(), *view);
    }
    QList<testing::RecordedRequest> invoiceRequests()
    {
        // Counts attempts, including refused ones; invoicesWithReference() counts what was stored.
        // A retried sale may show 2 here and must show 1 there.
        return f->server().requests(QStringLiteral("POST"), QStringLiteral("/api/invoice"));
    }
    static QString referenceOf(const testing::RecordedRequest& request)
    {
        // A body without the field gives an empty string, so a test comparing two references
        // should first check that one is not empty.
        return QString::fromStdString(request.jsonBody().value("refTransactionCode", std::string()));
    }
    int invoicesWithReference(const QString& reference)
    {
        // The namespace must be spelled out: inside the class this method's own name hides the
        // free function.
        return testing::invoicesWithReference(f->server().store(), reference);
    }
    void addTwoProducts()
    {
        f->cartController()->addProduct(f->product(QStringLiteral("CF01")));
        f->cartController()->addProduct(f->product(QStringLiteral("BN01")));
    }

private slots:
    // Lets pending work run out, then releases in the order of dependence: controller, view,
    // fixture. Tests that never called open() hold null pointers here, for which reset() does
    // nothing.
    void cleanup()
    {
        testing::settle();
        controller.reset();
        view.reset();
        f.reset();
    }

    // The rows fit one point per full 1000, rounded down: 25000 gives 25, 1000 gives 1 and 999
    // gives 0. Without a customer the same 25000 gives 0.
    void pointsToEarn_data()
    {
        QTest::addColumn<double>("grandTotal");
        QTest::addColumn<bool>("customer");
        QTest::addColumn<qint64>("points");
        QTest::newRow("25000 with a customer") << 25000.0 << true << qint64(25);
        QTest::newRow("999 earns nothing") << 999.0 << true << qint64(0);
        QTest::newRow("1000 earns one") << 1000.0 << true << qint64(1);
        QTest::newRow("without a customer") << 25000.0 << false << qint64(0);
        QTest::newRow("nothing to pay") << 0.0 << true << qint64(0);
    }
    void pointsToEarn()
    {
        QFETCH(double, grandTotal);
        QFETCH(bool, customer);
        QFETCH(qint64, points);
        // The total is set by hand on a cart with no items, so the points are seen to come from
        // grandTotal and the customer alone.
        Cart cart;
        cart.grandTotal = grandTotal;
        if (customer)
            cart.customer = Customer{QStringLiteral("KH001"), QStringLiteral("Lê Văn An")};
        QCOMPARE(checkoutPointsToEarn(cart), points);
    }

    // Point and comma both work as the decimal separator. Text that is no number, or a number
    // below one, falls back to 1 and is not reported: "0.5" gives 1, neither 0.5 nor 0.
    void typedQuantity_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("quantity");
        QTest::newRow("whole") << "3" << 3.0;
        QTest::newRow("decimal point") << "2.5" << 2.5;
        QTest::newRow("decimal comma") << "2,5" << 2.5;
        QTest::newRow("letters") << "abc" << 1.0;
        QTest::newRow("empty") << "" << 1.0;
        QTest::newRow("zero") << "0" << 1.0;
        QTest::newRow("negative") << "-3" << 1.0;
        QTest::newRow("below one") << "0.5" << 1.0;
        QTest::newRow("exponent") << "1e3" << 1.0;
    }
    void typedQuantity()
    {
        QFETCH(QString, typed);
        QFETCH(double, quantity);
        QCOMPARE(checkoutTypedQuantity(typed), quantity);
    }

    // Without a signed-in store there is no scope, and both the frame and pay() must stop before
    // any request. pay() must not even report the empty cart, hence the check for no messages.
    void noStoreNoScope()
    {
        open(false);
        QVERIFY(!controller->scope());
        controller->afterFrame();
        testing::wait(controller->pay());
        // Gives a stray request the time to reach the server before the count; sign-in requests
        // are left out of it.
        testing::settle();
        QCOMPARE(f->checkoutRequests(), 0);
        QVERIFY(view->messages.isEmpty());
    }

    // The empty cart is noticed before the method is asked for, which is why methodAsked must
    // still be 0.
    void payingAnEmptyCartOnlySaysSo()
    {
        open();
        testing::wait(controller->pay());
        QCOMPARE(view->messages, QStringList{QStringLiteral("Giỏ hàng trống")});
        QCOMPARE(view->methodAsked, 0);
        QCOMPARE(f->invoicePosts(), 0);
    }

    void dismissingTheMethodSendsNothing()
    {
        open();
        addTwoProducts();
        // cart() returns a copy, so this keeps the state before the payment whatever happens to
        // the live cart.
        const Cart before = f->cart();
        view->method = std::nullopt;
        testing::wait(controller->pay());
        QCOMPARE(view->methodAsked, 1);
        QCOMPARE(f->invoicePosts(), 0);
        QCOMPARE(f->cart(), before);
        QVERIFY(view->successIds.isEmpty());
    }

    void aFailedPaymentKeepsTheCart()
    {
        open();
        addTwoProducts();
        f->cartController()->setCustomer(Customer{QStringLiteral("KH001"), QStringLiteral("Lê Văn An")});
        const Cart before = f->cart();
        // A refusal; a 5xx may mean the invoice was stored, so that sale is queued instead.
        f->server().fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"),
                         Failure::status(422, QStringLiteral("Lỗi cơ sở dữ liệu")));
        testing::wait(controller->pay());
        QCOMPARE(f->invoicePosts(), 1);
        // The cart must come through a refusal unchanged, so that the cashier can try the same
        // sale again.
        QCOMPARE(f->cart(), before);
        QCOMPARE(view->errors.size(), 1);
        // The back office's own words, never the exception's text.
        QCOMPARE(view->errors.first(), QStringLiteral("Không lưu được hoá đơn: Lỗi cơ sở dữ liệu"));
        QVERIFY(view->successIds.isEmpty());
        // Focus returns to the barcode field after a completed sale, not after a refusal; the
        // successful payment below expects 1.
        QCOMPARE(view->focused, 0);
    }

    // The method travels through its column as an int and is cast back before it is scripted.
    void aPaymentClearsTheCartUnderANewId_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("payment");  // the amount field of the body that carries it
        QTest::newRow("cash") << int(PaymentMethod::cash) << "paymentByCash";
        QTest::newRow("card") << int(PaymentMethod::card) << "paymentByBank";
        QTest::newRow("voucher") << int(PaymentMethod::voucher) << "paymentByVoucher";
    }
    void aPaymentClearsTheCartUnderANewId()
    {
        QFETCH(int, method);
        QFETCH(QString, payment);
        open();
        addTwoProducts();
        // Copied before paying, because a successful pay() replaces the cart, and both the total
        // and the old id are needed afterwards.
        const Cart paid = f->cart();
        view->method = PaymentMethod(method);
        testing::wait(controller->pay());
        QCOMPARE(f->invoicePosts(), 1);
        // The invoice, not a request that followed it (the sync's reachability check).
        const Json body = f->server().requests(QStringLiteral("POST"), QStringLiteral("/api/invoice")).last().jsonBody();
        QCOMPARE(body["details"].size(), size_t(2));
        QCOMPARE(body["details"][0]["productId"], Json("101"));
        QCOMPARE(body["details"][1]["productId"], Json("105"));
        // The whole total must sit in the field of the chosen method: a card sale carries it in
        // paymentByBank, for example.
        QCOMPARE(body[payment.toStdString()], Json(paid.grandTotal));
        const Cart after = f->cart();
        QVERIFY(after.items.isEmpty());
        QVERIFY(after.id != paid.id);
        const Json& stored = f->server().store().collection("invoices").back();
        // The dialog must name the id the back office gave the invoice, and must have been shown
        // exactly once.
        QCOMPARE(view->successIds, QStringList{QString::number(stored["invoice_id"].get<qint64>())});
        QCOMPARE(view->focused, 1);
    }

    // The cart is kept on disk with its id at every change: after a stop it comes back, and
    // its payment, refused once before the stop, goes again under the first try's reference
    // (so its idempotency key): one sale, one invoice. A paid cart never comes back.
    void aStoppedCartComesBackWithItsReference()
    {
        open();
        controller->afterFrame();
        // The default customer and the promotions arrive after the frame. Both must be in before
        // the cart is copied below, or a late answer would change the cart and the comparison
        // after the restart would fail.
        QTRY_VERIFY(f->cart().customer.has_value());
        QTRY_VERIFY(!f->cartController()->activePromotions().isEmpty());
        addTwoProducts();
        // A quantity other than the 1 a new line starts with shows that a later change to a line
        // is kept too, not just its adding.
        f->cartController()->updateItemQuantity(f->cart().items.first().id, 3);
        const Cart before = f->cart();
        // Scripted without Always, the refusal hits the first POST alone, and the payment after
        // the restart gets through.
        f->server().fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"),
                         Failure::status(422, QStringLiteral("Lỗi cơ sở dữ liệu")));
        testing::wait(controller->pay());
        QCOMPARE(invoiceRequests().size(), 1);
        QCOMPARE(view->errors.size(), 1);
        const QString firstReference = referenceOf(invoiceRequests().first());
        QVERIFY(!firstReference.isEmpty());

        reopen(true);
        QVERIFY(f->cart().items.isEmpty());
        // This frame brings the cart back from disk before it returns: the cart is empty just
        // above and is read just below with no wait.
        controller->afterFrame();
        const Cart restored = f->cart();
        QCOMPARE(restored.id, before.id);
        // Must pass before the loop, which indexes both lists by the restored size; a mismatch
        // ends the test here.
        QCOMPARE(restored.items.size(), before.items.size());
        for (qsizetype i = 0; i < restored.items.size(); ++i) {
            QCOMPARE(restored.items[i].id, before.items[i].id);
            QCOMPARE(restored.items[i].product.id, before.items[i].product.id);
            QCOMPARE(restored.items[i].quantity, before.items[i].quantity);
            QCOMPARE(restored.items[i].unitPrice, before.items[i].unitPrice);
        }
        QCOMPARE(restored.customer, before.customer);
        // The copy was taken with promotions loaded, so the totals are compared once they are
        // loaded again.
        QTRY_VERIFY(!f->cartController()->activePromotions().isEmpty());
        QCOMPARE(f->cart().grandTotal, before.grandTotal);
        QVERIFY(view->messages.isEmpty());

        testing::wait(controller->pay());
        // The refused attempt and this one. The server's record outlives the restart, so the first
        // request can still be read for its reference and amount.
        QCOMPARE(invoiceRequests().size(), 2);
        QCOMPARE(referenceOf(invoiceRequests().last()), firstReference);
        QCOMPARE(invoiceRequests().last().jsonBody()["amount"], invoiceRequests().first().jsonBody()["amount"]);
        QCOMPARE(invoicesWithReference(firstReference), 1);
        QVERIFY(f->cart().items.isEmpty());
        QVERIFY(f->cart().id != before.id);

        // A second restart, now after a successful payment: nothing is restored, nothing is said
        // and nothing more is sent.
        reopen(true);
        controller->afterFrame();
        QVERIFY(f->cart().items.isEmpty());
        QVERIFY(view->messages.isEmpty());
        QCOMPARE(invoiceRequests().size(), 2);
    }

    // The screen went away while its sale was being recorded, so its cart was not emptied:
    // opened again (in the same run, or after a restart) the cart is not sold a second time.
    void aCartWhoseSaleWasRecordedIsNotSoldAgain_data()
    {
        QTest::addColumn<bool>("restart");
        QTest::newRow("screen opened again") << false;
        QTest::newRow("after a restart") << true;
    }
    void aCartWhoseSaleWasRecordedIsNotSoldAgain()
    {
        QFETCH(bool, restart);
        open();
        controller->afterFrame();
        addTwoProducts();
        const Cart paid = f->cart();
        // Holding the answer back leaves a gap between the invoice's arrival and its reply, in
        // which the screen can go away.
        f->server().fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), Failure::delay(300));
        auto paying = controller->pay();
        // The request must have reached the server before the controller is destroyed; otherwise
        // the sale might never be recorded and the test would prove nothing.
        QTRY_COMPARE(invoiceRequests().size(), 1);
        controller.reset();
        // The payment task outlives its controller and must still run to its end. A Task cannot be
        // copied, so it is moved into wait().
        testing::wait(std::move(paying));
        // Confirms the situation under test: the sale is recorded, yet its cart is still the
        // current one.
        QCOMPARE(f->cart().id, paid.id);

        reopen(restart);
        controller->afterFrame();
        QVERIFY(f->cart().items.isEmpty());
        QVERIFY(f->cart().id != paid.id);
        QCOMPARE(view->messages, QStringList{QStringLiteral(
                                     "Đơn bán đang thanh toán khi ứng dụng đóng đã được ghi nhận. Giỏ hàng mới đã sẵn sàng.")});
        // The cart is now a new, empty one, so this payment stops at the empty check and the count
        // stays at 1.
        testing::wait(controller->pay());
        QCOMPARE(invoiceRequests().size(), 1);
        QCOMPARE(invoicesWithReference(referenceOf(invoiceRequests().first())), 1);
    }

    // "lines" is the number of cart lines, not a quantity. An unknown code adds none and goes to
    // the not-found question in place of a message.
    void scanning_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("notFound");
        QTest::newRow("a barcode") << "8930000000101" << 1 << QStringList{QStringLiteral("Đã thêm Cà phê đen")} << QStringList();
        QTest::newRow("a product code") << "BN01" << 1 << QStringList{QStringLiteral("Đã thêm Bánh mì thịt")} << QStringList();
        QTest::newRow("an unknown code") << "999" << 0 << QStringList() << QStringList{QStringLiteral("999")};
    }
    void scanning()
    {
        QFETCH(QString, code);
        QFETCH(int, lines);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, notFound);
        open();
        testing::wait(controller->handleBarcodeScan(code));
        QCOMPARE(f->cart().items.size(), lines);
        QCOMPARE(view->messages, messages);
        QCOMPARE(view->notFoundCodes, notFound);
        // Holds for the unknown code too, because the view answers the not-found question with no.
        QCOMPARE(view->productSearches, 0);
    }

    void anEmptyCodeSendsNothing()
    {
        open();
        const int before = f->checkoutRequests();
        // Not waited for as a task, so settling below gives a wrongly sent lookup the time to show
        // up in the count.
        controller->submitBarcode(QString());
        testing::settle();
        QCOMPARE(f->checkoutRequests(), before);
    }

    // Follows the whole detour: the code finds nothing, the view agrees to search, the search
    // returns CF02, and that product becomes the one cart line.
    void notFoundLeadsToTheProductSearch()
    {
        open();
        view->searchAfterNotFound = true;
        view->productPick = f->product(QStringLiteral("CF02"));
        testing::wait(controller->handleBarcodeScan(QStringLiteral("KHONGCO")));
        QCOMPARE(view->productSearches, 1);
        QCOMPARE(f->cart().items.size(), 1);
        QCOMPARE(f->cart().items.first().product.name, QStringLiteral("Cà phê sữa"));
    }

    // A lookup the server fails is shown as an error with its reason, and leaves the cart empty.
    void aFailedScanShowsTheError()
    {
        open();
        f->server().fail(QStringLiteral("POST"), QStringLiteral("/api/product/search-by-code"), Failure::status(500));
        testing::wait(controller->handleBarcodeScan(QStringLiteral("CF01")));
        QCOMPARE(view->errors.size(), 1);
        QCOMPARE(view->errors.first(),
                 QStringLiteral("Không tìm được sản phẩm theo mã: Máy chủ từ chối yêu cầu. Vui lòng thử lại sau."));
        QVERIFY(f->cart().items.isEmpty());
    }

    void theStoreIsLoadedOncePerOpening()
    {
        open();
        controller->afterFrame();
        controller->afterFrame();  // a second frame while the loads still run
        QTRY_VERIFY(f->cart().customer.has_value());
        // A duplicate load would have arrived by the time the requests are counted, so the 1 below
        // is not just an early reading.
        testing::settle();
        QCOMPARE(f->cart().customer->name, QStringLiteral("Khách lẻ"));
        const int promotions = f->count(QStringLiteral("GET"), QStringLiteral("/api/promotion/active"));
        QCOMPARE(promotions, 1);
        QVERIFY(!f->cartController()->activePromotions().isEmpty());
        const int before = f->checkoutRequests();

        // Clearing the customer does not bring the default one back while the screen is open.
        controller->clearCustomer();
        controller->afterFrame();
        testing::settle();
        // Neither the customer nor the promotions may be asked for again: a customer cleared by
        // hand counts as loaded for this opening.
        QCOMPARE(f->checkoutRequests(), before);
        QVERIFY(!f->cart().customer);

        // A new opening loads them again; the cart (and its promotions) stayed.
        controller = std::make_unique<CheckoutScreenController>(f->container(), *view);
        controller->afterFrame();
        QTRY_VERIFY(f->cart().customer.has_value());
        // The log runs on across openings: one request from the first controller and one from this
        // one make 2.
        QTRY_COMPARE(f->count(QStringLiteral("GET"), QStringLiteral("/api/promotion/active")), 2);
    }

    void aFailedLoadIsTriedAgainLater()
    {
        open();
        f->server().fail(QStringLiteral("GET"), QStringLiteral("/api/promotion/active"), Failure::status(500));
        controller->afterFrame();
        QTRY_COMPARE(f->count(QStringLiteral("GET"), QStringLiteral("/api/promotion/active")), 1);
        // Lets the failure reach the controller; seeing the request at the server does not mean
        // its answer has been handled.
        testing::settle();
        QVERIFY(f->cartController()->activePromotions().isEmpty());
        // Frames keep coming: the first that finds the failed load over tries again.
        const auto frameThenLoaded = [&] {
            controller->afterFrame();
            return !f->cartController()->activePromotions().isEmpty();
        };
        // QTRY_VERIFY evaluates its expression repeatedly, so each poll is one more frame. The
        // count of 2 below shows that frames during the retry, or after it succeeded, start no
        // further load.
        QTRY_VERIFY(frameThenLoaded());
        QCOMPARE(f->count(QStringLiteral("GET"), QStringLiteral("/api/promotion/active")), 2);
    }

    void parkingOnlySaysSo()
    {
        open();
        addTwoProducts();
        const Cart before = f->cart();
        controller->park();
        QCOMPARE(view->messages, QStringList{QStringLiteral("Tạm giữ hóa đơn")});
        // Parking leaves the sale open in the cart as it was, under the same lines and customer.
        QCOMPARE(f->cart(), before);
    }

    void cancelling_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("Có") << true;
        QTest::newRow("Không") << false;
    }
    void cancelling()
    {
        QFETCH(bool, answer);
        open();
        addTwoProducts();
        const Cart before = f->cart();
        view->cancelAnswer = answer;
        testing::wait(controller->cancel());
        // The answer doubles as the expected value of both checks: yes means an empty cart under a
        // new id, no means the lines and the id stay.
        QCOMPARE(f->cart().items.isEmpty(), answer);
        QCOMPARE(f->cart().id != before.id, answer);
    }

    void chosenCustomerJoinsTheSale()
    {
        open();
        view->customerPick = Customer{QStringLiteral("KH002"), QStringLiteral("Phạm Thị Bình")};
        testing::wait(controller->openCustomerSearch());
        // Compares optionals, so a search that left the sale without a customer would fail here as
        // well.
        QCOMPARE(f->cart().customer, view->customerPick);
    }

    // "In hóa đơn" of the success dialog prints the paid sale on the chosen receipt printer.
    void printingThePaidSale()
    {
        open();
        testing::RecordingTcpPrinter printer;
        // The printer must be saved before pay(), since the print choice in the success dialog
        // starts the job within that call.
        f->container().read(invoicePrintSettingsStorageProvider)
            ->saveSelectedPosInvoicePrinter(QStringLiteral("1"),
                                            PosInvoicePrinterSnapshot{QStringLiteral("saved_ip_") + printer.address(),
                                                                      QStringLiteral("Quầy"), printer.address(),
                                                                      QStringLiteral("1")});
        addTwoProducts();
        view->successChoice = CheckoutSuccessChoice::print;
        testing::wait(controller->pay());
        QVERIFY(f->cart().items.isEmpty());
        // Printing goes on after pay() has returned, so the job is waited for, with a longer limit
        // than the default 5 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(printer.jobs.size(), 1, 15000);
        // Shows that real output was sent rather than an empty job; the receipt's content is not
        // examined here.
        QVERIFY(printer.jobs.first().size() > 100);
        // The printer is a local that is gone before cleanup() runs, so printing has to be over
        // before the test ends.
        QTRY_VERIFY(!controller->isPrinting());
        QVERIFY2(view->messages.isEmpty(), qPrintable(view->messages.join(u'|')));
    }

    // The sale itself goes through; the missing printer leads to a message that names the place to
    // choose one.
    void printingWithoutAPrinterSaysWhere()
    {
        open();
        addTwoProducts();
        view->successChoice = CheckoutSuccessChoice::print;
        testing::wait(controller->pay());
        QTRY_VERIFY(!view->messages.isEmpty());
        QCOMPARE(view->messages.last(), QStringLiteral("Chọn máy in hóa đơn trong Cài đặt > In hóa đơn."));
    }

    // The screen closes while the receipt's store record is on its way: its answer finds
    // nothing of the controller to read.
    void closingWhileTheReceiptIsPreparedReadsNothingOfIt()
    {
        open();
        // The cache is not part of the fixture, so an earlier print could have filled it. The
        // store record would then not be requested, and the delay below would hold nothing back.
        invalidateInvoicePrintStoreProfileCache();
        f->server().fail(QStringLiteral("GET"), QStringLiteral("/api/location/:locationId"), Failure::delay(800));
        addTwoProducts();
        view->successChoice = CheckoutSuccessChoice::print;
        testing::wait(controller->pay());
        // Makes sure the receipt is still being prepared; if it were finished, destroying the
        // controller would test nothing.
        QVERIFY(controller->isPrinting());
        controller.reset();
        // 1200 outlasts the scripted delay of 800, so the late answer arrives while the view and
        // the container still live and the controller does not.
        QTest::qWait(1200);
        QVERIFY(view->messages.isEmpty());
        QVERIFY(view->errors.isEmpty());
    }
};

// The .moc include after this is needed because a class with Q_OBJECT is defined in a .cpp file;
// without it the meta-object code would be missing at link time.
BRIX_TEST_CLASS(CheckoutScreenControllerTest)
#include "checkout_screen_controller_test.moc"
