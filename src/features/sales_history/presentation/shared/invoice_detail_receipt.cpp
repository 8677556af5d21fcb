/*
 * Turns an invoice and its raw JSON into the texts of an on-screen receipt. Data takes two steps:
 * the domain invoice first becomes a local fallback that the print composer combines with the
 * store profile and the raw JSON, and the composed result is then laid out as rows of
 * ready-formatted strings. Item notes are free text or JSON, so toppings and the remark are pulled
 * out of them while the fallback is built. Apart from compiled patterns there is no shared state;
 * the sheet has to be built from a receipt composed for the same invoice, because it reads both.
 */
#include "features/sales_history/presentation/shared/invoice_detail_receipt.h"

#include "common_widgets/catalogue/device_class.h"
#include "core/utils/number_formatter.h"
#include "printouts/invoice_print/printable_invoice_composer.h"
#include "sales/history/data/models/invoice_dto.h"
#include "sales/state/models/pos_quantity_field.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace brix::sales_history {

namespace {

// Notes come from outside: the depth-limited reader keeps a deeply nested one from
// overflowing the stack; such a note is then read as plain text.
std::optional<Json> invoiceDetailParseJson(const QString& text)
{
    return tryParseJson(text);
}

// Flattens any JSON value into one trimmed string, calling itself for nested values. Null and
// blank parts vanish instead of leaving stray commas: ["A", null, ["B", " "]] gives "A, B".
QString invoiceDetailStringFromAny(const Json& value)
{
    if (value.is_null())
        return {};
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>()).trimmed();
    // Iterating an object visits its values only, so the keys are dropped: {"a": "x", "b": "y"}
    // reads "x, y".
    if (value.is_array() || value.is_object()) {
        QStringList parts;
        for (const Json& element : value) {
            const QString part = invoiceDetailStringFromAny(element);
            if (!part.isEmpty())
                parts << part;
        }
        return parts.join(QStringLiteral(", "));
    }
    return jsonTextForm(value).trimmed();
}

// Splits only the outermost level into lines; anything nested deeper is flattened into its
// element's line. So [["A", "B"], "C"] gives the two lines "A, B" and "C".
QStringList invoiceDetailLinesFromAny(const Json& value)
{
    if (value.is_null())
        return {};
    if (value.is_array() || value.is_object()) {
        QStringList lines;
        for (const Json& element : value) {
            const QString line = invoiceDetailStringFromAny(element);
            if (!line.isEmpty())
                lines << line;
        }
        return lines;
    }
    // A scalar becomes at most one line. A string is not split at its commas here, unlike the
    // labelled text in extractToppingLines.
    const QString line = value.is_string() ? QString::fromStdString(value.get<std::string>()).trimmed()
                                           : jsonTextForm(value).trimmed();
    return line.isEmpty() ? QStringList() : QStringList{line};
}

// The value of the first key present (not null) in a JSON object.
const Json* invoiceDetailFirstPresent(const Json& object, std::initializer_list<const char*> keys)
{
    // The order of the keys is their priority. A null value passes the search on to the next key,
    // but an empty string counts as present and ends it. The returned pointer refers into the
    // object, so it must not outlive it.
    for (const char* key : keys) {
        const auto it = object.find(key);
        if (it != object.end() && !it->is_null())
            return &*it;
    }
    return nullptr;
}

// The trimmed capture of the first labelled line, or none without a match.
std::optional<QString> invoiceDetailLabelledLine(const QString& text, const QRegularExpression& pattern)
{
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).trimmed();
}

// The label has to open the text or follow a line break, so the word in the middle of a sentence
// does not match. The dot stops at a line break, which keeps the capture to a single line. The
// static pattern is compiled once, on first use.
const QRegularExpression& invoiceDetailToppingPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"((?:^|\n)\s*(?:topping|toppings|add-on|addon)\s*:\s*(.+))"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Accepts the Vietnamese label with or without its accent and with any spacing between the words:
// "Ghi chú: ít đá" captures "ít đá".
const QRegularExpression& invoiceDetailNotePattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"((?:^|\n)\s*(?:note|ghi\s*chu|ghi\s*chú)\s*:\s*(.+))"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Gives the bare number; within the sheet only the grand total row adds the currency unit.
QString invoiceDetailAmount(double value)
{
    return NumberFormatter::formatNumber(value);
}

}  // namespace

// Tries the topping keys of a JSON object first and a labelled line second. JSON that yields no
// line falls through to the label search, and a missing or blank note gives an empty list.
QStringList extractToppingLines(const std::optional<QString>& note)
{
    if (!note || note->trimmed().isEmpty())
        return {};
    // A plain note such as "123" is valid JSON too; the object test keeps it on the plain text
    // path.
    if (const std::optional<Json> decoded = invoiceDetailParseJson(*note); decoded && decoded->is_object()) {
        if (const Json* value = invoiceDetailFirstPresent(*decoded, {"toppingLines", "toppings", "topping", "addons"})) {
            const QStringList lines = invoiceDetailLinesFromAny(*value);
            if (!lines.isEmpty())
                return lines;
        }
    }
    const std::optional<QString> captured = invoiceDetailLabelledLine(note->trimmed(), invoiceDetailToppingPattern());
    if (!captured || captured->isEmpty())
        return {};
    // Separators apply to labelled text only: "Topping: A, B; C" gives A, B and C, and empty
    // pieces between separators are dropped.
    static const QRegularExpression separators(QStringLiteral(R"(,|;|\|)"));
    QStringList pieces;
    for (const QString& piece : captured->split(separators)) {
        if (!piece.trimmed().isEmpty())
            pieces << piece.trimmed();
    }
    return pieces;
}

// Looks for the remark in three places in turn: the JSON keys, a labelled line, then the whole
// text. The first one that gives a result wins.
QString extractNoteText(const std::optional<QString>& note)
{
    if (!note || note->trimmed().isEmpty())
        return {};
    if (const std::optional<Json> decoded = invoiceDetailParseJson(*note); decoded && decoded->is_object()) {
        if (const Json* value = invoiceDetailFirstPresent(*decoded, {"note", "description"})) {
            const QString text = invoiceDetailStringFromAny(*value);
            if (!text.isEmpty())
                return text;
        }
    }
    const QString trimmed = note->trimmed();
    if (const std::optional<QString> captured = invoiceDetailLabelledLine(trimmed, invoiceDetailNotePattern()))
        return *captured;
    // Unlabelled text is the remark itself, unless toppings can be read from it; those already
    // have their own line on the receipt, and returning the text would print them twice. "ít đá"
    // comes back unchanged, "Topping: A" comes back empty.
    return extractToppingLines(note).isEmpty() ? trimmed : QString();
}

// Maps the domain invoice to the print model's local form. Optional fields stay unset when there
// is nothing to show, which the sheet later takes as a reason to leave the line out.
PrintableInvoiceLocalFallback fallbackFromDomain(const Invoice& invoice)
{
    PrintableInvoiceLocalFallback fallback;
    for (const CartItem& item : invoice.cart.items) {
        PrintableInvoiceDetail line;
        line.productName = item.product.name;
        line.unitName = item.unitName.value_or(QString());
        line.quantity = item.quantity;
        line.unitPrice = item.unitPrice;
        line.discountAmount = item.discountAmount;
        // A stored line total wins when it is positive; otherwise it is worked out from the parts.
        // Two at 30000 with 5000 off and no tax give 2 * 30000 - 5000 + 0 = 55000.
        line.lineTotal = item.lineTotal > 0 ? item.lineTotal
                                            : item.unitPrice * item.quantity - item.discountAmount + item.taxAmount;
        QStringList toppings = extractToppingLines(item.note);
        if (!toppings.isEmpty()) {
            // Each topping gets its own plus sign before joining, so A and B read "+ A, + B". The
            // sheet relies on this and adds no sign to this text.
            for (QString& topping : toppings)
                topping.prepend(QStringLiteral("+ "));
            line.toppingsText = toppings.join(QStringLiteral(", "));
        }
        const QString note = extractNoteText(item.note);
        if (!note.isEmpty())
            line.note = note;
        // Quantities are added across lines whatever their units, so lines of 2 and 3 count as 5.
        fallback.totalQuantity += item.quantity;
        fallback.details.push_back(std::move(line));
    }
    fallback.subtotal = invoice.cart.subtotal;
    fallback.discount = invoice.cart.totalDiscount;
    fallback.tax = invoice.cart.totalTax;
    fallback.surcharge = 0;
    fallback.total = invoice.cart.grandTotal > 0 ? invoice.cart.grandTotal : invoice.cart.subtotal;
    // The name written on the invoice takes precedence over the linked customer's. The phone below
    // comes from the linked customer in either case.
    if (invoice.customerNameOnInvoice)
        fallback.customerName = invoice.customerNameOnInvoice;
    else if (invoice.customer)
        fallback.customerName = invoice.customer->name;
    if (invoice.customer)
        fallback.customerPhone = invoice.customer->phone;
    fallback.note = invoice.note.value_or(QString());
    return fallback;
}

// Every status other than paid, cancelled included, gets the plain sales title; the sheet carries
// cancellation in a separate flag.
QString invoiceDetailReceiptTitle(const Invoice& invoice)
{
    return invoice.status == InvoiceStatus::paid ? QStringLiteral("HÓA ĐƠN THANH TOÁN")
                                                 : QStringLiteral("HÓA ĐƠN BÁN HÀNG");
}

// The title depends on the invoice's status, so the print configuration is built per invoice, not
// once per store. The clock is passed through to the composer.
InvoiceDetailReceipt composeInvoiceDetailReceipt(const Invoice& invoice, const Json& rawInvoice,
                                                 const InvoicePrintStoreProfile& profile, const Clock& clock)
{
    InvoiceDetailReceipt receipt;
    receipt.profile = profile;
    receipt.config = buildInvoicePrintConfig(profile, invoiceDetailReceiptTitle(invoice));
    receipt.invoice = composePrintableInvoice(fallbackFromDomain(invoice), profile, rawInvoice, std::nullopt, clock);
    return receipt;
}

// Reads nearly everything from the composed receipt; the domain invoice supplies only the
// cancelled state and its own number. Rows are appended in display order, so moving a block moves
// it on the receipt.
InvoiceDetailSheet buildInvoiceDetailSheet(const Invoice& invoice, const InvoiceDetailReceipt& receipt)
{
    const PrintableInvoice& printable = receipt.invoice;
    InvoiceDetailSheet sheet;
    if (!isBlank(printable.storeName))
        sheet.storeName = printable.storeName.toUpper();
    if (!isBlank(printable.storeAddress))
        sheet.address = printable.storeAddress;
    // The two numbers are compared after trimming, so a mobile number that repeats the phone is
    // shown once. Without either number the contact line stays unset.
    QStringList contacts;
    const QString phone = printable.storePhone.trimmed();
    const QString mobile = printable.storeMobile.trimmed();
    if (!phone.isEmpty())
        contacts << QStringLiteral("ĐT: ") + printable.storePhone;
    if (!mobile.isEmpty() && mobile != phone)
        contacts << QStringLiteral("Hotline: ") + printable.storeMobile;
    if (!contacts.isEmpty())
        sheet.contactLine = contacts.join(QStringLiteral(" | "));
    if (!isBlank(printable.storeEmail))
        sheet.emailLine = QStringLiteral("Email: ") + printable.storeEmail;
    sheet.title = receipt.config.title;
    sheet.tableFloorLine = formatInvoiceTableFloorLine(printable);
    sheet.cancelled = invoice.status == InvoiceStatus::cancelled;

    QString number = QStringLiteral("#") + printable.printNumber;
    // The invoice's own number follows in brackets only when it differs from the printed one: "#12
    // (HD7)", but just "#12" when both are 12.
    const QString ownNumber = invoice.invoiceNumber.trimmed();
    if (!ownNumber.isEmpty() && ownNumber != printable.printNumber)
        number += QStringLiteral("  (") + ownNumber + QLatin1Char(')');
    sheet.info << InvoiceDetailInfoRow{QStringLiteral("Number"), QStringLiteral("Số hóa đơn"), number, true};
    sheet.info << InvoiceDetailInfoRow{QStringLiteral("Date"), QStringLiteral("Ngày giờ"),
                                       printable.invoiceDate.toString(QStringLiteral("dd/MM/yyyy HH:mm"))};
    QStringList customer;
    if (!printable.customerName.trimmed().isEmpty())
        customer << printable.customerName.trimmed();
    if (printable.customerPhone && !printable.customerPhone->trimmed().isEmpty())
        customer << printable.customerPhone->trimmed();
    // This row is added even when name and phone are both missing, with an empty value, whereas
    // the staff row is left out without a name.
    sheet.info << InvoiceDetailInfoRow{QStringLiteral("Customer"), QStringLiteral("Khách hàng"),
                                       customer.join(QStringLiteral(" - "))};
    if (printable.staffName && !printable.staffName->trimmed().isEmpty())
        sheet.info << InvoiceDetailInfoRow{QStringLiteral("Staff"), QStringLiteral("NV bán hàng"),
                                           printable.staffName->trimmed()};

    for (const PrintableInvoiceDetail& line : printable.details) {
        InvoiceDetailItemRow row;
        row.productName = line.productName;
        QStringList priceParts;
        if (!isBlank(line.unitName))
            priceParts << line.unitName;
        priceParts << QStringLiteral("Giá ") + invoiceDetailAmount(line.unitPrice);
        row.details << priceParts.join(QStringLiteral(" · "));
        // Separate topping lines with amounts take precedence over the joined text; showing both
        // would list the same toppings twice.
        if (line.toppingLines && !line.toppingLines->empty()) {
            for (const PrintableInvoiceToppingLine& topping : *line.toppingLines)
                row.details << QStringLiteral("+ ") + topping.text + QLatin1Char(' ') + invoiceDetailAmount(topping.amount);
        } else if (line.toppingsText && !isBlank(*line.toppingsText)) {
            row.details << *line.toppingsText;
        }
        if (line.discountAmount > 0)
            row.details << printableInvoiceDetailDiscountLabel(line) + QLatin1Char(' ')
                               + invoiceDetailAmount(line.discountAmount);
        if (line.note && !isBlank(*line.note))
            row.details << QStringLiteral("Ghi chú: ") + *line.note;
        row.quantity = formatTablePosQuantityField(line.quantity);
        // The discount also appears as a labelled detail above; this column always holds a value,
        // "0" when there is no positive discount.
        row.discount = line.discountAmount > 0 ? invoiceDetailAmount(line.discountAmount) : QStringLiteral("0");
        row.total = invoiceDetailAmount(line.lineTotal);
        sheet.items << row;
    }

    // Captures the sheet by reference and appends at once, so the order of the calls below is the
    // order of the rows.
    const auto add = [&sheet](QString key, QString label, double value) {
        sheet.summary << InvoiceDetailSummaryRow{std::move(key), std::move(label), invoiceDetailAmount(value)};
    };
    add(QStringLiteral("Subtotal"), QStringLiteral("Tổng hàng"), printable.subtotal);
    // Tested against zero, not for being positive, so a negative adjustment is still shown.
    if (printable.discount != 0)
        add(QStringLiteral("Discount"), QStringLiteral("Giảm giá"), printable.discount);
    // Hiding the VAT row changes the display only; the total below is taken from the composed
    // invoice as it is.
    if (receipt.config.showVat && printable.tax != 0)
        add(QStringLiteral("Vat"), QStringLiteral("VAT"), printable.tax);
    if (printable.surcharge != 0)
        add(QStringLiteral("Surcharge"), QStringLiteral("Phụ thu"), printable.surcharge);
    // A count is not an amount of money, so this row bypasses the helper and uses the same
    // quantity format as the items.
    sheet.summary << InvoiceDetailSummaryRow{QStringLiteral("Quantity"), QStringLiteral("Tổng số lượng"),
                                             formatTablePosQuantityField(printable.totalQuantity)};
    sheet.summary << InvoiceDetailSummaryRow{QStringLiteral("Total"), QStringLiteral("THÀNH TIỀN"),
                                             invoiceDetailAmount(printable.total) + QLatin1Char(' ')
                                                 + receipt.config.currencyUnit,
                                             InvoiceDetailSummaryStyle::grandTotal, true};
    // Paid and change are shown even when zero. The payment methods between them appear only when
    // used, and their labels start with spaces to indent them under the paid row.
    add(QStringLiteral("Paid"), QStringLiteral("Khách trả"), printable.customerPaid);
    if (printable.cash > 0)
        add(QStringLiteral("Cash"), QStringLiteral("  - Tiền mặt"), printable.cash);
    if (printable.bank > 0)
        add(QStringLiteral("Bank"), QStringLiteral("  - Thẻ/chuyển khoản"), printable.bank);
    if (printable.voucher > 0)
        add(QStringLiteral("Voucher"), QStringLiteral("  - Voucher"), printable.voucher);
    add(QStringLiteral("Change"), QStringLiteral("Trả lại"), printable.change);

    if (!printable.note.trimmed().isEmpty())
        sheet.invoiceNote = printable.note.trimmed();

    // Blank footer lines are dropped and the rest trimmed. The store's online contacts are
    // appended afterwards, so they close the receipt.
    for (const QString& line : receipt.config.footerText.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            sheet.footerLines << line.trimmed();
    }
    if (!isBlank(printable.storeWebsite))
        sheet.footerLines << QStringLiteral("Website: ") + printable.storeWebsite;
    if (!isBlank(printable.storeFacebook))
        sheet.footerLines << QStringLiteral("Facebook: ") + printable.storeFacebook;
    if (!isBlank(printable.storeZalo))
        sheet.footerLines << QStringLiteral("Zalo: ") + printable.storeZalo;
    return sheet;
}

// Takes a share of the window's width and keeps it within limits for the device class. A desktop
// window 1440 wide gives 1440 * 0.36 = 518.4, rounded to 518; one 1000 wide would give 360 and is
// raised to 480.
int invoiceDetailDialogWidth(const QSize& window)
{
    const double width = window.width();
    switch (deviceClassFromSize(window)) {
    case DeviceClass::desktop:
        return int(std::lround(std::clamp(width * 0.36, 480.0, 640.0)));
    case DeviceClass::tablet:
        return int(std::lround(std::clamp(width * 0.72, 560.0, 820.0)));
    case DeviceClass::mobile:
        break;
    }
    // Phones leave the switch and end here. The 24 is taken off after clamping, so the result runs
    // from 296 to 496: a window 390 wide gives 366.
    return int(std::lround(std::clamp(width, 320.0, 520.0) - 24));
}

}  // namespace brix::sales_history
