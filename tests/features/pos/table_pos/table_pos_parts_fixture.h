#pragma once

// The selling controller's parts wired over one context as the controller wires them,
// against the signed-in owner's fake back office, for the tests of each part on its own.

#include "core/account/session_providers.h"
#include "features/pos/presentation/table_pos/payment/paid_orders_view.h"
#include "features/pos/presentation/table_pos/table_pos_drafts.h"
#include "features/pos/presentation/table_pos/table_pos_invoice_editing.h"
#include "features/pos/presentation/table_pos/table_pos_line_commands.h"
#include "features/pos/presentation/table_pos/table_pos_order_mirror.h"
#include "features/pos/presentation/table_pos/table_pos_screen_navigation.h"
#include "features/pos/presentation/table_pos/table_pos_table_moves.h"
#include "platform/time/fake_clock.h"
#include "pos_order_lines.h"
#include "signed_in_owner_back_office.h"
#include "table_pos_test_support.h"

#include <memory>

namespace brix::testing {

// The context keeps raw pointers to members and its callbacks capture this, so a started instance
// must stay where it is: do not copy or move it.
struct TablePosParts {
    SignedInOwnerBackOffice office;
    std::unique_ptr<FakeClock> clock;
    std::shared_ptr<InMemoryTablePosScope> scope;
    ScriptedTablePosFeedback feedback;
    ScriptedTablePosNavigation navigation;
    ScriptedTablePosDialogs dialogs;
    // Read through a callback at the time of asking, so a test can turn tables off after start().
    bool tablesOn = true;
    // Counts the calls to the context's changed callback since start().
    int changes = 0;

    std::unique_ptr<TablePosSellingContext> ctx;
    // Kept in memory; tests mark orders paid through it as a sale's record would.
    std::shared_ptr<PaidOrderLedger> paidLedger;
    std::unique_ptr<PaidOrdersView> paidOrders;
    std::unique_ptr<TablePosInvoiceEditing> editing;
    std::unique_ptr<TablePosScreenNavigation> pages;
    std::unique_ptr<TablePosDrafts> drafts;
    std::unique_ptr<TablePosOrderMirror> mirror;
    std::unique_ptr<TablePosLineCommands> lines;
    std::unique_ptr<TablePosTableMoves> moves;

    // Returns false, with no part built, when the back office does not start; callers must check
    // it.
    bool start()
    {
        if (!office.start())
            return false;
        AccountConfigUpdate values;
        values.accountIdValue = SignedInOwnerBackOffice::kAccountId;
        values.locationId = SignedInOwnerBackOffice::kLocationId;
        values.locationName = QStringLiteral("Brix Coffee Lê Lợi");
        values.userType = QStringLiteral("1");
        // Waited for before the parts are built, so they find the account's location and user type
        // in place.
        wait(office.container->read(sessionManagerProvider)->saveAccountConfig(SignedInOwnerBackOffice::kAccountKey, values));
        clock = std::make_unique<FakeClock>(QDateTime(QDate(2026, 12, 15), QTime(9, 30), QTimeZone::utc()));
        scope = std::make_shared<InMemoryTablePosScope>();
        // The scripted objects are members that live through several tests, so what an earlier
        // test recorded or scripted is dropped here.
        feedback = {};
        navigation = {};
        dialogs = {};
        tablesOn = true;
        changes = 0;
        ctx = std::make_unique<TablePosSellingContext>();
        // The container and the clock are passed as plain pointers; office and clock keep
        // ownership and must outlast the context.
        ctx->deps.container = office.container.get();
        ctx->deps.scope = scope;
        ctx->deps.discounts = std::make_shared<FixedTablePosDiscounts>();
        ctx->deps.tableManagementEnabled = [this] { return tablesOn; };
        ctx->deps.clock = clock.get();
        ctx->deps.openOfflineModule = false;
        ctx->ports = TablePosScreenPorts{&feedback, &navigation, &dialogs, nullptr};
        ctx->changed = [this] { ++changes; };
        paidLedger = std::make_shared<PaidOrderLedger>(nullptr);
        paidOrders = std::make_unique<PaidOrdersView>(paidLedger);
        ctx->paidOrders = paidOrders.get();
        // From here the order matters: a constructor takes references to the context and to parts
        // made above it, for example the mirror needs drafts and editing.
        editing = std::make_unique<TablePosInvoiceEditing>(*ctx);
        pages = std::make_unique<TablePosScreenNavigation>(*ctx, *editing);
        drafts = std::make_unique<TablePosDrafts>(*ctx, *editing);
        mirror = std::make_unique<TablePosOrderMirror>(*ctx, *drafts, *editing);
        lines = std::make_unique<TablePosLineCommands>(*ctx, *drafts, *mirror, *editing, *pages);
        moves = std::make_unique<TablePosTableMoves>(*ctx, *drafts, *mirror);
        return true;
    }
    // Users go before what they refer to, and the context after the parts. The clock and scope
    // stay until the next start() replaces them.
    void stop()
    {
        moves.reset();
        lines.reset();
        mirror.reset();
        drafts.reset();
        pages.reset();
        editing.reset();
        paidOrders.reset();
        paidLedger.reset();
        ctx.reset();
        office.stop();
    }

    // table(1) has id "1", the name "Bàn 101" and position 1.
    static PosTable table(int id) { return PosTable{QString::number(id), QStringLiteral("Bàn 10%1").arg(id), id}; }
    static PosOrderItem line(const QString& productId, double price, double quantity = 1)
    {
        return numberedOrderLine(productId, QStringLiteral("Món ") + productId, QStringLiteral("Ly"), price, quantity);
    }
    // The table chosen as the controller chooses it, without its open order's load.
    void sitAt(int id)
    {
        // The area is area 1 whatever the table, and the order already in the context is left as
        // it was.
        ctx->table = TablePosTableContext{QStringLiteral("1"), QStringLiteral("Tầng trệt"), table(id)};
    }
    // Lets a test call a coroutine like a plain function: it waits for the task's end and hands
    // back its result.
    template <class T>
    auto run(QCoro::Task<T> task)
    {
        return wait(std::move(task));
    }
    // The path may be a route pattern such as /api/order/:id, which counts the requests whatever
    // the id was.
    QList<RecordedRequest> requests(const char* method, const char* path) const
    {
        return office.server->requests(QString::fromLatin1(method), QString::fromLatin1(path));
    }
};

}  // namespace brix::testing
