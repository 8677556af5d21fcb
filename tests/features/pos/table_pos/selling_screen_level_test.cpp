/*
 * Qt Test cases for a table-service selling screen, run against an in-memory table scope and a
 * test server. Most cases queue answers in a scripted dialog port, run one controller coroutine to
 * its end, then compare the controller's state with what the dialog was given. The remaining cases
 * open the real transfer and delete dialogs on a host widget, click or press a key, and read the
 * answer from the awaited task. The fixture is reset around each case, and the controller has to
 * be built inside the case because some flows need an invoice under edit.
 */
#include "core/account/session_providers.h"
#include "features/pos/presentation/table_pos/dialogs/screen_level_dialogs.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "signed_in_owner_back_office.h"
#include "table_pos_screen_support.h"
#include "table_pos_test_support.h"
#include "test_registry.h"
#include "typing.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

#include <deque>

using namespace brix;
using brix::testing::SignedInOwnerBackOffice;

namespace {

// Answers of the screen-level dialogs, queued by the test; what each was shown is kept.
class ScreenLevelDialogs final : public TablePosDialogs {
public:
    // One entry is used per dialog call, oldest first. An entry of std::nullopt stands for a
    // dialog closed without a choice, which differs from an entry holding false or 0.
    std::deque<std::optional<TablePosSurchargeSelection>> surcharges;
    std::deque<std::optional<double>> taxes;
    std::deque<std::optional<TablePosTransferChoice>> transfers;
    std::deque<std::optional<bool>> deletes;
    // Grows by one value per call, so a test can check the whole sequence. The transfer fields
    // below are overwritten instead and show only the latest call.
    QList<double> taxShown;
    QList<PosArea> transferAreas;
    // Runs parallel to transferAreas: index 1 here belongs to area index 1 there. An unset entry
    // means that area's tables could not be loaded, while an empty list means it has none.
    QList<std::optional<QList<PosTable>>> transferTables;
    QString transferCurrent;
    QString transferFailure;
    QString transferCutNote;
    int deleteQuestions = 0;

    // Dialogs these tests do not script answer at once as if dismissed, so a flow that reaches one
    // ends instead of waiting for input.
    QCoro::Task<std::optional<bool>> confirmCancelOrder() override { co_return std::nullopt; }
    QCoro::Task<std::optional<OrderItemEditResult>> editOrderItem(PosOrderItem) override { co_return std::nullopt; }
    QCoro::Task<std::optional<OrderItemEditResult>> configureProductForEdit(PosOrderItem, PosProduct) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> orderNote(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<PosOrderItem>> optionalProduct() override { co_return std::nullopt; }
    QCoro::Task<std::optional<QStringList>> mergeTables(QList<OpenOrderRowTexts>, QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<TablePosSurchargeSelection>> orderSurcharge() override { co_return next(surcharges); }
    QCoro::Task<std::optional<double>> editInvoiceTaxPercent(double current) override
    {
        // The value offered is recorded before the answer is taken, so it is kept even when the
        // queued answer is a dismissal.
        taxShown << current;
        co_return next(taxes);
    }
    // The arguments are taken by value, so the coroutine frame owns its own copies and does not
    // depend on the caller's temporaries.
    QCoro::Task<std::optional<TablePosTransferChoice>> transferTable(QList<PosArea> areas,
                                                                    QList<std::optional<QList<PosTable>>> tables,
                                                                    QString current, QString failure,
                                                                    QString cutNote) override
    {
        transferAreas = areas;
        transferTables = tables;
        transferCurrent = current;
        transferFailure = failure;
        transferCutNote = cutNote;
        co_return next(transfers);
    }
    QCoro::Task<std::optional<bool>> confirmDeleteEditedInvoice() override
    {
        ++deleteQuestions;
        co_return next(deletes);
    }

private:
    // Takes the oldest queued answer. An empty queue gives std::nullopt, the same as a dismissal,
    // so a test that only cares about what a dialog was shown need not queue anything.
    template <class T>
    static std::optional<T> next(std::deque<std::optional<T>>& queue)
    {
        if (queue.empty())
            return std::nullopt;
        // Copied before the pop, because front() returns a reference that pop_front() would leave
        // dangling.
        auto answer = queue.front();
        queue.pop_front();
        return answer;
    }
};

// Derives all three fields from the id: "101" gives the name "Bàn 101" and the number 101. An id
// that is not a number would get 0, since toInt() returns 0 on failure.
PosTable screenLevelTable(const QString& id)
{
    return PosTable{id, QStringLiteral("Bàn ") + id, id.toInt()};
}

QList<PosArea> groundAndGarden()
{
    return {PosArea{QStringLiteral("1"), QStringLiteral("Tầng trệt"), 1},
            PosArea{QStringLiteral("2"), QStringLiteral("Sân vườn"), 2}};
}

}  // namespace

// The screen's own flows behind the phone order menus: surcharge, tax, table transfer and
// the deletion of the invoice being edited.
class SellingScreenLevelTest : public QObject {
    Q_OBJECT

    SignedInOwnerBackOffice office;
    // Shared with the controller, so areas, tables and failures set after makeController() still
    // reach it.
    std::shared_ptr<brix::testing::InMemoryTablePosScope> scope;
    brix::testing::ScriptedTablePosFeedback feedback;
    brix::testing::ScriptedTablePosNavigation navigation;
    ScreenLevelDialogs dialogs;
    // Holds plain pointers to feedback, navigation and dialogs. It is declared after them, so it
    // is also destroyed before them.
    std::unique_ptr<TablePosScreenController> controller;

    template <class T>
    auto run(QCoro::Task<T> task)
    {
        return brix::testing::wait(std::move(task));
    }
    // Builds a fresh controller on the current scope. With editing set it also takes the
    // controller into edit mode for invoice "1", which the tax and delete cases need.
    void makeController(bool editing)
    {
        TablePosScreenDependencies deps;
        deps.container = office.container.get();
        deps.scope = scope;
        deps.discounts = std::make_shared<brix::testing::FixedTablePosDiscounts>();
        deps.tableManagementEnabled = [] { return true; };
        deps.openOfflineModule = false;
        // Stands in for loading an invoice from the server: it echoes the requested id and returns
        // one line whose amount agrees with its parts, 1 x 20000 = 20000.
        deps.loadRawInvoice = [](QString, qint64, QString invoiceId) -> QCoro::Task<Json> {
            Json raw = Json::object();
            raw["invoice_id"] = invoiceId.toStdString();
            raw["details"] = Json::array({Json{{"productId", "101"}, {"productName", "Cà phê đen"}, {"quantity", 1},
                                               {"price", 20000}, {"amount", 20000}}});
            co_return raw;
        };
        controller = std::make_unique<TablePosScreenController>(deps, TablePosScreenPorts{&feedback, &navigation, &dialogs, nullptr});
        if (editing) {
            // The pending edit has to be in the scope before the controller is asked to consume
            // it. It carries the account key and location of the signed-in owner.
            scope->editInvoice = PendingEditInvoice{QStringLiteral("1"), SignedInOwnerBackOffice::kAccountKey,
                                                    SignedInOwnerBackOffice::kLocationId};
            run(controller->consumePendingEditInvoice());
            QVERIFY(controller->isEditingInvoice());
        }
    }
    // Counts requests the server received, whatever it answered, so a refused deletion counts too.
    // The cast gives QCOMPARE two operands of type int.
    int invoiceDeletes() const { return int(office.server->requests(QStringLiteral("DELETE"), QStringLiteral("/api/invoice/1")).size()); }

private slots:
    // Qt Test runs this before each test slot, and again before each row of a data-driven one, so
    // queued answers and recorded texts do not carry over.
    void init()
    {
        QVERIFY(office.start());
        office.chooseStoreAsOwner();
        scope = std::make_shared<brix::testing::InMemoryTablePosScope>();
        // Assigning an empty value clears the contents but keeps the object at its address, which
        // is what the controller's ports point to.
        feedback = {};
        dialogs = {};
    }
    void cleanup()
    {
        // The controller goes first because it uses the office's container through a plain
        // pointer; the office is stopped last.
        controller.reset();
        brix::testing::settleAndDelete();
        office.stop();
    }

    void surchargeReplacesTheOtherKind()
    {
        makeController(false);
        // The first value is an amount and the second a percentage. Choosing 50000 and then 10
        // percent must bring the amount back to 0, so the two never add up.
        dialogs.surcharges = {TablePosSurchargeSelection{50000, 0}, TablePosSurchargeSelection{0, 10}, std::nullopt};
        run(controller->showOrderSurchargePicker());
        QCOMPARE(controller->surchargeAmount(), 50000.0);
        run(controller->showOrderSurchargePicker());
        QCOMPARE(controller->surchargeAmount(), 0.0);
        QCOMPARE(controller->surchargePercent(), 10.0);
        // Closed without a choice: nothing changes.
        run(controller->showOrderSurchargePicker());
        QCOMPARE(controller->surchargePercent(), 10.0);
    }

    void taxOfTheEditedInvoice()
    {
        makeController(true);
        // The first answer sets 8.5 and the second dismisses the dialog, which must leave 8.5 in
        // place.
        dialogs.taxes = {8.5, std::nullopt};
        run(controller->showEditInvoiceTaxDialog());
        QCOMPARE(controller->editTaxPercent(), 8.5);
        run(controller->showEditInvoiceTaxDialog());
        QCOMPARE(controller->editTaxPercent(), 8.5);
        // The first dialog starts from 0 and the second from 8.5, which shows that the accepted
        // value is what the next dialog offers.
        QCOMPARE(dialogs.taxShown, (QList<double>{0, 8.5}));
    }

    void transferOffersEveryOtherTable()
    {
        makeController(false);
        // The areas are filled in before the first call, so an empty transferAreas after it means
        // the dialog was not opened, not that there was nothing to offer.
        scope->areaList = {PosArea{QStringLiteral("1"), QStringLiteral("Tầng trệt"), 1},
                           PosArea{QStringLiteral("2"), QStringLiteral("Sân vườn"), 2}};
        scope->tablesByArea.insert(QStringLiteral("1"), {screenLevelTable(QStringLiteral("101")), screenLevelTable(QStringLiteral("102"))});
        scope->tablesByArea.insert(QStringLiteral("2"), {screenLevelTable(QStringLiteral("201"))});
        // Without a table nothing is asked.
        run(controller->showMobileTransferTableDialog());
        QVERIFY(dialogs.transferAreas.isEmpty());
        run(controller->handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"), screenLevelTable(QStringLiteral("101"))));
        // Moves from table 101 in the first area to 201 in the second, so both the selected table
        // and the area name have to change.
        dialogs.transfers = {TablePosTransferChoice{scope->areaList.at(1), screenLevelTable(QStringLiteral("201"))}};
        run(controller->showMobileTransferTableDialog());
        QCOMPARE(dialogs.transferCurrent, QStringLiteral("101"));
        QCOMPARE(dialogs.transferAreas.size(), 2);
        // Index 1 is the second area, whose only table is 201.
        QCOMPARE(dialogs.transferTables.at(1)->size(), 1);
        QVERIFY(dialogs.transferFailure.isEmpty());
        QCOMPARE(controller->selectedTable()->tableId, QStringLiteral("201"));
        QCOMPARE(controller->areaName(), std::optional<QString>(QStringLiteral("Sân vườn")));
    }

    // Areas or tables that cannot be loaded still open the dialog, which says what failed
    // in the shop's words; with no area there is nothing to choose but "Đóng".
    void transferWhenTheAreasFail()
    {
        makeController(false);
        run(controller->handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"), screenLevelTable(QStringLiteral("101"))));
        scope->failAreas = true;
        // Emptied so that finding "101" afterwards proves this call opened the dialog and passed
        // the current table.
        dialogs.transferCurrent.clear();
        run(controller->showMobileTransferTableDialog());
        QCOMPARE(dialogs.transferCurrent, QStringLiteral("101"));
        QVERIFY(dialogs.transferAreas.isEmpty());
        QVERIFY(dialogs.transferTables.isEmpty());
        // The message has two lines: what could not be loaded, then the reason. The second half of
        // this test expects another reason for a different kind of failure.
        QCOMPARE(dialogs.transferFailure, QStringLiteral("Không tải được danh sách khu vực.\n"
                                                         "Không có kết nối tới máy chủ. Kiểm tra mạng rồi thử lại."));
        // No answer was queued, so the dialog counts as dismissed and the selection stays where it
        // was.
        QCOMPARE(controller->selectedTable()->tableId, QStringLiteral("101"));

        scope->failAreas = false;
        scope->areaList = {PosArea{QStringLiteral("1"), QStringLiteral("Tầng trệt"), 1},
                           PosArea{QStringLiteral("2"), QStringLiteral("Sân vườn"), 2}};
        scope->tablesByArea.insert(QStringLiteral("1"), {screenLevelTable(QStringLiteral("101")), screenLevelTable(QStringLiteral("102"))});
        // Now the areas load and only the second one's tables fail. Both areas are still offered,
        // with the second entry unset, so one failing area does not hide the others.
        scope->failingTableAreas = {QStringLiteral("2")};
        run(controller->showMobileTransferTableDialog());
        QCOMPARE(dialogs.transferAreas.size(), 2);
        QVERIFY(dialogs.transferTables.at(0).has_value());
        QVERIFY(!dialogs.transferTables.at(1).has_value());
        QCOMPARE(dialogs.transferFailure, QStringLiteral("Không tải được danh sách bàn của một số khu vực.\n"
                                                         "Máy chủ không trả lời kịp. Vui lòng thử lại."));
    }

    // A floor past the bounds of "Tất cả các bàn" offers the areas within them and says so in
    // that page's words, never a silently short list.
    void transferSaysWhereTheFloorIsCut_data()
    {
        // Each row describes a floor by its size, then gives the number of areas that should be
        // offered and the exact note. An empty note means nothing was cut.
        QTest::addColumn<int>("areaCount");
        QTest::addColumn<int>("tablesPerArea");
        QTest::addColumn<int>("offered");
        QTest::addColumn<QString>("note");
        QTest::newRow("within the bounds") << 3 << 2 << 3 << QString();
        // One table per area keeps the table count low, so it is the number of areas that causes
        // the cut: 200 of 250 are offered.
        QTest::newRow("too many areas") << 250 << 1 << 200
                                        << QStringLiteral("Chỉ hiện bàn của 200 trên 250 khu vực: cửa hàng có quá nhiều "
                                                          "khu vực hoặc bàn.");
        // Three areas passed uncut in the first row, so here the number of tables causes the cut:
        // with 6000 in each area, the third is left out.
        QTest::newRow("too many tables") << 3 << 6000 << 2
                                         << QStringLiteral("Chỉ hiện bàn của 2 trên 3 khu vực: cửa hàng có quá nhiều khu "
                                                           "vực hoặc bàn.");
    }
    void transferSaysWhereTheFloorIsCut()
    {
        QFETCH(int, areaCount);
        QFETCH(int, tablesPerArea);
        QFETCH(int, offered);
        QFETCH(QString, note);
        makeController(false);
        scope->areaList.clear();
        for (int area = 1; area <= areaCount; ++area) {
            // The area id is part of each table id, so table 3 of area 2 becomes "2-3" and ids
            // stay unique across areas.
            const QString areaId = QString::number(area);
            scope->areaList.append(PosArea{areaId, QStringLiteral("Khu ") + areaId, area});
            QList<PosTable> tables;
            for (int table = 1; table <= tablesPerArea; ++table)
                tables.append(PosTable{areaId + QLatin1Char('-') + QString::number(table), QStringLiteral("Bàn"), table});
            scope->tablesByArea.insert(areaId, tables);
        }
        // A table must be selected first, because without one the transfer flow asks nothing.
        run(controller->handleTableSelected(QStringLiteral("1"), QStringLiteral("Khu 1"), scope->tablesByArea.value(QStringLiteral("1")).first()));
        run(controller->showMobileTransferTableDialog());
        QCOMPARE(dialogs.transferAreas.size(), offered);
        QCOMPARE(dialogs.transferTables.size(), offered);
        QCOMPARE(dialogs.transferCutNote, note);
        QVERIFY(dialogs.transferFailure.isEmpty());

        // The dialog shows the note under its caption.
        QWidget host;
        host.resize(400, 860);
        host.show();
        // This part passes the row's note straight to the real dialog with two fixed, empty areas.
        // The call returns with the dialog already open, so it can be looked up before the task is
        // awaited.
        auto showing = showTablePosTransferTableDialog(&host, groundAndGarden(), {QList<PosTable>{}, QList<PosTable>{}},
                                                       QStringLiteral("101"), QString(), note);
        auto* dialog = host.findChild<QDialog*>(QStringLiteral("tablePosTransferTableDialog"));
        QVERIFY(dialog && dialog->isVisible());
        auto* shown = dialog->findChild<QLabel*>(QStringLiteral("transferTableCutNote"));
        // A missing label counts as an empty note, which suits the row where nothing is cut. A
        // label that does exist must be visible.
        QCOMPARE(shown ? shown->text() : QString(), note);
        QVERIFY(!shown || shown->isVisible());
        // The click has to come before the wait, since the task finishes only once the dialog is
        // answered. Closing this way gives no choice.
        QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("transferTableClose")), Qt::LeftButton);
        QVERIFY(!brix::testing::wait(std::move(showing)));
    }

    void transferDialogLeavesTheCurrentTableOut()
    {
        QWidget host;
        host.resize(400, 860);
        host.show();
        const QList<PosArea> areas = groundAndGarden();
        // Area 1 holds nothing but the current table, and area 2 has no list at all. The two must
        // lead to different texts below.
        const QList<std::optional<QList<PosTable>>> tables{
            QList<PosTable>{screenLevelTable(QStringLiteral("101"))},
            std::nullopt};  // still loading or failed
        const QString failure = QStringLiteral("Không tải được danh sách bàn của một số khu vực.");
        auto showing = showTablePosTransferTableDialog(&host, areas, tables, QStringLiteral("101"), failure);
        auto* dialog = host.findChild<QDialog*>(QStringLiteral("tablePosTransferTableDialog"));
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(!dialog->findChild<QAbstractButton*>(QStringLiteral("transferTable_101")));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("transferTableNone_1"))->text(), QStringLiteral("Không có bàn khác"));
        // An area whose tables could not be read is not an area without tables.
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("transferTableNone_2"))->text(),
                 QStringLiteral("Không tải được danh sách bàn."));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("transferTableFailure"))->text(), failure);
        // The picture is taken while the dialog is still open, before the click that closes it.
        brix::testing::saveTablePosGrab(dialog->grab(), QStringLiteral("selling_transfer_400x860"));
        QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("transferTableClose")), Qt::LeftButton);
        QVERIFY(!brix::testing::wait(std::move(showing)));

        // The same areas again, now with 102 beside the current table, so there is one table to
        // choose.
        const QList<std::optional<QList<PosTable>>> more{
            QList<PosTable>{screenLevelTable(QStringLiteral("101")), screenLevelTable(QStringLiteral("102"))}, QList<PosTable>{}};
        auto choosing = showTablePosTransferTableDialog(&host, areas, more, QStringLiteral("101"));
        // The dialog closed above may still be a child of the host, and a lookup by name could
        // return it. Only the visible one is the dialog just opened.
        dialog = nullptr;
        for (auto* shown : host.findChildren<QDialog*>(QStringLiteral("tablePosTransferTableDialog"))) {
            if (shown->isVisible())
                dialog = shown;
        }
        QVERIFY(dialog);
        QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("transferTable_102")), Qt::LeftButton);
        const auto choice = brix::testing::wait(std::move(choosing));
        QVERIFY(choice);
        QCOMPARE(choice->table.tableId, QStringLiteral("102"));
        // The area comes back with the table, so the caller does not have to search for it.
        QCOMPARE(choice->area.areaName, QStringLiteral("Tầng trệt"));
    }

    void transferDialogOfABigFloorStaysSmallAndReachesEveryTable()
    {
        QWidget host;
        host.resize(900, 860);
        host.show();
        const QList<PosArea> areas = groundAndGarden();
        QList<PosTable> ground;
        // Ids 1000 to 5999 give 5000 tables on the ground floor, and 7000 to 7199 give 200 in the
        // garden. Table 1000 is the current one.
        for (int id = 1000; id < 6000; ++id)
            ground.append(screenLevelTable(QString::number(id)));
        QList<PosTable> garden;
        for (int id = 7000; id < 7200; ++id)
            garden.append(screenLevelTable(QString::number(id)));
        auto choosing = showTablePosTransferTableDialog(&host, areas, {ground, garden}, QStringLiteral("1000"));
        auto* dialog = host.findChild<QDialog*>(QStringLiteral("tablePosTransferTableDialog"));
        QVERIFY(dialog && dialog->isVisible());
        // The pattern accepts only digits after the underscore, so the close button and other
        // controls are not counted against the button budget.
        const auto chips = dialog->findChildren<QAbstractButton*>(QRegularExpression(QStringLiteral("^transferTable_\\d+$")));
        QVERIFY(chips.size() <= TablePosTransferTableDialog::kChipBudget);
        QVERIFY(dialog->findChild<QAbstractButton*>(QStringLiteral("transferTable_1001")));
        QVERIFY(!dialog->findChild<QAbstractButton*>(QStringLiteral("transferTable_1000")));
        // Each area's drop-down lists all of its other tables.
        auto* groundMore = dialog->findChild<QComboBox*>(QStringLiteral("transferTableMore_1"));
        auto* gardenMore = dialog->findChild<QComboBox*>(QStringLiteral("transferTableMore_2"));
        QVERIFY(groundMore && gardenMore);
        // 5000 tables less the current one leaves 4999. The garden does not contain the current
        // table, so all 200 of its tables are listed.
        QCOMPARE(groundMore->count(), 4999);
        QCOMPARE(gardenMore->count(), 200);
        QCOMPARE(groundMore->findText(QStringLiteral("Bàn 1000")), -1);
        // Nothing is preselected, so the list does not suggest a table before the user picks one.
        QCOMPARE(groundMore->currentIndex(), -1);
        // A table without a button of its own, chosen from the list.
        QVERIFY(brix::testing::chooseInCombo(groundMore, QStringLiteral("Bàn 1040")));
        // Picking from the list is enough to finish the dialog; no further button is pressed.
        const auto choice = brix::testing::wait(std::move(choosing));
        QVERIFY(choice);
        QCOMPARE(choice->table.tableId, QStringLiteral("1040"));
        QCOMPARE(choice->area.areaName, QStringLiteral("Tầng trệt"));
    }

    void deletingTheEditedInvoice()
    {
        makeController(true);
        // "Không", or a dismissed alert, deletes nothing.
        dialogs.deletes = {false, std::nullopt};
        // Two runs use up the two queued answers: first an explicit no, then a dismissal.
        run(controller->confirmAndDeleteEditedInvoice());
        run(controller->confirmAndDeleteEditedInvoice());
        QCOMPARE(invoiceDeletes(), 0);
        QVERIFY(controller->isEditingInvoice());
        // A refusal keeps the screen editing and says why.
        office.server->fail(QStringLiteral("DELETE"), QStringLiteral("/api/invoice/1"), brix::testing::Failure::successFalse());
        dialogs.deletes = {true};
        run(controller->confirmAndDeleteEditedInvoice());
        QCOMPARE(invoiceDeletes(), 1);
        QVERIFY(controller->isEditingInvoice());
        // Only the start of the message is compared, which leaves the wording of the reason after
        // the colon open.
        QVERIFY(feedback.texts().last().startsWith(QStringLiteral("Không xóa được hóa đơn: ")));
        // Confirmed and accepted: the invoice goes and the screen leaves edit mode.
        dialogs.deletes = {true};
        run(controller->confirmAndDeleteEditedInvoice());
        QCOMPARE(invoiceDeletes(), 2);
        QCOMPARE(feedback.texts().last(), QStringLiteral("Đã xóa hóa đơn"));
        QVERIFY(!controller->isEditingInvoice());
        // Each of the four runs asked exactly once: no, dismissed, refused by the server,
        // accepted. Only the last two sent a DELETE.
        QCOMPARE(dialogs.deleteQuestions, 4);
    }

    void deleteConfirmationAnswers()
    {
        QWidget host;
        host.resize(1024, 768);
        host.show();
        auto asking = showTablePosDeleteInvoiceConfirm(&host);
        auto* alert = host.findChild<QDialog*>(QStringLiteral("tablePosDeleteInvoiceConfirm"));
        QVERIFY(alert);
        QTest::mouseClick(alert->findChild<QAbstractButton*>(QStringLiteral("deleteInvoiceYes")), Qt::LeftButton);
        QCOMPARE(brix::testing::wait(std::move(asking)), std::optional<bool>(true));
        auto dismissing = showTablePosDeleteInvoiceConfirm(&host);
        // The alert answered above may still be a child of the host, so Escape is sent only to the
        // visible one.
        for (auto* shown : host.findChildren<QDialog*>(QStringLiteral("tablePosDeleteInvoiceConfirm"))) {
            if (shown->isVisible())
                QTest::keyClick(shown, Qt::Key_Escape);
        }
        // Escape gives an unset answer rather than false, so callers must treat both as "do not
        // delete".
        QCOMPARE(brix::testing::wait(std::move(dismissing)), std::optional<bool>());
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in this .cpp file and not
// in a header.
BRIX_TEST_CLASS(SellingScreenLevelTest)
#include "selling_screen_level_test.moc"
