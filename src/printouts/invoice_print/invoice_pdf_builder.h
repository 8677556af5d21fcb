#pragma once

#include "printouts/invoice_print/invoice_logo_loader.h"
#include "printouts/invoice_print/invoice_paper_size.h"
#include "printouts/invoice_print/printable_invoice.h"
#include "platform/printing/pdf_page_format.h"
#include "platform/printing/printing_service.h"

#include <QByteArray>
#include <QCoroTask>
#include <QMarginsF>

#include <memory>

namespace brix {

struct InvoicePdfOptions {
    // The narrower roll of a system printer on thermal paper (72 or 52 mm, 8 mm at the right).
    bool compactThermalLayout = false;
    int copies = 1;  // clamped to 1..99, each a full receipt
    // Fetches the logo; the 5 s download of loadInvoiceLogo when empty.
    InvoiceLogoLoader logoLoader;
};

// The page format handed to the printing service: a roll of unbounded height without
// margins, or an A4 / A5 sheet with 20 mm margins.
PdfPageFormat invoicePdfPageFormat(InvoicePaperSize paper, bool compactThermalLayout);
// Where the content sits on each page of the document.
QMarginsF invoicePdfContentMargins(InvoicePaperSize paper, bool compactThermalLayout);

// The receipt as a PDF document, in the Inter fonts: one page per copy (a roll page is as
// long as its content; a receipt too long for a sheet continues on the next one). The logo
// is downloaded once; without it the receipt prints all the same. Font and document
// failures propagate.
QCoro::Task<QByteArray> buildInvoicePdfBytes(InvoicePrintConfig config, PrintableInvoice invoice,
                                             InvoicePaperSize paper, InvoicePdfOptions options = {});

// Prints on a system printer without a dialog, as the job "Hóa đơn"; rolls keep the
// printer's own settings. Completes with the printing service's answer; failures propagate.
QCoro::Task<bool> printInvoiceWithPrinter(std::shared_ptr<PrintingService> printing, InvoicePrintConfig config, int copies,
                                          PrintableInvoice invoice, InvoicePaperSize paper,
                                          SystemPrinter printer, bool compactThermalLayout);

// Prints through the system print dialog. False when the user cancels; failures propagate.
QCoro::Task<bool> printInvoiceAsPdf(std::shared_ptr<PrintingService> printing, InvoicePrintConfig config, int copies,
                                    PrintableInvoice invoice, InvoicePaperSize paper,
                                    bool compactThermalLayout = false);

}  // namespace brix
