/*
 * Draws each label as one page of a PDF, in points, and hands the document to the printing
 * service. The page format and the logo are settled first; then all pages are drawn in one go,
 * with type sizes taken from the page height. On each page the top row, the price row and the
 * store line have fixed heights, and the name, note and toppings are fitted into what is left.
 * Fitting and drawing must agree on fonts, line height and device, or lines that were measured to
 * fit would be cut off.
 */
#include "printouts/label_print/pos_label_print_pdf.h"

#include "core/utils/number_formatter.h"
#include "printouts/invoice_print/invoice_pdf_fonts.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace brix {

namespace {

constexpr double labelMm(double millimetres) { return PdfPageFormat::mm(millimetres); }
// Row height as a multiple of the type size. The layout counts lines with it and the painting
// advances by it, so both must use this one value.
constexpr double kLabelLineHeight = 1.21;

// Type sizes of one label size, in points, scaled with the label's height.
struct LabelTypography {
    double meta = 0;
    double name = 0;
    double topping = 0;
    double note = 0;
    double price = 0;
    double footer = 0;
    double logoHeight = 0;  // points
    static constexpr int nameLines = 2;
    static constexpr int noteLines = 2;

    static LabelTypography forPage(const PdfPageFormat& format)
    {
        const double heightMm = format.heightPt.value_or(labelMm(30)) / PdfPageFormat::kPointsPerMm;
        // Sizes are designed for a 30 mm high label. One of 22 mm gets a factor of 0.733, so the
        // name is about 6.2 pt; 20 mm would give 0.667 and is held at 0.72, and 50 mm is held at
        // 1.5.
        const double s = std::clamp(heightMm / 30.0, 0.72, 1.5);
        return {5.5 * s, 8.5 * s, 7.2 * s, 7.0 * s, 8.5 * s, 5.5 * s, labelMm(3.5 * s)};
    }
};

// The body text already broken into lines. The toppings carry their own size because they may have
// been shrunk to fit; it stays 0 when there are none.
struct LabelBodyLines {
    QStringList name;
    QStringList toppings;
    double toppingSize = 0;
    QStringList note;
};

// How many lines of `lineHeight` fit `height`; 0 when none.
int labelLinesThatFit(double height, double lineHeight)
{
    return height > 0 ? int(std::floor(height / lineHeight)) : 0;
}

// Shares out the body height by priority: the name first, then the note, then the toppings with
// whatever remains. `available` still includes the store line, so `footerHeight` is taken off
// here.
LabelBodyLines layoutLabelBody(const PosLabelItem& label, const LabelTypography& type, double width,
                               double available, double footerHeight, const QPaintDevice* device)
{
    LabelBodyLines body;
    const double nameLineHeight = type.name * kLabelLineHeight;
    const QString name = label.productName.trimmed().isEmpty() ? QStringLiteral("Sản phẩm") : label.productName.trimmed();
    const int nameLines =
        std::min(LabelTypography::nameLines, labelLinesThatFit(available - footerHeight, nameLineHeight));
    body.name = wrapPosLabelParagraphs({name}, nameLines, posLabelTextMeasure(InvoicePdfFonts::font(type.name, true), device),
                                       width)
                    .lines;
    // Only the lines really used are taken off, so a one-line name leaves its second line to the
    // note and toppings.
    double remaining = available - footerHeight - body.name.size() * nameLineHeight;

    // The note gets its room first although it prints after the toppings.
    const QString note = label.note.value_or(QString()).trimmed();
    if (!note.isEmpty()) {
        const double noteLineHeight = type.note * kLabelLineHeight;
        const int noteLines = std::min(LabelTypography::noteLines, labelLinesThatFit(remaining, noteLineHeight));
        body.note = wrapPosLabelParagraphs({QStringLiteral("* ") + note}, noteLines,
                                           posLabelTextMeasure(InvoicePdfFonts::font(type.note, false), device), width)
                        .lines;
        remaining -= body.note.size() * noteLineHeight;
    }

    QStringList toppings;
    for (const QString& text : label.toppingTexts) {
        if (!text.trimmed().isEmpty())
            toppings.append(QStringLiteral("+ ") + text.trimmed());
    }
    if (toppings.isEmpty())
        return body;
    // Tries smaller type until all toppings fit; if none does, the last attempt stays, cut with an
    // ellipsis. Sizes under 4.8 pt are skipped once there is something to show: on a 22 mm label
    // 5.28 pt is tried, and the next step of 4.75 pt ends the loop. The first pass has no lines
    // yet, so it is made at any size.
    for (const double factor : {1.0, 0.9, 0.8, 0.72}) {
        const double size = type.topping * factor;
        if (size < 4.8 && !body.toppings.isEmpty())
            break;
        // The line count is worked out again for each size: 20 pt of height holds 2 lines at 7.2
        // pt but 3 at 5.18 pt.
        const PosLabelWrappedText wrapped =
            wrapPosLabelParagraphs(toppings, labelLinesThatFit(remaining, size * kLabelLineHeight),
                                   posLabelTextMeasure(InvoicePdfFonts::font(size, false), device), width);
        body.toppings = wrapped.lines;
        body.toppingSize = size;
        if (!wrapped.truncated)
            break;
    }
    return body;
}

// Draws single rows of text between the label's side margins. It keeps a reference to the painter,
// which must outlive it.
class LabelPainter {
public:
    LabelPainter(QPainter& painter, double left, double width) : m_painter(painter), m_left(left), m_width(width) {}

    // One line of text in a row of `height` from `top`.
    void line(double top, double height, const QString& text, double size, bool bold, Qt::Alignment align,
              double width = -1)
    {
        // Set on every call, so no row depends on the font left by the one before.
        m_painter.setFont(InvoicePdfFonts::font(size, bold));
        // A negative width means the full row. The text is normalised exactly as in the measuring
        // function, so the drawn width matches the measured one.
        m_painter.drawText(QRectF(m_left, top, width < 0 ? m_width : width, height),
                           int(align | Qt::AlignVCenter | Qt::TextSingleLine),
                           text.normalized(QString::NormalizationForm_C));
    }

private:
    QPainter& m_painter;
    double m_left;
    double m_width;
};

// Lays out one page from top to bottom with margins of 2 mm at the sides and 1 mm at the top and
// bottom. The body takes up the slack, which keeps the price and store line at the bottom however
// short the text is.
void paintLabel(QPainter& painter, const PosLabelItem& label, const PdfPageFormat& format, const LabelTypography& type,
                const std::optional<QImage>& logo, const std::optional<QString>& footer, const QPaintDevice* device)
{
    const double pageHeight = format.heightPt.value_or(labelMm(22));
    const double left = labelMm(2);
    const double width = format.widthPt - labelMm(4);
    const double top = labelMm(1);
    LabelPainter text(painter, left, width);

    // Meta row: table and number at the left, day and time at the right.
    const double metaHeight = type.meta * kLabelLineHeight;
    QStringList meta;
    if (!label.tableName.trimmed().isEmpty())
        meta.append(label.tableName.trimmed());
    meta.append(QStringLiteral("#%1/%2").arg(label.index).arg(label.total));
    text.line(top, metaHeight, meta.join(QStringLiteral(" · ")), type.meta, false, Qt::AlignLeft);
    text.line(top, metaHeight, label.printedAt.toString(QStringLiteral("dd/MM HH:mm")), type.meta, false,
              Qt::AlignRight);

    const double bottomRowHeight = std::max(type.price * kLabelLineHeight, logo ? type.logoHeight : 0.0);
    // What is left after both 1 mm margins, the top row with its 1 pt gap, the 1.5 pt band of the
    // separator and the price row. A 22 mm page of 62.4 pt leaves about 41.8 pt, from which the
    // store line is still to come off.
    const double available = pageHeight - labelMm(2) - (metaHeight + 1) - 1.5 - bottomRowHeight;
    const double footerHeight = footer ? type.footer * kLabelLineHeight : 0.0;
    const LabelBodyLines body = layoutLabelBody(label, type, width, available, footerHeight, device);

    const double bodyTop = top + metaHeight + 1;
    // A page too low for its fixed rows gets an empty body instead of a negative height.
    const double bodyHeight = std::max(0.0, available - footerHeight);
    painter.save();
    // Keeps body text from running into the rows below. The clip has to be undone by the restore
    // before the separator and price are drawn, as they lie outside it.
    painter.setClipRect(QRectF(left, bodyTop, width, bodyHeight));
    double y = bodyTop;
    const auto lines = [&](const QStringList& texts, double size, bool bold) {
        for (const QString& line : texts) {
            text.line(y, size * kLabelLineHeight, line, size, bold, Qt::AlignLeft);
            y += size * kLabelLineHeight;
        }
    };
    // Printing order differs from the order in which room was given out: the note comes last here
    // but had its lines reserved before the toppings.
    lines(body.name, type.name, true);
    lines(body.toppings, body.toppingSize, false);
    lines(body.note, type.note, false);
    painter.restore();

    const double separator = bodyTop + bodyHeight + 0.25;
    QPen dashes(Qt::black, 0.5);
    dashes.setDashPattern({6, 6});  // in pen widths: 3 pt on, 3 pt off
    painter.setPen(dashes);
    painter.drawLine(QPointF(left, separator), QPointF(left + width, separator));
    // The dashed pen would otherwise stay set for the rest of this label and for the next page.
    painter.setPen(Qt::black);

    const double rowTop = bodyTop + bodyHeight + 1.5;
    double priceWidth = width;
    if (logo) {
        // The logo gets a box 2.3 times as wide as high against the right margin. It is scaled to
        // fit without distortion and centred, so a square logo fills the full height and leaves
        // equal gaps at both sides.
        const QRectF box(left + width - 2.3 * type.logoHeight, rowTop, 2.3 * type.logoHeight, type.logoHeight);
        const QSizeF fitted = QSizeF(logo->size()).scaled(box.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(box.center().x() - fitted.width() / 2, box.center().y() - fitted.height() / 2,
                                 fitted.width(), fitted.height()),
                          *logo);
        // The price row ends where the logo box begins, so the two do not share space.
        priceWidth -= box.width();
    }
    // The price sits on the bottom edge of its row, whatever the height of the logo beside it.
    text.line(rowTop + bottomRowHeight - type.price * kLabelLineHeight, type.price * kLabelLineHeight,
              NumberFormatter::formatNumber(label.unitPrice), type.price, true, Qt::AlignLeft, priceWidth);

    // This height was taken off the body earlier, so the line ends 1 mm above the page's lower
    // edge when the body has room.
    if (footer)
        text.line(rowTop + bottomRowHeight, footerHeight, *footer, type.footer, false, Qt::AlignHCenter);
}

QByteArray renderPosLabelsPdf(const QList<PosLabelItem>& labels, const PdfPageFormat& format,
                              const std::optional<QImage>& logo, const std::optional<QString>& footer)
{
    QByteArray bytes;
    // The buffer writes into `bytes` and the writer into the buffer, so they are declared in this
    // order. The painter comes after the writer and is therefore destroyed first if an exception
    // leaves the function.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);  // one device unit is one point
    writer.setCreator(QStringLiteral("Brix"));
    writer.setTitle(QStringLiteral("Tem sản phẩm"));
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(format.widthPt, format.heightPt.value_or(labelMm(22))),
                                               QPageSize::Point, QString(), QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF()));
    const LabelTypography type = LabelTypography::forPage(format);

    QPainter painter;
    if (!painter.begin(&writer))
        throw std::runtime_error("Cannot start the label document");
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        // The writer already has its first page when painting begins, so a new one is needed only
        // from the second label on.
        if (i > 0 && !writer.newPage())
            throw std::runtime_error("Cannot add a label page");
        paintLabel(painter, labels[i], format, type, logo, footer, &writer);
    }
    // Ending the painter completes the document; the bytes are not a whole PDF before that.
    if (!painter.end())
        throw std::runtime_error("Cannot finish the label document");
    buffer.close();
    return bytes;
}

// Decides whether a page offered by the printer can be a label. An A4 sheet of 210 by 297 mm is
// refused, as is a roll format without a height.
bool isUsableLabelPage(const PdfPageFormat& format)
{
    if (!format.heightPt)
        return false;
    const double widthMm = format.widthPt / PdfPageFormat::kPointsPerMm;
    const double heightMm = *format.heightPt / PdfPageFormat::kPointsPerMm;
    // A little slack so that a page converted through points still counts at the bounds.
    constexpr double kSlack = 1e-6;
    return widthMm >= 20 - kSlack && widthMm <= 120 + kSlack && heightMm >= 10 - kSlack && heightMm <= 120 + kSlack;
}

}  // namespace

PdfPageFormat posLabelPageFormat(const QString& labelSizeId)
{
    const PosLabelSizeMm size = labelSizeMmFromId(labelSizeId);
    PdfPageFormat format;
    format.widthPt = labelMm(size.widthMm);
    format.heightPt = labelMm(size.heightMm);
    return format;
}

PosLabelTextMeasure posLabelTextMeasure(const QFont& font, const QPaintDevice* device)
{
    // The device sets the resolution of the widths, so the PDF layout passes its writer to get
    // points. The metrics are captured by value, so the returned function does not depend on the
    // caller's font staying alive.
    const QFontMetricsF metrics = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
    return [metrics](const QString& text) {
        return text.isEmpty() ? 0.0 : metrics.horizontalAdvance(text.normalized(QString::NormalizationForm_C));
    };
}

// Parameters are taken by value because the coroutine may be suspended while the logo loads, after
// the caller's own objects are gone.
QCoro::Task<QByteArray> buildPosLabelsPdfBytes(QList<PosLabelItem> labels, QString labelSizeId,
                                               PosLabelPrintOptions options, std::optional<PdfPageFormat> pageFormat)
{
    InvoicePdfFonts::family();  // a missing font fails the document before anything is fetched
    const PdfPageFormat format = pageFormat.value_or(posLabelPageFormat(labelSizeId));
    std::optional<QImage> logo;
    if (options.showLogo && !options.logoUrl.trimmed().isEmpty()) {
        // A blank token counts as none, so the loader gets either a trimmed, non-empty token or
        // nothing.
        const std::optional<QString> token =
            options.logoAuthToken && !options.logoAuthToken->trimmed().isEmpty()
                ? std::optional<QString>(options.logoAuthToken->trimmed())
                : std::nullopt;
        if (options.logoLoader) {
            auto loading = options.logoLoader(options.logoUrl, token);
            logo = co_await loading;
        } else {
            auto loading = loadInvoiceLogo(options.logoUrl, token);
            logo = co_await loading;
        }
    }
    // Drawing starts only after the last wait, so no painter or writer is held open while the
    // coroutine is suspended.
    co_return renderPosLabelsPdf(labels, format, logo, posLabelFooterLine(options.storeName, options.storePhone));
}

QCoro::Task<> printPosLabelsWithPrinter(std::shared_ptr<PrintingService> printing, SystemPrinter printer,
                                        QList<PosLabelItem> labels, QString labelSizeId,
                                        PosLabelPrintOptions options)
{
    if (labels.isEmpty())
        co_return;
    const PdfPageFormat labelFormat = posLabelPageFormat(labelSizeId);
    // Each call builds the whole document again for the page offered, including loading the logo.
    // The lambda is not a coroutine itself: it passes copies on, so the task it returns does not
    // refer to the captures.
    PdfLayoutCallback layout = [labels, labelSizeId, options, labelFormat](PdfPageFormat offered) {
        return buildPosLabelsPdfBytes(labels, labelSizeId, options,
                                      isUsableLabelPage(offered) ? offered : labelFormat);
    };
    auto job = printing->directPrintPdf(std::move(printer), std::move(layout), QStringLiteral("Tem sản phẩm"),
                                        labelFormat, true);
    co_await job;
}

}  // namespace brix
