/*
 * Prints PDF documents and saves shared files into a folder. Both print paths obtain PDF bytes
 * from the caller's layout callback, then paintPdfOnPrinter() renders the pages to images and
 * draws them on a QPrinter. The direct path looks its printer up by name, while the dialog path
 * asks the user first and requests the bytes only after acceptance. Problems found here are thrown
 * as PrintingError, so a false result from the dialog path means that nothing was accepted.
 */
#include "platform/printing/qt_printing_service.h"

#include "platform/printing/printing_error.h"

#include <QBuffer>
#include <QCoroSignal>
#include <QDesktopServices>
#include <QDir>
#include <QPageLayout>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <cmath>

namespace brix {

namespace {

// Explicit ASCII ranges, because QChar's own letter test would also let through letters such as
// "é".
bool isSafeFileCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
           || c == u'_' || c == u'-' || c == u'.';
}

}  // namespace

QString safeFileName(const QString& fileName)
{
    QString name = fileName;
    // Either separator counts whatever the platform, and a missing one gives -1. "a\b/c d.pdf" is
    // cut to "c d.pdf" and ends as "c_d.pdf".
    const qsizetype slash = qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (slash >= 0)
        name = name.mid(slash + 1);
    for (QChar& c : name) {
        if (!isSafeFileCharacter(c))
            c = u'_';
    }
    // This turns ".." into "_.", so the result cannot name the parent folder.
    if (name.startsWith(u'.'))
        name[0] = u'_';
    return name.isEmpty() ? QStringLiteral("document") : name;
}

void applyPageFormat(QPrinter& printer, const PdfPageFormat& format)
{
    // Without a usable width neither size nor margins are touched, and the printer keeps its own
    // layout.
    if (format.widthPt <= 0)
        return;
    if (format.heightPt) {
        printer.setPageSize(QPageSize(QSizeF(format.widthPt, *format.heightPt), QPageSize::Point,
                                      QString(), QPageSize::FuzzyMatch));
    } else {
        // A roll: the printer's own paper length, the asked width.
        const double length = printer.pageLayout().fullRect(QPageLayout::Point).height();
        // The length is at least the width: 200 pt asked on paper 842 pt long gives 200 x 842.
        printer.setPageSize(QPageSize(QSizeF(format.widthPt, qMax(length, format.widthPt)),
                                      QPageSize::Point, QString(), QPageSize::FuzzyMatch));
    }
    // Margins come after the size because they are checked against the page size in force.
    printer.setPageMargins(format.marginsPt, QPageLayout::Point);
}

void paintPdfOnPrinter(const QByteArray& pdf, QPrinter& printer)
{
    // QBuffer wants a non-const array. The array and buffer are declared before the document, so
    // they outlive it while it reads from them.
    QByteArray copy = pdf;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() <= 0)
        throw PrintingError(QStringLiteral("Unreadable PDF document"));

    QPainter painter;
    if (!painter.begin(&printer))
        throw PrintingError(QStringLiteral("The printer cannot be painted on"));
    // Device pixels of the printable area; the strips below are measured in them.
    const QRect area = painter.viewport();
    bool firstSheet = true;
    for (int i = 0; i < document.pageCount(); ++i) {
        const QSizeF points = document.pagePointSize(i);
        // A page of 595 x 842 pt on an area 4760 pixels wide has scale 8 and becomes 4760 x 6736
        // pixels. With an area 6000 high it takes two sheets, of 6000 and 736 rows. The lower
        // bound of 1.0 avoids dividing by a zero width.
        const double scale = area.width() / qMax(1.0, points.width());
        const QSize pixels(area.width(), qMax(1, int(std::lround(points.height() * scale))));
        const QImage page = document.render(i, pixels);
        for (int top = 0; top < page.height(); top += area.height()) {
            // begin() has already opened the first sheet, so a new one is requested only before
            // later strips.
            if (!firstSheet && !printer.newPage())
                throw PrintingError(QStringLiteral("The printer refused a new page"));
            firstSheet = false;
            // The last strip is drawn at its own height; using the full area would stretch it.
            const int height = qMin(area.height(), page.height() - top);
            painter.drawImage(QRect(0, 0, area.width(), height), page,
                              QRect(0, top, page.width(), height));
        }
    }
    painter.end();
}

QtPrintingService::QtPrintingService(QString shareFolder, FolderOpener openFolder,
                                     QWidget* dialogParent)
    : m_shareFolder(std::move(shareFolder))
    , m_openFolder(std::move(openFolder))
    , m_dialogParent(dialogParent)
{
}

QString QtPrintingService::defaultShareFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::tempPath() : documents;
}

bool QtPrintingService::openFolderOnDesktop(const QString& folder)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

QCoro::Task<QList<SystemPrinter>> QtPrintingService::listPrinters()
{
    QList<SystemPrinter> printers;
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        SystemPrinter printer;
        // directPrintPdf() finds the printer again by this value, so it must stay the system name
        // and not the description.
        printer.url = info.printerName();
        printer.name = info.description().isEmpty() ? info.printerName() : info.description();
        printer.isDefault = info.printerName() == defaultName;
        printers.append(printer);
    }
    co_return printers;
}

QCoro::Task<bool> QtPrintingService::directPrintPdf(SystemPrinter target, PdfLayoutCallback onLayout,
                                                    QString jobName, PdfPageFormat format,
                                                    bool usePrinterSettings)
{
    // Looked up anew, since the printer may have been removed after it was listed.
    const QPrinterInfo info = QPrinterInfo::printerInfo(target.url);
    if (info.isNull())
        throw PrintingError(QStringLiteral("No printer named ") + target.url);
    auto layout = onLayout(format);
    const QByteArray pdf = co_await layout;
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(jobName);
    // With the printer's own settings the callback still lays out for `format`; painting then
    // scales the pages to the printer's width.
    if (!usePrinterSettings)
        applyPageFormat(printer, format);
    paintPdfOnPrinter(pdf, printer);
    co_return true;
}

QCoro::Task<bool> QtPrintingService::layoutPdf(PdfLayoutCallback onLayout, PdfPageFormat format,
                                               QString jobName)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!jobName.isEmpty())
        printer.setDocName(jobName);
    applyPageFormat(printer, format);
    // The dialog can be destroyed along with its parent while this coroutine is suspended; the
    // pointer then turns null and the job counts as cancelled.
    QPointer<QPrintDialog> dialog = new QPrintDialog(&printer, m_dialogParent.data());
    // The dialog must survive its own closing, because it is released explicitly after the wait.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    const std::optional<int> result = co_await finished;
    if (!dialog)
        co_return false;
    dialog->deleteLater();
    if (!result || *result != QDialog::Accepted)
        co_return false;
    auto layout = onLayout(format);
    const QByteArray pdf = co_await layout;
    paintPdfOnPrinter(pdf, printer);
    co_return true;
}

QCoro::Task<bool> QtPrintingService::shareFile(QByteArray bytes, QString fileName)
{
    if (!QDir().mkpath(m_shareFolder))
        throw PrintingError(QStringLiteral("Cannot create the folder ") + m_shareFolder);
    const QString path = QDir(m_shareFolder).filePath(safeFileName(fileName));
    QSaveFile file(path);
    // The checks stop at the first failure, so a short write is not committed. QSaveFile replaces
    // an existing file only on commit, which leaves the old one whole until then.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw PrintingError(QStringLiteral("Cannot write ") + path);
    if (m_openFolder)
        m_openFolder(m_shareFolder);
    co_return true;
}

}  // namespace brix
