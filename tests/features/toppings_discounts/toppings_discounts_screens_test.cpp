/*
 * Drives the topping and discount screens through clicks and keys against a fake back office, then
 * checks three things: what is shown, where the router stands and which requests the server
 * recorded. A typical test signs in, scripts any failing answer, and then opens a window at a
 * location, in that order, because the page starts loading as soon as it opens. Loading is
 * asynchronous and a reload hides the form or list behind a spinner, so the checks poll and mostly
 * look widgets up again by name. The office is declared before the window, so the window is
 * destroyed first, while the container it uses still lives.
 */
#include "common_widgets/snack_bar.h"
#include "common_widgets/toggle_switch.h"
#include "features/toppings_discounts/presentation/widgets/catalogue_card_list.h"
#include "features/toppings_discounts/presentation/widgets/catalogue_list_body.h"
#include "features/toppings_discounts/presentation/widgets/topping_applied_product_picker.h"
#include "ids_sharing.h"
#include "json_text.h"
#include "load_failure_cases.h"
#include "platform/time/fake_clock.h"
#include "test_registry.h"
#include "toppings_discounts_router_window.h"
#include "typing.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::SignedInBackOffice;
using brix::testing::ToppingsDiscountsRouterWindow;
using brix::testing::settleToppingsDiscounts;

namespace {

// Nothing while the list is hidden (its page shows the spinner during a reload).
QStringList shownTitles(QListView* list)
{
    // The titles come from the display role in row order, so comparing the result checks order as
    // well as content.
    QStringList titles;
    if (!list)
        return titles;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        titles << list->model()->index(row, 0).data().toString();
    return titles;
}

// A row not loaded yet gives an empty string, just like a missing list, so a polling comparison
// can go on until the row is there.
QString shownTrailing(QListView* list, int row)
{
    if (!list || row >= list->model()->rowCount())
        return QString();
    return list->model()->index(row, 0).data(CatalogueCardModel::TrailingRole).toString();
}

// The row's rectangle is in viewport coordinates, so the click goes to the viewport and not to the
// list itself. The list must be non-null, the row must exist, and it must lie in the visible part
// for its centre to be hit.
void clickRow(QListView* list, int row)
{
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// Clicks the field through its window and types over what it holds.
void typeInto(QLineEdit* field, const QString& text)
{
    // By default a failed check here marks the test as failed but returns from this helper alone;
    // the calling test carries on with its next line.
    QVERIFY2(field, "no such field");
    QVERIFY2(brix::testing::clickAndType(field, text), qPrintable(field->objectName()));
}

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for its
// namesake, which then runs once per row. The tests build their own office, so changes made to the
// fake catalogue in one do not reach another.
class ToppingsDiscountsScreensTest : public QObject {
    Q_OBJECT
private slots:
    // The rows sit on both sides of the layout switch: widths 1366 and 1200 expect the side menu,
    // widths 1024 and 400 the back button. The 1200 and 1024 rows confine the switch to the widths
    // between them.
    void desktopListsSitInTheSplitLayout_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("back");
        QTest::newRow("toppings desktop") << "/products/toppings" << "toppingListList" << QSize(1366, 800) << false;
        QTest::newRow("toppings tablet") << "/products/toppings" << "toppingListList" << QSize(1024, 768) << true;
        QTest::newRow("discounts desktop") << "/products/discounts" << "discountListList" << QSize(1200, 800) << false;
        QTest::newRow("discounts phone") << "/products/discounts" << "discountListList" << QSize(400, 800) << true;
    }
    void desktopListsSitInTheSplitLayout()
    {
        QFETCH(QString, location);
        QFETCH(QString, list);
        QFETCH(QSize, size);
        QFETCH(bool, back);
        SignedInBackOffice office;
        office.signIn();
        ToppingsDiscountsRouterWindow w(*office.container, size, location);
        QTRY_VERIFY(w.visible<QListView>(list));
        // Visible alone is not enough, as a list can be on screen without rows; the count is -1
        // while the list is hidden, so this waits for loaded data.
        QTRY_VERIFY(w.visibleRowCount(list) > 0);
        // One flag decides both checks, so exactly one of the two ways to navigate must be there:
        // a page with both or with neither fails.
        QCOMPARE(w.visible(QStringLiteral("catalogueBackButton")) != nullptr, back);
        QCOMPARE(w.visible(QStringLiteral("catalogueSideMenu")) != nullptr, !back);
    }

    void toppingListOpensTheToppingAndReloadsOnReturn()
    {
        SignedInBackOffice office;
        office.signIn();
        ToppingsDiscountsRouterWindow w(*office.container, QSize(1366, 800), QStringLiteral("/products/toppings"));
        QTRY_VERIFY(w.visible<QListView>(QStringLiteral("toppingListList")));
        auto* list = w.visible<QListView>(QStringLiteral("toppingListList"));
        // The order matters for the click below: row 1 is Độ ngọt, whose id T2 then appears in the
        // router's location.
        QTRY_COMPARE(shownTitles(list), (QStringList{"Thêm topping", "Độ ngọt"}));
        clickRow(list, 1);
        QTRY_VERIFY(w.visible(QStringLiteral("toppingEditName")));
        QCOMPARE(w.router->location(), QStringLiteral("/products/toppings/T2"));
        auto* name = w.visible<QLineEdit>(QStringLiteral("toppingEditName"));
        QCOMPARE(name->text(), QStringLiteral("Độ ngọt"));
        // Option fields are named by their position from 0, so the suffix _0 means the first line
        // of the topping and not an id.
        QCOMPARE(w.visible<QLineEdit>(QStringLiteral("toppingEditOptionName_0"))->text(), QStringLiteral("Ít ngọt"));
        QCOMPARE(w.visible<QLineEdit>(QStringLiteral("toppingEditOptionPrice_0"))->text(), QStringLiteral("0"));
        QCOMPARE(w.visible(QStringLiteral("toppingEditAppliedCount"))->property("text").toString(), QStringLiteral("2 Sản phẩm"));

        // Rename and save: the page stays, says so, and shows the server's state.
        typeInto(name, QStringLiteral("Độ ngọt (ly)"));
        QTest::mouseClick(w.visible<QPushButton>(QStringLiteral("toppingEditSave")), Qt::LeftButton);
        // Waiting for the PUT first makes sure that the checks after it look at the page once the
        // save has gone out.
        QTRY_COMPARE(office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/topping/T2")).size(), 1);
        QTRY_VERIFY(w.visible<QLineEdit>(QStringLiteral("toppingEditName")));
        // The first GET came with opening the page, the second with the reload after the save. The
        // field held the new name from the moment it was typed, so without this wait the name
        // check below could pass before the page had reloaded.
        QTRY_COMPARE(office.server->requests(QStringLiteral("GET"), QStringLiteral("/api/topping/T2")).size(), 2);
        QTRY_VERIFY(w.visible<QLineEdit>(QStringLiteral("toppingEditName")));
        // The field is looked up by name on each poll instead of through the earlier pointer,
        // since the reload may have replaced the widget.
        QTRY_COMPARE(w.visibleText(QStringLiteral("toppingEditName")), QStringLiteral("Độ ngọt (ly)"));
        QTRY_VERIFY(w.visible(QStringLiteral("toppingEditBack")));

        // Back to the list, which loads again.
        const int searches = office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/topping/search")).size();
        // The number of searches was taken just before this click, so the next check asks for
        // exactly one more, whatever the list had sent until now.
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("toppingEditBack")), Qt::LeftButton);
        QTRY_COMPARE(office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/topping/search")).size(), searches + 1);
        // The lookup stands inside the polled expression, so it is repeated while the list is
        // hidden, and shownTitles turns a null list into no titles.
        QTRY_COMPARE(shownTitles(w.visible<QListView>(QStringLiteral("toppingListList"))),
                     (QStringList{"Thêm topping", "Độ ngọt (ly)"}));
    }

    void toppingPageAddsAndRemovesLines()
    {
        SignedInBackOffice office;
        office.signIn();
        ToppingsDiscountsRouterWindow w(*office.container, QSize(1024, 768), QStringLiteral("/products/toppings/T2"));
        // T2 starts with two option lines, so the remove button with suffix _1 belongs to the last
        // of them and its appearance means that the form is filled.
        QTRY_VERIFY(w.visible(QStringLiteral("toppingEditOptionRemove_1")));
        QVERIFY(w.visible<QAbstractButton>(QStringLiteral("toppingEditOptionRemove_0"))->isEnabled());
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("toppingEditOptionRemove_1")), Qt::LeftButton);
        settleToppingsDiscounts();
        QTRY_VERIFY(!w.visible(QStringLiteral("toppingEditOptionRemove_1")));
        // A topping keeps at least one option: with two lines the first can be removed, but once
        // it is the last one left its button is disabled.
        QVERIFY(!w.visible<QAbstractButton>(QStringLiteral("toppingEditOptionRemove_0"))->isEnabled());
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("toppingEditAddOption")), Qt::LeftButton);
        settleToppingsDiscounts();
        QTRY_VERIFY(w.visible(QStringLiteral("toppingEditOptionPrice_1")));
        // The added line takes the free position 1 and starts at price 0, and with two lines again
        // the first becomes removable once more.
        QCOMPARE(w.visible<QLineEdit>(QStringLiteral("toppingEditOptionPrice_1"))->text(), QStringLiteral("0"));
        QVERIFY(w.visible<QAbstractButton>(QStringLiteral("toppingEditOptionRemove_0"))->isEnabled());
    }

    void deletingAToppingClosesThePage()
    {
        SignedInBackOffice office;
        office.signIn();
        ToppingsDiscountsRouterWindow w(*office.container, QSize(1366, 800), QStringLiteral("/products/toppings"));
        QTRY_VERIFY(w.visible<QListView>(QStringLiteral("toppingListList")));
        // Waiting for both rows matters because the click below needs the rectangle of row 0,
        // which is T1.
        QTRY_COMPARE(w.visibleRowCount(QStringLiteral("toppingListList")), 2);
        clickRow(w.visible<QListView>(QStringLiteral("toppingListList")), 0);
        QTRY_VERIFY(w.visible(QStringLiteral("toppingEditDelete")));
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("toppingEditDelete")), Qt::LeftButton);
        QTRY_VERIFY(w.visible(QStringLiteral("toppingDeleteDialogCancel")));
        QCOMPARE(w.visible<QLabel>(QStringLiteral("toppingDeleteDialogTitle"))->text(), QStringLiteral("Xoá topping?"));
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("toppingDeleteDialogCancel")), Qt::LeftButton);
        settleToppingsDiscounts();
        // The events were settled first, so that a DELETE wrongly sent by the cancel button has a
        // chance to be recorded before the count of 0 is checked.
        QCOMPARE(office.server->requests(QStringLiteral("DELETE"), QStringLiteral("/api/topping/T1")).size(), 0);
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("toppingEditDelete")), Qt::LeftButton);
        QTRY_VERIFY(w.visible(QStringLiteral("toppingDeleteDialogConfirm")));
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("toppingDeleteDialogConfirm")), Qt::LeftButton);
        // Nothing here clicks a back button: confirming the deletion must itself bring the router
        // back to the list, which then shows T2's title alone.
        QTRY_COMPARE(w.router->location(), QStringLiteral("/products/toppings"));
        QTRY_COMPARE(shownTitles(w.visible<QListView>(QStringLiteral("toppingListList"))), QStringList{"Độ ngọt"});
    }

    void appliedProductsComeFromThePicker()
    {
        SignedInBackOffice office;
        office.signIn();
        ToppingsDiscountsRouterWindow w(*office.container, QSize(1366, 800), QStringLiteral("/products/toppings/T1"));
        // The topping is opened directly by its location, and the button for the applied products
        // appears once the page has loaded them.
        QTRY_VERIFY(w.visible(QStringLiteral("toppingEditApplied")));
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("toppingEditApplied")), Qt::LeftButton);
        QTRY_VERIFY(w.visible<QListView>(QStringLiteral("toppingPickerList")));
        auto* list = w.visible<QListView>(QStringLiteral("toppingPickerList"));
        QTRY_COMPARE(list->model()->rowCount(), 10);
        // Ticks: 103 and 104 are linked already; add 101 by clicking its row.
        const int black = shownTitles(list).indexOf(QStringLiteral("Cà phê đen"));
        // The row is found by its title, so the test does not depend on where the picker sorts
        // this product.
        QCOMPARE(list->model()->index(black, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        clickRow(list, black);
        // The tick is read from the model through the check state role, the value that the list
        // draws from, and not from a widget.
        QTRY_COMPARE(list->model()->index(black, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // The placeholder letters stop at two words: Cà phê đen has three but gives CP.
        QCOMPARE(list->model()->index(black, 0).data(ToppingPickerModel::InitialsRole).toString(), QStringLiteral("CP"));
        // Esc leaves with the ticks, like the arrow.
        QTest::keyClick(w.window.findChild<QWidget*>(QStringLiteral("toppingProductPicker")), Qt::Key_Escape);
        // This searches all children of the window and not just visible ones, so the picker must
        // be deleted; hiding it would not do.
        QTRY_VERIFY(!w.window.findChild<QWidget*>(QStringLiteral("toppingProductPicker")));
        // Two links plus the new tick make 3. The page counts the chosen products, not the links
        // stored on the server, as the next check shows.
        QTRY_COMPARE(w.visibleText(QStringLiteral("toppingEditAppliedCount")),
                     QStringLiteral("3 Sản phẩm"));
        // Ticking and leaving the picker changes the page's choice alone: no request to link
        // product 101 has gone out at this point.
        QCOMPARE(office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/product/101/toppings")).size(), 0);
    }

    // The topping page without its applied products is no topping on no product: the page
    // says what failed, its kind and "Thử lại", which asks the back office again.
    void failedLinksAreSaidWithRetry_data() { brix::testing::addLoadFailureRows(); }
    void failedLinksAreSaidWithRetry()
    {
        QFETCH(int, failure);
        QFETCH(QString, message);
        // Row 4 alone runs with the short-timeout API clients; the other rows use the container's
        // ordinary ones.
        SignedInBackOffice office(failure == 4 ? std::vector<Override>{brix::testing::shortTimeoutApiClients()}
                                               : std::vector<Override>{});
        office.signIn();
        const QString path = QStringLiteral("/api/topping/T1/linked-products");
        const brix::testing::LoadFailureCase failing = brix::testing::loadFailureCase(failure);
        // The failure is set before the window exists, so the page's first request for the links
        // already meets it. The topping's own request is left alone, which shows that failing
        // links are enough to bring up the failure.
        office.server->fail(QStringLiteral("GET"), path, failing.failure, failing.times);
        ToppingsDiscountsRouterWindow w(*office.container, QSize(1366, 800), QStringLiteral("/products/toppings/T1"));
        // The limit is 15 seconds instead of Qt's usual 5, as some kinds of failure take longer to
        // reach the page than others.
        QTRY_VERIFY_WITH_TIMEOUT(w.visible(QStringLiteral("toppingEditFailure")), 15000);
        QCOMPARE(w.visibleText(QStringLiteral("toppingEditFailureTitle")),
                 QStringLiteral("Không tải được danh sách sản phẩm áp dụng"));
        QCOMPARE(w.visibleText(QStringLiteral("toppingEditFailureMessage")), message);
        // The button that opens the picker must be gone as well: with the links unknown, the
        // picker would start from a wrong set of ticks.
        QVERIFY(!w.visible(QStringLiteral("toppingEditApplied")));

        office.server->clearFailures();
        // The number of requests so far can depend on the kind of failure, so it serves as the
        // base, and the retry must add exactly one.
        const qsizetype asked = office.server->requests(QStringLiteral("GET"), path).size();
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("toppingEditFailureRetry")), Qt::LeftButton);
        QTRY_COMPARE(w.visibleText(QStringLiteral("toppingEditAppliedCount")), QStringLiteral("2 Sản phẩm"));
        QCOMPARE(office.server->requests(QStringLiteral("GET"), path).size(), asked + 1);
        QVERIFY(!w.visible(QStringLiteral("toppingEditFailure")));
    }

    // A search answer whose "data" holds no list is unreadable: the list says so with
    // "Thử lại", never "no toppings".
    void toppingListOfAnotherShapeIsAFailure_data()
    {
        QTest::addColumn<QByteArray>("reply");
        // The four replies are valid JSON and claim success, so neither the parser nor the success
        // flag can reject them; what is wrong in each is that no list stands where the records
        // belong.
        QTest::newRow("data an object") << QByteArray(R"({"success":true,"data":{"x":1}})");
        QTest::newRow("data a text") << QByteArray(R"({"success":true,"data":"none"})");
        QTest::newRow("inner data not a list") << QByteArray(R"({"success":true,"data":{"data":5,"count":0}})");
        QTest::newRow("no data") << QByteArray(R"({"success":true})");
    }
    void toppingListOfAnotherShapeIsAFailure()
    {
        QFETCH(QByteArray, reply);
        SignedInBackOffice office;
        office.signIn();
        const QString path = QStringLiteral("/api/topping/search");
        // The reply is repeated for as long as the failure is set, so a second request from the
        // page could not get a sound answer before clearFailures is called.
        office.server->fail(QStringLiteral("POST"), path, Failure::body(brix::testing::parseJson(reply.constData())),
                            brix::testing::FakeBackOffice::Always);
        ToppingsDiscountsRouterWindow w(*office.container, QSize(1366, 800), QStringLiteral("/products/toppings"));
        QTRY_VERIFY(w.visible(QStringLiteral("toppingListFailure")));
        QCOMPARE(w.visibleText(QStringLiteral("toppingListFailureMessage")),
                 QStringLiteral("Không đọc được dữ liệu máy chủ trả về."));
        // The failure takes the place of the list. An empty list left on screen would read as a
        // shop without toppings.
        QVERIFY(!w.visible(QStringLiteral("toppingListList")));

        office.server->clearFailures();
        auto* retry = w.visible<QPushButton>(QStringLiteral("toppingListFailureRetry"));
        QCOMPARE(retry->text(), QStringLiteral("Thử lại"));
        QTest::mouseClick(retry, Qt::LeftButton);
        // The sound answer brings both toppings in their usual order, and the next check makes
        // sure that the failure has gone from the page.
        QTRY_COMPARE(shownTitles(w.visible<QListView>(QStringLiteral("toppingListList"))),
                     (QStringList{"Thêm topping", "Độ ngọt"}));
        QVERIFY(!w.visible(QStringLiteral("toppingListFailure")));
    }

    // A list answer in which two records share an id is unreadable: the list says so with
    // "Thử lại" and shows neither, so that no row opens the other's page; "Thử lại" on a
    // sound answer shows them again and each opens its own.
    void recordsSharingAnIdAreSaidUnreadable_data()
    {
        // The column list holds a prefix for object names: toppingList gives toppingListList,
        // toppingListFailure and toppingListFailureRetry. The column opened is the page that the
        // taker's row must lead to once the answer is sound.
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("idKey");
        QTest::addColumn<QString>("nameKey");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("taker");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("opened");
        QTest::newRow("toppings") << "/products/toppings" << "/api/topping/search" << "topping_id" << "topping_name"
                                  << "Thêm topping" << "Độ ngọt" << "toppingList" << "/products/toppings/T2";
        QTest::newRow("discounts") << "/products/discounts" << "/api/discount/search" << "discount_id"
                                   << "discount_name" << "Giảm 10% giờ vàng" << "Giảm 5.000đ khách quen"
                                   << "discountList" << "/products/discounts/D2";
    }
    void recordsSharingAnIdAreSaidUnreadable()
    {
        QFETCH(QString, location);
        QFETCH(QString, search);
        QFETCH(QString, idKey);
        QFETCH(QString, nameKey);
        QFETCH(QString, owner);
        QFETCH(QString, taker);
        QFETCH(QString, list);
        QFETCH(QString, opened);
        SignedInBackOffice office;
        office.signIn();
        // The key names differ between the two kinds of record, so they are passed in, and one
        // helper makes the bad answer for both lists.
        office.server->fail(QStringLiteral("POST"), search,
                            brix::testing::sharingAnId(idKey.toUtf8().constData(), nameKey.toUtf8().constData(), owner,
                                                       taker),
                            brix::testing::FakeBackOffice::Always);
        ToppingsDiscountsRouterWindow w(*office.container, QSize(1366, 800), location);
        QTRY_VERIFY(w.visible(list + QStringLiteral("Failure")));
        QCOMPARE(w.visibleText(list + QStringLiteral("FailureMessage")),
                 QStringLiteral("Không đọc được dữ liệu máy chủ trả về."));
        QVERIFY(!w.visible(list + QStringLiteral("List")));
        auto* retry = w.visible<QPushButton>(list + QStringLiteral("FailureRetry"));
        QCOMPARE(retry->text(), QStringLiteral("Thử lại"));
        // The failure is shown in the list's own page; the router must not have moved to a record
        // or elsewhere.
        QCOMPARE(w.router->location(), location);

        office.server->clearFailures();
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_VERIFY(w.visible<QListView>(list + QStringLiteral("List")));
        auto* rows = w.visible<QListView>(list + QStringLiteral("List"));
        // Both names must be back before a row is clicked, as the row number is worked out from
        // the titles.
        QTRY_VERIFY(shownTitles(rows).contains(taker));
        QVERIFY(shownTitles(rows).contains(owner));
        // The row is looked up by title because the position differs: the taker is row 1 among the
        // toppings but row 0 among the discounts.
        clickRow(rows, int(shownTitles(rows).indexOf(taker)));
        QTRY_COMPARE(w.router->location(), opened);
    }

    // The applied-product picker ticks products by id: an answer in which two share one is
    // unreadable, said with "Thử lại", and nothing can be ticked for the other.
    void pickerProductsSharingAnIdAreSaidUnreadable()
    {
        SignedInBackOffice office;
        office.signIn();
        // Just the product search is spoiled. The topping page does not need it to show its
        // button, so the failure first appears inside the picker.
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/search"),
                            brix::testing::sharingAnId("product_id", "product_name", QStringLiteral("Bạc xỉu"),
                                                       QStringLiteral("Bánh flan")),
                            brix::testing::FakeBackOffice::Always);
        ToppingsDiscountsRouterWindow w(*office.container, QSize(1366, 800), QStringLiteral("/products/toppings/T1"));
        QTRY_VERIFY(w.visible(QStringLiteral("toppingEditApplied")));
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("toppingEditApplied")), Qt::LeftButton);
        QTRY_VERIFY(w.visible(QStringLiteral("toppingPickerFailure")));
        QCOMPARE(w.visibleText(QStringLiteral("toppingPickerFailureMessage")),
                 QStringLiteral("Không đọc được dữ liệu máy chủ trả về."));
        QVERIFY(!w.visible(QStringLiteral("toppingPickerList")));
        auto* retry = w.visible<QPushButton>(QStringLiteral("toppingPickerFailureRetry"));
        QCOMPARE(retry->text(), QStringLiteral("Thử lại"));

        office.server->clearFailures();
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_VERIFY(w.visible<QListView>(QStringLiteral("toppingPickerList")));
        auto* list = w.visible<QListView>(QStringLiteral("toppingPickerList"));
        QTRY_COMPARE(list->model()->rowCount(), 10);
        const int flan = int(shownTitles(list).indexOf(QStringLiteral("Bánh flan")));
        const int bacXiu = int(shownTitles(list).indexOf(QStringLiteral("Bạc xỉu")));
        // A title that is not found gives -1, which is no valid row to click, so both positions
        // are checked before use.
        QVERIFY(flan >= 0 && bacXiu >= 0);
        clickRow(list, flan);
        QTRY_COMPARE(list->model()->index(flan, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // This is the point of the retry: with ids of their own, ticking Bánh flan leaves Bạc xỉu
        // unticked. With a shared id, the two could not be told apart.
        QCOMPARE(list->model()->index(bacXiu, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QTest::keyClick(w.window.findChild<QWidget*>(QStringLiteral("toppingProductPicker")), Qt::Key_Escape);
        QTRY_VERIFY(!w.window.findChild<QWidget*>(QStringLiteral("toppingProductPicker")));
    }

    void pickerSelectAllFollowsTheSearch()
    {
        SignedInBackOffice office;
        office.signIn();
        // The picker is tested without a router here: a plain window serves as its parent, and the
        // test takes the place of the page that would receive the chosen ids.
        QWidget window;
        window.resize(800, 600);
        window.show();
        FakeClock clock;
        // Product 105 is ticked from the start. The image loader answers with an empty image, so
        // no picture is fetched, and the fake clock puts the search delay under the test's
        // control.
        auto* picker = new ToppingAppliedProductPickerScreen(&window, *office.container, {"105"}, clock,
                                                             [](QUrl) -> QCoro::Task<QImage> { co_return QImage(); });
        std::optional<QStringList> answer;
        // The picker hands over its result through this callback. The optional tells a picker that
        // has not closed from one that closed with no products.
        picker->onClosed = [&answer](QStringList ids) { answer = ids; };
        picker->show();
        QTRY_COMPARE(picker->findChild<QListView*>(QStringLiteral("toppingPickerList"))->model()->rowCount(), 10);
        auto* selectAll = picker->findChild<QPushButton*>(QStringLiteral("toppingPickerSelectAll"));
        QTRY_VERIFY(selectAll->isEnabled());
        typeInto(picker->findChild<QLineEdit*>(QStringLiteral("toppingPickerSearch")), QStringLiteral("không có"));
        // Typing does not search at once. Moving the fake clock on by 350 ms lets the delay run
        // out without the test really waiting for it.
        clock.advance(std::chrono::milliseconds(350));
        QTRY_COMPARE(picker->findChild<QLabel*>(QStringLiteral("toppingPickerStateText"))->text(),
                     QStringLiteral("Không có sản phẩm"));
        // With no product found there is nothing to select, so the button is disabled; the next
        // search, which finds two, must enable it again.
        QTRY_VERIFY(!selectAll->isEnabled());
        typeInto(picker->findChild<QLineEdit*>(QStringLiteral("toppingPickerSearch")), QStringLiteral("cà phê"));
        clock.advance(std::chrono::milliseconds(350));
        // Waiting for the 2 rows comes before the click, as the button acts on the products of the
        // current search.
        QTRY_COMPARE(picker->findChild<QListView*>(QStringLiteral("toppingPickerList"))->model()->rowCount(), 2);
        QTRY_VERIFY(selectAll->isEnabled());
        QTest::mouseClick(selectAll, Qt::LeftButton);
        QTest::mouseClick(picker->findChild<QAbstractButton*>(QStringLiteral("toppingPickerBack")), Qt::LeftButton);
        // There is no polling here: the callback must have run by the time the click on the arrow
        // returns.
        QVERIFY(answer);
        // Select all adds the two products found, 101 and 102, to the earlier tick. 105 stays, and
        // stays first, although the search no longer shows it; the seven other products are not
        // picked up.
        QCOMPARE(*answer, (QStringList{"105", "101", "102"}));
        // Runs the deletions deferred by closing the picker while the window, the clock and the
        // office are still alive.
        settleToppingsDiscounts();
    }

    void discountListShowsValuesAndOpensTheEditor()
    {
        SignedInBackOffice office;
        office.signIn();
        ToppingsDiscountsRouterWindow w(*office.container, QSize(1366, 800), QStringLiteral("/products/discounts"));
        QTRY_VERIFY(w.visible<QListView>(QStringLiteral("discountListList")));
        auto* list = w.visible<QListView>(QStringLiteral("discountListList"));
        QTRY_COMPARE(list->model()->rowCount(), 3);
        // The two rows cover both kinds of discount: an amount is grouped by thousands and gets đ
        // with the chip VNĐ, a percentage gets % in both places.
        QCOMPARE(list->model()->index(0, 0).data(CatalogueCardModel::TrailingRole).toString(), QStringLiteral("5.000đ"));
        QCOMPARE(list->model()->index(0, 0).data(CatalogueCardModel::ChipRole).toString(), QStringLiteral("VNĐ"));
        QCOMPARE(list->model()->index(1, 0).data(CatalogueCardModel::TrailingRole).toString(), QStringLiteral("10%"));
        QCOMPARE(list->model()->index(1, 0).data(CatalogueCardModel::ChipRole).toString(), QStringLiteral("%"));
        // Enter on a row opens it too.
        QVERIFY(brix::testing::tabInto(list));
        // Row 0 is the amount of 5.000đ, record D2, as the PUT path further down confirms.
        QVERIFY(brix::testing::arrowTo(list, 0));
        brix::testing::typeKey(Qt::Key_Return);
        QTRY_VERIFY(w.visible<QLineEdit>(QStringLiteral("discountEditValue")));
        QTRY_COMPARE(w.visibleText(QStringLiteral("discountEditValue")), QStringLiteral("5.000"));
        auto* type = w.visible<ToggleSwitch>(QStringLiteral("discountEditType"));
        // For this discount, unchecked stands for an amount; the click turns the switch to a
        // percentage, which is saved as PERCENT.
        QVERIFY(!type->isChecked());
        QTest::mouseClick(type, Qt::LeftButton);
        // Switching the type keeps the number but changes how it is written: 5.000 with its
        // thousands dot becomes plain 5000.
        QTRY_COMPARE(w.visibleText(QStringLiteral("discountEditValue")), QStringLiteral("5000"));
        typeInto(w.visible<QLineEdit>(QStringLiteral("discountEditValue")), QStringLiteral("15"));
        QTest::mouseClick(w.visible<QPushButton>(QStringLiteral("discountEditSave")), Qt::LeftButton);
        QTRY_COMPARE(office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/discount/D2")).size(), 1);
        QCOMPARE(QString::fromStdString(office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/discount/D2"))
                                            .first().jsonBody().dump()),
                 QStringLiteral(R"({"discount_name":"Giảm 5.000đ khách quen","discount_value":15.0,"discount_type":"PERCENT"})"));
        // The page loads the saved discount again before it shows its form.
        QTRY_COMPARE(office.server->requests(QStringLiteral("GET"), QStringLiteral("/api/discount/D2")).size(), 2);
        QTRY_VERIFY(w.visible(QStringLiteral("discountEditBack")));
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("discountEditBack")), Qt::LeftButton);
        QTRY_COMPARE(w.router->location(), QStringLiteral("/products/discounts"));
        // The changed discount is still in row 0, now with 15% in place of 5.000đ, which shows
        // that the list has loaded again after the editor closed.
        QTRY_COMPARE(shownTrailing(w.visible<QListView>(QStringLiteral("discountListList")), 0), QStringLiteral("15%"));
    }

    void discountCreationSheet()
    {
        SignedInBackOffice office;
        office.signIn();
        ToppingsDiscountsRouterWindow w(*office.container, QSize(1366, 800), QStringLiteral("/products/discounts"));
        QTRY_VERIFY(w.visible<QListView>(QStringLiteral("discountListList")));
        // The list must have finished its first load before the searches are counted below, or
        // that load could be taken for a reload caused by the sheet.
        QTRY_COMPARE(w.visibleRowCount(QStringLiteral("discountListList")), 3);
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("catalogueAddButton")), Qt::LeftButton);
        QTRY_VERIFY(w.visible(QStringLiteral("discountCreateName")));
        QCOMPARE(w.visible<QLineEdit>(QStringLiteral("discountCreateValue"))->text(), QStringLiteral("0"));
        // Cancel: nothing sent, no reload.
        const int searches = office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/discount/search")).size();
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("discountCreateBack")), Qt::LeftButton);
        QTRY_VERIFY(!w.visible(QStringLiteral("discountCreateName")));
        settleToppingsDiscounts();
        // Settling comes before the comparison, so a reload wrongly started by leaving the sheet
        // has a chance to be recorded.
        QCOMPARE(office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/discount/search")).size(), searches);
        // Add one.
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("catalogueAddButton")), Qt::LeftButton);
        QTRY_VERIFY(w.visible(QStringLiteral("discountCreateName")));
        typeInto(w.visible<QLineEdit>(QStringLiteral("discountCreateName")), QStringLiteral("Giảm sinh nhật"));
        typeInto(w.visible<QLineEdit>(QStringLiteral("discountCreateValue")), QStringLiteral("20.000"));
        // The sheet starts on a percentage, unlike the editor of D2 above: a single click on the
        // switch makes this an amount, so the typed 20.000 is shown as 20.000đ in the list.
        QTest::mouseClick(w.visible<ToggleSwitch>(QStringLiteral("discountCreateType")), Qt::LeftButton);
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("discountCreateSave")), Qt::LeftButton);
        QTRY_VERIFY(!w.visible(QStringLiteral("discountCreateName")));
        // Three discounts plus the new one give 4 rows, and the new one comes first in this list.
        QTRY_COMPARE(w.visibleRowCount(QStringLiteral("discountListList")), 4);
        QCOMPARE(w.visible<QListView>(QStringLiteral("discountListList"))->model()->index(0, 0).data().toString(),
                 QStringLiteral("Giảm sinh nhật"));
        QCOMPARE(w.visible<QListView>(QStringLiteral("discountListList"))->model()->index(0, 0)
                     .data(CatalogueCardModel::TrailingRole).toString(),
                 QStringLiteral("20.000đ"));
    }

    void enterSavesTheSheets_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("path");
        // The paths are those of the creation requests. The lists load through POST as well, but
        // under /search, so their requests do not count here.
        QTest::newRow("discount") << "/products/discounts" << "discountCreateName" << "/api/discount";
        QTest::newRow("topping") << "/products/toppings" << "toppingCreateName" << "/api/topping";
    }
    void enterSavesTheSheets()
    {
        QFETCH(QString, location);
        QFETCH(QString, field);
        QFETCH(QString, path);
        SignedInBackOffice office;
        office.signIn();
        ToppingsDiscountsRouterWindow w(*office.container, QSize(1366, 800), location);
        QTRY_VERIFY(w.visible(QStringLiteral("catalogueAddButton")));
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("catalogueAddButton")), Qt::LeftButton);
        QTRY_VERIFY(w.visible(field));
        // Filling in the name is enough: the other fields keep the values that the sheet starts
        // with, and those can be saved.
        typeInto(w.visible<QLineEdit>(field), QStringLiteral("Khuyến mãi Tết"));
        // The key goes to the field itself, so this checks that Return in the name field saves
        // just as the button does, and that the sheet closes afterwards.
        QTest::keyClick(w.visible<QLineEdit>(field), Qt::Key_Return);
        QTRY_COMPARE(office.server->requests(QStringLiteral("POST"), path).size(), 1);
        QTRY_VERIFY(!w.visible(field));
    }

    void toppingCreationSheet()
    {
        SignedInBackOffice office;
        office.signIn();
        ToppingsDiscountsRouterWindow w(*office.container, QSize(1024, 768), QStringLiteral("/products/toppings"));
        QTRY_VERIFY(w.visible<QListView>(QStringLiteral("toppingListList")));
        QTRY_COMPARE(w.visibleRowCount(QStringLiteral("toppingListList")), 2);
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("catalogueAddButton")), Qt::LeftButton);
        QTRY_VERIFY(w.visible(QStringLiteral("toppingCreateName")));
        // A new topping starts with one option line already named mặc định, so the line added
        // below becomes number 1.
        QCOMPARE(w.visible<QLineEdit>(QStringLiteral("toppingCreateOptionName_0"))->text(), QStringLiteral("mặc định"));
        typeInto(w.visible<QLineEdit>(QStringLiteral("toppingCreateName")), QStringLiteral("Size ly"));
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("toppingCreateAddOption")), Qt::LeftButton);
        QTRY_VERIFY(w.visible(QStringLiteral("toppingCreateOptionName_1")));
        typeInto(w.visible<QLineEdit>(QStringLiteral("toppingCreateOptionName_1")), QStringLiteral("Lớn"));
        typeInto(w.visible<QLineEdit>(QStringLiteral("toppingCreateOptionPrice_1")), QStringLiteral("6.000"));
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("toppingCreateSave")), Qt::LeftButton);
        QTRY_VERIFY(!w.visible(QStringLiteral("toppingCreateName")));
        // The new topping comes last in this list, whereas a new discount goes to the top of its
        // own.
        QTRY_COMPARE(shownTitles(w.visible<QListView>(QStringLiteral("toppingListList"))),
                     (QStringList{"Thêm topping", "Độ ngọt", "Size ly"}));
        const auto post = office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/topping")).first();
        // Both lines are sent in the order shown. The untouched first one keeps its name and the
        // price 0.0, and the typed 6.000 is read with its dot as a thousands mark, giving 6000.0.
        QCOMPARE(QString::fromStdString(post.jsonBody()["options"].dump()),
                 QStringLiteral(R"([{"topping_option_name":"mặc định","price":0.0},{"topping_option_name":"Lớn","price":6000.0}])"));
    }

    void linkedProductsPage_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("shown");
        // The expected text has two forms: product titles joined by a bar, or the word state
        // followed by the message shown instead of a list. A topping that does not exist gives the
        // empty message and no failure.
        QTest::newRow("linked") << "/products/toppings/T1/linked" << "Trà sữa trân châu|Trà đào cam sả";
        QTest::newRow("unknown topping") << "/products/toppings/T404/linked" << "state: Chưa có sản phẩm gắn topping này";
    }
    void linkedProductsPage()
    {
        QFETCH(QString, location);
        QFETCH(QString, shown);
        SignedInBackOffice office;
        office.signIn();
        ToppingsDiscountsRouterWindow w(*office.container, QSize(1366, 800), location);
        // Reduces the page to one string, so a single polling comparison covers loading, message
        // and list, and a failing run prints what the page really showed. A body not there yet
        // counts as loading.
        const auto current = [&]() -> QString {
            auto* body = w.visible<CatalogueListBody>(QStringLiteral("toppingLinkedBody"));
            if (!body || body->page() == CatalogueListBody::Page::loading)
                return QStringLiteral("loading");
            if (body->page() == CatalogueListBody::Page::state)
                return QStringLiteral("state: ") + body->stateText();
            return shownTitles(body->list()).join(QLatin1Char('|'));
        };
        QTRY_COMPARE(current(), shown);
        QCOMPARE(w.visible<QLabel>(QStringLiteral("toppingLinkedTitle"))->text(), QStringLiteral("Sản phẩm áp dụng"));
    }

    // An editor whose record fails to load says the kind with "Thử lại", which loads it again;
    // a bare {} refuses nothing, it could not be read.
    void aFailedEditorLoadSaysItsKindAndRetries_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("bare");
        QTest::addColumn<QString>("message");
        const QString refused = QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.");
        const QString unreadable = QStringLiteral("Không đọc được dữ liệu máy chủ trả về.");
        // Two pages times two failures: a refusal by status 500 and an answer without a record
        // must lead to different messages. The column page is the prefix of the object names, as
        // in toppingEditFailure and toppingEditSave.
        QTest::newRow("topping, 500") << "/products/toppings/T1" << "/api/topping/T1" << "toppingEdit" << false << refused;
        QTest::newRow("topping, {}") << "/products/toppings/T1" << "/api/topping/T1" << "toppingEdit" << true << unreadable;
        QTest::newRow("discount, 500") << "/products/discounts/D2" << "/api/discount/D2" << "discountEdit" << false << refused;
        QTest::newRow("discount, {}") << "/products/discounts/D2" << "/api/discount/D2" << "discountEdit" << true
                                      << unreadable;
    }
    void aFailedEditorLoadSaysItsKindAndRetries()
    {
        QFETCH(QString, location);
        QFETCH(QString, path);
        QFETCH(QString, page);
        QFETCH(bool, bare);
        QFETCH(QString, message);
        SignedInBackOffice office;
        office.signIn();
        // The empty object is answered as a reply body, not as an error status, so it reaches the
        // reading of the record and fails there.
        office.server->fail(QStringLiteral("GET"), path, bare ? Failure::body(Json::object()) : Failure::status(500),
                            testing::FakeBackOffice::Always);
        ToppingsDiscountsRouterWindow w(*office.container, QSize(1366, 800), location);
        QTRY_VERIFY(w.visible(page + QStringLiteral("Failure")));
        QCOMPARE(w.visible<QLabel>(page + QStringLiteral("FailureMessage"))->text(), message);
        // Without a loaded record there must be nothing to save, or a form with empty fields could
        // overwrite the stored one.
        QVERIFY(!w.visible(page + QStringLiteral("Save")));
        office.server->clearFailures();
        auto* retry = w.visible<QPushButton>(page + QStringLiteral("FailureRetry"));
        QCOMPARE(retry->text(), QStringLiteral("Thử lại"));
        QTest::mouseClick(retry, Qt::LeftButton);
        // The save button appears with the loaded form, so it serves as the sign that the retry
        // has worked.
        QTRY_VERIFY(w.visible(page + QStringLiteral("Save")));
        QVERIFY(!w.visible(page + QStringLiteral("Failure")));
    }

    // A save the back office does not take says what failed in the shop's words (the back
    // office's own reason when it gave one); the page keeps what was typed.
    void aFailedSaveSaysItsKind_data() { brix::testing::addActionFailureRows(); }
    void aFailedSaveSaysItsKind()
    {
        QFETCH(int, failure);
        QFETCH(QString, message);
        // Both editors go through the same steps within one row of the table. They differ in
        // location, request path and the prefix of their object names, so these three are all that
        // is listed.
        const struct {
            const char* location;
            const char* path;
            const char* page;
        } pages[] = {{"/products/toppings/T1", "/api/topping/T1", "toppingEdit"},
                     {"/products/discounts/D2", "/api/discount/D2", "discountEdit"}};
        for (const auto& edited : pages) {
            const QString page = QString::fromLatin1(edited.page);
            // A fresh office for each editor keeps recorded requests and scripted failures of the
            // first pass out of the second. The short timeout applies to every row here, so a
            // missing answer ends soon.
            SignedInBackOffice office({brix::testing::shortTimeoutApiClients()});
            office.signIn();
            ToppingsDiscountsRouterWindow w(*office.container, QSize(1366, 800), QString::fromLatin1(edited.location));
            QTRY_VERIFY(w.visible(page + QStringLiteral("Save")));
            typeInto(w.visible<QLineEdit>(page + QStringLiteral("Name")), QStringLiteral("Tên mới"));
            const brix::testing::LoadFailureCase failing = brix::testing::loadFailureCase(failure);
            // The failure is set after the form has appeared and for PUT alone, so loading works
            // and the save is what fails.
            office.server->fail(QStringLiteral("PUT"), QString::fromLatin1(edited.path), failing.failure, failing.times);
            QTest::mouseClick(w.visible<QPushButton>(page + QStringLiteral("Save")), Qt::LeftButton);
            // Takes the last message bar found in the window, or nothing while there is none, so
            // it can be polled until a message comes up.
            const auto shown = [&w] {
                const auto bars = w.window.findChildren<SnackBar*>();
                return bars.isEmpty() ? QString() : bars.last()->text();
            };
            QTRY_VERIFY_WITH_TIMEOUT(!shown().isEmpty(), 15000);
            QCOMPARE(shown(), QStringLiteral("Không lưu được: ") + message);
            // At least one PUT is asked for and not exactly one, as the test leaves open how many
            // attempts a failing save makes.
            QVERIFY(!office.server->requests(QStringLiteral("PUT"), QString::fromLatin1(edited.path)).isEmpty());
            QCOMPARE(w.visibleText(page + QStringLiteral("Name")), QStringLiteral("Tên mới"));
            // The button must become enabled again, so that the same input can be sent once more
            // after the failure.
            QTRY_VERIFY(w.visible<QPushButton>(page + QStringLiteral("Save"))->isEnabled());
        }
    }

    // The window goes while a page's request is held back; the late answer finds nothing of it.
    void closedWhileLoading_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        // The topping page has two rows because it sends two requests, for the record and for its
        // links, and either can be the one still open when the window goes.
        QTest::newRow("topping list") << "/products/toppings" << "POST" << "/api/topping/search";
        QTest::newRow("discount list") << "/products/discounts" << "POST" << "/api/discount/search";
        QTest::newRow("topping") << "/products/toppings/T1" << "GET" << "/api/topping/T1";
        QTest::newRow("topping's links") << "/products/toppings/T1" << "GET" << "/api/topping/T1/linked-products";
        QTest::newRow("discount") << "/products/discounts/D2" << "GET" << "/api/discount/D2";
        QTest::newRow("linked products") << "/products/toppings/T1/linked" << "GET" << "/api/topping/T1/linked-products";
    }
    void closedWhileLoading()
    {
        QFETCH(QString, location);
        QFETCH(QString, method);
        QFETCH(QString, path);
        SignedInBackOffice office;
        office.signIn();
        // The answer is held back for 800 ms, which leaves time to destroy the window between
        // request and answer.
        office.server->fail(method, path, Failure::delay(800));
        // The window lives on the heap so that the test can destroy it at a chosen moment while
        // the office and its container go on.
        auto w = std::make_unique<ToppingsDiscountsRouterWindow>(*office.container, QSize(1366, 800), location);
        // The window may go only after the request has arrived; destroyed sooner, there might be
        // no late answer to test.
        QTRY_COMPARE(office.server->requests(method, path).size(), 1);
        w.reset();
        // 1000 ms outlasts the 800 ms delay, and the event loop runs meanwhile, so the late answer
        // is delivered with the page already gone. A callback still holding on to the page would
        // show itself here.
        QTest::qWait(1000);
        settleToppingsDiscounts();
        // The count is still 1: the late answer has not made anything left behind ask again.
        QCOMPARE(office.server->requests(method, path).size(), 1);
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so its generated
// moc code has to be included here, after the declaration.
BRIX_TEST_CLASS(ToppingsDiscountsScreensTest)
#include "toppings_discounts_screens_test.moc"
