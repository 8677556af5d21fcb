#pragma once

#include "platform/printing/printing_service.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QPrinter;

namespace brix {

// The printing service over Qt Print Support. Printers are identified by their system
// name (Qt knows no printer URLs). Sharing on the desktop saves the file into a folder
// and opens that folder.
class QtPrintingService final : public PrintingService {
public:
    using FolderOpener = std::function<bool(const QString& folder)>;

    // `shareFolder` receives shared files (the user's documents folder by default);
    // `openFolder` shows a folder to the user (the desktop's file manager by default).
    explicit QtPrintingService(QString shareFolder = defaultShareFolder(),
                               FolderOpener openFolder = openFolderOnDesktop,
                               QWidget* dialogParent = nullptr);

    QCoro::Task<QList<SystemPrinter>> listPrinters() override;
    QCoro::Task<bool> directPrintPdf(SystemPrinter printer, PdfLayoutCallback onLayout,
                                     QString jobName, PdfPageFormat format,
                                     bool usePrinterSettings) override;
    QCoro::Task<bool> layoutPdf(PdfLayoutCallback onLayout, PdfPageFormat format,
                                QString jobName) override;
    QCoro::Task<bool> shareFile(QByteArray bytes, QString fileName) override;

    static QString defaultShareFolder();
    static bool openFolderOnDesktop(const QString& folder);

private:
    QString m_shareFolder;
    FolderOpener m_openFolder;
    QPointer<QWidget> m_dialogParent;
};

// The page size and margins of `format` on the printer; an unbounded height keeps the
// printer's own paper length.
void applyPageFormat(QPrinter& printer, const PdfPageFormat& format);

// Paints every page of a PDF document on the printer, scaled to the printable width;
// a page longer than the printable height continues on the next sheets. Throws
// PrintingError for an unreadable document or a printer that cannot be painted on.
void paintPdfOnPrinter(const QByteArray& pdf, QPrinter& printer);

// A file name that stays inside the folder it is written to: the last path component,
// with every character other than an ASCII letter, a digit, "_", "-" or "." replaced by
// "_" and no leading dot; "document" when nothing is left.
QString safeFileName(const QString& fileName);

}  // namespace brix
