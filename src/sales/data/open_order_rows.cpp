/*
 * Reads identifiers, amounts and display texts from open order rows kept as raw JSON, and picks
 * the order still open on a table.
 */
#include "sales/data/open_order_rows.h"

#include "core/exceptions/app_exception.h"
#include "core/model/lenient_number.h"
#include "core/model/record_json.h"
#include "core/network/remote_error_mapper.h"
#include "sales/data/pos_json_readers.h"

namespace brix {

std::optional<QString> openOrderRowId(const Json& row)
{
    return pos_json::readOptionalText(row, {"order_id"});
}

std::optional<QString> openOrderRowTableId(const Json& row)
{
    return pos_json::readOptionalText(row, {"table_id"});
}

QString tableOpenOrderId(const QList<Json>& rows, const QString& tableId, const QStringList& passOver)
{
    for (const Json& row : rows) {
        const QString orderId = openOrderRowId(row).value_or(QString());
        const std::optional<QString> rowTable = openOrderRowTableId(row);
        // This check precedes the `passOver` test, so a passed-over row must meet it too. A row
        // with no table id is accepted, and " 5" matches "5". Rows after the one returned are not
        // checked.
        if (orderId.isEmpty() || (rowTable && rowTable->trimmed() != tableId.trimmed()))
            throw ServerException(QString::fromLatin1(kUnreadableReplyMessage));
        if (!passOver.contains(orderId))
            return orderId;
    }
    return {};
}

double openOrderRowAmount(const Json& row)
{
    return lenientDoubleFromJson(record_json::member(row, "amount"));
}

double openOrderRowTaxAmount(const Json& row)
{
    return lenientDoubleFromJson(record_json::member(row, "tax_amount"));
}

OpenOrderRowTexts readOpenOrderRowTexts(const Json& row)
{
    // The amount is parsed from its text here, not by openOrderRowAmount: 12 goes through "12",
    // and a missing amount through "" to 0.
    return OpenOrderRowTexts{pos_json::readText(row, {"order_id"}), pos_json::readText(row, {"table_id"}),
                             pos_json::readText(row, {"table_name"}), pos_json::readText(row, {"order_code"}),
                             pos_json::parseDecimal(pos_json::readText(row, {"amount"})).value_or(0)};
}

}  // namespace brix
