#pragma once

// The table's order and the server sales order that mirrors it: the order is created on the
// back office with its first line and updated with each change, one save at a time; the
// table's open order is loaded when the table is chosen (a table whose open order could not
// be loaded, or whose create got no answer, gets no second one until it is read); the order
// is deleted once it has no line left.

#include "features/pos/presentation/table_pos/table_pos_selling_context.h"
#include "sales/state/models/pos_order_item.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

#include <memory>
#include <optional>

namespace brix {

class TablePosDrafts;
class TablePosInvoiceEditing;
class TablePosPendingResult;
class TablePosSaveQueue;

// Whether a failed save of the order is told to the cashier. A payment that waits for the
// order says what counts itself: a save that fails under it (its own or one on its way)
// says nothing, so that nothing contradicts a sale that goes on.
enum class TablePosSaveFeedback { told, quiet };

struct TablePosSavedOrderRef {
    std::optional<QString> orderCode;
    std::optional<QString> orderId;
};

class TablePosOrderMirror : public QObject {
    Q_OBJECT
public:
    TablePosOrderMirror(TablePosSellingContext& context, TablePosDrafts& drafts, const TablePosInvoiceEditing& editing);
    ~TablePosOrderMirror() override;

    QCoro::Task<bool> syncOrderWithServer(bool showFeedbackOnError = false);
    // A quiet save of the server order, not awaited; nothing without lines.
    void saveQuietlyInBackground(const QString& what);
    // A save of the server order is on its way.
    bool isSaving() const;
    // The chosen table's open order is still loading.
    bool isLoading() const;
    // The table's open order loaded (when one is loading) and the order saved.
    QCoro::Task<TablePosSavedOrderRef> ensurePendingOrderSaved(TablePosSaveFeedback feedback = TablePosSaveFeedback::told);
    QCoro::Task<bool> deleteCurrentOrderFromServer();
    // After a line was changed or removed: saves the order, or, once no line is left,
    // deletes it on the back office and forgets its server fields (the note, surcharge and
    // discount too when clearOrderFields). False only when that delete failed.
    QCoro::Task<bool> saveOrDeleteAfterLineChange(bool clearOrderFields);
    // The server order of a table not shown saved as `kept` holds it (at `place`); a failure
    // is only logged, the kept order stays on this device.
    QCoro::Task<> saveKeptOrder(TablePosTableContext place, TablePosOrderState kept);
    // The order code when given, else the reply's own.
    void applyOrderDataFromServer(const Json& order, const std::optional<QString>& orderCode, const QString& orderId);

    // The chosen table's open order loaded, the load awaited by ensurePendingOrderSaved.
    QCoro::Task<> loadForChosenTable(QString tableId);
    // A failed load is told unless `tellFailure` is false.
    QCoro::Task<> loadPendingOrderForTable(QString tableId, bool keepShownLines = false, bool tellFailure = true);
    // Tables whose open order is not known: loading it failed, or a create for it got no
    // answer.
    bool isOpenOrderUnknown(const QString& tableId) const { return m_unknownOpenOrderTables.contains(tableId); }
    const QSet<QString>& openOrderUnknownTables() const { return m_unknownOpenOrderTables; }

private:
    QCoro::Task<bool> saveOnce(bool showFeedbackOnError);
    // The kept order's server order is gone: its lines never saved there stay as a new
    // order of the table (none: the table is free), and the cashier is told.
    void offerUnsavedLinesAsNewOrder(const QString& tableId);
    // The table's open order is unknown until read: the create sent for it may have made it.
    void markCreateUnanswered(const QString& tableId, const QList<PosOrderItem>& sentLines);

    TablePosSellingContext& m_ctx;
    TablePosDrafts& m_drafts;
    const TablePosInvoiceEditing& m_editing;
    TablePosSaveQueue* m_saves = nullptr;
    std::shared_ptr<TablePosPendingResult> m_pendingOrderLoad;
    // Quiet waits for the order running: no save says its failure meanwhile.
    int m_quietWaits = 0;
    QSet<QString> m_unknownOpenOrderTables;
    // Per table, the lines of its create whose answer never came.
    QHash<QString, QList<PosOrderItem>> m_unansweredCreates;
};

}  // namespace brix
