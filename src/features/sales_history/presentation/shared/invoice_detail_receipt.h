#pragma once

// The invoice detail's receipt: the same printable receipt the printer gets, composed from
// the server's invoice map, the sales-history record (for what the map lacks) and the store
// profile, and the sheet the dialog shows from it.

#include "printouts/invoice_print/invoice_print_store_profile.h"
#include "printouts/invoice_print/printable_invoice.h"
#include "sales/history/domain/models/invoice.h"
#include "platform/json/json.h"
#include "platform/time/clock.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace brix::sales_history {

// The topping lines kept in a line note: the JSON form's "toppingLines" (or "toppings",
// "topping", "addons"), else a "Topping: a, b; c | d" line of a plain note. Empty for none.
QStringList extractToppingLines(const std::optional<QString>& note);
// The note text of a line note: the JSON form's "note" (or "description"), else a
// "Ghi chú: …" / "Note: …" line, else the plain note when it names no topping. "" for none.
QString extractNoteText(const std::optional<QString>& note);

// What the receipt takes from the record where the server map has nothing: its lines (a
// zero line total worked out from price, quantity, discount and tax), totals and buyer.
PrintableInvoiceLocalFallback fallbackFromDomain(const Invoice& invoice);

// One composed receipt: shown, printed and shared alike.
struct InvoiceDetailReceipt {
    InvoicePrintStoreProfile profile;
    InvoicePrintConfig config;
    PrintableInvoice invoice;

    bool operator==(const InvoiceDetailReceipt&) const = default;
};

// "HÓA ĐƠN THANH TOÁN" for a paid invoice, else "HÓA ĐƠN BÁN HÀNG".
QString invoiceDetailReceiptTitle(const Invoice& invoice);
InvoiceDetailReceipt composeInvoiceDetailReceipt(const Invoice& invoice, const Json& rawInvoice,
                                                 const InvoicePrintStoreProfile& profile,
                                                 const Clock& clock = SystemClock::instance());

// The sheet as the dialog lays it out. `key` names a row for tests and accessibility.
struct InvoiceDetailInfoRow {
    QString key;
    QString label;
    QString value;
    bool bold = false;

    bool operator==(const InvoiceDetailInfoRow&) const = default;
};

struct InvoiceDetailItemRow {
    QString productName;
    QStringList details;  // small lines under the name
    QString quantity;
    QString discount;
    QString total;

    bool operator==(const InvoiceDetailItemRow&) const = default;
};

enum class InvoiceDetailSummaryStyle { normal, grandTotal };

struct InvoiceDetailSummaryRow {
    QString key;
    QString label;
    QString value;
    InvoiceDetailSummaryStyle style = InvoiceDetailSummaryStyle::normal;
    bool ruleBefore = false;

    bool operator==(const InvoiceDetailSummaryRow&) const = default;
};

struct InvoiceDetailSheet {
    QString storeName;  // in capitals; "" for none
    QString address;
    std::optional<QString> contactLine;  // "ĐT: … | Hotline: …"
    std::optional<QString> emailLine;
    QString title;
    std::optional<QString> tableFloorLine;
    bool cancelled = false;
    QList<InvoiceDetailInfoRow> info;
    QList<InvoiceDetailItemRow> items;
    QList<InvoiceDetailSummaryRow> summary;
    std::optional<QString> invoiceNote;
    QStringList footerLines;
};

InvoiceDetailSheet buildInvoiceDetailSheet(const Invoice& invoice, const InvoiceDetailReceipt& receipt);

// The dialog's width in a window: 0.36 of a desktop window (480..640), 0.72 of a tablet
// window (560..820), a phone window's width (320..520) less 24.
int invoiceDetailDialogWidth(const QSize& window);

}  // namespace brix::sales_history
