/*
 * Drives the product list screen as a user would, against a fake back office, and checks what it
 * shows, what it asks the server and what it opens. A fixture signs in, builds the screen with a
 * clock that moves when a test advances it, and hands it a navigation that records calls and gives
 * prepared answers. Server failures are set before the action that sends the request, then the
 * tests wait on real events until the body or the recorded requests match. Row texts, prices and
 * the sheet for adding products are also checked without the fixture.
 */
#include "features/products/presentation/screens/product_list_screen.h"
#include "features/products/presentation/widgets/product_add_options_sheet.h"
#include "features/products/presentation/widgets/product_list_rows.h"
#include "platform/time/fake_clock.h"
#include "ids_sharing.h"
#include "load_failure_cases.h"
#include "signed_in_back_office.h"
#include "task_wait.h"
#include "test_registry.h"
#include "typing.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>
#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::SignedInBackOffice;

namespace {

// Records what the list opened and answers as told.
class RecordingProductNavigation final : public ProductListNavigation {
public:
    // Each override adds its entry before it answers, so comparing the whole list checks both
    // which steps ran and their order.
    QStringList calls;
    // Left empty, this answers as a sheet closed without a choice; likewise an empty picture below
    // is a cancelled picker.
    std::optional<ProductAddOption> option;
    bool created = false;
    bool edited = false;
    std::optional<PickedMenuImage> picture;
    bool imported = false;

    // None of these overrides waits for anything, so the screen gets its answer without a real
    // sheet, picker or editor being shown.
    QCoro::Task<std::optional<ProductAddOption>> chooseAddOption() override
    {
        calls << QStringLiteral("sheet");
        co_return option;
    }
    QCoro::Task<bool> openProductCreation() override
    {
        calls << QStringLiteral("create");
        co_return created;
    }
    QCoro::Task<bool> openProductEditor(ProductDto product) override
    {
        calls << QStringLiteral("edit ") + product.id.value_or(QString());
        co_return edited;
    }
    // Recorded although it does nothing, so that a test can see it come between the sheet and the
    // picker.
    QCoro::Task<> waitForModalDismissed() override
    {
        calls << QStringLiteral("wait");
        co_return;
    }
    QCoro::Task<std::optional<PickedMenuImage>> pickMenuImage(MenuPhotoSource source) override
    {
        calls << (source == MenuPhotoSource::camera ? QStringLiteral("pick camera") : QStringLiteral("pick gallery"));
        co_return picture;
    }
    QCoro::Task<bool> openMenuImport(QList<PickedMenuImage> pictures) override
    {
        calls << QStringLiteral("import %1").arg(pictures.size());
        co_return imported;
    }
};

// The screen is declared last and is therefore destroyed first, while the container and the clock
// it was built on still exist. Keep that order when adding members.
struct ProductListFixture {
    SignedInBackOffice office;
    FakeClock clock;
    std::shared_ptr<RecordingProductNavigation> navigation = std::make_shared<RecordingProductNavigation>();
    std::unique_ptr<ProductListScreen> screen;

    // The overrides go to the back office at construction, before signing in; passing false for
    // signIn leaves the fixture without a store.
    explicit ProductListFixture(bool signIn = true, std::vector<Override> extra = {}) : office(std::move(extra))
    {
        if (signIn)
            office.signIn();
    }

    // Kept apart from the constructor so that a test can set a server failure first and have the
    // very first search meet it.
    void open(const QSize& size = QSize(1024, 768))
    {
        screen = std::make_unique<ProductListScreen>(*office.container, nullptr, true, navigation, clock);
        screen->resize(size);
        screen->show();
    }

    // Valid from open() until the screen is reset, since the controller is reached through the
    // screen.
    ProductListController& controller() { return screen->controller(); }

    // Reads the server's own record, so it can still be asked after the screen is gone.
    QList<brix::testing::RecordedRequest> searches() const
    {
        return office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/product/search"));
    }

    // Reads the model and not the painted rows, so products scrolled out of sight are included.
    QStringList shownNames() const
    {
        QStringList names;
        auto* list = screen->findChild<QListView*>(QStringLiteral("productList"));
        for (int row = 0; row < list->model()->rowCount(); ++row)
            names << list->model()->index(row, 0).data().toString();
        return names;
    }

    // Puts the page and its message into one text, so that a single comparison catches a wrong
    // page as well as a wrong message. Page 2 holds the rows and falls to the default, which adds
    // their number, as in "rows 10".
    QString bodyShown() const
    {
        auto* body = screen->findChild<QStackedWidget*>(QStringLiteral("productListBody"));
        switch (body->currentIndex()) {
        case 0:
            return QStringLiteral("loading");
        case 1:
            return QStringLiteral("state: ") + screen->findChild<QLabel*>(QStringLiteral("productListStateText"))->text();
        case 3:
            return QStringLiteral("failure: ") + screen->findChild<QLabel*>(QStringLiteral("productListFailureMessage"))->text();
        default:
            return QStringLiteral("rows %1").arg(shownNames().size());
        }
    }

    // Handling one event may post another, so a single pass could stop halfway through an update;
    // four passes let short chains finish.
    void settle()
    {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }

    // Lets the first load reach the back office and come back.
    void waitForIdle()
    {
        QTRY_VERIFY(!controller().isLoading());
        settle();
    }

    void type(const QString& text)
    {
        // As a person does: a click into the search field through the window, then the keys.
        auto* field = screen->findChild<QLineEdit*>(QStringLiteral("catalogueSearchField"));
        QVERIFY(brix::testing::clickAndType(field, text));
    }
};

}  // namespace

class ProductListScreenTest : public QObject {
    Q_OBJECT
private slots:
    // The first comparison runs before any event is processed, so the loading page must already be
    // there when open() returns. The request body is compared as a whole text: an extra key, such
    // as searchText on an unfiltered load, would fail it just as a wrong page size would.
    void showsTheStoreCatalogue()
    {
        ProductListFixture f;
        f.open();
        QCOMPARE(f.bodyShown(), QStringLiteral("loading"));
        f.waitForIdle();
        QCOMPARE(f.bodyShown(), QStringLiteral("rows 10"));
        QCOMPARE(f.searches().size(), 1);
        QCOMPARE(QString::fromStdString(f.searches().first().jsonBody().dump()),
                 QStringLiteral(R"({"params":{"paging":{"pageNumber":1,"pageSize":500},"sort":{"product_name":"asc"}},"accountId":1001,"locationId":1})"));
        QCOMPARE(f.searches().first().queryItems.value("locationId"), QStringLiteral("1"));
    }

    // The search goes out 350 ms after the last change. Six texts 200 ms apart take 1200 ms on the
    // fake clock and still send nothing, which shows that typing again restarts the wait.
    void quickTypingSendsOneTrimmedSearch()
    {
        ProductListFixture f;
        f.open();
        f.waitForIdle();
        for (const QString& text : {"c", "cà", "cà ", "cà p", "cà ph", " cà phê  "}) {
            f.type(text);
            f.clock.advance(std::chrono::milliseconds(200));
            f.settle();
        }
        QCOMPARE(f.searches().size(), 1);  // only the first load so far
        // The loop already advanced 200 ms after the last text, so this reaches 349 ms, one short
        // of the limit, and the next single millisecond sends the search.
        f.clock.advance(std::chrono::milliseconds(149));
        f.settle();
        QCOMPARE(f.searches().size(), 1);
        f.clock.advance(std::chrono::milliseconds(1));
        QTRY_COMPARE(f.searches().size(), 2);
        // The blanks typed around the words are gone, while the one between them stays.
        QCOMPARE(f.searches().last().jsonBody()["params"]["searchText"], Json("cà phê"));
        f.waitForIdle();
        QCOMPARE(f.shownNames(), (QStringList{"Cà phê đen", "Cà phê sữa"}));

        // Clearing the field searches without "searchText".
        f.type(QStringLiteral("   "));
        // A field with nothing but blanks counts as cleared, yet it waits the same 350 ms as any
        // other text.
        f.clock.advance(std::chrono::milliseconds(350));
        QTRY_COMPARE(f.searches().size(), 3);
        QVERIFY(!f.searches().last().jsonBody()["params"].contains("searchText"));
        f.waitForIdle();
        QCOMPARE(f.shownNames().size(), 10);
    }

    void rowsShowNameCodeUnitAndPrice()
    {
        ProductListFixture f;
        f.open();
        f.waitForIdle();
        auto* list = f.screen->findChild<QListView*>(QStringLiteral("productList"));
        // The row is found by its name, so the check does not depend on where the sort order puts
        // it.
        const QModelIndex black = list->model()->index(f.shownNames().indexOf(QStringLiteral("Cà phê đen")), 0);
        QCOMPARE(black.data(ProductListModel::PriceRole).toString(), QStringLiteral("20.000 đ"));
        const QModelIndex white = list->model()->index(f.shownNames().indexOf(QStringLiteral("Cà phê sữa")), 0);
        QCOMPARE(white.data(ProductListModel::PriceRole).toString(), QStringLiteral("25.000 đ"));
        QVERIFY(!white.data(ProductListModel::CodeRole).toString().isEmpty());
    }

    // Dots group the thousands and a comma marks the decimals: 12.5 becomes "12,5 đ", while 25000
    // is shown with no decimals at all.
    void prices_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zero") << 0.0 << "0 đ";
        QTest::newRow("thousands") << 25000.0 << "25.000 đ";
        QTest::newRow("decimal") << 12.5 << "12,5 đ";
        QTest::newRow("millions") << 1234567.0 << "1.234.567 đ";
    }
    void prices()
    {
        QFETCH(double, price);
        QFETCH(QString, shown);
        QCOMPARE(ProductListModel::shownPrice(price), shown);
    }

    // A blank name turns into "-" so that the row still has a text, but a code or unit that is
    // blank or missing stays empty. Blanks around a value are cut, as " CF01 " gives "CF01".
    void rowTexts_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("unit");
        QTest::newRow("blank name") << R"({"product_name": "  ", "product_code": " CF01 ", "unit_name": "Ly"})" << "-" << "CF01" << "Ly";
        QTest::newRow("no code, no unit") << R"({"product_name": " Bánh flan "})" << "Bánh flan" << "" << "";
        QTest::newRow("blank chips") << R"({"product_name": "Trà", "product_code": " ", "unit_name": ""})" << "Trà" << "" << "";
    }
    void rowTexts()
    {
        QFETCH(QString, json);
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(QString, unit);
        // The model works on its own here, with neither screen nor server, so a failing row points
        // at the texts themselves.
        ProductListModel model;
        model.setProducts({ProductDto::fromJson(*tryParseJson(json.toUtf8()))});
        const QModelIndex row = model.index(0, 0);
        QCOMPARE(row.data().toString(), name);
        QCOMPARE(row.data(ProductListModel::CodeRole).toString(), code);
        QCOMPARE(row.data(ProductListModel::UnitRole).toString(), unit);
    }

    // What the body shows for each outcome of the first load and of a reload.
    void bodyStates_data()
    {
        QTest::addColumn<QString>("first");   // "ok", "fail", "none" (no hits), "slow"
        QTest::addColumn<QString>("reload");  // "", "fail"
        QTest::addColumn<QString>("shown");
        QTest::newRow("loading without rows") << "slow" << "" << "loading";
        QTest::newRow("error without rows") << "fail" << ""
            << "failure: Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.";
        QTest::newRow("no hits") << "none" << "" << "state: Không có sản phẩm";
        QTest::newRow("rows") << "ok" << "" << "rows 10";
        // Rows already shown are worth more than an error page, so the failure takes over the body
        // only when there are none.
        QTest::newRow("rows kept after a failed reload") << "ok" << "fail" << "rows 10";
    }
    void bodyStates()
    {
        QFETCH(QString, first);
        QFETCH(QString, reload);
        QFETCH(QString, shown);
        ProductListFixture f;
        // Set before open(), because opening the screen is what sends the first search.
        if (first == QLatin1String("fail"))
            f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/search"),
                                  Failure::status(500, QStringLiteral("Không kết nối được")));
        else if (first == QLatin1String("none"))
            f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/search"),
                                  Failure::body(Json{{"success", true}, {"data", Json::array()}}));
        else if (first == QLatin1String("slow"))
            f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/search"), Failure::delay(3000));
        f.open();
        if (first == QLatin1String("slow")) {
            // Once the server has recorded the search, its answer is still held back for 3000 ms,
            // so the loading page can be checked without a race. The test then leaves without
            // waiting for that answer.
            QTRY_COMPARE(f.searches().size(), 1);
            QCOMPARE(f.bodyShown(), shown);
            return;
        }
        f.waitForIdle();
        if (reload == QLatin1String("fail")) {
            // Set after the first load has succeeded, so that it hits the reload alone.
            f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/search"), Failure::drop(), 2);
            brix::testing::wait(f.controller().refresh());
            f.settle();
            // Proves that the reload really failed; without this, "rows 10" could just as well
            // come from a reload that worked.
            QVERIFY(f.controller().error());
        }
        QCOMPARE(f.bodyShown(), shown);
    }

    // A failed load is said as a failure of its kind, never as a store without products,
    // and "Thử lại" (clicked, as a person does) loads the list again.
    void aFailedLoadShowsTheFailureWithRetry_data() { brix::testing::addLoadFailureRows(); }
    void aFailedLoadShowsTheFailureWithRetry()
    {
        QFETCH(int, failure);
        QFETCH(QString, message);
        // Uses API clients with short timeouts, so that a case in which the server does not answer
        // ends soon enough for the test to wait for it.
        ProductListFixture f(true, {brix::testing::shortTimeoutApiClients()});
        const brix::testing::LoadFailureCase failing = brix::testing::loadFailureCase(failure);
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/search"), failing.failure, failing.times);
        f.open();
        QTRY_COMPARE(f.bodyShown(), QStringLiteral("failure: ") + message);
        QCOMPARE(f.screen->findChild<QLabel*>(QStringLiteral("productListFailureTitle"))->text(),
                 QStringLiteral("Không tải được danh sách sản phẩm"));
        f.office.server->clearFailures();
        // Counted after the failure is shown, since the failed load may have taken more than one
        // request. The retry must then add exactly one.
        const qsizetype asked = f.searches().size();
        auto* retry = f.screen->findChild<QAbstractButton*>(QStringLiteral("productListFailureRetry"));
        QVERIFY(retry && retry->isVisible());
        QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
        QTRY_COMPARE(f.bodyShown(), QStringLiteral("rows 10"));
        QCOMPARE(f.searches().size(), asked + 1);
    }

    // Two products sharing an id are an answer that cannot be read: the list says so with
    // "Thử lại" and shows neither, so that "Bánh flan" never opens the editor of "Bạc xỉu";
    // "Thử lại" on a sound answer shows them, and each opens its own.
    void productsSharingAnIdAreSaidUnreadable()
    {
        ProductListFixture f;
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/search"),
                              brix::testing::sharingAnId("product_id", "product_name", QStringLiteral("Bạc xỉu"),
                                                         QStringLiteral("Bánh flan")),
                              brix::testing::FakeBackOffice::Always);
        // The failure is set to last until it is cleared, so the screen cannot recover before the
        // retry is clicked.
        f.open();
        QTRY_COMPARE(f.bodyShown(), QStringLiteral("failure: Không đọc được dữ liệu máy chủ trả về."));
        auto* retry = f.screen->findChild<QAbstractButton*>(QStringLiteral("productListFailureRetry"));
        QVERIFY(retry && retry->isVisible());
        QCOMPARE(retry->text(), QStringLiteral("Thử lại"));
        // Nothing may have been opened while the answer was unreadable.
        QVERIFY(f.navigation->calls.isEmpty());

        f.office.server->clearFailures();
        QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
        QTRY_COMPARE(f.bodyShown(), QStringLiteral("rows 10"));
        auto* list = f.screen->findChild<QListView*>(QStringLiteral("productList"));
        const int flan = int(f.shownNames().indexOf(QStringLiteral("Bánh flan")));
        // indexOf gives -1 for a missing name, which would make the click below aim at no row.
        QVERIFY(flan >= 0);
        const QModelIndex index = list->model()->index(flan, 0);
        // A row outside the visible part has its rectangle outside the viewport too, and a click
        // at its centre would miss it.
        list->scrollTo(index);
        // The viewport receives a list view's mouse events, and visualRect is given in the
        // viewport's coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        QTRY_COMPARE(f.navigation->calls, QStringList{QStringLiteral("edit 108")});
    }

    // Without a store there is nothing to ask for, so no request is sent. The body then reads like
    // a search without hits, and no error is set.
    void withoutAStoreTheListIsEmpty()
    {
        ProductListFixture f(false);
        f.open();
        QTRY_COMPARE(f.bodyShown(), QStringLiteral("state: Không có sản phẩm"));
        QCOMPARE(f.searches().size(), 0);
        QVERIFY(!f.controller().error());
    }

    // The mend: a slow answer for an older text never replaces the newer one's rows.
    void onlyTheNewestLoadApplies()
    {
        ProductListFixture f;
        f.open();
        f.waitForIdle();
        // Set before typing, so that the search for "trà" is the one to be delayed.
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/search"), Failure::delay(800));
        f.type(QStringLiteral("trà"));
        // The clock has to pass 350 ms for this text before the next is typed; otherwise the
        // second text would restart the wait and "trà" would never be asked for.
        f.clock.advance(std::chrono::milliseconds(350));
        QTRY_COMPARE(f.searches().size(), 2);  // the slow one is on its way
        f.type(QStringLiteral("cà phê"));
        f.clock.advance(std::chrono::milliseconds(350));
        QTRY_COMPARE(f.searches().size(), 3);
        QTRY_COMPARE(f.shownNames(), (QStringList{"Cà phê đen", "Cà phê sữa"}));
        // The newer answer ends the loading state even though the older request is still open.
        QVERIFY(f.controller().isLoading() == false);
        // The answer for "trà" arrives late and is dropped.
        QTest::qWait(1000);
        // The server's delay runs in real time, not on the fake clock, so 1000 ms of real waiting
        // outlasts its 800 ms.
        f.settle();
        QCOMPARE(f.shownNames(), (QStringList{"Cà phê đen", "Cà phê sữa"}));
        QVERIFY(!f.controller().isLoading());

        // A stale failure does not show either.
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/search"),
                              Failure::status(500).withDelay(600));
        // Both loads are started before either is waited for, so the refresh is overtaken while
        // its failure is held back for 600 ms. Calling load directly skips the typing delay, and
        // the clock need not be advanced.
        auto failing = f.controller().refresh();
        auto newest = f.controller().load(QStringLiteral("bánh"));
        brix::testing::wait(std::move(newest));
        // The older load is waited for last, so its failure has come in before the checks below.
        brix::testing::wait(std::move(failing));
        f.settle();
        QVERIFY(!f.controller().error());
        QCOMPARE(f.shownNames(), (QStringList{"Bánh flan", "Bánh mì thịt", "Bánh su kem (hộp 6 cái)"}));
    }

    // The screen goes while its search is held back; the late answer or failure finds nothing of it.
    void closedWhileLoading_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("answer") << false;
        QTest::newRow("failure") << true;
    }
    void closedWhileLoading()
    {
        QFETCH(bool, fails);
        ProductListFixture f;
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/search"),
                              fails ? Failure::status(500).withDelay(800) : Failure::delay(800));
        f.open();
        // Closing before the request has reached the server would test a search that was never
        // sent, not one left unanswered.
        QTRY_COMPARE(f.searches().size(), 1);
        f.screen.reset();
        // Outlasts the 800 ms delay, so the late reply arrives while the test still runs. From
        // here on the fixture's helpers that read the screen must not be called.
        QTest::qWait(1000);
        f.settle();
        QCOMPARE(f.searches().size(), 1);
    }

    // The answer is what the opened screen returns, true meaning that the catalogue changed. A
    // picker that is cancelled ends the flow before the import, so its true answer is never asked
    // for and nothing reloads.
    void reloadsOnlyWhenTheOpenedScreenChangedTheCatalogue_data()
    {
        QTest::addColumn<QString>("action");  // "row", "create", "gallery", "camera", "dismiss"
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("picked");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("editor saved") << "row" << true << true << QStringList{"edit 101"} << true;
        QTest::newRow("editor closed") << "row" << false << true << QStringList{"edit 101"} << false;
        QTest::newRow("created") << "create" << true << true << QStringList{"sheet", "create"} << true;
        QTest::newRow("creation closed") << "create" << false << true << QStringList{"sheet", "create"} << false;
        QTest::newRow("sheet dismissed") << "dismiss" << true << true << QStringList{"sheet"} << false;
        QTest::newRow("photo imported") << "gallery" << true << true
            << QStringList{"sheet", "wait", "pick gallery", "import 1"} << true;
        QTest::newRow("import closed") << "gallery" << false << true
            << QStringList{"sheet", "wait", "pick gallery", "import 1"} << false;
        QTest::newRow("picker cancelled") << "gallery" << true << false
            << QStringList{"sheet", "wait", "pick gallery"} << false;
        QTest::newRow("camera") << "camera" << true << true
            << QStringList{"sheet", "wait", "pick camera", "import 1"} << true;
    }
    void reloadsOnlyWhenTheOpenedScreenChangedTheCatalogue()
    {
        QFETCH(QString, action);
        QFETCH(bool, answer);
        QFETCH(bool, picked);
        QFETCH(QStringList, calls);
        QFETCH(bool, reloads);
        ProductListFixture f;
        f.open();
        f.waitForIdle();
        // Searching first gives the reload something to lose: it must repeat the trimmed text and
        // not fall back to the full catalogue. It also makes two searches the starting count.
        f.type(QStringLiteral(" cà phê "));
        f.clock.advance(std::chrono::milliseconds(350));
        QTRY_COMPARE(f.searches().size(), 2);
        f.waitForIdle();
        auto& nav = *f.navigation;
        // One value serves all three, since a row of the table reaches at most one of these
        // screens.
        nav.created = nav.edited = nav.imported = answer;
        if (picked)
            nav.picture = PickedMenuImage{QStringLiteral("/tmp/menu.jpg"), QStringLiteral("menu.jpg"), std::nullopt, "jpg"};
        if (action == QLatin1String("row")) {
            auto* list = f.screen->findChild<QListView*>(QStringLiteral("productList"));
            // Opens the row by keyboard: focus enters the list, the arrows go to the first row and
            // Return activates it. With this search the first row is product 101.
            QVERIFY(brix::testing::tabInto(list));
            QVERIFY(brix::testing::arrowTo(list, 0));
            brix::testing::typeKey(Qt::Key_Return);
        } else {
            // "dismiss" matches none of these, so the option stays empty and the sheet answers
            // with no choice.
            if (action == QLatin1String("create"))
                nav.option = ProductAddOption::create;
            else if (action == QLatin1String("gallery"))
                nav.option = ProductAddOption::gallery;
            else if (action == QLatin1String("camera"))
                nav.option = ProductAddOption::camera;
            QTest::mouseClick(f.screen->findChild<QAbstractButton*>(QStringLiteral("catalogueAddButton")), Qt::LeftButton);
        }
        // For a photo, "wait" must stand before the pick, so the picker does not open while the
        // sheet is still closing.
        QTRY_COMPARE(nav.calls, calls);
        if (reloads)
            QTRY_COMPARE(f.searches().size(), 3);
        f.settle();
        // A reload that should not happen can only be noticed by giving it time to reach the
        // server before counting.
        QTest::qWait(50);
        f.settle();
        // Two searches come from opening and typing; a reload adds one and no more.
        QCOMPARE(f.searches().size(), reloads ? 3 : 2);
        if (reloads)
            QCOMPARE(f.searches().last().jsonBody()["params"]["searchText"], Json("cà phê"));
    }

    // Leaving by Escape or by a click outside must still finish the task, with an empty choice, or
    // the caller would wait for ever.
    void theAddOptionsSheetAnswers_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("answer");  // -1 nothing
        QTest::newRow("add new") << "productAddOptionCreate" << int(ProductAddOption::create);
        QTest::newRow("photo") << "productAddOptionGallery" << int(ProductAddOption::gallery);
        QTest::newRow("enter on photo") << "enter" << int(ProductAddOption::gallery);
        QTest::newRow("escape") << "escape" << -1;
        QTest::newRow("outside") << "outside" << -1;
    }
    void theAddOptionsSheetAnswers()
    {
        QFETCH(QString, press);
        QFETCH(int, answer);
        QWidget window;
        window.resize(1024, 768);
        window.show();
        // The outer optional tells whether the sheet has answered at all, the inner one whether an
        // option was chosen. After Escape the outer is set and the inner empty, which compares as
        // -1.
        std::optional<std::optional<ProductAddOption>> result;
        // The window and the result are passed as parameters, not captured: the coroutine keeps
        // its parameters, but a capture would live in the lambda object, which is gone after this
        // statement while the task is still suspended.
        auto task = [](QWidget* host, std::optional<std::optional<ProductAddOption>>& out) -> QCoro::Task<> {
            auto showing = showProductAddOptionsSheet(host, AppLocalizationsEn());
            out = co_await showing;
        }(&window, result);
        QCoreApplication::processEvents();
        // The widget found here takes in more than the visible options, as a click at its point
        // (10, 10) counts as outside.
        auto* sheet = window.findChild<QWidget*>(QStringLiteral("productAddOptionsSheet"));
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(sheet->findChild<QLabel*>(QStringLiteral("productAddOptionsTitle"))->text(), QStringLiteral("Add product"));
        QCOMPARE(sheet->findChild<QAbstractButton*>(QStringLiteral("productAddOptionGallery"))->text(), QStringLiteral("Photo"));
        if (press == QLatin1String("escape"))
            QTest::keyClick(sheet, Qt::Key_Escape);
        else if (press == QLatin1String("outside"))
            QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(10, 10));
        else if (press == QLatin1String("enter")) {
            auto* photo = sheet->findChild<QAbstractButton*>(QStringLiteral("productAddOptionGallery"));
            // Focus is moved to the photo button first, so that Return must choose the focused
            // option, not the first.
            QVERIFY(brix::testing::tabInto(photo));
            brix::testing::typeKey(Qt::Key_Return);
        }
        else
            QTest::mouseClick(sheet->findChild<QAbstractButton*>(press), Qt::LeftButton);
        // Ends when the sheet has answered and the result has been written, so the checks below
        // need no further waiting.
        brix::testing::wait(std::move(task));
        QVERIFY(result.has_value());
        QCOMPARE(result->has_value() ? int(**result) : -1, answer);
        // A widget released with deleteLater goes when its DeferredDelete event is delivered, and
        // sending those events here lets the next line check that the sheet is really gone from
        // the window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window.findChild<QWidget*>(QStringLiteral("productAddOptionsSheet")));
    }
};

BRIX_TEST_CLASS(ProductListScreenTest)
#include "product_list_screen_test.moc"
