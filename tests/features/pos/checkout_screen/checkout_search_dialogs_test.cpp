/*
 * Opens the product and customer search dialogs of the checkout screen over a test back office,
 * drives them with clicks and key presses, and checks the requests sent, the message and the rows
 * shown. OpenSearchDialog builds office, host window and dialog for one test and keeps what the
 * dialog hands back as the chosen record. Data tables feed both dialogs through the same test body
 * where their behaviour is shared. Answers arrive through the event loop, so results are awaited
 * with the QTRY macros before exact counts are compared. The last test calls the row builders
 * directly, without a dialog.
 */
#include "printouts/invoice_print/invoice_pdf_fonts.h"
#include "common_widgets/snack_bar.h"
#include "features/pos/presentation/checkout/checkout_search_dialogs.h"
#include "checkout_screen_fixture.h"
#include "load_failure_cases.h"
#include "test_registry.h"
#include "typing.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>

using namespace brix;
using brix::testing::CheckoutOffice;
using brix::testing::Failure;

namespace {

// Each search dialog with what it asks of the back office.
struct SearchDialogCase {
    QString name;
    QString path;
};

const SearchDialogCase kProducts{QStringLiteral("productSearchDialog"), QStringLiteral("/api/product/search")};
const SearchDialogCase kCustomers{QStringLiteral("customerSearchDialog"), QStringLiteral("/api/customer/searchByNameAndPhone")};

// The dialog is a child of host, and members are destroyed in reverse order, so it goes away
// before the office whose container it was given. Keep f declared ahead of host.
struct OpenSearchDialog {
    CheckoutOffice f;
    QWidget host;
    CheckoutSearchDialogBase* dialog = nullptr;
    std::optional<Product> product;
    std::optional<Customer> customer;

    explicit OpenSearchDialog(const QString& name, std::vector<Override> extra = {}) : f(true, std::move(extra))
    {
        host.resize(900, 700);
        // Visibility in Qt depends on the ancestors: with a hidden host, message() would stay
        // empty and rows() would stay 0.
        host.show();
        // Any name other than the products' one opens the customer dialog. The callbacks capture
        // this, which holds because the QWidget member keeps the struct from being copied or
        // moved.
        if (name == kProducts.name)
            dialog = new ProductSearchDialog(f.container(), QStringLiteral("1"), 1,
                                             [this](const Product& chosen) { product = chosen; }, &host);
        else
            dialog = new CustomerSearchDialog(f.container(), QStringLiteral("1"), 1,
                                              [this](const Customer& chosen) { customer = chosen; }, &host);
        dialog->show();
        testing::settle();
    }
    int searches(const QString& path) { return f.count(QStringLiteral("POST"), path); }
    QString message()
    {
        // The label's name is built from the dialog's own object name, so one lookup serves both
        // dialogs. A missing or hidden label reads as an empty string.
        auto* label = dialog->findChild<QLabel*>(dialog->objectName() + QStringLiteral("Message"));
        return label && label->isVisible() ? label->text() : QString();
    }
    // A hidden list counts as 0 rows even when its model still holds some, so this is what the
    // cashier sees.
    int rows() { return dialog->list()->isVisible() ? dialog->list()->model()->rowCount() : 0; }
    // Clicks the field and types: one change of the field per character.
    void type(const QString& text)
    {
        // QVERIFY returns from this helper only: on failure nothing is typed, but the calling test
        // runs on to its own checks.
        QVERIFY(testing::clickInto(dialog->field()));
        testing::typeText(text);
    }
};

}  // namespace

class CheckoutSearchDialogsTest : public QObject {
    Q_OBJECT

    static void cases()
    {
        // The column names must match the QFETCH names in each test that uses this table, and the
        // values of a row follow the order of the columns.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::newRow("products") << kProducts.name << kProducts.path;
        QTest::newRow("customers") << kCustomers.name << kCustomers.path;
    }

private slots:
    // The receipt font registered before any widget resolves a font family: the receipt
    // tests of this executable read text back from PDFs written with it.
    void initTestCase() { InvoicePdfFonts::family(); }
    void cleanup() { testing::settleAndDelete(); }

    void openingAsksNothing_data() { cases(); }
    void openingAsksNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        OpenSearchDialog d(name);
        QCOMPARE(d.message(), QStringLiteral("Nhập từ khóa để tìm kiếm"));
        QVERIFY(d.dialog->field()->hasFocus());
        // The constructor has already let events settle, so a search sent on opening would have
        // been counted here.
        QCOMPARE(d.searches(path), 0);
    }

    void everyChangeSearches_data() { cases(); }
    void everyChangeSearches()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        OpenSearchDialog d(name);
        // Both texts have three characters, which gives the 3 searches expected below for either
        // dialog.
        d.type(name == kProducts.name ? QStringLiteral("trà") : QStringLiteral("091"));
        // One search per keystroke, without a wait.
        QTRY_COMPARE(d.searches(path), 3);
        // Rows must have been shown first, or the check for 0 rows after emptying the field would
        // prove nothing.
        QTRY_VERIFY(d.rows() > 0);
        // Emptying the field empties the list and asks nothing more.
        QVERIFY(testing::clickAndType(d.dialog->field(), QString()));
        // Gives a stray fourth request time to go out before the count is compared with 3 again.
        testing::settle();
        QCOMPARE(d.searches(path), 3);
        QCOMPARE(d.rows(), 0);
        QCOMPARE(d.message(), QStringLiteral("Nhập từ khóa để tìm kiếm"));
    }

    void nothingFound_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // QTest turns a plain literal streamed into a QString column into a QString, reading it as
        // UTF-8, so the accents survive.
        QTest::newRow("products") << kProducts.name << "Không tìm thấy sản phẩm";
        QTest::newRow("customers") << kCustomers.name << "Không tìm thấy khách hàng";
    }
    void nothingFound()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        OpenSearchDialog d(name);
        d.type(QStringLiteral("zzzz"));
        QTRY_COMPARE(d.message(), message);
    }

    // A failed search is said in the shop's words, never the failure's internals, and the
    // results found before stay.
    void aFailureKeepsTheResults_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("message");
        for (const SearchDialogCase& dialog : {kProducts, kCustomers}) {
            // The row carries only the index of the failure; the test body looks the case up again
            // from it. The name joins dialog and failure, so each dialog gets its own row per
            // case.
            for (int index = 0; index < testing::kLoadFailureCaseCount; ++index)
                QTest::newRow(qPrintable(dialog.name + QStringLiteral(": ") + testing::loadFailureCaseName(index)))
                    << dialog.name << dialog.path << index << testing::actionFailureCaseMessage(index);
        }
    }
    void aFailureKeepsTheResults()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QFETCH(int, failure);
        QFETCH(QString, message);
        OpenSearchDialog d(name, {testing::shortTimeoutApiClients()});
        d.type(name == kProducts.name ? QStringLiteral("c") : QStringLiteral("0"));
        QTRY_VERIFY(d.rows() > 0);
        const int before = d.rows();
        const testing::LoadFailureCase failing = testing::loadFailureCase(failure);
        // The failure is set only after the first search has filled the list, so there are earlier
        // results to keep. The single "x" typed next then starts the search that fails.
        d.f.server().fail(QStringLiteral("POST"), path, failing.failure, failing.times);
        d.type(QStringLiteral("x"));
        SnackBar* bar = nullptr;
        // The condition is evaluated again and again, and the assignment inside it keeps the bar
        // once it appears. Ten seconds replace the five that QTRY_VERIFY allows, as some failures
        // take longer to surface.
        QTRY_VERIFY_WITH_TIMEOUT((bar = d.dialog->findChild<SnackBar*>()) != nullptr, 10000);
        QCOMPARE(bar->text(), QStringLiteral("Lỗi tìm kiếm: ") + message);
        QVERIFY2(testing::developerWordIn(bar->text()).isEmpty(), qPrintable(bar->text()));
        QCOMPARE(d.rows(), before);
    }

    // Answers arrive out of order: the newest search decides what is shown.
    void theNewestSearchWins()
    {
        OpenSearchDialog d(kProducts.name);
        // Set before anything is typed, so that the search for the lone "c" is the one held back
        // for 600 ms while later ones overtake it.
        d.f.server().fail(QStringLiteral("POST"), kProducts.path, Failure::delay(600));
        d.type(QStringLiteral("c"));
        d.type(QStringLiteral("à phê đen"));
        QTRY_VERIFY(d.rows() == 1);
        // 800 ms outlasts the 600 ms delay. Without this wait the test would end before the late
        // answer could replace the one row.
        QTest::qWait(800);
        QCOMPARE(d.rows(), 1);
    }

    void choosingAProduct()
    {
        OpenSearchDialog d(kProducts.name);
        d.type(QStringLiteral("bánh mì"));
        QTRY_COMPARE(d.rows(), 1);
        QListView* list = d.dialog->list();
        // An item view takes mouse events on its viewport, and visualRect() is in viewport
        // coordinates. The row count was awaited above because index(0, 0) is valid only once a
        // row exists.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
        QVERIFY(d.product);
        QCOMPARE(d.product->name, QStringLiteral("Bánh mì thịt"));
        QVERIFY(!d.dialog->isVisible());
    }

    void choosingACustomerByKeyboard()
    {
        OpenSearchDialog d(kCustomers.name);
        d.type(QStringLiteral("Bình"));
        QTRY_COMPARE(d.rows(), 1);
        QTest::keyClick(d.dialog->field(), Qt::Key_Down);
        // keyClick delivers to the widget it is given, focused or not, so the Return below would
        // not by itself show that Down moved the focus to the list.
        QVERIFY(d.dialog->list()->hasFocus());
        QTest::keyClick(d.dialog->list(), Qt::Key_Return);
        QVERIFY(d.customer);
        QCOMPARE(d.customer->id, QStringLiteral("KH002"));
    }

    void rows()
    {
        Product product;
        product.name = QStringLiteral("Nước suối");
        product.barcode = QStringLiteral("8930000000106");
        product.price = 10000;
        // 10000 is shown with a dot between thousands and a no-break space before the currency
        // sign. With neither code nor sku set, the barcode is the subtitle.
        QCOMPARE(checkoutProductRow(product),
                 (CheckoutSearchRow{QStringLiteral("Nước suối"), QStringLiteral("8930000000106"),
                                    QStringLiteral("10.000\u00A0đ"), {}, std::nullopt}));
        // Each field set from here on displaces the one before as subtitle: sku goes before
        // barcode, and code before sku.
        product.sku = QStringLiteral("NS01");
        QCOMPARE(checkoutProductRow(product).subtitle, QStringLiteral("NS01"));
        product.code = QStringLiteral("NS-01");
        QCOMPARE(checkoutProductRow(product).subtitle, QStringLiteral("NS-01"));

        Customer customer{.id = QStringLiteral("KH003"), .name = QStringLiteral("đỗ Quang Huy")};
        customer.email = QStringLiteral("huy.do@example.vn");
        // The avatar is the first letter of the name in upper case, here "đ" to "Đ", while the
        // title keeps its own case.
        QCOMPARE(checkoutCustomerRow(customer),
                 (CheckoutSearchRow{QStringLiteral("đỗ Quang Huy"), QStringLiteral("huy.do@example.vn"), {}, {},
                                    QStringLiteral("Đ")}));
        customer.name.clear();
        // An empty name gives an avatar that is present but empty, unlike a product row, which has
        // std::nullopt there.
        QCOMPARE(checkoutCustomerRow(customer).avatar, std::optional<QString>(QString()));
    }
};

BRIX_TEST_CLASS(CheckoutSearchDialogsTest)
#include "checkout_search_dialogs_test.moc"
