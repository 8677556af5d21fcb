/*
 * Supplies the test doubles that let a test decide what the user answers, which loads fail and
 * when a held reply arrives. The scripted ports record calls and hand back queued answers, while
 * the in-memory scope keeps drafts and catalogue data in plain maps the test can fill and inspect.
 * The order repository forwards to a real one and parks finished replies on gates, which lets a
 * test act between the server's answer and the caller's continuation. Two helpers at the end pump
 * the event loop and prepare an unfinished offline sale.
 */
#pragma once

// Scripted stand-ins for the selling controller's screen ports, an in-memory selling scope,
// a gate that holds awaited results until the test hands them out, and an order repository
// that can hold the back office's answers back.

#include "core/exceptions/app_exception.h"
#include "core/offline/offline_module.h"
#include "core/offline/outbox_store.h"
#include "sales/domain/repositories/order_repository.h"
#include "features/pos/presentation/table_pos/table_pos_discount_source.h"
#include "features/pos/presentation/table_pos/table_pos_ports.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMap>
#include <QSet>

#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace brix::testing {

// Each `co_await gate.wait()` gets a slot, completed later by the test in any order.
template <class T>
class TablePosGate {
public:
    // Shared by the gate and the awaiter, so it stays alive whichever of them goes first.
    struct Slot {
        std::optional<T> value;
        std::exception_ptr error;
        std::coroutine_handle<> waiter;
    };
    struct Awaiter {
        std::shared_ptr<Slot> slot;
        // A slot completed before it is awaited does not suspend at all.
        bool await_ready() const noexcept { return slot->value || slot->error; }
        void await_suspend(std::coroutine_handle<> h) noexcept { slot->waiter = h; }
        T await_resume()
        {
            if (slot->error)
                std::rethrow_exception(slot->error);
            // The value is moved out, so a slot serves a single await.
            return std::move(*slot->value);
        }
    };

    // The slot is added when this is called, not when the result is awaited, so indexes follow the
    // order of calls.
    Awaiter wait()
    {
        m_slots.push_back(std::make_shared<Slot>());
        return Awaiter{m_slots.back()};
    }
    int count() const { return int(m_slots.size()); }
    // Resumes the waiter inside this call, up to its next suspension. With two waits pending,
    // complete(1, value) lets the second continue while the first stays held. An index with no
    // slot yet makes at() throw, so check count() first.
    void complete(int index, T value)
    {
        // A copy of the pointer is kept because the resumed coroutine may call wait() again and
        // grow the vector.
        auto slot = m_slots.at(index);
        // The value must be in place before the resume, since await_resume reads it at once.
        // Clearing the handle then keeps a second complete from resuming the same coroutine twice.
        slot->value.emplace(std::move(value));
        if (auto h = std::exchange(slot->waiter, {}))
            h.resume();
    }

private:
    std::vector<std::shared_ptr<Slot>> m_slots;
};

struct TablePosShownMessage {
    TablePosMessageKind kind;
    QString text;
};

class ScriptedTablePosFeedback final : public TablePosFeedback {
public:
    // Kept in order of arrival and never cleared here, so last() is the newest message; it must
    // not be called before one has been shown.
    QList<TablePosShownMessage> shown;
    void hideCurrentMessage() override {}
    void showMessage(TablePosMessageKind kind, const QString& text, std::chrono::milliseconds) override
    {
        shown.append({kind, text});
    }
    QStringList texts() const
    {
        QStringList list;
        for (const auto& message : shown)
            list << message.text;
        return list;
    }
};

class ScriptedTablePosNavigation final : public TablePosNavigation {
public:
    bool phone = false;
    QList<int> mainTabs;
    int pops = 0;
    bool poppable = false;
    bool isPhoneLayout() const override { return phone; }
    void setMainTab(int index) override { mainTabs.append(index); }
    void dismissKeyboard() override {}
    void applyMobileProductSearch() override {}
    void restoreKeyboardFocus() override {}
    bool canPop() const override { return poppable; }
    void pop() override { ++pops; }
};

// Answers are queued by the test; an empty queue answers "dismissed".
class ScriptedTablePosDialogs final : public TablePosDialogs {
public:
    std::deque<std::optional<bool>> cancelAnswers;
    // Shared by both editing dialogs, which take from the same front; the two counters below tell
    // which dialog was opened.
    std::deque<std::optional<OrderItemEditResult>> editAnswers;
    std::deque<std::optional<QStringList>> mergeAnswers;
    std::deque<std::optional<PosOrderItem>> optionalAnswers;
    // One entry per opening of the merge dialog, recorded even when the answer is a dismissal.
    QList<QList<OpenOrderRowTexts>> mergeCandidatesSeen;
    int productDialogs = 0;
    int lineDialogs = 0;

    QCoro::Task<std::optional<bool>> confirmCancelOrder() override { co_return take(cancelAnswers); }
    QCoro::Task<std::optional<OrderItemEditResult>> editOrderItem(PosOrderItem) override
    {
        ++lineDialogs;
        co_return take(editAnswers);
    }
    QCoro::Task<std::optional<OrderItemEditResult>> configureProductForEdit(PosOrderItem, PosProduct) override
    {
        ++productDialogs;
        co_return take(editAnswers);
    }
    QCoro::Task<std::optional<QString>> orderNote(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<PosOrderItem>> optionalProduct() override { co_return take(optionalAnswers); }
    QCoro::Task<std::optional<QStringList>> mergeTables(QList<OpenOrderRowTexts> candidates, QString) override
    {
        mergeCandidatesSeen.append(candidates);
        co_return take(mergeAnswers);
    }

private:
    // Each call uses up one answer. With a single merge answer queued, the first dialog gets it
    // and the second is dismissed. A queued nullopt also reads as dismissed but is removed, so it
    // can stand before a later real answer.
    template <class T>
    static std::optional<T> take(std::deque<std::optional<T>>& queue)
    {
        if (queue.empty())
            return std::nullopt;
        auto answer = queue.front();
        queue.pop_front();
        return answer;
    }
};

class ScriptedTablePosSummaryPanel final : public TablePosSummaryPanel {
public:
    int payments = 0;
    bool isShown() const override { return true; }
    void openPayment() override { ++payments; }
    void openInvoiceDiscountDialog() override {}
};

class InMemoryTablePosScope final : public TablePosSellingScope {
public:
    QMap<QString, TablePosOrderState> drafts;
    QMap<QString, PosProduct> products;
    int pendingTablesInvalidations = 0;
    QList<QStringList> clearedLabelSessions;
    QList<QPair<QString, QString>> movedLabelSessions;

    std::optional<TablePosOrderState> draft(const QString& key) const override
    {
        // The explicit contains check matters because value() returns a default state for an
        // unknown key, which would look like an empty draft.
        return drafts.contains(key) ? std::optional<TablePosOrderState>(drafts.value(key)) : std::nullopt;
    }
    void upsertDraft(const QString& key, const TablePosOrderState& draft) override { drafts.insert(key, draft); }
    void removeDraft(const QString& key) override { drafts.remove(key); }
    // QMap returns its keys sorted, not in the order the drafts were added.
    QStringList draftKeys() const override { return drafts.keys(); }
    void invalidatePendingTables() override { ++pendingTablesInvalidations; }
    QCoro::Task<QList<PosArea>> areas() override
    {
        // The co_return below makes this a coroutine, so the exception is stored in the task and
        // reaches the caller at co_await rather than at the call.
        if (failAreas)
            throw NetworkException(QStringLiteral("No internet connection"));
        co_return areaList;
    }
    QCoro::Task<QList<PosTable>> tables(QString areaId) override
    {
        // Failure is chosen per area, so one area can time out while the others still load. An
        // area with no entry gives an empty list, not an error.
        if (failingTableAreas.contains(areaId))
            throw TimeoutException(QStringLiteral("Request timeout"));
        co_return tablesByArea.value(areaId);
    }
    bool openOrdersUnknown() const override { return openOrdersFailed; }
    QCoro::Task<std::optional<PosProduct>> productById(QString productId) override
    {
        co_return products.contains(productId) ? std::optional<PosProduct>(products.value(productId)) : std::nullopt;
    }
    void clearPrintedLabelSessions(const QStringList& keys) override { clearedLabelSessions.append(keys); }
    void movePrintedLabelSession(const QString& from, const QString& to) override
    {
        movedLabelSessions.append({from, to});
    }

    std::optional<PendingOpenOrder> openOrder;
    std::optional<PendingEditInvoice> editInvoice;
    QList<PosArea> areaList;
    bool failAreas = false;
    QSet<QString> failingTableAreas;
    bool openOrdersFailed = false;
    QMap<QString, QList<PosTable>> tablesByArea;
    // Reading also clears it, so a pending order is handed over once and a second call finds
    // nothing.
    std::optional<PendingOpenOrder> takePendingOpenOrder() override { return std::exchange(openOrder, std::nullopt); }
    std::optional<PendingEditInvoice> takePendingEditInvoice() override
    {
        return std::exchange(editInvoice, std::nullopt);
    }
};

class FixedTablePosDiscounts final : public TablePosDiscountSource {
public:
    QList<PosDiscount> list;
    // Reports a loaded list from the start; an empty list still counts as loaded, unlike nullopt.
    std::optional<QList<PosDiscount>> loaded() const override { return list; }
    QCoro::Task<QList<PosDiscount>> load() override { co_return list; }
};

// Discounts that fail to load until `failing` is cleared.
class FailingTablePosDiscounts final : public TablePosDiscountSource {
public:
    bool failing = true;
    bool held = false;  // loadedList is an earlier list whose reading again failed
    // What the next successful load will deliver; loaded() does not show it until then.
    QList<PosDiscount> list;
    std::optional<QList<PosDiscount>> loadedList;
    std::optional<QList<PosDiscount>> loaded() const override { return loadedList; }
    bool stale() const override { return held; }
    QCoro::Task<QList<PosDiscount>> load() override
    {
        // Throwing before the assignments leaves loadedList and held untouched, so an earlier list
        // survives a failed reload.
        if (failing)
            throw NetworkException(QStringLiteral("No internet connection"));
        loadedList = list;
        held = false;
        co_return list;
    }
};

// The real repository; creates and table loads can be held until the test releases them.
class HeldOrderRepository final : public OrderRepository {
public:
    explicit HeldOrderRepository(std::shared_ptr<OrderRepository> inner) : m_inner(std::move(inner)) {}

    bool holdCreates = false;
    bool holdTableLoads = false;
    TablePosGate<bool> createGate;
    TablePosGate<bool> tableLoadGate;
    int creates = 0;
    // Filled just before each wait, so an entry's position matches its slot in tableLoadGate. If
    // tables "1" and "3" are held in that order, completing slot 1 releases "3" first.
    QStringList heldTableIds;

    QCoro::Task<std::optional<CreateOrderResult>> createOrder(QString accountKey, Json body) override
    {
        // Counts attempts, including those the inner repository then fails.
        ++creates;
        auto sending = m_inner->createOrder(accountKey, body);
        auto result = co_await sending;
        // The hold comes after the inner call has answered, so the order already exists there
        // while the caller still waits. The flag is read at that moment, and can therefore be set
        // while the request is under way. The bool given to the gate is ignored: releasing returns
        // the real result. If the inner call throws, the gate is never reached.
        if (holdCreates)
            co_await createGate.wait();
        co_return result;
    }
    QCoro::Task<> updateOrder(QString key, qint64 location, QString id, Json body) override
    {
        auto sending = m_inner->updateOrder(key, location, id, body);
        co_await sending;
    }
    QCoro::Task<std::optional<Json>> getOrderWithDetails(QString key, qint64 location, QString id) override
    {
        auto loading = m_inner->getOrderWithDetails(key, location, id);
        co_return co_await loading;
    }
    QCoro::Task<std::optional<Json>> getPendingOrderWithDetailsForTable(QString key, qint64 location, QString tableId,
                                                                        QStringList passOver = {}) override
    {
        auto loading = m_inner->getPendingOrderWithDetailsForTable(key, location, tableId, passOver);
        auto result = co_await loading;
        // The result is fetched before the hold, so a released load delivers the order as it was
        // then, even if it has changed since.
        if (holdTableLoads) {
            heldTableIds.append(tableId);
            co_await tableLoadGate.wait();
        }
        co_return result;
    }
    QCoro::Task<QList<Json>> getPendingOrders(QString key, qint64 location) override
    {
        auto loading = m_inner->getPendingOrders(key, location);
        co_return co_await loading;
    }
    QCoro::Task<> deleteOrder(QString key, qint64 location, QString id) override
    {
        auto deleting = m_inner->deleteOrder(key, location, id);
        co_await deleting;
    }
    QCoro::Task<> deletePaidOrder(QString key, qint64 location, QString id) override
    {
        auto deleting = m_inner->deletePaidOrder(key, location, id);
        co_await deleting;
    }
    QCoro::Task<Json> mergeTableOrders(QString key, qint64 location, QStringList sources, QString target) override
    {
        auto merging = m_inner->mergeTableOrders(key, location, sources, target);
        co_return co_await merging;
    }

private:
    std::shared_ptr<OrderRepository> m_inner;
};

// Lets the in-process back office answer until `done` holds (a bounded wait for replies).
inline bool tablePosSpinUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(10000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// A sale of 45.000 cut off by a stop while it was sent: its invoice left in flight in the
// account's offline outbox, under the reference `reference`.
inline void recordInterruptedSale(OfflineModule& offline, const QString& accountKey, const QString& id,
                                  const QString& reference)
{
    // The account is opened before its outbox store is used, and closed again at the end, so the
    // caller must open it anew to see the sale.
    offline.openForAccount(accountKey);
    OutboxEvent sale;
    sale.id = id;
    sale.accountId = accountKey;
    sale.entity = QStringLiteral("invoice");
    sale.entityId = sale.id;
    sale.payload = Json{{"locationId", 1}, {"amount", 45000.0}};
    // Stored as in flight from the outset, since no send really takes place here.
    sale.status = OutboxStatus::inflight;
    // The reference ends the key: "abc" gives "invoice|create|1|1|abc". Sales meant to be distinct
    // need different references as well as different ids.
    sale.idempotencyKey = QStringLiteral("invoice|create|1|1|") + reference;
    offline.outboxStore()->enqueue(sale);
    offline.closeCurrent();
}

}  // namespace brix::testing
