#pragma once

// What the payment tests share: a recording stand-in for the order panel's printing, the
// selling controller over the fake back office, and the outbox service with its own offline
// database, sync engine and short client time-outs.

#include "backoffice/back_office_routes.h"
#include "core/account/session_providers.h"
#include "core/network/api_client_registry.h"
#include "core/offline/offline_module.h"
#include "core/offline/offline_providers.h"
#include "core/offline/outbox_store.h"
#include "core/sync/sync_api.h"
#include "core/sync/sync_lock.h"
#include "core/sync/sync_module.h"
#include "core/exceptions/app_exception.h"
#include "sales/data/queue/invoice_outbox_service.h"
#include "sales/data/queue/sale_worker.h"
#include "sales/providers/sales_data_providers.h"
#include "features/pos/presentation/table_pos/order_panel_print_hooks.h"
#include "features/pos/presentation/table_pos/order_summary_rules.h"
#include "features/pos/presentation/table_pos/payment/order_panel_payment.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "platform/storage/app_paths.h"
#include "platform/time/fake_clock.h"
#include "platform/time/timer_factory.h"
#include "signed_in_owner_back_office.h"
#include "../table_pos_test_support.h"
#include "pos_order_lines.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace brix::testing {

// Counts a step under way for as long as it runs (its coroutine frame holds it).
class StepUnderWay {
public:
    explicit StepUnderWay(std::shared_ptr<int> running) : m_running(std::move(running)) { ++*m_running; }
    ~StepUnderWay() { --*m_running; }
    StepUnderWay(const StepUnderWay&) = delete;
    StepUnderWay& operator=(const StepUnderWay&) = delete;

private:
    std::shared_ptr<int> m_running;
};

// Counts what payment asked of the printing; each step can be told to fail.
class RecordingPrintHooks final : public OrderPanelPrintHooks {
public:
    bool previewWanted = true;
    bool failPreview = false;
    bool failLabels = false;
    bool failAutoPrint = false;
    // What the automatic print hands the payment to say (a notice: no printer chosen yet).
    std::optional<OrderPanelPrintMessage> autoPrintMessage;
    QStringList calls;
    QList<std::optional<Json>> invoicesSeen;
    QStringList referencesSeen;
    QList<PendingPaidInvoicePreview> shown;

    // Set: the preview waits (the store's details from a back office that does not answer)
    // until it is cleared.
    std::shared_ptr<bool> holdPreview;

    // The printing steps under way (a held one waits until its hold is cleared).
    std::shared_ptr<int> running = std::make_shared<int>(0);
    // Lets every held step go on, as a test that failed midway never did.
    void releaseHolds()
    {
        for (const std::shared_ptr<bool>& hold : {holdPreview, holdLabels, holdReceipt}) {
            if (hold)
                *hold = false;
        }
    }

    QCoro::Task<std::optional<PendingPaidInvoicePreview>> buildPendingPaidInvoicePreviewIfNeeded(
        std::optional<Json> invoice, QString referenceCode, OrderPrintSnapshot order) override
    {
        const StepUnderWay step(running);
        calls << QStringLiteral("preview");
        invoicesSeen << invoice;
        referencesSeen << referenceCode;
        previewOrdersSeen << order;
        for (const std::shared_ptr<bool> hold = holdPreview; hold && *hold;) {
            auto pause = QtTimerFactory::instance().sleep(std::chrono::milliseconds(10));
            co_await pause;
        }
        if (failPreview)
            throw std::runtime_error("receipt settings unreadable");
        if (!previewWanted)
            co_return std::nullopt;
        PendingPaidInvoicePreview preview;
        preview.paidInvoiceData = invoice ? invoice : std::optional<Json>(Json{
            {"ref_transaction_code", referenceCode.toStdString()}, {"payment_status", "1"}});
        co_return preview;
    }
    // Set: the label step waits (a label printer that does not answer) until it is cleared.
    std::shared_ptr<bool> holdLabels;

    // The orders the labels and the receipt were asked for, as they were paid.
    QList<OrderPrintSnapshot> ordersSeen;
    QList<OrderPrintSnapshot> previewOrdersSeen;

    OrderPrintSnapshot snapshotPaidOrder() const override
    {
        return snapshot ? snapshot() : OrderPrintSnapshot{};
    }
    // Takes the paid order's snapshot (the fixture's controller); none: an empty one.
    std::function<OrderPrintSnapshot()> snapshot;

    QCoro::Task<> tryPrintLabelsOnPaymentIfNeeded(OrderPrintSnapshot order) override
    {
        const StepUnderWay step(running);
        calls << QStringLiteral("labels");
        ordersSeen << order;
        for (const std::shared_ptr<bool> hold = holdLabels; hold && *hold;) {
            auto pause = QtTimerFactory::instance().sleep(std::chrono::milliseconds(10));
            co_await pause;
        }
        if (failLabels)
            throw NetworkException(QStringLiteral("Label printer unreachable"));
        co_return;
    }
    // Set: the receipt waits (a receipt printer that does not answer) until it is cleared.
    std::shared_ptr<bool> holdReceipt;

    QCoro::Task<> tryAutoPrintOnPaymentSuccess(std::optional<Json> invoice, QString referenceCode,
                                               OrderPrintSnapshot order) override
    {
        const StepUnderWay step(running);
        calls << QStringLiteral("autoPrint");
        ordersSeen << order;
        for (const std::shared_ptr<bool> hold = holdReceipt; hold && *hold;) {
            auto pause = QtTimerFactory::instance().sleep(std::chrono::milliseconds(10));
            co_await pause;
        }
        invoicesSeen << invoice;
        referencesSeen << referenceCode;
        if (failAutoPrint)
            throw std::runtime_error("paper out");
        if (autoPrintMessage)
            throw *autoPrintMessage;
        co_return;
    }
    QCoro::Task<> showPaidInvoicePreviewDialog(PendingPaidInvoicePreview preview) override
    {
        calls << QStringLiteral("showPreview");
        shown << preview;
        co_return;
    }
};

inline PosOrderItem paymentLine(const QString& id, const QString& name, double price, double quantity = 1)
{
    return brix::testing::numberedOrderLine(id, name, QStringLiteral("Lớn"), price, quantity);
}

// Pays 200.000 đ cash without waiting for it; `paid` tells how it ended once it did.
inline QCoro::Task<> payInBackground(OrderPanelPayment* payment, std::shared_ptr<std::optional<bool>> paid)
{
    auto paying = payment->handlePayment(OrderPaymentMethod::cash, 200000, std::nullopt);
    *paid = co_await paying;
}

// The demo owner signed in to store 1, a selling controller on table "Bàn 1", and the
// invoice outbox service of a database of its own. The order's grand total is 167.500đ
// (no VAT): 2 × (50.000 + 5.000 topping) − 10.000 and 1,5 × 45.000.
class PaymentFixture {
public:
    static inline const QString kKey = SignedInOwnerBackOffice::kAccountKey;
    static constexpr double kGrandTotal = 167500;

    SignedInOwnerBackOffice office;
    QTemporaryDir root;
    std::unique_ptr<FakeClock> clock;
    std::shared_ptr<OfflineModule> offline;
    std::shared_ptr<BrixSyncApi> syncApi;
    std::shared_ptr<SyncModule> sync;
    std::shared_ptr<InvoiceOutboxService> service;
    // The signed-in account's worker, given to the sync as the application does.
    std::shared_ptr<SaleWorker> worker;
    std::shared_ptr<InMemoryTablePosScope> scope;
    ScriptedTablePosFeedback feedback;
    ScriptedTablePosNavigation navigation;
    ScriptedTablePosDialogs dialogs;
    std::unique_ptr<TablePosScreenController> controller;
    RecordingPrintHooks hooks;
    // The client's limits: short, so that a held-back or trickling answer is a time-out
    // here; long enough for a loaded machine to answer the requests that are not held back.
    BrixApiTimeouts timeouts{std::chrono::milliseconds(1500), std::chrono::milliseconds(1500),
                             std::chrono::milliseconds(3000)};

    bool start(bool withAccountId = true, std::vector<Override> overrides = {})
    {
        AppPaths::setOverrideRoot(root.path());
        clock = std::make_unique<FakeClock>(QDateTime(QDate(2026, 12, 15), QTime(9, 30), QTimeZone::utc()));
        offline = std::make_shared<OfflineModule>(*clock);
        // The screens' lists of open orders read the paid ones from the sales' own outbox.
        overrides.push_back(offlineModuleProvider.overrideWithValue(offline));
        const bool started = m_first ? office.signInTo(m_first->server().baseUrl(),
                                                        m_first->server().tokenFor(QStringLiteral("owner@demo.vn")),
                                                        std::move(overrides))
                                     : office.start(std::move(overrides));
        if (!started)
            return false;
        AccountConfigUpdate values;
        if (withAccountId)
            values.accountIdValue = SignedInOwnerBackOffice::kAccountId;
        values.accountNo = QStringLiteral("  ");
        values.locationId = SignedInOwnerBackOffice::kLocationId;
        values.locationName = QStringLiteral("Brix Coffee Lê Lợi");
        values.userType = QStringLiteral("1");
        wait(office.container->read(sessionManagerProvider)->saveAccountConfig(kKey, values));

        auto registry = std::make_shared<ApiClientRegistry>(office.container->read(sessionManagerProvider),
                                                            [](const QString&) {}, timeouts);
        syncApi = std::make_shared<BrixSyncApi>(registry, *clock);
        syncApi->setAccountId(kKey);
        sync = std::make_shared<SyncModule>(syncApi, offline, *clock, *clock);
        service = std::make_shared<InvoiceOutboxService>(offline, sync, syncApi, *clock);
        offline->deleteDatabase(kKey);
        offline->openForAccount(kKey);
        sync->ensureEngineInitialized();
        worker = std::make_shared<SaleWorker>(
            offline, [container = office.container.get()] { return container->read(orderRepositoryProvider); },
            nullptr, *clock, *clock);
        sync->setAccountWorker(worker);
        worker->start(kKey);

        scope = std::make_shared<InMemoryTablePosScope>();
        makeController();
        hooks.snapshot = [this] { return paidOrderSnapshot(); };
        return true;
    }

    // A second till of the same account and store, signed in to `first`'s back office, with
    // a database, a clock, a sync and a selling controller of its own.
    bool startBeside(PaymentFixture& first)
    {
        m_first = &first;
        return start();
    }
    // The back office this till talks to: its own, or the first till's.
    FakeBackOffice& server() const { return m_first ? m_first->server() : *office.server; }

    // The controller's order as the panel's printing takes it when paid.
    OrderPrintSnapshot paidOrderSnapshot() const
    {
        OrderPrintSnapshot order;
        order.items = controller->orderItems();
        order.totals = totals();
        order.table = controller->selectedTable();
        order.areaName = controller->areaName();
        order.customer = controller->selectedCustomer();
        order.note = controller->orderNote();
        order.orderCode = controller->orderCode();
        return order;
    }

    // A new selling controller, as after a restart: it reads what the last one kept on disk.
    void makeController()
    {
        controller.reset();
        TablePosScreenDependencies deps;
        deps.container = office.container.get();
        deps.outbox = service;
        deps.scope = scope;
        deps.discounts = std::make_shared<FixedTablePosDiscounts>();
        deps.tableManagementEnabled = [] { return true; };
        deps.clock = clock.get();
        deps.openOfflineModule = false;
        controller = std::make_unique<TablePosScreenController>(
            deps, TablePosScreenPorts{&feedback, &navigation, &dialogs, nullptr});
    }

    // The worker as after a restart of the application: nothing of its last life is kept.
    void restartWorker()
    {
        worker->stop();
        worker->start(kKey);
    }
    // The worker's looks under way have ended.
    void settleWorker() { QTRY_VERIFY(!worker->isBusy()); }
    // Time passes for the worker's looks at the sales.
    void letDeletionsLook()
    {
        for (int i = 0; i < 3; ++i) {
            clock->advance(SaleWorker::kCheckInterval);
            settle();
            settleWorker();
        }
    }
    // The back office's held answers come when the test's clock reaches them, and no idle
    // connection is closed meanwhile: the test drives one clock. stop() gives the server
    // its real timers back.
    void answerOnTheClock()
    {
        FakeBackOffice::Limits limits;
        limits.idleTimeout = std::chrono::hours(24);
        office.server->setLimits(limits);
        office.server->setTimerFactory(*clock);
    }

    // Whether anything the test started still runs: a sale being sent, an order being
    // saved, a look of the worker, a sync run, a printing step.
    bool quiet()
    {
        if (sync && sync->lock()->isHeld(kKey))
            return false;
        if (worker && worker->isBusy())
            return false;
        if (controller && controller->isSavingOrder())
            return false;
        if (*hooks.running > 0)
            return false;
        if (offline && offline->isOpen() && offline->currentAccountId() == kKey) {
            for (const OutboxEvent& event : offline->outboxStore()->unsent(kKey)) {
                if (OutboxStore::SendHold::isHeld(event.id))
                    return false;
            }
        }
        return true;
    }

    // However the test ended, nothing of it runs into the next: the back office closes
    // first, so that every request still on its way (a held or trickling answer) fails at
    // once, the held printing steps are let go, and the sends, saves and looks are waited
    // for while everything they use is still there.
    void stop()
    {
        // The database goes from this till's own folder, whichever till started last.
        AppPaths::setOverrideRoot(root.path());
        if (office.server)
            office.server->close();
        hooks.releaseHolds();
        int calm = 0;
        // Quiet over several turns of the loop: a send that ends may start a push.
        const bool ended = QTest::qWaitFor([&] { return (calm = quiet() ? calm + 1 : 0) >= 5; }, kQuietMarginMs);
        controller.reset();
        service.reset();
        if (sync)
            sync->dispose();
        worker.reset();
        sync.reset();
        syncApi.reset();
        if (offline) {
            offline->dispose();
            offline->deleteDatabase(kKey);
        }
        offline.reset();
        if (office.server)
            office.server->setTimerFactory(QtTimerFactory::instance());
        clock.reset();
        office.stop();
        AppPaths::clearOverrideRoot();
        QVERIFY2(ended, "a send, save, look or printing step of the test was still running at its end");
    }
    // Far more than any send needs to end once the back office is closed.
    static constexpr int kQuietMarginMs = 60000;

    // How long the cashier waits for the back office, on the fake clock.
    static constexpr std::chrono::seconds kAnswerDeadline{60};
    OrderPanelPaymentDependencies dependencies() { return {service, clock.get(), clock.get(), kAnswerDeadline}; }

    // The back office in maintenance for every deletion of an order: a paid order stays
    // open there.
    void refuseOrderDeletions()
    {
        office.server->fail(QStringLiteral("DELETE"), QStringLiteral("/api/order/:id"),
                            Failure::status(503, QStringLiteral("Bảo trì")), FakeBackOffice::Always);
    }

    // The controller's figures as the order panel computes them (no VAT here).
    OrderSummaryTotals totals() const
    {
        OrderSummaryTotalsInputs inputs;
        inputs.details = controller->orderItems();
        inputs.surchargeAmount = controller->surchargeAmount();
        inputs.surchargePercent = controller->surchargePercent();
        inputs.invoiceDiscountAmount = controller->activeInvoiceLevelDiscount();
        return computeOrderSummaryTotals(inputs);
    }

    // Two lines on "Bàn 1" of "Tầng trệt", saved as a server sales order.
    void takeOrder()
    {
        wait(controller->handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"),
                                             PosTable{QStringLiteral("1"), QStringLiteral("Bàn 1"), 1}));
        PosOrderItem first = paymentLine(QStringLiteral("101"), QStringLiteral("Cà phê sữa đá"), 50000, 2);
        first.toppings = {{QStringLiteral("o1"), QStringLiteral("Thêm"), QStringLiteral("Trân châu"), 5000, 1}};
        first.discount = 10000;
        first.description = QStringLiteral("Ít đường");
        wait(controller->handleProductAdded(first));
        wait(controller->handleProductAdded(paymentLine(QStringLiteral("102"), QStringLiteral("Trà đào cam sả"), 45000, 1.5)));
        settle();
    }

    QList<RecordedRequest> invoicePosts() const
    {
        return server().requests(QStringLiteral("POST"), QStringLiteral("/api/invoice"));
    }
    int storedWithReference(const QString& reference) const
    {
        return invoicesWithReference(server().store(), reference);
    }
    bool serverHasOrder(const QString& orderId) const
    {
        return server().store().find("orders", "order_id", Json(orderId.toStdString())) != nullptr;
    }
    // The outbox as it is on the disk.
    std::vector<OutboxEvent> unsentOnDisk()
    {
        offline->closeCurrent();
        offline->openForAccount(kKey);
        sync->ensureEngineInitialized(true);
        return offline->outboxStore()->unsent(kKey);
    }

private:
    PaymentFixture* m_first = nullptr;
};

}  // namespace brix::testing
