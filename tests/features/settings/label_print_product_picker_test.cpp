/*
 * Opens the product picker over a plain window, drives it with clicks and keys, and compares the
 * ids it hands back, the search requests it sent and the widgets it shows. The bench runs the
 * picker as a coroutine, and its answer stays empty until the picker closes. The search delay is
 * measured by advancing the host's clock, not by sleeping. A test calls open before anything else
 * on the picker, because the list and controller lookups need a live one.
 */
#include "features/settings/presentation/printers/label_print_product_picker.h"
#include "label_printer_fixture.h"
#include "test_registry.h"
#include "typing.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

using namespace brix;
using brix::testing::LabelPrinterHost;

namespace {

// The picker over a plain window of the host's container, and the ids it closed with.
struct LabelPickerBench {
    LabelPrinterHost host;
    QWidget window;
    // The outer optional is empty while the picker is still open; the inner one is the picker's
    // own result.
    std::optional<std::optional<QStringList>> answer;

    void open(QStringList applied)
    {
        window.resize(1024, 768);
        window.show();
        // The bench comes in as a parameter, not a capture: parameters are kept in the coroutine's
        // frame, while captures would die with this local lambda when open returns and the picker
        // is still waiting.
        auto picking = [](LabelPickerBench* bench, QStringList ids) -> QCoro::Task<> {
            auto shown = showLabelPrintProductPicker(&bench->window, *bench->host.office.container, std::move(ids));
            bench->answer = co_await shown;
        };
        pending = picking(this, std::move(applied));
        settleFew();
        waitLoaded();
    }

    // Until the newest load has its answer.
    void waitLoaded()
    {
        // The null check comes first because the picker may not exist yet. With no load running
        // this passes at once, so a step that should start a load needs its event or clock time
        // delivered before the wait.
        QTRY_VERIFY(picker() && !picker()->controller().isLoading());
        settleFew();
    }

    void advance(int ms)
    {
        host.clock->advance(std::chrono::milliseconds(ms));
        waitLoaded();
    }

    // A fixed four rounds with no condition checked; waitLoaded is the one that waits for an
    // outcome.
    void settleFew()
    {
        for (int i = 0; i < 4; ++i)
            testing::settle();
    }

    LabelPrintProductPicker* picker() const { return window.findChild<LabelPrintProductPicker*>(); }
    LabelPrintProductPickerController& controller() const { return picker()->controller(); }
    QListView* list() const { return window.findChild<QListView*>(QStringLiteral("labelProductPickerList")); }
    // Counts the load made on opening too, so a freshly opened picker stands at 1.
    int searches() const { return host.office.requestsTo(QStringLiteral("/api/product/search")); }

    // The row showing this product id, -1 when none.
    int rowOf(const QString& id) const
    {
        auto* model = list()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data(LabelPickerProductModel::IdRole).toString() == id)
                return row;
        return -1;
    }

    void clickRow(const QString& id)
    {
        const int row = rowOf(id);
        QVERIFY2(row >= 0, qPrintable(id));
        const QModelIndex index = list()->model()->index(row, 0);
        // visualRect is relative to the viewport, so the row is scrolled into view first;
        // otherwise the click could land outside the visible area.
        list()->scrollTo(index);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualRect(index).center());
        testing::settle();
    }

    // Declared last so it is destroyed first, before the window and host that the coroutine points
    // to.
    std::optional<QCoro::Task<>> pending;
};

}  // namespace

class LabelPrintProductPickerTest : public QObject {
    Q_OBJECT

private slots:
    void opensWithTheCatalogueAndReturnsTheAppliedIdsInOrder()
    {
        LabelPickerBench bench;
        // 999 goes in beside an id the list does show, and is expected back untouched in second
        // place.
        bench.open({QStringLiteral("102"), QStringLiteral("999")});
        QVERIFY(bench.picker());
        QCOMPARE(bench.searches(), 1);
        const Json sent = bench.host.office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/product/search"))
                              .first()
                              .jsonBody();
        QCOMPARE(sent["params"]["paging"]["pageSize"], Json(500));
        // With nothing typed the key is left out of the request, not sent as an empty string.
        QVERIFY(!sent["params"].contains("searchText"));
        QVERIFY(bench.list()->isVisible());
        QVERIFY(bench.rowOf(QStringLiteral("102")) >= 0);
        const QModelIndex ticked = bench.list()->model()->index(bench.rowOf(QStringLiteral("102")), 0);
        QVERIFY(ticked.data(LabelPickerProductModel::SelectedRole).toBool());
        QCOMPARE(ticked.data().toString(), QStringLiteral("Cà phê sữa"));
        QCOMPARE(ticked.data(LabelPickerProductModel::PriceRole).toString(), QStringLiteral("25.000"));
        // Esc, the system back, closes with the ids as given.
        QTest::keyClick(bench.window.findChild<QLineEdit*>(QStringLiteral("labelProductPickerSearch")), Qt::Key_Escape);
        bench.settleFew();
        QVERIFY(bench.answer);
        QCOMPARE(*bench.answer, std::optional(QStringList{QStringLiteral("102"), QStringLiteral("999")}));
    }

    // Starting from 101, the clicks give 101,105, then 105 once 101 is unticked, then 105,103.
    // Ticking 101 again puts it at the end, not back in its old place.
    void rowsTickAndUntickInTheOrderTheyWereTicked()
    {
        LabelPickerBench bench;
        bench.open({QStringLiteral("101")});
        bench.clickRow(QStringLiteral("105"));
        bench.clickRow(QStringLiteral("101"));
        bench.clickRow(QStringLiteral("103"));
        QCOMPARE(bench.controller().selectedIds(), (QStringList{QStringLiteral("105"), QStringLiteral("103")}));
        // Enter on the current row ticks it too: the arrows move to it from the last click.
        QVERIFY(bench.list()->hasFocus());
        const int wanted = bench.rowOf(QStringLiteral("101"));
        // The guard allows at most as many key presses as there are rows, so a list that ignores
        // the arrows fails the comparison below and does not loop forever.
        for (int guard = bench.list()->model()->rowCount(); guard > 0 && bench.list()->currentIndex().row() != wanted; --guard)
            testing::typeKey(bench.list()->currentIndex().row() < wanted ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(bench.list()->currentIndex().row(), wanted);
        testing::typeKey(Qt::Key_Return);
        QCOMPARE(bench.controller().selectedIds().last(), QStringLiteral("101"));
        auto* back = bench.window.findChild<QWidget*>(QStringLiteral("labelProductPickerBack"));
        // Sent to the native window at the button's mapped centre, so Qt picks the widget under
        // that point and anything covering the button would take the click.
        QTest::mouseClick(bench.window.windowHandle(), Qt::LeftButton, {}, back->mapTo(&bench.window, back->rect().center()));
        bench.settleFew();
        QCOMPARE(*bench.answer,
                 std::optional(QStringList{QStringLiteral("105"), QStringLiteral("103"), QStringLiteral("101")}));
    }

    void selectAllTicksTheShownOnesThenUnticksThem()
    {
        LabelPickerBench bench;
        // 888 is not among the two rows the search leaves. It has to survive both presses of the
        // button, which act on the shown rows alone.
        bench.open({QStringLiteral("888"), QStringLiteral("101")});
        auto* search = bench.window.findChild<QLineEdit*>(QStringLiteral("labelProductPickerSearch"));
        QVERIFY(testing::clickAndType(search, QStringLiteral("cà phê")));
        bench.advance(350);
        QCOMPARE(bench.list()->model()->rowCount(), 2);
        auto* selectAll = bench.window.findChild<QPushButton*>(QStringLiteral("labelProductPickerSelectAll"));
        QTest::mouseClick(selectAll, Qt::LeftButton);
        // 101 was ticked already, so it keeps its place and is not added twice; just 102 is
        // appended.
        QCOMPARE(bench.controller().selectedIds(),
                 (QStringList{QStringLiteral("888"), QStringLiteral("101"), QStringLiteral("102")}));
        QTest::mouseClick(selectAll, Qt::LeftButton);
        QCOMPARE(bench.controller().selectedIds(), QStringList{QStringLiteral("888")});
        QCOMPARE(selectAll->text(), QStringLiteral("Chọn tất cả"));
    }

    // Another keystroke restarts the wait. The "a" comes 200 ms after "tr", and 349 ms later, 549
    // ms after the first text, there is still no new search; one more millisecond completes the
    // 350 and sends "tra" as a single request.
    void typingWaitsForAPauseAndClearingReloadsTheFirstPage()
    {
        LabelPickerBench bench;
        bench.open({});
        auto* search = bench.window.findChild<QLineEdit*>(QStringLiteral("labelProductPickerSearch"));
        QVERIFY(testing::clickAndType(search, QStringLiteral("tr")));
        bench.advance(200);
        testing::typeText(QStringLiteral("a"));
        bench.advance(349);
        QCOMPARE(bench.searches(), 1);
        bench.advance(1);
        QCOMPARE(bench.searches(), 2);
        auto requests = bench.host.office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/product/search"));
        QCOMPARE(requests.last().jsonBody()["params"]["searchText"], Json("tra"));
        QVERIFY(testing::clickAndType(search, QString()));
        bench.advance(350);
        // Fetched again because the earlier list was taken before the third search went out.
        requests = bench.host.office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/product/search"));
        QCOMPARE(requests.size(), 3);
        QVERIFY(!requests.last().jsonBody()["params"].contains("searchText"));
    }

    void nothingFoundOrNoStoreShowsNoProducts()
    {
        LabelPickerBench bench;
        bench.open({});
        auto* search = bench.window.findChild<QLineEdit*>(QStringLiteral("labelProductPickerSearch"));
        QVERIFY(testing::clickAndType(search, QStringLiteral("kem dừa")));
        bench.advance(350);
        QCOMPARE(bench.searches(), 2);
        auto* empty = bench.window.findChild<QLabel*>(QStringLiteral("labelProductPickerEmpty"));
        QVERIFY(empty->isVisible());
        QCOMPARE(empty->text(), QStringLiteral("Không có sản phẩm"));
        QVERIFY(!bench.window.findChild<QWidget*>(QStringLiteral("labelProductPickerFailure"))->isVisible());
        QVERIFY(!bench.window.findChild<QPushButton*>(QStringLiteral("labelProductPickerSelectAll"))->isEnabled());

        LabelPickerBench signedOut;
        // The logout has to finish before the picker opens, since the opening load is the one
        // expected not to be sent.
        testing::wait(signedOut.host.office.manager()->logout());
        signedOut.open({QStringLiteral("101")});
        QCOMPARE(signedOut.searches(), 0);
        QVERIFY(signedOut.window.findChild<QLabel*>(QStringLiteral("labelProductPickerEmpty"))->isVisible());
    }

    // A refusal is an outage, not a store without products: it shows as a failure, and
    // "Thử lại" loads the catalogue once the back office answers.
    void aRefusalShowsAsAFailureWithRetry()
    {
        LabelPickerBench bench;
        // Set before opening, because the picker's first load goes out while open runs.
        bench.host.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/search"),
                                       testing::Failure::successFalse());
        bench.open({});
        auto* failure = bench.window.findChild<QLabel*>(QStringLiteral("labelProductPickerFailureMessage"));
        QVERIFY(failure->isVisible());
        QCOMPARE(failure->text(), QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau."));
        QVERIFY(!bench.window.findChild<QLabel*>(QStringLiteral("labelProductPickerEmpty"))->isVisible());
        QVERIFY(!bench.window.findChild<QPushButton*>(QStringLiteral("labelProductPickerSelectAll"))->isEnabled());
        bench.host.office.server->clearFailures();
        QTest::mouseClick(bench.window.findChild<QPushButton*>(QStringLiteral("labelProductPickerFailureRetry")),
                          Qt::LeftButton);
        // Gives the click time to start its load; waitLoaded alone could pass before the loading
        // flag is set.
        bench.settleFew();
        bench.waitLoaded();
        // The refused request counts as well: one refused and one retried.
        QCOMPARE(bench.searches(), 2);
        QVERIFY(bench.list()->isVisible());
        QVERIFY(!failure->isVisible());
    }

    void aFailureShowsOnlyWhileNothingIsListed()
    {
        LabelPickerBench bench;
        // This failure is used up by the opening load, as the first refresh succeeds without
        // clearing it. The second outage therefore has to be set up again.
        bench.host.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/search"),
                                       testing::Failure::status(500, QStringLiteral("Máy chủ bận")));
        bench.open({});
        auto* failure = bench.window.findChild<QLabel*>(QStringLiteral("labelProductPickerFailureMessage"));
        QVERIFY(failure->isVisible());
        // The text the server sent with the 500 is not shown; the message is the same as for a
        // refusal.
        QCOMPARE(failure->text(), QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau."));
        testing::wait(bench.controller().refresh());
        bench.waitLoaded();
        QVERIFY(bench.list()->isVisible());
        bench.host.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/search"),
                                       testing::Failure::status(500));
        testing::wait(bench.controller().refresh());
        bench.waitLoaded();
        // The third load failed, yet the rows from the second stay and the failure message stays
        // hidden.
        QVERIFY(bench.list()->isVisible());
        QVERIFY(!failure->isVisible());
    }
};

// Q_OBJECT is used in a source file here, so the moc output has to be included after the class for
// its meta-object to be built.
BRIX_TEST_CLASS(LabelPrintProductPickerTest)
#include "label_print_product_picker_test.moc"
