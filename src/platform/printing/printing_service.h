#pragma once

#include "platform/printing/pdf_page_format.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>

namespace brix {

// A printer of the operating system. `url` identifies it (stored as the chosen printer).
struct SystemPrinter {
    QString url;
    QString name;
    bool isDefault = false;

    bool operator==(const SystemPrinter&) const = default;
};

// Produces the document to print for the page format the service asks for.
using PdfLayoutCallback = std::function<QCoro::Task<QByteArray>(PdfPageFormat)>;

// The operating system's printing and sharing. The application uses the Qt Print Support
// implementation; tests replace it.
class PrintingService {
public:
    virtual ~PrintingService() = default;

    virtual QCoro::Task<QList<SystemPrinter>> listPrinters() = 0;

    // Prints the document of `onLayout` on `printer` without a dialog, as the job
    // `jobName`. With `usePrinterSettings` the printer keeps its own paper and margins;
    // otherwise `format` is asked for. True once the job went to the printer. Throws
    // PrintingError when it cannot print; failures of `onLayout` propagate.
    virtual QCoro::Task<bool> directPrintPdf(SystemPrinter printer, PdfLayoutCallback onLayout,
                                             QString jobName, PdfPageFormat format,
                                             bool usePrinterSettings) = 0;

    // Shows the print dialog for the document of `onLayout`. False when the user cancels.
    virtual QCoro::Task<bool> layoutPdf(PdfLayoutCallback onLayout, PdfPageFormat format,
                                        QString jobName) = 0;

    // Hands a file to the platform's share function. True when it reported success.
    virtual QCoro::Task<bool> shareFile(QByteArray bytes, QString fileName) = 0;
};

}  // namespace brix
