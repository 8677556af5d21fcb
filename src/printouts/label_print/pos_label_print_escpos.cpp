/*
 * Turns planned labels into ESC/POS bytes and sends them to a printer over TCP or Bluetooth. There
 * are two renderings: a raster one, which draws the labels as a PDF and sends its pages as
 * pictures, and a text one, reduced to unaccented ASCII. The LAN path tries the raster and builds
 * text when that yields no bytes; the Bluetooth path uses text only. Both renderings end each
 * label with the same form feed, and the bytes of all labels go out as one payload.
 */
#include "printouts/label_print/pos_label_print_escpos.h"

#include "core/offline/text_folding.h"
#include "core/utils/number_formatter.h"
#include "printouts/invoice_print/invoice_escpos_printer.h"
#include "printouts/invoice_print/invoice_escpos_raster.h"
#include "printouts/invoice_print/invoice_escpos_text.h"
#include "printouts/label_print/pos_label_text_layout.h"
#include "platform/printing/pdf_rasterizer.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <exception>

namespace brix {

namespace {

// At 8 dots per mm a label 50 mm wide is 400 dots.
constexpr int kLabelDotsPerMm = 8;
const QByteArray kLabelFormFeed("\x1D\x0C", 2);  // GS FF: feed to the next label

// Counts every character as one column, which suits the fixed-width printer font. The ellipsis is
// three ASCII dots because the texts have been reduced to ASCII by then.
QStringList wrapPosLabelEscPosLines(const QStringList& paragraphs, int width, int maxLines)
{
    const auto characters = [](const QString& text) { return double(text.size()); };
    return wrapPosLabelParagraphs(paragraphs, maxLines, characters, width, QStringLiteral("...")).lines;
}

}  // namespace

int posLabelRasterDots(const QString& labelSizeId, EscPosPaper paper)
{
    const int labelDots = int(std::lround(labelSizeMmFromId(labelSizeId).widthMm * kLabelDotsPerMm));
    // The label may be wider than the paper can print, so the smaller width wins.
    const int dots = std::min(labelDots, EscPosGenerator(paper).dotWidth());
    // Rounds down to a multiple of 8, since a raster row is sent as whole bytes of 8 dots: 364
    // becomes 360.
    return dots / 8 * 8;
}

QString posLabelEscPosSafeText(const QString& text)
{
    if (text.isEmpty())
        return text;
    // Folding must come before the filter: an accented letter is outside ASCII and would be
    // dropped instead of keeping its base letter.
    const QString folded = foldVietnameseLetters(text);
    QString printable;
    printable.reserve(folded.size());
    for (const QChar c : folded) {
        // Control characters go too, so an ESC inside a name cannot be taken by the printer as the
        // start of a command. A text with no printable ASCII left comes back empty, and callers
        // check for that.
        if (c.unicode() >= 0x20 && c.unicode() <= 0x7E)
            printable += c;
    }
    return printable.simplified();
}

// The dots count towards the limit. With 15, "Tra sua dam da vien" keeps 12 characters, loses the
// blank at their end and becomes "Tra sua dam...". Limits of 1 to 3 leave no room for text beside
// the dots and cut plainly; a limit below 1 leaves the text as it is.
QString truncatePosLabelEscPosText(const QString& text, int maxChars)
{
    if (maxChars < 1 || text.size() <= maxChars)
        return text;
    if (maxChars > 3) {
        QString head = text.left(maxChars - 3);
        while (!head.isEmpty() && head.back().isSpace())
            head.chop(1);
        return head + QStringLiteral("...");
    }
    return text.left(maxChars);
}

QCoro::Task<QByteArray> buildPosLabelsEscPosRasterBytes(QList<PosLabelItem> labels, QString labelSizeId,
                                                        EscPosPaper paper, PosLabelPrintOptions options)
{
    if (labels.isEmpty())
        co_return QByteArray();
    const double widthMm = labelSizeMmFromId(labelSizeId).widthMm;
    const int dots = posLabelRasterDots(labelSizeId, paper);
    auto building = buildPosLabelsPdfBytes(labels, labelSizeId, options);
    const QByteArray pdf = co_await building;
    // Converts dots per mm to dots per inch, so that a page comes out about as wide as the print
    // area: 400 dots on 50 mm is 203.2. Where the paper limits the dots, the resolution drops and
    // the whole label shrinks to fit.
    const QList<QImage> pages = rasterizePdfPages(pdf, dots / widthMm * 25.4);

    EscPosGenerator generator(paper);
    QByteArray bytes;
    for (const QImage& raster : pages) {
        try {
            // The try block sits inside the loop, so one failing page is logged and the others
            // still print. A null page adds neither picture nor feed, so it does not push out an
            // empty label.
            QImage page = flattenPdfRaster(raster);
            if (page.isNull())
                continue;
            // Only shrinks; a narrower page is sent at its own size.
            if (page.width() > dots)
                page = page.scaledToWidth(dots, Qt::SmoothTransformation);
            bytes += generator.imageRaster(page.convertToFormat(QImage::Format_Grayscale8));
            bytes += kLabelFormFeed;
        } catch (const std::exception& error) {
            qDebug().noquote() << "buildPosLabelsEscPosRasterBytes: skip page -" << error.what();
        }
    }
    co_return bytes;
}

// Builds one label as text. The wrapping limits of 2 lines for the name, 5 for toppings and 2 for
// the note bound its height.
QByteArray buildPosLabelEscPosTextBytes(EscPosGenerator& generator, EscPosPaper paper, const PosLabelItem& label,
                                        const std::optional<QString>& storeName,
                                        const std::optional<QString>& storePhone)
{
    const int width = paper == EscPosPaper::mm58 ? 32 : 48;
    QByteArray bytes;

    QString name = posLabelEscPosSafeText(label.productName);
    // Tested after the reduction to ASCII, so a name written wholly in another script also gets
    // the default.
    if (name.isEmpty())
        name = QStringLiteral("San pham");
    for (const QString& line : wrapPosLabelEscPosLines({name}, width, 2))
        bytes += generator.text(line, {EscPosAlign::center, true});

    QStringList toppings;
    for (const QString& topping : label.toppingTexts) {
        const QString safe = posLabelEscPosSafeText(topping);
        if (!safe.isEmpty())
            toppings.append(QStringLiteral("+ ") + safe);
    }
    for (const QString& line : wrapPosLabelEscPosLines(toppings, width, 5))
        bytes += generator.text(line);

    const QString note = posLabelEscPosSafeText(label.note.value_or(QString()));
    if (!note.isEmpty()) {
        for (const QString& line : wrapPosLabelEscPosLines({QStringLiteral("* ") + note}, width, 2))
            bytes += generator.text(line);
    }

    QStringList place;
    const QString table = posLabelEscPosSafeText(label.tableName.trimmed());
    if (!table.isEmpty())
        place.append(table);
    place.append(QStringLiteral("#%1/%2").arg(label.index).arg(label.total));
    bytes += generator.row({{truncatePosLabelEscPosText(place.join(u' '), 16), 6, {EscPosAlign::left}},
                            {NumberFormatter::formatNumber(label.unitPrice), 6, {EscPosAlign::right, true}}});

    // The footer is reduced like the other texts and left out when nothing printable remains.
    if (const auto footer = posLabelFooterLine(storeName, storePhone)) {
        const QString safe = posLabelEscPosSafeText(*footer);
        if (!safe.isEmpty())
            bytes += generator.text(truncatePosLabelEscPosText(safe, width), {EscPosAlign::center});
    }
    bytes += kLabelFormFeed;
    return bytes;
}

QCoro::Task<bool> printPosLabelsLan(QString address, QList<PosLabelItem> labels, QString labelSizeId,
                                    QString paperCode, PosLabelLanOptions options)
{
    // Nothing to print counts as success, even when the address is blank.
    if (labels.isEmpty())
        co_return true;
    const TcpPrinterAddress target = parseTcpPrinterAddress(address.trimmed(), options.tcp.defaultPort);
    if (target.host.trimmed().isEmpty())
        co_return false;
    const EscPosPaper paper = paperSizeFromBoCode(paperCode);

    QByteArray payload;
    try {
        auto building = buildPosLabelsEscPosRasterBytes(labels, labelSizeId, paper, options.print);
        payload = co_await building;
    } catch (const std::exception& error) {
        qDebug().noquote() << "printPosLabelsLan: raster build error -" << error.what();
    }
    // Reached when the raster build threw or produced no pages, so a printer still gets its labels
    // as text.
    if (payload.isEmpty()) {
        try {
            EscPosGenerator generator(paper);
            for (const PosLabelItem& label : labels)
                payload += buildPosLabelEscPosTextBytes(generator, paper, label, options.print.storeName,
                                                        options.print.storePhone);
        } catch (const std::exception& error) {
            qDebug().noquote() << "printPosLabelsLan: text build error -" << error.what();
            // Drops the labels built before the failure, so a partial run is not sent; the empty
            // payload then gives false.
            payload.clear();
        }
    }
    if (payload.isEmpty())
        co_return false;
    try {
        auto sending = sendToTcpPrinter(target, payload, options.tcp);
        co_await sending;
        co_return true;
    } catch (const std::exception& error) {
        qDebug().noquote() << "printPosLabelsLan: send failed -" << error.what();
        co_return false;
    }
}

// The parameters are taken by value because the coroutine may still need them after its caller has
// moved on.
QCoro::Task<bool> printPosLabelsBluetooth(std::shared_ptr<BleCentral> central, QList<PosLabelItem> labels,
                                          QString paperCode, QString remoteId, std::optional<QString> storeName,
                                          std::optional<QString> storePhone)
{
    if (labels.isEmpty())
        co_return true;
    if (remoteId.trimmed().isEmpty())
        co_return false;
    const EscPosPaper paper = paperSizeFromBoCode(paperCode);
    QByteArray payload;
    try {
        EscPosGenerator generator(paper);
        for (const PosLabelItem& label : labels)
            payload += buildPosLabelEscPosTextBytes(generator, paper, label, storeName, storePhone);
    } catch (const std::exception& error) {
        qDebug().noquote() << "printPosLabelsBluetooth: text build error -" << error.what();
        // There is no second rendering to try here, so a failed build ends the job before anything
        // is sent.
        co_return false;
    }
    auto sending = sendEscPosPayloadToBlePrinter(std::move(central), remoteId, payload);
    co_return co_await sending;
}

// Sends a short test slip that needs no order or label data. Any paper name other than exactly
// "K58" is treated as 80 mm, and a null clock means the system clock.
QCoro::Task<bool> sendLabelPrinterTestBluetooth(std::shared_ptr<BleCentral> central, QString paperLabel,
                                                QString remoteId, const Clock* clock)
{
    if (remoteId.trimmed().isEmpty())
        co_return false;
    const EscPosPaper paper = paperLabel == QLatin1String("K58") ? EscPosPaper::mm58 : EscPosPaper::mm80;
    const QDateTime now = (clock ? *clock : static_cast<const Clock&>(SystemClock::instance())).now();
    EscPosGenerator generator(paper);
    QByteArray payload;
    payload += generator.text(QStringLiteral("TEST IN TEM"), {EscPosAlign::center, true, 2, 2});
    payload += generator.text(QStringLiteral("Vorantil"), {EscPosAlign::center, true});
    payload += generator.feed(1);
    payload += generator.rule();
    payload += generator.text(now.toString(QStringLiteral("dd/MM/yyyy HH:mm")), {EscPosAlign::center});
    payload += generator.rule();
    payload += generator.feed(2);
    payload += generator.cut();
    auto sending = sendEscPosPayloadToBlePrinter(std::move(central), remoteId, payload);
    co_return co_await sending;
}

}  // namespace brix
