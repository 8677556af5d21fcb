/*
 * Builds the JSON bodies for creating and updating the server order of a table sale. Both builders
 * first compute the amounts from the order and the invoice discount, then assemble account, table,
 * customer, detail and total fields. Small helpers turn texts into JSON and merge groups of
 * fields, while InvoiceApiPayloadHelper supplies the customer and reduction fields. Merging
 * overwrites keys already present, so the order of the merges matters.
 */
#include "sales/data/sales_order_bodies.h"

#include "sales/data/invoice_api_payload_helper.h"
#include "sales/data/pos_selling_bodies.h"
#include "sales/state/models/pos_order_item_rules.h"

namespace brix {

namespace {

Json salesOrderText(const QString& text)
{
    // Converts to UTF-8. A null QString becomes an empty JSON string, not a JSON null.
    return text.toStdString();
}

Json salesOrderOptionalText(const std::optional<QString>& text)
{
    // Keeps a missing text (JSON null) apart from a present but empty one ("").
    return text ? salesOrderText(*text) : Json();
}

void mergeSalesOrderFields(Json& body, const Json& fields)
{
    // A key already in the body takes the value from fields, so the last merge wins.
    for (const auto& [key, value] : fields.items())
        body[key] = value;
}

Json orderCustomerJson(const TablePosOrderState& order)
{
    // Without a chosen customer the fields are built from no id and this walk-in name.
    if (!order.selectedCustomer)
        return InvoiceApiPayloadHelper::orderCustomerFields(std::nullopt, QStringLiteral("Khách lẻ"));
    return InvoiceApiPayloadHelper::orderCustomerFields(order.selectedCustomer->customerId,
                                                        order.selectedCustomer->displayName());
}

Json orderDetailsJson(const TablePosOrderState& order)
{
    // Starts as an array so that an order without lines still sends [] rather than null.
    Json details = Json::array();
    for (const PosOrderItem& line : order.orderItems)
        details.push_back(tablePosOrderDetailJson(line));
    return details;
}

double salesOrderReductionPercent(const TablePosOrderAmounts& amounts)
{
    // A discount of 20000 on a subtotal of 200000 gives 10. A subtotal of zero or less gives 0,
    // which avoids the division by zero.
    return amounts.subtotal > 0 ? amounts.invoiceDiscount / amounts.subtotal * 100 : 0;
}

}  // namespace

// Shared by the create and update bodies through orderDetailsJson, so a key changed here changes
// in both requests.
Json tablePosOrderDetailJson(const PosOrderItem& line)
{
    Json detail = Json::object();
    detail["productId"] = salesOrderText(line.productId);
    detail["productCode"] = salesOrderText(line.productCode);
    detail["productName"] = salesOrderText(line.productName);
    detail["productType"] = salesOrderText(line.productType);
    detail["productCategoryId"] = "0";
    detail["categoryName"] = "";
    detail["manufactureId"] = "0";
    detail["manufactureName"] = "";
    detail["productUnitId"] = salesOrderText(line.productUnitId);
    detail["unitName"] = salesOrderText(line.unitName);
    detail["quantity"] = line.quantity;
    // Quantity and base quantity carry the same number, as do the two price keys below; no unit
    // conversion is made here.
    detail["baseQuantity"] = line.quantity;
    detail["productPrice"] = line.price;
    detail["price"] = line.price;
    detail["amount"] = line.lineTotal();
    // A line without a description sends "", not null.
    detail["description"] = salesOrderText(line.description.value_or(QString()));
    detail["receiveIssue"] = "2";
    Json toppings = Json::array();
    for (const PosToppingOption& option : line.toppings)
        toppings.push_back(posToppingOptionToApiJson(option));
    detail["toppings"] = std::move(toppings);
    // The discount is added back to the line total to give the amount before it: a total of 90000
    // with a discount of 10000 passes 100000. This merge comes last, so its fields replace equal
    // keys set above.
    mergeSalesOrderFields(detail, InvoiceApiPayloadHelper::detailReductionFields(line.discount, line.lineTotal() + line.discount,
                                                                     line.quantity));
    return detail;
}

QString tablePosAccountNumber(const AccountConfig& config)
{
    // An account number of spaces alone counts as missing. Then an account id of 42 gives "42",
    // and without an id the result is an empty string.
    const QString number = config.accountNo.value_or(QString()).trimmed();
    if (!number.isEmpty())
        return number;
    return config.accountId ? QString::number(*config.accountId) : QString();
}

Json salesOrderHeaderFields(const AccountConfig& config, const TablePosOrderAmounts& amounts, const QDate& today)
{
    Json header = Json::object();
    header["orderFullname"] = salesOrderText(config.orderFullname);
    // The date is the caller's today, formatted as year, month and day; the clock is not read
    // here.
    header["orderDate"] = salesOrderText(today.toString(QStringLiteral("yyyy-MM-dd")));
    header["orderType"] = "3";
    header["orderName"] = "Bán hàng";
    header["orderCode"] = "";
    header["receiveIssue"] = "2";
    header["quantity"] = amounts.quantity;
    header["amount"] = amounts.orderAmount;
    header["wholesaleAmount"] = amounts.subtotal;
    // The percent is always derived from the amounts here, unlike the update body, which prefers
    // the percent kept in the order.
    mergeSalesOrderFields(header, InvoiceApiPayloadHelper::headerReductionFields(amounts.invoiceDiscount, salesOrderReductionPercent(amounts),
                                                                     amounts.lineDiscounts, amounts.subtotal));
    header["surchargeAmount"] = amounts.surchargeAmount;
    header["surchargePercent"] = amounts.surchargePercent;
    // The surcharge goes out under both camel-case and snake-case keys; change the pairs together
    // so that they do not disagree.
    header["surcharge_amount"] = amounts.surchargeAmount;
    header["surcharge_percent"] = amounts.surchargePercent;
    return header;
}

Json buildTablePosCreateOrderBody(const AccountConfig& config, const TablePosTableContext& table,
                                  const TablePosOrderState& order, double invoiceDiscount, const QDate& today)
{
    const TablePosOrderAmounts amounts = computeTablePosOrderAmounts(order, invoiceDiscount);
    Json body = Json::object();
    // Missing account and location ids are sent as null, so the keys are present in any case.
    body["accountId"] = config.accountId ? Json(*config.accountId) : Json();
    body["accountNo"] = salesOrderText(tablePosAccountNumber(config));
    body["locationId"] = config.locationId ? Json(*config.locationId) : Json();
    body["locationName"] = salesOrderText(config.locationName.value_or(QString()));
    // Without a table the id is null while the name is "".
    body["tableId"] = table.table ? salesOrderText(table.table->tableId) : Json();
    body["tableName"] = salesOrderText(table.table ? table.table->tableName : QString());
    body["areaId"] = salesOrderOptionalText(table.areaId);
    body["areaName"] = salesOrderText(table.areaName.value_or(QString()));
    mergeSalesOrderFields(body, orderCustomerJson(order));
    body["details"] = orderDetailsJson(order);
    body["description"] = salesOrderText(order.orderNote);
    // Merged last, so a header field replaces an equal key from the customer fields or the lines
    // above.
    mergeSalesOrderFields(body, salesOrderHeaderFields(config, amounts, today));
    return body;
}

Json buildTablePosUpdateOrderBody(const AccountConfig& config, const TablePosTableContext& table, bool withTable,
                                  const TablePosOrderState& order, double invoiceDiscount)
{
    // Uses the same computation as the create body, so equal input gives equal quantity and totals
    // in both.
    const TablePosOrderAmounts amounts = computeTablePosOrderAmounts(order, invoiceDiscount);
    Json body = Json::object();
    body["accountId"] = config.accountId ? Json(*config.accountId) : Json();
    body["locationId"] = config.locationId ? Json(*config.locationId) : Json();
    body["accountNo"] = salesOrderText(tablePosAccountNumber(config));
    body["description"] = salesOrderText(order.orderNote);
    body["quantity"] = amounts.quantity;
    body["amount"] = amounts.orderAmount;
    body["wholesale_amount"] = amounts.subtotal;
    // Otherwise the table and area keys are left out altogether, rather than sent as null. A table
    // must exist even when withTable is set, because it is dereferenced below.
    if (withTable && table.table) {
        body["tableId"] = salesOrderText(table.table->tableId);
        body["tableName"] = salesOrderText(table.table->tableName);
        body["areaId"] = salesOrderOptionalText(table.areaId);
        body["areaName"] = salesOrderText(table.areaName.value_or(QString()));
    }
    mergeSalesOrderFields(body, orderCustomerJson(order));
    // A percent kept in the order is sent as it stands, so it is not recomputed from the discount
    // amount. With 0 there, a discount of 15000 on a subtotal of 300000 gives 5.
    const double percent = order.invoiceDiscountPercent > 0 ? order.invoiceDiscountPercent : salesOrderReductionPercent(amounts);
    mergeSalesOrderFields(body, InvoiceApiPayloadHelper::headerReductionFields(amounts.invoiceDiscount, percent,
                                                                   amounts.lineDiscounts, amounts.subtotal));
    body["surcharge_amount"] = amounts.surchargeAmount;
    body["surcharge_percent"] = amounts.surchargePercent;
    body["surchargeAmount"] = amounts.surchargeAmount;
    body["surchargePercent"] = amounts.surchargePercent;
    // Sends the complete list of current lines, not only those that changed.
    body["details"] = orderDetailsJson(order);
    return body;
}

}  // namespace brix
