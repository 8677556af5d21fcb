#pragma once

// The request bodies of the server sales order that mirrors the order taken at a table.

#include "core/model/account_config.h"
#include "sales/state/models/table_pos_order_state.h"
#include "platform/json/json.h"

#include <QDate>
#include <QString>

namespace brix {

// One line as the order bodies carry it.
Json tablePosOrderDetailJson(const PosOrderItem& line);

// Header keys of a new order, from "orderFullname" to the end; the reduction percent is
// I / S × 100.
Json salesOrderHeaderFields(const AccountConfig& config, const TablePosOrderAmounts& amounts, const QDate& today);

// The account number: the trimmed "accountNo", else the numeric account id as text.
QString tablePosAccountNumber(const AccountConfig& config);

Json buildTablePosCreateOrderBody(const AccountConfig& config, const TablePosTableContext& table,
                                  const TablePosOrderState& order, double invoiceDiscount, const QDate& today);
// Table keys only when `withTable` (table management on and a table chosen).
Json buildTablePosUpdateOrderBody(const AccountConfig& config, const TablePosTableContext& table, bool withTable,
                                  const TablePosOrderState& order, double invoiceDiscount);

}  // namespace brix
