#include "core/account/session_providers.h"
#include "core/offline/offline_module.h"
#include "core/offline/offline_providers.h"
#include "core/offline/outbox_store.h"
#include "core/sync/sync_lock.h"
#include "core/sync/sync_module.h"
#include "core/sync/sync_providers.h"
#include "sales/providers/sales_data_providers.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "platform/storage/app_paths.h"
#include "platform/time/fake_clock.h"
#include "signed_in_owner_back_office.h"
#include "table_pos_test_support.h"
#include "test_registry.h"
#include "pos_order_lines.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace brix;
using brix::testing::SignedInOwnerBackOffice;

namespace {

// The name puts 10 before the id, so id 2 gives "Bàn 102". openOrderHandOver expects that same
// text as the server's name for table 2.
PosTable controllerTable(int id)
{
    return PosTable{QString::number(id), QStringLiteral("Bàn 10%1").arg(id), id};
}

// The name is built from the product id, so lines of different products differ in both. An empty
// id makes the free-entry line that editingALine needs.
PosOrderItem controllerLine(const QString& productId, double price, double quantity = 1)
{
    return brix::testing::numberedOrderLine(productId, QStringLiteral("Món ") + productId, QStringLiteral("Ly"), price,
                                            quantity);
}

using brix::testing::tablePosSpinUntil;

// A string is returned without its quotes and other values as their JSON text, so the number 1001
// and the string "1001" both read as 1001. Use it where a field's value matters but not its JSON
// type.
QString controllerJsonText(const Json& value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString::fromStdString(value.dump());
}

// Anything that is not a JSON number gives -1. The amounts and percents compared here are all
// positive, so a number sent as text fails the comparison instead of passing by conversion.
double controllerJsonNumber(const Json& value)
{
    return value.is_number() ? value.get<double>() : -1;
}

}  // namespace

// The members form one fixture object reused by all the test functions, so whatever a test may
// change has to be set again in init().
class TablePosControllerTest : public QObject {
    Q_OBJECT

    SignedInOwnerBackOffice office;
    // The controller made in init() gets this as a raw pointer, so the clock has to outlive it;
    // cleanup() drops the controller before init() replaces the clock.
    std::unique_ptr<FakeClock> clock;
    // Holds the drafts by table id, the pending open-order and edit-invoice hand-overs and the
    // label sessions. Tests write to it directly to set up a state the controller should find.
    std::shared_ptr<brix::testing::InMemoryTablePosScope> scope;
    // Passes calls on to the container's repository, but can hold creates and table loads at a
    // gate until a test completes them by index.
    std::shared_ptr<brix::testing::HeldOrderRepository> repository;
    // This and the next three are handed to the controller by address, so they are emptied by
    // assignment and stay the same objects throughout.
    brix::testing::ScriptedTablePosFeedback feedback;
    brix::testing::ScriptedTablePosNavigation navigation;
    brix::testing::ScriptedTablePosDialogs dialogs;
    brix::testing::ScriptedTablePosSummaryPanel panel;
    // Read through a lambda at each call rather than copied, so a test can switch tables off after
    // the controller is made.
    bool tablesOn = true;
    std::unique_ptr<TablePosScreenController> controller;

    // Valid only while a controller exists. Call it afresh instead of keeping the reference, since
    // remaking the controller leaves an old reference dangling.
    TablePosScreenController& pos() { return *controller; }
    // Blocks until the task ends and hands back its result. QCoro tasks start running when called,
    // so a test that wants two actions to overlap keeps their tasks and passes them here later.
    template <class T>
    auto run(QCoro::Task<T> task)
    {
        return brix::testing::wait(std::move(task));
    }
    // The path is the route's pattern, such as "/api/order/:id", and not the address with a real
    // id; the id is found in the request's pathParams.
    QList<brix::testing::RecordedRequest> requests(const char* method, const char* path) const
    {
        return office.server->requests(QString::fromLatin1(method), QString::fromLatin1(path));
    }
    // Picks a table of area 1 and waits for the whole choice, including the load of the table's
    // open order. Tests that need the load still pending call handleTableSelected themselves.
    void selectTable(int id)
    {
        run(pos().handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"), controllerTable(id)));
    }

    // The controller made again over the same scope and repository, as the screen makes it
    // when it opens again: without the test clock and discounts of init().
    void remakeController(bool openOfflineModule,
                          std::function<QCoro::Task<Json>(QString, qint64, QString)> loadRawInvoice = {})
    {
        TablePosScreenDependencies deps;
        deps.container = office.container.get();
        deps.orders = repository;
        deps.scope = scope;
        deps.tableManagementEnabled = [this] { return tablesOn; };
        deps.openOfflineModule = openOfflineModule;
        deps.loadRawInvoice = std::move(loadRawInvoice);
        // The new controller is built before the assignment destroys the old one, so both exist
        // for a moment over the same scope and ports. Callers that must not have this reset the
        // controller first.
        controller = std::make_unique<TablePosScreenController>(deps, TablePosScreenPorts{&feedback, &navigation, &dialogs, &panel});
    }

private slots:
    // Qt Test runs this before each test function and again for each data row. The back office has
    // to be up and the account saved before the controller is built, since its dependencies come
    // from that container.
    void init()
    {
        QVERIFY(office.start());
        AccountConfigUpdate values;
        values.accountIdValue = SignedInOwnerBackOffice::kAccountId;
        values.locationId = SignedInOwnerBackOffice::kLocationId;
        values.locationName = QStringLiteral("Brix Coffee Lê Lợi");
        // Type 1 may edit invoices. editInvoiceHandOver changes it to 2 halfway and is then
        // refused, so the invoice tests depend on this value.
        values.userType = QStringLiteral("1");
        brix::testing::wait(office.container->read(sessionManagerProvider)
                                ->saveAccountConfig(SignedInOwnerBackOffice::kAccountKey, values));
        // The create request's order date is checked against this day. At 09:30 UTC the calendar
        // day is the same in every zone from UTC-9:30 to UTC+14, so the machine's time zone cannot
        // change the result.
        clock = std::make_unique<FakeClock>(QDateTime(QDate(2026, 12, 15), QTime(9, 30), QTimeZone::utc()));
        scope = std::make_shared<brix::testing::InMemoryTablePosScope>();
        // Wrapping the container's own repository keeps the real HTTP path in use, so requests()
        // sees what a save truly sends.
        repository = std::make_shared<brix::testing::HeldOrderRepository>(office.container->read(orderRepositoryProvider));
        feedback = {};
        navigation = {};
        dialogs = {};
        panel = {};
        tablesOn = true;
        TablePosScreenDependencies deps;
        deps.container = office.container.get();
        deps.orders = repository;
        deps.scope = scope;
        deps.discounts = std::make_shared<brix::testing::FixedTablePosDiscounts>();
        deps.tableManagementEnabled = [this] { return tablesOn; };
        deps.clock = clock.get();
        deps.openOfflineModule = false;
        controller = std::make_unique<TablePosScreenController>(deps, TablePosScreenPorts{&feedback, &navigation, &dialogs, &panel});
    }
    void cleanup()
    {
        // The controller goes first because it holds a raw pointer to the office's container and
        // would otherwise outlast the office it works with.
        controller.reset();
        office.stop();
    }

    // Pins the field names and sums of the create and of the update that follows it. The two
    // bodies spell some keys differently, such as wholesaleAmount in the create and
    // wholesale_amount in the update, so they are checked separately.
    void firstLineCreatesTheOrderAndLaterChangesUpdateIt()
    {
        // Set before a table is chosen, to show that the choice drops them; they are set again
        // below once the table is there.
        pos().applyOrderSurcharge(0, 5);
        pos().setInvoiceDiscount(0, 10);
        selectTable(1);  // a draft-less table: the discount and surcharge go with the choice
        QCOMPARE(pos().invoiceDiscountPercent(), 0.0);
        pos().applyOrderSurcharge(0, 5);
        pos().setInvoiceDiscount(0, 10);
        run(pos().handleProductAdded(controllerLine(QStringLiteral("101"), 20000)));
        QVERIFY(pos().orderId().has_value());
        QVERIFY(pos().orderCode().value_or(QString()).startsWith(QStringLiteral("DH")));
        // Choosing the table and adding the line together switch the main tab once, to index 1. A
        // repeated switch would lengthen the list and fail here.
        QCOMPARE(navigation.mainTabs, QList<int>{1});

        const auto creates = requests("POST", "/api/order");
        QCOMPARE(creates.size(), 1);
        const Json& create = creates[0].jsonBody();
        QCOMPARE(create["accountId"].get<qint64>(), qint64(1001));
        QCOMPARE(controllerJsonText(create["accountNo"]), QStringLiteral("1001"));
        QCOMPARE(controllerJsonText(create["tableId"]), QStringLiteral("1"));
        QCOMPARE(controllerJsonText(create["areaName"]), QStringLiteral("Tầng trệt"));
        QCOMPARE(controllerJsonText(create["customerName"]), QStringLiteral("Khách lẻ"));
        QVERIFY(create["customerId"].is_null());
        QCOMPARE(controllerJsonText(create["orderDate"]), QStringLiteral("2026-12-15"));
        QCOMPARE(controllerJsonText(create["orderType"]), QStringLiteral("3"));
        // Both percents are taken of the goods total: 10% of 20000 is 2000 off, 5% of 20000 is
        // 1000 on top, and 20000 - 2000 + 1000 = 19000. A surcharge on the discounted sum would be
        // 900.
        QCOMPARE(controllerJsonNumber(create["wholesaleAmount"]), 20000.0);
        QCOMPARE(controllerJsonNumber(create["reductionAmount"]), 2000.0);
        QCOMPARE(controllerJsonNumber(create["reductionPercent"]), 10.0);
        QCOMPARE(controllerJsonNumber(create["surcharge_amount"]), 1000.0);
        QCOMPARE(controllerJsonNumber(create["amount"]), 19000.0);
        QCOMPARE(int(create["details"].size()), 1);
        QCOMPARE(controllerJsonText(create["details"][0]["receiveIssue"]), QStringLiteral("2"));

        // Two units at 30000 bring the goods to 80000 with the first line. The line's own discount
        // of 5000 does not lower the base of the percents: 8000 off and 4000 on, so 80000 - 5000 -
        // 8000 + 4000 = 71000.
        PosOrderItem second = controllerLine(QStringLiteral("102"), 30000, 2);
        second.discount = 5000;
        run(pos().handleProductAdded(second));
        const auto updates = requests("PUT", "/api/order/:id");
        QCOMPARE(updates.size(), 1);
        const Json& update = updates[0].jsonBody();
        QCOMPARE(controllerJsonNumber(update["wholesale_amount"]), 80000.0);
        QCOMPARE(controllerJsonNumber(update["productReductionAmount"]), 5000.0);
        QCOMPARE(controllerJsonNumber(update["reductionAmount"]), 8000.0);
        QCOMPARE(controllerJsonNumber(update["reductionPercent"]), 10.0);
        QCOMPARE(controllerJsonNumber(update["surcharge_amount"]), 4000.0);
        QCOMPARE(controllerJsonNumber(update["surcharge_percent"]), 5.0);
        QCOMPARE(controllerJsonNumber(update["amount"]), 71000.0);
        QCOMPARE(controllerJsonText(update["tableId"]), QStringLiteral("1"));
        QCOMPARE(int(update["details"].size()), 2);
        // The line's discount is sent per unit: 5000 over 2 units is 2500.
        QCOMPARE(controllerJsonNumber(update["details"][1]["reductionPrice"]), 2500.0);

        // An amount discount: I / S × 100 in the update as well.
        pos().setInvoiceDiscount(20000, 0);
        // The note's save is the one waited for, and it carries the new discount too: 20000 of
        // 80000 is 25%. Had the line discount been taken off the base first, it would be about
        // 26.7%. The note itself is sent trimmed.
        run(pos().setOrderNote(QStringLiteral("  Ít đá ")));
        // The body is copied because the list it comes from is a temporary that is gone after this
        // statement.
        const Json noted = requests("PUT", "/api/order/:id").last().jsonBody();
        QCOMPARE(controllerJsonNumber(noted["reductionPercent"]), 25.0);
        QCOMPARE(controllerJsonText(noted["description"]), QStringLiteral("Ít đá"));
        QCOMPARE(scope->drafts.value(QStringLiteral("1")).orderItems.size(), 2);
    }

    // Without table management a line can be added with no table chosen. The create then sends
    // tableId as null while the update leaves the table keys out altogether, hence the two kinds
    // of check.
    void updateWithoutTablesCarriesNoTable()
    {
        tablesOn = false;
        run(pos().handleProductAdded(controllerLine(QStringLiteral("101"), 20000)));
        QVERIFY(requests("POST", "/api/order")[0].jsonBody()["tableId"].is_null());
        run(pos().changeOrderItemQuantity(0, 1));
        const Json update = requests("PUT", "/api/order/:id")[0].jsonBody();
        QVERIFY(!update.contains("tableId") && !update.contains("areaName"));
        // With no table id to file it under, the draft is kept under a key of its own, which
        // noTableOrderComesBackAtStartUp relies on.
        QVERIFY(scope->drafts.contains(kPosNoTableDraftKey));
    }

    void failedSaves_data()
    {
        // Each row pairs a reply to the create with the message expected. A reply that claims
        // success but holds no order id counts as a failed save, because later updates would have
        // no order to address.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("reply without an order id") << QByteArray(R"({"success": true, "data": {}})")
                                                   << QStringLiteral("Không tạo được đơn hàng trên hệ thống.");
        QTest::newRow("server refuses") << QByteArray(R"({"success": false, "message": "Hết phiên làm việc"})")
                                        << QStringLiteral("Hết phiên làm việc");
        // The back office gave no words: the screen's own, never a text made up as its reason.
        QTest::newRow("server refuses without a word")
            << QByteArray(R"({"success": false})")
            << QStringLiteral("Không lưu được đơn hàng lên hệ thống: Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.");
    }
    void failedSaves()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        using brix::testing::Failure;
        const Failure failure = Failure::body(Json::parse(reply.toStdString()));
        // Two failures are scripted: one for the create made by adding the line and one for the
        // create tried again by the note. The third create gets the server's normal answer.
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/order"), failure, 2);
        selectTable(1);
        run(pos().handleProductAdded(controllerLine(QStringLiteral("101"), 20000)));
        QVERIFY(!pos().orderId());
        QCOMPARE(feedback.shown.last().kind, TablePosMessageKind::Error);
        QCOMPARE(feedback.shown.last().text, message);
        // A quiet save fails without a word; the next save tries to create again.
        const qsizetype shown = feedback.shown.size();
        // Saving a note is a quiet save: it still tries the create, as the count of three below
        // shows, but adds no message to the one the cashier has already seen.
        run(pos().setOrderNote(QStringLiteral("ghi chú")));
        QCOMPARE(feedback.shown.size(), shown);
        run(pos().changeOrderItemQuantity(0, 1));
        // The add, the note and the quantity change each sent one create. While an order has no
        // id, a change goes out as a create and not as an update.
        QCOMPARE(requests("POST", "/api/order").size(), 3);
        QVERIFY(pos().orderId().has_value());
    }

    // Moves between tables and back. A draft has to bring back its lines and its order id, or the
    // next change at table 1 would create a second order.
    void eachTableKeepsItsDraft()
    {
        selectTable(1);
        run(pos().handleProductAdded(controllerLine(QStringLiteral("101"), 20000)));
        const auto tableOneOrder = pos().orderId();
        selectTable(3);
        QVERIFY(pos().orderItems().isEmpty());
        pos().applyOrderSurcharge(5000, 0);  // a surcharge alone keeps no draft
        selectTable(4);
        // Leaving table 3 and coming back shows the surcharge was not kept, since the table had no
        // lines.
        selectTable(3);
        QCOMPARE(pos().surchargeAmount(), 0.0);
        run(pos().handleProductAdded(controllerLine(QStringLiteral("102"), 30000)));
        selectTable(1);
        QCOMPARE(pos().orderItems().size(), 1);
        QCOMPARE(pos().orderItems()[0].productId, QStringLiteral("101"));
        QCOMPARE(pos().orderId(), tableOneOrder);
        selectTable(3);
        QCOMPARE(pos().orderItems()[0].productId, QStringLiteral("102"));
    }

    // Two table choices overlap, and the answer for the table already left must not fill the table
    // now shown.
    void aLateLoadForTheTableLeftIsDropped()
    {
        repository->holdTableLoads = true;
        auto first = pos().handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"), controllerTable(2));
        auto second = pos().handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"), controllerTable(3));
        // Both loads must have reached the gate before either is released; otherwise completing by
        // index could miss one.
        QVERIFY(tablePosSpinUntil([&] { return repository->tableLoadGate.count() == 2; }));
        // The loads may arrive in either order, so the index of table 2 is looked up. With two
        // held loads the other one is 1 minus it: 0 gives 1, and 1 gives 0.
        const int tableTwo = int(repository->heldTableIds.indexOf(QStringLiteral("2")));
        repository->tableLoadGate.complete(tableTwo, true);  // order 1 of table 2, after choosing 3
        repository->tableLoadGate.complete(1 - tableTwo, true);
        run(std::move(first));
        run(std::move(second));
        QCOMPARE(pos().selectedTable()->tableId, QStringLiteral("3"));
        QVERIFY(pos().orderItems().isEmpty());
        QVERIFY(!pos().orderId());
    }

    // When the server has an open order for the table, its lines win over what this device had
    // parked there, and the draft is rewritten to carry the server's order id.
    void serverOrderReplacesTheDraft()
    {
        PosOrderItem local = controllerLine(QStringLiteral("999"), 1000);
        TablePosOrderState draft;
        draft.orderItems = {local};
        scope->drafts.insert(QStringLiteral("2"), draft);
        selectTable(2);  // table 2 has the open order 1 with two lines
        QCOMPARE(pos().orderId(), std::optional<QString>(QStringLiteral("1")));
        QCOMPARE(pos().orderItems().size(), 2);
        QCOMPARE(pos().orderNote(), QStringLiteral("Ít đá"));
        QCOMPARE(scope->drafts.value(QStringLiteral("2")).orderId, std::optional<QString>(QStringLiteral("1")));
    }

    // Lines merge when product and description agree, so 1 + 1 gives one line of 2, while the same
    // product with a note gets a line of its own. Otherwise the kitchen's request would be lost in
    // the merged line.
    void linesMergeAndQuantityRules()
    {
        selectTable(1);
        run(pos().handleProductAdded(controllerLine(QStringLiteral("101"), 20000)));
        run(pos().handleProductAdded(controllerLine(QStringLiteral("101"), 20000)));
        QCOMPARE(pos().orderItems().size(), 1);
        QCOMPARE(pos().orderItems()[0].quantity, 2.0);
        PosOrderItem noted = controllerLine(QStringLiteral("101"), 20000);
        noted.description = QStringLiteral("không đường");
        run(pos().handleProductAdded(noted));
        QCOMPARE(pos().orderItems().size(), 2);

        run(pos().changeOrderItemQuantity(1, -1));  // 1 - 1: removed quietly
        QCOMPARE(pos().orderItems().size(), 1);
        QVERIFY(!feedback.texts().contains(QStringLiteral("Đã xóa món khỏi đơn hàng.")));
        // Quantities need not be whole: 2 - 0.5 leaves 1.5, and the line stays because the result
        // is above zero.
        run(pos().changeOrderItemQuantity(0, -0.5));
        QCOMPARE(pos().orderItems()[0].quantity, 1.5);

        // A negative surcharge is taken as 0, so it can never act as a hidden discount.
        pos().applyOrderSurcharge(-5000, 0);
        QCOMPARE(pos().surchargeAmount(), 0.0);
        pos().applyOrderSurcharge(0, 5);
        run(pos().setOrderNote(QStringLiteral("Ít đá")));
        // Read before the removal, which clears the id; the delete request and the label session
        // are both checked against it.
        const QString orderId = pos().orderId().value_or(QString());
        // Taking away the last line deletes the order on the server and resets the note, the
        // surcharge, the draft and the label session. Contrast editingALine, where removal through
        // the dialog leaves the surcharge in place.
        run(pos().removeOrderItemAt(0));
        QCOMPARE(requests("DELETE", "/api/order/:id").size(), 1);
        QCOMPARE(requests("DELETE", "/api/order/:id")[0].pathParams.value(QStringLiteral("id")), orderId);
        QVERIFY(!pos().orderId() && !pos().orderCode());
        QVERIFY(pos().orderNote().isEmpty());
        QCOMPARE(pos().surchargePercent(), 0.0);
        QCOMPARE(feedback.shown.last().text, QStringLiteral("Đã xóa món khỏi đơn hàng."));
        QVERIFY(!scope->drafts.contains(QStringLiteral("1")));
        QVERIFY(scope->clearedLabelSessions.last().contains(QStringLiteral("order:") + orderId));
    }

    void menuDiscountMessages_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("message");
        // The rows mix upper and lower case on purpose, since the type is matched in either. A
        // whole percent is shown without decimals, 10 and not 10.0, and an amount gets a dot
        // between thousands.
        QTest::newRow("percent") << "PERCENT" << 12.5 << QStringLiteral("Đã áp giảm giá \"KM\" (12.5%).");
        QTest::newRow("whole percent") << "percent" << 10.0 << QStringLiteral("Đã áp giảm giá \"KM\" (10%).");
        QTest::newRow("amount") << "AMOUNT" << 20000.0 << QStringLiteral("Đã áp giảm giá \"KM\" (20.000đ).");
    }
    void menuDiscountMessages()
    {
        QFETCH(QString, type);
        QFETCH(double, value);
        QFETCH(QString, message);
        const PosDiscount discount{QStringLiteral("d1"), QStringLiteral("KM"), value, type};
        // The first try, with no lines, must only ask for a line. The same discount is then
        // applied with a line on the order.
        pos().applyMenuDiscount(discount);
        QCOMPARE(feedback.shown.last().text, QStringLiteral("Thêm món vào đơn trước khi áp giảm giá."));
        // Switching tables off lets the line be added without choosing a table first.
        tablesOn = false;
        run(pos().handleProductAdded(controllerLine(QStringLiteral("101"), 100000)));
        pos().applyMenuDiscount(discount);
        QCOMPARE(feedback.shown.last().text, message);
    }

    // On a phone, adding without a table warns, leaves the order empty and has the bottom bar at
    // index 0. The optional-product dialog has its own wording of the same refusal.
    void addingNeedsATable()
    {
        navigation.phone = true;
        run(pos().handleProductAdded(controllerLine(QStringLiteral("101"), 20000)));
        QVERIFY(pos().orderItems().isEmpty());
        QCOMPARE(feedback.shown.last().kind, TablePosMessageKind::Warning);
        QCOMPARE(feedback.shown.last().text, QStringLiteral("Vui lòng chọn bàn trước khi thêm sản phẩm."));
        QCOMPARE(pos().mobileBottomNavIndex(), 0);
        run(pos().showOptionalProductDialog());
        QCOMPARE(feedback.shown.last().text, QStringLiteral("Vui lòng chọn bàn trước khi thêm sản phẩm tuỳ chọn."));
        QVERIFY(requests("POST", "/api/order").isEmpty());
    }

    // A delete that fails says what failed in the shop's words: the back office's own reason
    // when it refused with one, else the kind; the order stays.
    void cancelKeepsTheOrderWhenTheDeleteFails_data()
    {
        // The lead is put before the app's own wording only; a reason given by the back office
        // stands alone. The HTML page shows that status 200 is not enough: a body that cannot be
        // read is a failed delete too.
        QTest::addColumn<brix::testing::Failure>("failure");
        QTest::addColumn<QString>("shown");
        const QString lead = QStringLiteral("Không thể xóa đơn hàng trên hệ thống: ");
        QTest::newRow("status 500") << brix::testing::Failure::status(500)
                                    << lead + QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.");
        QTest::newRow("refused with a reason")
            << brix::testing::Failure::status(409, QStringLiteral("Đơn hàng đang được thanh toán"))
            << QStringLiteral("Đơn hàng đang được thanh toán");
        QTest::newRow("HTML page with 200") << brix::testing::Failure::htmlPage(200)
                                            << lead + QStringLiteral("Không đọc được dữ liệu máy chủ trả về.");
        QTest::newRow("connection dropped") << brix::testing::Failure::drop()
                                            << lead + QStringLiteral("Không có kết nối tới máy chủ. Kiểm tra mạng rồi thử lại.");
    }
    void cancelKeepsTheOrderWhenTheDeleteFails()
    {
        QFETCH(brix::testing::Failure, failure);
        QFETCH(QString, shown);
        selectTable(1);
        run(pos().handleProductAdded(controllerLine(QStringLiteral("101"), 20000)));
        // Each cancel uses one scripted answer to the confirmation. A no must leave the server
        // untouched, which is checked before any failure is scripted.
        dialogs.cancelAnswers = {false};
        run(pos().cancelCurrentOrder());
        QVERIFY(requests("DELETE", "/api/order/:id").isEmpty());
        // The failure stays until it is cleared, so the outcome does not depend on how many times
        // the delete is sent.
        office.server->fail(QStringLiteral("DELETE"), QStringLiteral("/api/order/:id"), failure,
                            brix::testing::FakeBackOffice::Always);
        dialogs.cancelAnswers = {true};
        run(pos().cancelCurrentOrder());
        QCOMPARE(feedback.shown.last().text, shown);
        office.server->clearFailures();
        QCOMPARE(pos().orderItems().size(), 1);
        dialogs.cancelAnswers = {true};
        run(pos().cancelCurrentOrder());
        QVERIFY(pos().orderItems().isEmpty() && !pos().orderId());
        // A cancel that succeeds empties the order but keeps the table chosen, and moves to main
        // tab 0.
        QCOMPARE(pos().selectedTable()->tableId, QStringLiteral("1"));
        QCOMPARE(navigation.mainTabs.last(), 0);
    }

    // The scripted dialog result holds either a changed line or the wish to remove it: a line with
    // false replaces the line at the index, and no line with true removes it.
    void editingALine()
    {
        selectTable(1);
        PosOrderItem typed = controllerLine(QString(), 15000);
        run(pos().handleProductAdded(typed));
        // The line is copied from the order and not built anew, so what the controller set on it
        // when adding is kept in the edited version.
        PosOrderItem changed = pos().orderItems()[0];
        changed.quantity = 3;
        dialogs.editAnswers = {OrderItemEditResult{changed, false}};
        run(pos().editOrderItemAt(0));
        QCOMPARE(dialogs.lineDialogs, 1);  // a free-entry line has no product
        QCOMPARE(pos().orderItems()[0].quantity, 3.0);
        QCOMPARE(feedback.shown.last().text, QStringLiteral("Đã cập nhật món đã chọn."));
        pos().applyOrderSurcharge(0, 5);
        dialogs.editAnswers = {OrderItemEditResult{std::nullopt, true}};
        run(pos().editOrderItemAt(0));
        QVERIFY(pos().orderItems().isEmpty() && !pos().orderId());
        QCOMPARE(pos().surchargePercent(), 5.0);  // removal through the dialog keeps the surcharge
        QCOMPARE(feedback.shown.last().text, QStringLiteral("Đã xóa món khỏi đơn hàng."));
    }

    // With no lines Enter does nothing. With a line, the second flag alone holds payment back, and
    // setting the first flag as well lets it through.
    void enterOpensPayment()
    {
        pos().handleGlobalEnterShortcut(false, false);
        QCOMPARE(panel.payments, 0);
        selectTable(1);
        run(pos().handleProductAdded(controllerLine(QStringLiteral("101"), 20000)));
        pos().handleGlobalEnterShortcut(false, true);
        QCOMPARE(panel.payments, 0);
        pos().handleGlobalEnterShortcut(true, true);
        QCOMPARE(panel.payments, 1);
        QCOMPARE(pos().layout(TablePosAreasState::Loaded, false), TablePosLayout::LargeWithTables);
    }

    // Merging pulls other tables' open orders into the current one, so the current order needs an
    // id of its own first. With no lines there is nothing to save, and the merge is refused before
    // any dialog is shown.
    void mergeTables()
    {
        selectTable(1);
        run(pos().showMergeTablesDialog());
        QCOMPARE(feedback.shown.last().text, QStringLiteral("Đơn hiện tại chưa được lưu để gộp bàn."));
        QVERIFY(!pos().isMergingTables());

        // A new order with lines is created first, then merged.
        PosOrderItem line = controllerLine(QStringLiteral("101"), 20000);
        // Drafts are parked at table 2, whose order 1 gets merged, and at table 5, which has no
        // part in it. Only the first may be dropped.
        TablePosOrderState parked;
        parked.orderItems = {line};
        scope->drafts.insert(QStringLiteral("2"), parked);
        scope->drafts.insert(QStringLiteral("5"), parked);
        run(pos().handleProductAdded(line));
        const QString target = pos().orderId().value_or(QString());
        dialogs.mergeAnswers = {QStringList{QStringLiteral("1")}};
        // The call runs up to its first wait before returning, so the merging flag is already set
        // on the next line. That flag is what turns the second call away.
        auto first = pos().showMergeTablesDialog();
        QVERIFY(pos().isMergingTables());
        run(pos().showMergeTablesDialog());  // ignored while the first runs
        run(std::move(first));
        QVERIFY(!pos().isMergingTables());
        QCOMPARE(dialogs.mergeCandidatesSeen.size(), 1);
        QCOMPARE(dialogs.mergeCandidatesSeen[0].size(), 2);  // orders 1 and 2, not our own
        const auto merges = requests("POST", "/api/order/merge-tables");
        QCOMPARE(merges.size(), 1);
        QCOMPARE(controllerJsonText(merges[0].jsonBody()["targetOrderId"]), target);
        // Our one line and the two lines of order 1 make three, all under the target's id.
        QCOMPARE(pos().orderItems().size(), 3);
        QCOMPARE(pos().orderId(), std::optional<QString>(target));
        QVERIFY(!scope->drafts.contains(QStringLiteral("2")));
        QVERIFY(scope->drafts.contains(QStringLiteral("5")));
        QCOMPARE(scope->drafts.value(QStringLiteral("1")).orderItems.size(), 3);
        QCOMPARE(feedback.shown.last().text, QStringLiteral("Đã gộp 1 bàn vào Bàn 101."));

        // Order 2 was left over from the first merge. The failure carries the back office's
        // reason, which is shown after the app's own lead, and the merging flag must be cleared on
        // this path too or no later merge could start.
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/order/merge-tables"),
                            brix::testing::Failure::successFalse(QStringLiteral("Đơn đã thanh toán")), 1);
        dialogs.mergeAnswers = {QStringList{QStringLiteral("2")}};
        run(pos().showMergeTablesDialog());
        QCOMPARE(feedback.shown.last().text, QStringLiteral("Không gộp được bàn: Đơn đã thanh toán"));
        QVERIFY(!pos().isMergingTables());
    }

    // Another screen leaves an order to open in the scope, and the controller takes it from there.
    // Table 2 is left out of the area's list on purpose, so its name has to come from the order.
    void openOrderHandOver()
    {
        scope->areaList = {PosArea{QStringLiteral("1"), QStringLiteral("Tầng trệt"), 1},
                           PosArea{QStringLiteral("2"), QStringLiteral("Sân vườn"), 2}};
        scope->tablesByArea.insert(QStringLiteral("1"), {controllerTable(1)});  // table 2 is not listed
        scope->openOrder = PendingOpenOrder{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1"),
                                            QStringLiteral("DH000001"), std::nullopt};
        run(pos().consumePendingOpenOrder());
        // The hand-over is taken out of the scope, so it cannot be opened a second time.
        QVERIFY(!scope->openOrder);
        QCOMPARE(pos().areaName(), std::optional<QString>(QStringLiteral("Tầng trệt")));
        QCOMPARE(pos().selectedTable()->tableId, QStringLiteral("2"));
        QCOMPARE(pos().selectedTable()->tableName, QStringLiteral("Bàn 102"));  // the server's name
        QCOMPARE(pos().orderId(), std::optional<QString>(QStringLiteral("1")));
        QCOMPARE(pos().orderItems().size(), 2);
        QCOMPARE(navigation.mainTabs.last(), 1);

        // An order that cannot be opened gives a message, of which only the first part is compared
        // since the details after the line break may vary. The order already on screen stays.
        scope->openOrder = PendingOpenOrder{QStringLiteral("404"), QString(), QString(), QString(), std::nullopt};
        run(pos().consumePendingOpenOrder());
        QVERIFY(feedback.shown.last().text.startsWith(
            QStringLiteral("Không thể mở đơn trên màn bán hàng. Vui lòng thử lại.\n")));
        QCOMPARE(pos().orderId(), std::optional<QString>(QStringLiteral("1")));
    }

    // The invoice has a table id but no table name, so the name shown is made from the id: 5 gives
    // "Bàn 5".
    void editInvoiceHandOver()
    {
        Json raw = Json::object();
        raw["invoice_id"] = 55;
        raw["table_id"] = 5;
        raw["details"] = Json::array({Json{{"productId", "101"}, {"productName", "Cà phê đen"}, {"quantity", 2},
                                           {"price", 20000}, {"amount", 40000}}});
        QString askedFor;
        controller.reset();
        // A coroutine lambda reads its captures from the closure object and not from its own
        // frame, so the stored function must live until the coroutine ends. This one never
        // suspends, so it is done within the call.
        remakeController(false, [&askedFor, raw](QString, qint64, QString invoiceId) -> QCoro::Task<Json> {
            askedFor = invoiceId;
            co_return raw;
        });
        scope->editInvoice = PendingEditInvoice{QStringLiteral("55"), SignedInOwnerBackOffice::kAccountKey, 1};
        run(pos().consumePendingEditInvoice());
        QCOMPARE(askedFor, QStringLiteral("55"));
        QVERIFY(pos().isEditingInvoice());
        QCOMPARE(pos().selectedTable()->tableName, QStringLiteral("Bàn 5"));
        QCOMPARE(pos().editTaxPercent(), 0.0);  // no sell VAT parameter in this store
        QCOMPARE(pos().layout(TablePosAreasState::Loaded, false), TablePosLayout::LargeProductsOnly);
        // No server order and no draft while an invoice is edited; Enter never pays.
        run(pos().handleProductAdded(controllerLine(QStringLiteral("102"), 30000)));
        QVERIFY(requests("POST", "/api/order").isEmpty());
        QVERIFY(scope->drafts.isEmpty());
        pos().handleGlobalEnterShortcut(false, false);
        QCOMPARE(panel.payments, 0);

        // Ending the edit clears the lines and the table but does not leave the screen, hence no
        // pops.
        pos().completeInvoiceEdit();
        QVERIFY(!pos().isEditingInvoice() && pos().orderItems().isEmpty() && !pos().selectedTable());
        QCOMPARE(navigation.pops, 0);

        AccountConfigUpdate staff;
        staff.userType = QStringLiteral("2");
        brix::testing::wait(office.container->read(sessionManagerProvider)
                                ->saveAccountConfig(SignedInOwnerBackOffice::kAccountKey, staff));
        // The same hand-over again, now for user type 2. It is used up although refused, and
        // clearing askedFor first proves that the invoice was not even loaded.
        scope->editInvoice = PendingEditInvoice{QStringLiteral("55"), SignedInOwnerBackOffice::kAccountKey, 1};
        askedFor.clear();
        run(pos().consumePendingEditInvoice());
        QVERIFY(!scope->editInvoice);
        QVERIFY(askedFor.isEmpty());
        QCOMPARE(feedback.shown.last().text, QStringLiteral("Chỉ chủ cửa hàng mới có quyền sửa hóa đơn."));
    }

    // An invoice discount chosen as a percent while editing ends with the edit: the next
    // invoice opened is not discounted by it, nor is the next order.
    void endingAnEditForgetsItsDiscountPercent()
    {
        Json raw = Json::object();
        raw["invoice_id"] = 55;
        // No table is given, as this test is about the discount alone. Two units at 100000 make
        // 200000, of which the 10% set below is 20000, so amount and percent agree.
        raw["details"] = Json::array({Json{{"productId", "101"}, {"productName", "Cà phê đen"}, {"quantity", 2},
                                           {"price", 100000}, {"amount", 200000}}});
        controller.reset();
        remakeController(false, [raw](QString, qint64, QString) -> QCoro::Task<Json> { co_return raw; });
        // A failed QVERIFY in here returns from the lambda only; the test is marked failed, but
        // its later checks still run.
        const auto openInvoice = [&] {
            scope->editInvoice = PendingEditInvoice{QStringLiteral("55"), SignedInOwnerBackOffice::kAccountKey, 1};
            run(pos().consumePendingEditInvoice());
            QVERIFY(pos().isEditingInvoice());
        };
        openInvoice();
        pos().setInvoiceDiscount(20000, 10);
        QCOMPARE(pos().activeInvoiceLevelDiscount(), 20000.0);
        QCOMPARE(pos().activeInvoiceDiscountPercent(), 10.0);

        pos().completeInvoiceEdit();
        QCOMPARE(pos().editInvoiceDiscountPercent(), 0.0);
        QCOMPARE(pos().editInvoiceDiscountAmount(), 0.0);

        // Opening the same invoice again has to start from zero; a percent left over would
        // discount it without the cashier's choice.
        openInvoice();
        QCOMPARE(pos().activeInvoiceDiscountPercent(), 0.0);
        QCOMPARE(pos().activeInvoiceLevelDiscount(), 0.0);
    }

    // Ends one controller and makes another over the same scope, as when the screen is closed and
    // opened. The lines and the order id must be back as soon as startUp() returns, with no wait
    // in between.
    void noTableOrderComesBackAtStartUp()
    {
        tablesOn = false;
        run(pos().handleProductAdded(controllerLine(QStringLiteral("101"), 20000)));
        controller.reset();
        remakeController(false);
        pos().startUp();
        QCOMPARE(pos().orderItems().size(), 1);
        QVERIFY(pos().orderId().has_value());
    }

    // ---- mends

    void changesBeforeTheCreateAnswersBecomeOneUpdate()
    {
        // Only one create may be under way for an order, since a second one would give the table
        // two orders. Changes made meanwhile wait and go out as a single update once the id is
        // known.
        selectTable(1);
        repository->holdCreates = true;
        auto first = pos().handleProductAdded(controllerLine(QStringLiteral("101"), 20000));
        auto second = pos().handleProductAdded(controllerLine(QStringLiteral("102"), 30000));
        auto third = pos().setOrderNote(QStringLiteral("Mang về"));
        QVERIFY(tablePosSpinUntil([&] { return repository->createGate.count() == 1; }));
        // Gives a wrongly sent second create or an early update time to show up before the counts
        // are checked.
        brix::testing::settle();
        QCOMPARE(repository->creates, 1);
        QVERIFY(requests("PUT", "/api/order/:id").isEmpty());
        repository->createGate.complete(0, true);
        run(std::move(first));
        run(std::move(second));
        run(std::move(third));
        QCOMPARE(requests("POST", "/api/order").size(), 1);
        const auto updates = requests("PUT", "/api/order/:id");
        // The update carries both lines and the note, so nothing changed during the wait is lost
        // although three actions led to just two requests.
        QCOMPARE(updates.size(), 1);
        QCOMPARE(int(updates[0].jsonBody()["details"].size()), 2);
        QCOMPARE(controllerJsonText(updates[0].jsonBody()["description"]), QStringLiteral("Mang về"));
    }

    // The create's answer belongs to the table it was made for. Table 3 must not take over the id,
    // and table 1's draft must get it, or coming back to table 1 would create the order again.
    void aCreateAnsweredAfterLeavingTheTableStaysWithIt()
    {
        selectTable(1);
        repository->holdCreates = true;
        auto adding = pos().handleProductAdded(controllerLine(QStringLiteral("101"), 20000));
        QVERIFY(tablePosSpinUntil([&] { return repository->createGate.count() == 1; }));
        selectTable(3);
        repository->createGate.complete(0, true);
        run(std::move(adding));
        QVERIFY(!pos().orderId());
        QVERIFY(scope->drafts.value(QStringLiteral("1")).orderId.has_value());
    }

    // Labels printed before the order had its id count under the order once it has one,
    // whether the cashier stayed at the table or moved on (no panel is needed for it).
    void labelsFollowTheOrderOnceItHasItsId_data()
    {
        QTest::addColumn<bool>("leaveTheTable");
        QTest::newRow("staying") << false;
        QTest::newRow("moved to another table") << true;
    }
    void labelsFollowTheOrderOnceItHasItsId()
    {
        QFETCH(bool, leaveTheTable);
        selectTable(1);
        repository->holdCreates = true;
        auto adding = pos().handleProductAdded(controllerLine(QStringLiteral("101"), 20000));
        QVERIFY(tablePosSpinUntil([&] { return repository->createGate.count() == 1; }));
        if (leaveTheTable)
            selectTable(3);
        // While the create is held there is no id to move the labels to, so a move seen here would
        // have come too early.
        QVERIFY(scope->movedLabelSessions.isEmpty());
        repository->createGate.complete(0, true);
        run(std::move(adding));
        // After leaving, the id is found only in table 1's draft; the controller itself then shows
        // table 3.
        const auto orderId = leaveTheTable ? scope->drafts.value(QStringLiteral("1")).orderId : pos().orderId();
        QVERIFY(orderId);
        // The whole list is compared, so the session must move exactly once, from the table's key
        // to the order's key.
        QCOMPARE(scope->movedLabelSessions,
                 (QList<QPair<QString, QString>>{{QStringLiteral("table:1"), QStringLiteral("order:") + *orderId}}));
    }

    // A table whose open order could not be loaded is marked unknown, and lines added there stay
    // on the device. Each add first retries the load, and nothing is created until it is known
    // whether the server already has an order.
    void anUnknownOpenOrderIsNeverDoubled()
    {
        using brix::testing::Failure;
        // The two failures are used up by the choice of the table and by the retry of the first
        // add, so the second add's retry gets a real answer.
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/order/search-pending"), Failure::status(500), 2);
        selectTable(2);  // holds order 1, but the load fails
        QCOMPARE(feedback.shown.last().kind, TablePosMessageKind::Error);
        QVERIFY(pos().isOpenOrderUnknown(QStringLiteral("2")));
        run(pos().handleProductAdded(controllerLine(QStringLiteral("101"), 20000)));  // the retry fails too
        QVERIFY(requests("POST", "/api/order").isEmpty());
        QCOMPARE(pos().orderItems().size(), 1);
        run(pos().handleProductAdded(controllerLine(QStringLiteral("777"), 5000)));  // the retry finds order 1
        QVERIFY(requests("POST", "/api/order").isEmpty());
        QCOMPARE(pos().orderId(), std::optional<QString>(QStringLiteral("1")));
        QCOMPARE(pos().orderItems().size(), 4);  // its two lines and the two added meanwhile
        QCOMPARE(int(requests("PUT", "/api/order/:id").last().jsonBody()["details"].size()), 4);
    }

    // A transfer is refused both when the server has an open order for the target, as for table 2,
    // and when only this device has a draft there, as for table 4. Moving anyway would overwrite
    // that table's lines.
    void transferRefusesABusyTable()
    {
        selectTable(1);
        run(pos().handleProductAdded(controllerLine(QStringLiteral("101"), 20000)));
        run(pos().transferOrderToTable(QStringLiteral("1"), QStringLiteral("Tầng trệt"), controllerTable(2)));
        QCOMPARE(pos().selectedTable()->tableId, QStringLiteral("1"));
        QVERIFY(feedback.shown.last().text.contains(QStringLiteral("Gộp bàn")));
        TablePosOrderState parked;
        parked.orderItems = {controllerLine(QStringLiteral("9"), 1000)};
        scope->drafts.insert(QStringLiteral("4"), parked);
        run(pos().transferOrderToTable(QStringLiteral("1"), QStringLiteral("Tầng trệt"), controllerTable(4)));
        QCOMPARE(pos().selectedTable()->tableId, QStringLiteral("1"));
        QCOMPARE(scope->drafts.value(QStringLiteral("4")).orderItems[0].productId, QStringLiteral("9"));

        // Table 3 is free, so the order is updated with the new table id and its draft moves from
        // key 1 to key 3. A draft left at table 1 would show the same order at two tables.
        run(pos().transferOrderToTable(QStringLiteral("1"), QStringLiteral("Tầng trệt"), controllerTable(3)));
        QCOMPARE(pos().selectedTable()->tableId, QStringLiteral("3"));
        QCOMPARE(controllerJsonText(requests("PUT", "/api/order/:id").last().jsonBody()["tableId"]), QStringLiteral("3"));
        QVERIFY(!scope->drafts.contains(QStringLiteral("1")));
        QVERIFY(scope->drafts.contains(QStringLiteral("3")));
    }

    // Removing the last line deletes the order. When that delete fails, the error must stay the
    // last message, with no word of a removal, and the order keeps its id so that the delete can
    // be tried again.
    void aFailedDeleteKeepsItsMessage()
    {
        selectTable(1);
        run(pos().handleProductAdded(controllerLine(QStringLiteral("101"), 20000)));
        office.server->fail(QStringLiteral("DELETE"), QStringLiteral("/api/order/:id"),
                            brix::testing::Failure::status(500), 1);
        run(pos().removeOrderItemAt(0));
        QCOMPARE(feedback.shown.last().text,
                 QStringLiteral("Không thể xóa đơn hàng trên hệ thống: Máy chủ từ chối yêu cầu. Vui lòng thử lại sau."));
        QVERIFY(!feedback.texts().contains(QStringLiteral("Đã xóa món khỏi đơn hàng.")));
        QVERIFY(pos().orderId().has_value());
    }

    // While the back office's open orders could not be loaded, choosing a table without an
    // order on this device warns that it may have one; a table with its own order does not.
    void choosingATableWhileOpenOrdersAreUnknownWarns_data()
    {
        QTest::addColumn<bool>("unknown");
        QTest::addColumn<bool>("ownOrder");
        QTest::addColumn<bool>("warned");
        // Only one row warns: the list of open orders is unknown and the table has nothing on this
        // device. An order of its own already answers the question the warning raises.
        QTest::newRow("open orders loaded") << false << false << false;
        QTest::newRow("open orders unknown") << true << false << true;
        QTest::newRow("unknown, the table's order on this device") << true << true << false;
    }
    void choosingATableWhileOpenOrdersAreUnknownWarns()
    {
        QFETCH(bool, unknown);
        QFETCH(bool, ownOrder);
        QFETCH(bool, warned);
        if (ownOrder) {
            selectTable(1);
            run(pos().handleProductAdded(controllerLine(QStringLiteral("101"), 20000)));
            // Leaves table 1 again, so that the choice under test is a real change of table.
            selectTable(2);
        }
        // Set only after the table's own order is in place, and the messages are cleared next, so
        // nothing from the setup can be taken for the warning.
        scope->openOrdersFailed = unknown;
        feedback.shown.clear();
        selectTable(1);
        const QString warning = QStringLiteral("Chưa tải được danh sách bàn đang có đơn: bàn này có thể đã có đơn. "
                                               "Kiểm tra trước khi gọi món mới.");
        bool found = false;
        for (const auto& message : feedback.shown) {
            if (message.text == warning) {
                found = true;
                QCOMPARE(message.kind, TablePosMessageKind::Warning);
            }
        }
        QCOMPARE(found, warned);
    }

    // A sale cut off by a stop is recorded; the selling screen says so once at start-up.
    void interruptedSalesAreToldOnce()
    {
        QTemporaryDir root;
        // The override has to be in place before the offline module is first used, so that its
        // files go to the temporary folder and not to the user's data.
        AppPaths::setOverrideRoot(root.path());
        const QString key = SignedInOwnerBackOffice::kAccountKey;
        const auto offline = office.container->read(offlineModuleProvider);
        brix::testing::recordInterruptedSale(*offline, key, QStringLiteral("01JFSALEINTERRUPTED1"),
                                             QStringLiteral("DH.261215.1.4821"));

        const auto startSelling = [&] {
            // Only this test lets the controller open the offline module, which is where the
            // interrupted sale is recorded.
            remakeController(true);
            pos().startUp();
        };
        startSelling();
        QCOMPARE(feedback.texts().filter(QStringLiteral("đã được ghi nhận")).size(), 1);
        // The messages are not cleared between the two starts, so a count still at 1 means the
        // second start added nothing.
        startSelling();
        QCOMPARE(feedback.texts().filter(QStringLiteral("đã được ghi nhận")).size(), 1);

        // A sync run may still hold the account after start-up; disposing the modules under it
        // would pull the stores away while it works.
        QTRY_VERIFY(!office.container->read(syncModuleProvider)->lock()->isHeld(key));
        // Taken down from user to used: the controller, then sync, then the offline module. The
        // path override is lifted last, and the temporary folder is deleted when root goes out of
        // scope.
        controller.reset();
        office.container->read(syncModuleProvider)->dispose();
        offline->dispose();
        AppPaths::clearOverrideRoot();
    }
};

BRIX_TEST_CLASS(TablePosControllerTest)
#include "table_pos_controller_test.moc"
