#pragma once

// The merge-tables dialog: its texts per open order row and the ticked orders. The rows are
// read from the back office's list before they reach the dialog.

#include "sales/data/open_order_rows.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace brix {

// Open order rows of other tables that can join the current order, in server order: a row
// needs an order id other than the current one and a table other than the selected one.
QList<OpenOrderRowTexts> mergeTableCandidates(const QList<Json>& openOrders, const QString& currentOrderId,
                                 const QString& selectedTableId);

class MergeTablesDialogState {
public:
    MergeTablesDialogState(QList<OpenOrderRowTexts> candidates, QString targetTableName);

    const QList<OpenOrderRowTexts>& rows() const { return m_rows; }
    QString intro() const;
    static QString rowTitle(const OpenOrderRowTexts& row);
    static QString rowSubtitle(const OpenOrderRowTexts& row);
    static QString rowOrderId(const OpenOrderRowTexts& row) { return row.orderId; }

    bool isChosen(const OpenOrderRowTexts& row) const { return m_chosen.contains(row.orderId); }
    void toggle(const OpenOrderRowTexts& row);
    // In the order they were ticked.
    const QStringList& chosenOrderIds() const { return m_chosen; }
    bool canConfirm() const { return !m_chosen.isEmpty(); }
    QString confirmText() const;

private:
    QList<OpenOrderRowTexts> m_rows;
    QString m_targetTableName;
    QStringList m_chosen;
};

}  // namespace brix
