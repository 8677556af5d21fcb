/*
 * Answers each call of the selling scope by reading a provider, calling its notifier or
 * invalidating it, so the state stays in the container and nothing is cached here. Drafts pass
 * through a pair of field-by-field converters on their way into and out of the draft store. The
 * loads are coroutines, and a failure in one reaches the caller that awaits it.
 */
#include "features/pos/presentation/table_pos/table_pos_provider_scope.h"

#include "printouts/label_print/pos_printed_label_store.h"
#include "sales/state/providers/pos_products_providers.h"
#include "sales/state/providers/pos_table_drafts_store.h"
#include "sales/state/providers/pos_table_providers.h"
#include "platform/state/state.h"

namespace brix {

// Must stay the mirror of fromPosTableOrderDraft: a field copied in only one of the two is lost
// once an order has been stored and read back.
PosTableOrderDraft toPosTableOrderDraft(const TablePosOrderState& order)
{
    PosTableOrderDraft draft;
    draft.details = order.orderItems;
    draft.customer = order.selectedCustomer;
    draft.orderId = order.orderId;
    draft.orderCode = order.orderCode;
    draft.description = order.orderNote;
    draft.surchargeAmount = order.surchargeAmount;
    draft.surchargePercent = order.surchargePercent;
    draft.invoiceDiscountAmount = order.invoiceDiscountAmount;
    draft.invoiceDiscountPercent = order.invoiceDiscountPercent;
    draft.paymentReference = order.paymentReference;
    return draft;
}

TablePosOrderState fromPosTableOrderDraft(const PosTableOrderDraft& draft)
{
    TablePosOrderState order;
    order.orderItems = draft.details;
    order.selectedCustomer = draft.customer;
    order.orderId = draft.orderId;
    order.orderCode = draft.orderCode;
    // The draft's description may be absent while the order's note is read as text, so a missing
    // one becomes a null QString.
    order.orderNote = draft.description.value_or(QString());
    order.surchargeAmount = draft.surchargeAmount;
    order.surchargePercent = draft.surchargePercent;
    order.invoiceDiscountAmount = draft.invoiceDiscountAmount;
    order.invoiceDiscountPercent = draft.invoiceDiscountPercent;
    order.paymentReference = draft.paymentReference;
    return order;
}

std::optional<TablePosOrderState> TablePosProviderScope::draft(const QString& key) const
{
    // The local holds the drafts while the pointer from find() is in use; the caller gets a
    // converted order, not a pointer into the store.
    const PosTableDrafts drafts = m_container.read(posTableDraftsStoreProvider);
    if (const PosTableOrderDraft* found = drafts.find(key))
        return fromPosTableOrderDraft(*found);
    return std::nullopt;
}

void TablePosProviderScope::upsertDraft(const QString& key, const TablePosOrderState& draft)
{
    // The whole order is converted, so callers pass its full state: a field left at its default is
    // stored as that default, not skipped.
    m_container.notifier(posTableDraftsStoreProvider)->upsert(key, toPosTableOrderDraft(draft));
}

void TablePosProviderScope::clearPrintedLabelSessions(const QStringList& sessionKeys)
{
    m_container.notifier(posPrintedLabelStoreProvider)->clearSessions(sessionKeys);
}

void TablePosProviderScope::movePrintedLabelSession(const QString& fromKey, const QString& toKey)
{
    m_container.notifier(posPrintedLabelStoreProvider)->migrate(fromKey, toKey);
}

void TablePosProviderScope::removeDraft(const QString& key)
{
    m_container.notifier(posTableDraftsStoreProvider)->remove(key);
}

QStringList TablePosProviderScope::draftKeys() const
{
    return m_container.read(posTableDraftsStoreProvider).keys();
}

void TablePosProviderScope::invalidatePendingTables()
{
    m_container.invalidate(posPendingTablesProvider);
}

bool TablePosProviderScope::openOrdersUnknown() const
{
    // True only when the open-tables list holds an error. A first load still running without one
    // gives false, so false doesn't prove that the list has arrived.
    return m_container.read(posPendingTablesProvider).hasError();
}

QCoro::Task<QList<PosArea>> TablePosProviderScope::areas()
{
    auto loading = readPosRetryingFailure(m_container, posAreasProvider);
    co_return co_await loading;
}

QCoro::Task<QList<PosTable>> TablePosProviderScope::tables(QString areaId)
{
    auto loading = readPosRetryingFailure(m_container, posTablesProvider(areaId));
    co_return co_await loading;
}

QCoro::Task<std::optional<PosProduct>> TablePosProviderScope::productById(QString productId)
{
    // A product already in the paging list is returned without a fetch; only an id missing from it
    // goes on to the detail request.
    for (const PosProduct& product : m_container.read(posProductsPagingProvider).products) {
        if (product.productId == productId)
            co_return product;
    }
    // A failed fetch throws: the line's editor without the product would drop its sizes.
    auto fetching = fetchPosProductDetailById(m_container, productId);
    co_return co_await fetching;
}

std::optional<PendingOpenOrder> TablePosProviderScope::takePendingOpenOrder()
{
    // The record is copied before the notifier clears it, so it is handed over once and the caller
    // owns what it gets. With nothing pending, the notifier isn't touched.
    const std::optional<PendingOpenOrder> record = m_container.read(pendingOpenOrderProvider);
    if (record)
        m_container.notifier(pendingOpenOrderProvider)->clear();
    return record;
}

std::optional<PendingEditInvoice> TablePosProviderScope::takePendingEditInvoice()
{
    const std::optional<PendingEditInvoice> record = m_container.read(pendingEditInvoiceProvider);
    if (record)
        m_container.notifier(pendingEditInvoiceProvider)->clear();
    return record;
}

std::optional<QList<PosDiscount>> TablePosProviderScope::loaded() const
{
    const AsyncValue<QList<PosDiscount>> value = m_container.read(posDiscountsProvider);
    // An empty list is still a value: std::nullopt means no discounts were ever obtained, not that
    // there are none.
    if (!value.hasValue())
        return std::nullopt;
    return value.value();
}

bool TablePosProviderScope::stale() const
{
    const AsyncValue<QList<PosDiscount>> value = m_container.read(posDiscountsProvider);
    // Old discounts stay usable during a reload or after a failed one: with 3 held and a failed
    // refresh, loaded() returns the 3 and this returns true. With no value at all it is false, so
    // check loaded() too.
    return value.hasValue() && (value.isLoading() || value.hasError());
}

QCoro::Task<QList<PosDiscount>> TablePosProviderScope::load()
{
    auto loading = readPosRetryingFailure(m_container, posDiscountsProvider);
    co_return co_await loading;
}

}  // namespace brix
