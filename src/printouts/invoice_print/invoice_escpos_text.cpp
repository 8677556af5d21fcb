/*
 * Writes the receipt as plain ESC/POS text, the form used over Bluetooth and when no picture can
 * be made. buildInvoiceEscPosTextPayload() creates one generator and one TextReceipt and calls
 * copy() once per copy, which runs the sections in print order. The sections append to one buffer
 * and share the generator, whose current style lasts from call to call, so bold and centring are
 * taken back explicitly after the title and the total. Names, notes and configured texts go
 * through vn() to become printable ASCII.
 */
#include "printouts/invoice_print/invoice_escpos_text.h"

#include "core/offline/text_folding.h"
#include "platform/printing/printing_error.h"

#include <QDebug>

#include <algorithm>

namespace brix {

EscPosPaper paperSizeFromBoCode(const QString& code)
{
    // Code 3, with or without surrounding spaces, selects 58 mm; an empty or unknown code means 80
    // mm.
    return code.trimmed() == QLatin1String("3") ? EscPosPaper::mm58 : EscPosPaper::mm80;
}

QString vn(const QString& text)
{
    // Folding comes first; otherwise accented letters would end up as question marks in the loop
    // below.
    QString folded = foldVietnameseLetters(text);
    for (QChar& c : folded) {
        // Control characters such as tabs and line breaks are replaced too, so the result holds no
        // bytes the printer could take for commands. The test works per UTF-16 unit: a surrogate
        // pair still present here prints as two question marks.
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            c = u'?';
    }
    return folded;
}

namespace {

constexpr EscPosStyle kLeft{};
constexpr EscPosStyle kCentered{EscPosAlign::center};
constexpr EscPosStyle kRight{EscPosAlign::right};

bool isBlank(const std::optional<QString>& text)
{
    return !text || text->trimmed().isEmpty();
}

QString labelled(const char* label, const QString& value)
{
    return QLatin1String(label) + QStringLiteral(": ") + value;
}

class TextReceipt {
public:
    TextReceipt(EscPosGenerator& generator, const InvoicePrintConfig& config, const PrintableInvoice& invoice)
        : m_out(generator), m_config(config), m_invoice(invoice)
    {
    }

    QByteArray copy()
    {
        // Cleared so that the same object can produce the next copy from the start.
        m_bytes.clear();
        // Resetting the printer for each copy makes it independent of the style the previous one
        // ended in.
        m_bytes += m_out.reset();
        m_bytes += m_out.setStyle(kLeft);
        header();
        m_bytes += m_out.rule();
        details();
        m_bytes += m_out.rule();
        totals();
        payment();
        m_bytes += m_out.rule();
        footer();
        m_bytes += m_out.feed(2);
        m_bytes += m_out.cut();
        return m_bytes;
    }

private:
    void line(const QString& text, EscPosStyle style = kLeft) { m_bytes += m_out.text(text, style); }

    void clearStyle()
    {
        // Starts from the current style, so attributes other than alignment and bold are carried
        // over.
        EscPosStyle cleared = m_out.currentStyle();
        cleared.align = EscPosAlign::left;
        cleared.bold = false;
        m_bytes += m_out.setStyle(cleared);
    }

    void header()
    {
        line(vn(m_config.title), {EscPosAlign::center, true});
        clearStyle();
        if (const auto tableFloor = formatInvoiceTableFloorLine(m_invoice))
            line(vn(*tableFloor), kCentered);
        if (!m_invoice.storeName.trimmed().isEmpty())
            line(vn(m_invoice.storeName), kCentered);
        const QString address = m_invoice.storeAddress.trimmed();
        if (!address.isEmpty())
            line(vn(address));
        QStringList phones;
        // Blank numbers are dropped before joining, so the separator appears only between two real
        // ones.
        for (const QString& phone : {m_invoice.storePhone.trimmed(), m_invoice.storeMobile.trimmed()}) {
            if (!phone.isEmpty())
                phones.append(phone);
        }
        if (!phones.isEmpty())
            line(vn(phones.join(QStringLiteral(" | "))));
        m_bytes += m_out.rule();
        line(labelled("HD", vn(m_invoice.printNumber)));
        line(labelled("Ngay", m_invoice.invoiceDate.toString(QStringLiteral("dd/MM/yyyy HH:mm"))));
        line(labelled("KH", vn(m_invoice.customerName)));
        if (!isBlank(m_invoice.staffName))
            line(labelled("NV", vn(m_invoice.staffName->trimmed())));
        if (!m_invoice.note.trimmed().isEmpty())
            line(vn(QStringLiteral("Ghi chú: ") + m_invoice.note.trimmed()));
    }

    void details()
    {
        for (const PrintableInvoiceDetail& detail : m_invoice.details) {
            // The widths add up to 12, as they do in amountRow(): 7 + 2 + 3 here, 6 + 6 there.
            m_bytes += m_out.row({{vn(detail.productName), 7, kLeft},
                                  {QStringLiteral("x ") + formatQuantity(detail.quantity), 2, kCentered},
                                  {formatCurrency(detail.lineTotal), 3, kRight}});
            // Itemised toppings win; the summary text is used only when the list is unset or
            // empty, so toppings are not printed twice.
            if (detail.toppingLines && !detail.toppingLines->empty()) {
                for (const PrintableInvoiceToppingLine& topping : *detail.toppingLines)
                    line(vn(QStringLiteral("  + ") + topping.text + u' ' + formatCurrency(topping.amount)));
            } else if (!isBlank(detail.toppingsText)) {
                line(vn(QStringLiteral("   ") + *detail.toppingsText));
            }
            if (detail.discountAmount > 0) {
                line(vn(QStringLiteral("  ") + printableInvoiceDetailDiscountLabel(detail) + u' '
                        + formatCurrency(detail.discountAmount)));
            }
            if (!isBlank(detail.note))
                line(vn(QStringLiteral("   ") + *detail.note));
        }
    }

    // The label does not pass through vn(), so it has to be plain ASCII already.
    void amountRow(const char* label, const QString& amount, bool bold = false)
    {
        m_bytes += m_out.row({{QLatin1String(label), 6, {EscPosAlign::left, bold}},
                              {amount, 6, {EscPosAlign::right, bold}}});
    }

    void totals()
    {
        line(labelled("Tong SL", formatQuantity(m_invoice.totalQuantity)));
        amountRow("Tien hang", formatCurrency(m_invoice.subtotal));
        // The discount is held as a positive amount and gets its minus sign only here, for print.
        if (m_invoice.discount > 0)
            amountRow("Giam gia", u'-' + formatCurrency(m_invoice.discount));
        // Tax needs both the setting and a positive amount. The total below is printed as the
        // invoice gives it, so leaving this row out does not change it.
        if (m_config.showVat && m_invoice.tax > 0)
            amountRow("Thue", formatCurrency(m_invoice.tax));
        if (m_invoice.surcharge > 0)
            amountRow("Phu phi", formatCurrency(m_invoice.surcharge));
        amountRow("TONG CONG", formatCurrency(m_invoice.total), true);
        // Takes back the bold of the total before the payment lines follow.
        clearStyle();
    }

    QString money(double amount) const { return formatCurrency(amount) + u' ' + vn(m_config.currencyUnit); }

    void payment()
    {
        // The amount paid and the change are printed even when zero; the split by means of payment
        // lists positive amounts only.
        line(labelled("Khach dua", money(m_invoice.customerPaid)));
        if (m_invoice.cash > 0)
            line(labelled("- Tien mat", money(m_invoice.cash)));
        if (m_invoice.bank > 0)
            line(labelled("- The/chuyen khoan", money(m_invoice.bank)));
        if (m_invoice.voucher > 0)
            line(labelled("- Voucher", money(m_invoice.voucher)));
        line(labelled("Tien thua", money(m_invoice.change)));
    }

    void footer()
    {
        const QStringList parts = m_config.footerText.split(u'\n');
        for (const QString& part : parts) {
            // Trimming also removes the carriage return that a CRLF text leaves after the split,
            // and blank footer lines are dropped.
            const QString trimmed = part.trimmed();
            if (!trimmed.isEmpty())
                line(vn(trimmed), kCentered);
        }
    }

    // The generator, configuration and invoice are held by reference and must outlive the receipt;
    // in the builder below they do, as the receipt is a local declared after the generator.
    EscPosGenerator& m_out;
    const InvoicePrintConfig& m_config;
    const PrintableInvoice& m_invoice;
    QByteArray m_bytes;
};

}  // namespace

std::optional<QByteArray> buildInvoiceEscPosTextPayload(const InvoicePrintConfig& config, int copies,
                                                        const PrintableInvoice& invoice, const QString& paperCode)
{
    try {
        EscPosGenerator generator(paperSizeFromBoCode(paperCode));
        TextReceipt receipt(generator, config, invoice);
        QByteArray bytes;
        // The copy count is held to 1..99: 0 gives one copy and 500 gives 99.
        for (int i = 0, n = std::clamp(copies, 1, 99); i < n; ++i)
            bytes += receipt.copy();
        return bytes;
    } catch (const PrintingError& error) {
        // One PrintingError discards the whole payload, including copies already built, so the
        // caller gets either all copies or none.
        qDebug().noquote() << "buildInvoiceEscPosTextPayload:" << error.message();
        return std::nullopt;
    }
}

}  // namespace brix
