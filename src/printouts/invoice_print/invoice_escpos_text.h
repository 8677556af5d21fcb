#pragma once

#include "printouts/invoice_print/printable_invoice.h"
#include "platform/printing/esc_pos_generator.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace brix {

// The ESC/POS roll of a printer's back-office paper code: "3" (trimmed) is 58 mm, every
// other code 80 mm (A4 and A5 receipts print scaled to the 80 mm roll).
EscPosPaper paperSizeFromBoCode(const QString& code);

// Printable ASCII for the printer's built-in font: Vietnamese letters lose their marks
// ("Cà phê" gives "Ca phe", "Đ" gives "D"); every other UTF-16 unit outside 0x20..0x7E
// becomes "?" (an emoji, two units, gives "??"; a line break gives "?").
QString vn(const QString& text);

// The receipt in the printer's own font, `copies` (clamped to 1..99) times, each copy from
// a reset to a cut. None when the bytes cannot be made.
std::optional<QByteArray> buildInvoiceEscPosTextPayload(const InvoicePrintConfig& config, int copies,
                                                        const PrintableInvoice& invoice, const QString& paperCode);

}  // namespace brix
