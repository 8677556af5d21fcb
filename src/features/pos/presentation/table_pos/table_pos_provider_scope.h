/*
 * Declares one adapter that serves two interfaces, the selling scope and the discount source, from
 * the same container. Its plain methods answer at once from provider state, while those returning
 * a task may suspend and must be awaited.
 */
#pragma once

// The selling scope as the controller sees it, over the root provider container: table
// drafts, the open-tables list, areas and tables, products, discounts and the hand-overs.

#include "sales/state/models/pos_table_order_draft.h"
#include "features/pos/presentation/table_pos/table_pos_discount_source.h"
#include "features/pos/presentation/table_pos/table_pos_ports.h"

namespace brix {

class ProviderContainer;

PosTableOrderDraft toPosTableOrderDraft(const TablePosOrderState& order);
TablePosOrderState fromPosTableOrderDraft(const PosTableOrderDraft& draft);

// Holds no state besides the container reference, so instances over the same container see the
// same drafts and hand-overs.
class TablePosProviderScope final : public TablePosSellingScope, public TablePosDiscountSource {
public:
    explicit TablePosProviderScope(ProviderContainer& container) : m_container(container) {}

    std::optional<TablePosOrderState> draft(const QString& key) const override;
    void upsertDraft(const QString& key, const TablePosOrderState& draft) override;
    void removeDraft(const QString& key) override;
    QStringList draftKeys() const override;
    void invalidatePendingTables() override;
    bool openOrdersUnknown() const override;
    QCoro::Task<QList<PosArea>> areas() override;
    // The id is taken by value because a coroutine keeps its own copy of it across suspension; a
    // reference could dangle.
    QCoro::Task<QList<PosTable>> tables(QString areaId) override;
    QCoro::Task<std::optional<PosProduct>> productById(QString productId) override;
    void clearPrintedLabelSessions(const QStringList& sessionKeys) override;
    void movePrintedLabelSession(const QString& fromKey, const QString& toKey) override;
    std::optional<PendingOpenOrder> takePendingOpenOrder() override;
    std::optional<PendingEditInvoice> takePendingEditInvoice() override;

    std::optional<QList<PosDiscount>> loaded() const override;
    QCoro::Task<QList<PosDiscount>> load() override;
    bool stale() const override;

private:
    // Not owned: the container must outlive this object and any of its tasks still running.
    ProviderContainer& m_container;
};

}  // namespace brix
