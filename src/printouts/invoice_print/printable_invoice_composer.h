#pragma once

#include "printouts/invoice_print/invoice_print_store_profile.h"
#include "printouts/invoice_print/printable_invoice.h"
#include "sales/state/models/pos_order_item.h"
#include "platform/json/json.h"
#include "platform/time/clock.h"

#include <QDateTime>
#include <QString>

#include <initializer_list>
#include <optional>
#include <vector>

namespace brix {

// One receipt from what the seller's screen knows, the store profile and, when there is
// one, the server's record. `paidInvoice` (the server's invoice of a paid sale) supplies
// lines, amounts, payments and note; `invoiceMeta` (header keys of an invoice or sales
// order) supplies number, date, table, customer and staff, and is ignored when
// `paidInvoice` is given. Server maps may use snake_case or camelCase keys. Local values
// fill every gap; missing or malformed keys never fail. The date defaults to `clock`'s now.
PrintableInvoice composePrintableInvoice(const PrintableInvoiceLocalFallback& fallback,
                                         const InvoicePrintStoreProfile& profile,
                                         const std::optional<Json>& paidInvoice = std::nullopt,
                                         const std::optional<Json>& invoiceMeta = std::nullopt,
                                         const Clock& clock = SystemClock::instance());

// The topping lines of an order line's options: per topping name (trimmed, first seen first)
// one line per named option ("Trân châu: Đen x2"; "mặc định" and "default" are not named),
// or the group's name alone with the group's sum. Amounts are for one unit of the line.
std::vector<PrintableInvoiceToppingLine> composeInvoiceToppingLines(const QList<PosToppingOption>& options);

// The lines of a server invoice ("details"); elements that are not objects are skipped.
std::vector<PrintableInvoiceDetail> printableInvoiceDetailsFromApiInvoice(const Json& invoice);

// The sum of the lines' tax amounts.
double sumApiInvoiceDetailTaxAmount(const Json& invoice);

// The surcharge implied by an invoice's amounts (pre-tax amount, or amount less tax, above
// the goods less the discounts), or 0.
double deriveSurchargeFromInvoiceAmounts(const Json& invoice);

// A number as it is; a text parsed as a decimal (blanks around allowed); 0 otherwise.
double parseInvoiceApiAmount(const Json& value);
// The first of the keys present in the map whose value reads as non-zero; 0 when none.
double parseInvoiceApiAmountByKeys(const Json& map, std::initializer_list<const char*> keys);

// The line sum when above 0, else the invoice's own quantity, else the local one, else 0.
double resolveInvoicePrintQuantity(const Json& invoice, double lineQuantity, double localQuantity);

// The code a receipt shows: a paid invoice's own code, else a "DH." sales-order code, else
// any reference or order code, else the invoice code.
QString resolvePrintInvoiceCode(const Json& map);
// "No." and the numeric last part of a dotted code ("HD.000123" gives "No.000123"), else the
// trimmed code.
QString formatInvoicePrintNumber(const QString& code);

// "2024-05-01 13:45:00" or ISO 8601; a time with a zone is turned to local time. None for
// null or unreadable values.
std::optional<QDateTime> parseApiInvoiceDateTime(const Json& value);

}  // namespace brix
