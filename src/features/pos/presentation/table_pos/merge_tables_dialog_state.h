#pragma once

// The merge-tables dialog: its texts per open order row and the ticked orders.

#include "platform/json/json.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace brix {

// Open order rows of other tables that can join the current order, in server order: a row
// needs an order id other than the current one and a table other than the selected one.
QList<Json> mergeTableCandidates(const QList<Json>& openOrders, const QString& currentOrderId,
                                 const QString& selectedTableId);

class MergeTablesDialogState {
public:
    MergeTablesDialogState(QList<Json> candidates, QString targetTableName);

    const QList<Json>& rows() const { return m_rows; }
    QString intro() const;
    static QString rowTitle(const Json& row);
    static QString rowSubtitle(const Json& row);
    static QString rowOrderId(const Json& row);

    bool isChosen(const Json& row) const { return m_chosen.contains(rowOrderId(row)); }
    void toggle(const Json& row);
    // In the order they were ticked.
    const QStringList& chosenOrderIds() const { return m_chosen; }
    bool canConfirm() const { return !m_chosen.isEmpty(); }
    QString confirmText() const;

private:
    QList<Json> m_rows;
    QString m_targetTableName;
    QStringList m_chosen;
};

}  // namespace brix
