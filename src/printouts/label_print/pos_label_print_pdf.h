#pragma once

#include "printouts/invoice_print/invoice_logo_loader.h"
#include "printouts/label_print/pos_label_item.h"
#include "printouts/label_print/pos_label_text_layout.h"
#include "platform/printing/pdf_page_format.h"
#include "platform/printing/printing_service.h"

#include <QByteArray>
#include <QCoroTask>
#include <QFont>
#include <QList>
#include <QPaintDevice>

#include <memory>
#include <optional>

namespace brix {

// What a label run prints besides the labels.
struct PosLabelPrintOptions {
    QString logoUrl;
    // Sent with the logo request; callers only give one for the account's own back office.
    std::optional<QString> logoAuthToken;
    bool showLogo = true;
    std::optional<QString> storeName;
    std::optional<QString> storePhone;
    // Fetches the logo; the 5 s download of loadInvoiceLogo when empty.
    InvoiceLogoLoader logoLoader;
};

// The label's own page, without margins.
PdfPageFormat posLabelPageFormat(const QString& labelSizeId);

// Width in points of a text in `font` as drawn on `device`; 0 for an empty text.
PosLabelTextMeasure posLabelTextMeasure(const QFont& font, const QPaintDevice* device);

// One page per label, in order, each the label itself: table, number and time on top, then
// the name, toppings and note in the room left, the price (and the logo) and the store
// line at the bottom. Font and document failures propagate; a missing logo is left out.
QCoro::Task<QByteArray> buildPosLabelsPdfBytes(QList<PosLabelItem> labels, QString labelSizeId,
                                               PosLabelPrintOptions options,
                                               std::optional<PdfPageFormat> pageFormat = std::nullopt);

// Prints the labels on a system printer without a dialog, as the job "Tem sản phẩm". A
// page the printer offers of 20..120 mm by 10..120 mm is used; otherwise the label size.
// Nothing happens without labels; failures of the printing service propagate.
QCoro::Task<> printPosLabelsWithPrinter(std::shared_ptr<PrintingService> printing, SystemPrinter printer,
                                        QList<PosLabelItem> labels, QString labelSizeId,
                                        PosLabelPrintOptions options);

}  // namespace brix
