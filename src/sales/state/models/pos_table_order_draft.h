#pragma once

#include "sales/state/models/pos_order_item.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace brix {

// The order of one table parked while the cashier works at another. Kept in memory only.
struct PosTableOrderDraft {
    QList<PosOrderItem> details;  // a copy: later edits of the screen's lines do not reach it
    std::optional<PosCustomer> customer;
    std::optional<QString> orderId;
    std::optional<QString> orderCode;
    std::optional<QString> description;
    double surchargeAmount = 0;
    double surchargePercent = 0;
    double invoiceDiscountAmount = 0;
    double invoiceDiscountPercent = 0;
    std::optional<QString> paymentReference;  // the sale's reference, once one was made

    bool operator==(const PosTableOrderDraft&) const = default;
};

// The draft key of the order taken without a table (table management off).
inline const QString kPosNoTableDraftKey = QStringLiteral("__no_table__");

// Drafts by key (a table id or kPosNoTableDraftKey) in insertion order; a key written
// again keeps its place. A value: copies never share changes.
class PosTableDrafts {
public:
    using Entry = std::pair<QString, PosTableOrderDraft>;

    const PosTableOrderDraft* find(const QString& key) const;
    bool contains(const QString& key) const { return find(key) != nullptr; }
    QStringList keys() const;
    int size() const { return static_cast<int>(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    const std::vector<Entry>& entries() const { return m_entries; }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

    // Sets the draft of the key, in the key's place or at the end.
    void set(const QString& key, PosTableOrderDraft draft);
    // Whether the key had a draft.
    bool erase(const QString& key);

    bool operator==(const PosTableDrafts&) const = default;

private:
    std::vector<Entry> m_entries;
};

}  // namespace brix
