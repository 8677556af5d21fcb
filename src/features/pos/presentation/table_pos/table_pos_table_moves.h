#pragma once

// The order moved between tables: transferred to a free table (a table with an order of its
// own is joined only by merging), or other tables' open orders merged into it on the back
// office.

#include "features/pos/presentation/table_pos/table_pos_selling_context.h"

#include <QCoroTask>
#include <QObject>

namespace brix {

class TablePosDrafts;
class TablePosOrderMirror;

class TablePosTableMoves : public QObject {
    Q_OBJECT
public:
    TablePosTableMoves(TablePosSellingContext& context, TablePosDrafts& drafts, TablePosOrderMirror& mirror)
        : m_ctx(context), m_drafts(drafts), m_mirror(mirror)
    {
    }

    bool isMergingTables() const { return m_isMergingTables; }
    QCoro::Task<> showMergeTablesDialog();
    QCoro::Task<> transferOrderToTable(QString areaId, QString areaName, PosTable table);
    // The phone menus' table transfer: every area's tables offered.
    QCoro::Task<> showMobileTransferTableDialog();

private:
    TablePosSellingContext& m_ctx;
    TablePosDrafts& m_drafts;
    TablePosOrderMirror& m_mirror;
    bool m_isMergingTables = false;
};

}  // namespace brix
