/*
 * Turns an invoice into PDF bytes and passes them to the printing service. buildInvoicePdfBytes
 * obtains the logo, then renderInvoicePdf lays the receipt out as blocks, spreads them over sheets
 * and paints those sheets once per copy. Layout is complete before painting starts, because the
 * page length of a roll is the sum of its block heights. Text is measured on the same QPdfWriter
 * that is later painted on, set to 72 dpi first, so layout coordinates are points. The two print
 * functions give the service a callback that builds the document when it is called.
 */
#include "printouts/invoice_print/invoice_pdf_builder.h"

#include "printouts/invoice_print/invoice_pdf_fonts.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace brix {

namespace {

constexpr double mm(double millimetres) { return PdfPageFormat::mm(millimetres); }

struct ReceiptTextStyle {
    double size = 0;
    bool bold = false;
};

// Type sizes and the amount column per paper, in points.
struct InvoicePdfTypography {
    // A minimum rather than a fixed width: row() widens the cell when the amount is longer.
    double amountColumnWidth = 0;
    ReceiptTextStyle storeName;
    ReceiptTextStyle title;
    ReceiptTextStyle tableLine;
    ReceiptTextStyle body;
    ReceiptTextStyle smallBold;
    ReceiptTextStyle small;
    ReceiptTextStyle total;

    // The braces fill the fields in declaration order, so for k58 the 40 is the amount column and
    // {10.5, true} the store name. Reordering the fields would silently swap sizes between styles.
    static InvoicePdfTypography forPaper(InvoicePaperSize paper)
    {
        switch (paper) {
        case InvoicePaperSize::k58:
            return {40, {10.5, true}, {9.5, true}, {8.5, true}, {7.5, false}, {7.5, true}, {6.5, false}, {9.5, true}};
        case InvoicePaperSize::k80:
            return {48, {12, true}, {11, true}, {10, true}, {9, false}, {9, true}, {8, false}, {11, true}};
        case InvoicePaperSize::a4:
        case InvoicePaperSize::a5:
        case InvoicePaperSize::a5Portrait:
            break;
        }
        // The three sheet papers share one set, with sizes between those of the two rolls.
        return {45, {11, true}, {10, true}, {9, true}, {8, false}, {8, true}, {7, false}, {10, true}};
    }
};

bool isRoll(InvoicePaperSize paper)
{
    return paper == InvoicePaperSize::k80 || paper == InvoicePaperSize::k58;
}

enum class OpKind { Text, Image, Dash };

// One struct serves all three kinds: text, font and flags matter only for Text and image only for
// Image, while Dash uses just the rectangle's left, right and top.
struct DrawOp {
    OpKind kind = OpKind::Text;
    QRectF rect;  // relative to the top of its block
    QString text;
    QFont font;
    int flags = 0;
    QImage image;
};

// A run of content that stays on one sheet.
struct Block {
    // A gap is a block with a height and no ops, which is how paginate() recognises it.
    double height = 0;
    std::vector<DrawOp> ops;
};

// One cell at the right of a row, after the text that fills the row.
struct RowCell {
    QString text;
    ReceiptTextStyle style;
    double width = 0;      // 0: as wide as the text; wider texts are never cut
    // Blank space to the right of the cell, before the next cell or the row's edge.
    double gapAfter = 0;
};

// Lays the receipt out top to bottom in blocks, measuring text on the PDF device.
class ReceiptLayout {
public:
    // Only a reference to the device is kept, so the device must outlive the layout. Its
    // resolution must be set before the first text is added, since the font metrics depend on it.
    ReceiptLayout(const QPaintDevice& device, double width) : m_device(device), m_width(width) {}

    double width() const { return m_width; }
    const std::vector<Block>& blocks() const { return m_blocks; }
    // The length of the content as one unbroken strip; renderInvoicePdf uses it to size a roll's
    // page.
    double height() const
    {
        double sum = 0;
        for (const Block& block : m_blocks)
            sum += block.height;
        return sum;
    }

    // Keeps what follows in one block until endGroup().
    void beginGroup() { m_group = Block{}; }
    // Adds the collected content as one block, or nothing when no group is open. Groups do not
    // nest: a second beginGroup() before this call would discard what the first had collected.
    void endGroup()
    {
        if (m_group)
            m_blocks.push_back(std::move(*m_group));
        m_group.reset();
    }

    void gap(double height) { add(Block{height, {}}); }

    // The indent both shifts the text and narrows the width it wraps in, so wrapped lines stay
    // indented and still end at the right edge.
    void text(const QString& text, const ReceiptTextStyle& style, Qt::Alignment align, double indent = 0)
    {
        const QFont font = fontFor(style);
        const double width = m_width - indent;
        Block block;
        // The line height is the lower bound, so an empty string still takes up one line.
        block.height = qMax(textHeight(text, font, width), lineHeight(font));
        block.ops.push_back(textOp(QRectF(indent, 0, width, block.height), text, font, align));
        add(std::move(block));
    }

    // `leading` fills the row (wrapping); the cells follow at the right edge.
    void row(const QString& leading, const ReceiptTextStyle& leadingStyle, const std::vector<RowCell>& cells)
    {
        Block block;
        double right = m_width;
        // Cells are placed from the right edge inwards, and what is left goes to the leading text.
        // In a row 200 pt wide, a 48 pt amount starts at 152; a quantity 10 pt wide with a 2 pt
        // gap after it then starts at 140, and the leading text wraps within those 140 pt.
        for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
            const QFont font = fontFor(it->style);
            const double natural = textWidth(it->text, font);
            const double cellWidth = qMax(it->width, natural);
            right -= it->gapAfter + cellWidth;
            // The extra point keeps rounding in the measured width from being taken as a need to
            // wrap, which would make the row a line too high.
            const double height = qMax(textHeight(it->text, font, cellWidth + 1), lineHeight(font));
            block.ops.push_back(textOp(QRectF(right, 0, cellWidth, height), it->text, font, Qt::AlignRight));
            block.height = qMax(block.height, height);
        }
        const QFont font = fontFor(leadingStyle);
        // Wide cells can use up the whole row; the floor of 1 pt keeps the wrapping width
        // positive.
        const double available = qMax(1.0, right);
        const double height = qMax(textHeight(leading, font, available), lineHeight(font));
        block.ops.push_back(textOp(QRectF(0, 0, available, height), leading, font, Qt::AlignLeft));
        // The row is as high as its tallest part, and all parts start at the top, so a wrapped
        // product name has its quantity and amount beside its first line.
        block.height = qMax(block.height, height);
        add(std::move(block));
    }

    // A dashed line 0.5 pt thick, 3 pt dashes and gaps, 1 pt of space above and below.
    void dashedRule()
    {
        DrawOp op;
        op.kind = OpKind::Dash;
        // The pen is centred on the line, so 1 pt of space plus half the 0.5 pt thickness puts it
        // at 1.25. The block height of 2.5 is 1 + 0.5 + 1.
        op.rect = QRectF(0, 1.25, m_width, 0);
        add(Block{2.5, {op}});
    }

    // The image centred in a square box, scaled to fit.
    void image(const QImage& image, double box)
    {
        // The aspect ratio is kept and small images are enlarged too. A 100 x 50 image in a box of
        // 56 becomes 56 x 28 and sits 14 pt below the top of the box.
        const QSizeF size = QSizeF(image.size()).scaled(box, box, Qt::KeepAspectRatio);
        DrawOp op;
        op.kind = OpKind::Image;
        op.rect = QRectF((m_width - size.width()) / 2, (box - size.height()) / 2, size.width(), size.height());
        op.image = image;
        add(Block{box, {op}});
    }

private:
    // Outside a group the block is stored as it is. Inside one, its ops move down by the height
    // collected so far, which keeps them relative to the top of the merged block: after a 12 pt
    // row and a 1 pt gap, the next text starts at 13.
    void add(Block block)
    {
        if (!m_group) {
            m_blocks.push_back(std::move(block));
            return;
        }
        for (DrawOp& op : block.ops) {
            op.rect.translate(0, m_group->height);
            m_group->ops.push_back(std::move(op));
        }
        m_group->height += block.height;
    }

    static QFont fontFor(const ReceiptTextStyle& style) { return InvoicePdfFonts::font(style.size, style.bold); }

    double lineHeight(const QFont& font) const { return QFontMetricsF(font, &m_device).height(); }

    double textWidth(const QString& text, const QFont& font) const
    {
        return QFontMetricsF(font, &m_device).horizontalAdvance(text);
    }

    double textHeight(const QString& text, const QFont& font, double width) const
    {
        // The box is far taller than a receipt text needs, so only the width shapes the result.
        const QRectF bounds = QFontMetricsF(font, &m_device)
                                  .boundingRect(QRectF(0, 0, width, 1e6), Qt::AlignLeft | Qt::TextWordWrap, text);
        return bounds.height();
    }

    static DrawOp textOp(const QRectF& rect, const QString& text, const QFont& font, Qt::Alignment align)
    {
        DrawOp op;
        op.rect = rect;
        // Composed letters keep each Vietnamese letter one glyph, which text search relies on.
        op.text = text.normalized(QString::NormalizationForm_C);
        op.font = font;
        // Word wrap has to match the flag used in textHeight(), otherwise the drawn lines would
        // not fill the height reserved for them.
        op.flags = int(align | Qt::AlignTop | Qt::TextWordWrap);
        return op;
    }

    const QPaintDevice& m_device;
    double m_width;
    std::vector<Block> m_blocks;
    // Holds a value only between beginGroup() and endGroup(); add() uses that to choose where
    // content goes.
    std::optional<Block> m_group;
};

// Each Text and Dash op sets the pen it needs, and Text its font, so the painter's state left by
// an earlier op does not matter.
void paintBlock(QPainter& painter, const Block& block, QPointF origin)
{
    for (const DrawOp& op : block.ops) {
        const QRectF rect = op.rect.translated(origin);
        switch (op.kind) {
        case OpKind::Text:
            painter.setFont(op.font);
            painter.setPen(Qt::black);
            // A hair wider than measured, so that drawing never wraps where measuring did not.
            painter.drawText(rect.adjusted(0, 0, 0.01, 0), op.flags, op.text);
            break;
        case OpKind::Image:
            painter.drawImage(rect, op.image);
            break;
        case OpKind::Dash: {
            QPen pen(Qt::black, 0.5);
            // The default square cap would lengthen each dash by half the pen width at both ends
            // and narrow the gaps.
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            // Each step of 6 is a 3 pt dash and a 3 pt gap. The last dash is cut at the edge: on a
            // 200 pt line the one starting at 198 ends at 200, not 201.
            for (double x = rect.left(); x < rect.right(); x += 6)
                painter.drawLine(QPointF(x, rect.top()), QPointF(qMin(x + 3, rect.right()), rect.top()));
            break;
        }
        }
    }
}

// Blocks per sheet: a block that does not fit below the previous ones starts a new sheet.
std::vector<std::vector<const Block*>> paginate(const std::vector<Block>& blocks, std::optional<double> areaHeight)
{
    // The result has at least one sheet, even without blocks. It holds pointers into `blocks`, so
    // that vector must stay alive and unchanged while the sheets are in use.
    std::vector<std::vector<const Block*>> pages(1);
    double used = 0;
    for (const Block& block : blocks) {
        // Without an area height everything stays on one sheet. With an area of 100, blocks of 60,
        // 30 and 20 put the third on a new sheet, as 110 exceeds 100. Requiring used > 0 means a
        // block taller than the area is placed on an empty sheet as it is; it is not split, and no
        // blank sheet is opened before it.
        if (areaHeight && used > 0 && used + block.height > *areaHeight) {
            pages.emplace_back();
            used = 0;
        }
        // This also drops a gap that caused the break itself. Since `used` stays 0, further gaps
        // are dropped too until a block with content arrives.
        if (used == 0 && block.ops.empty() && pages.size() > 1)
            continue;  // no gap at the top of a continuation sheet
        pages.back().push_back(&block);
        used += block.height;
    }
    return pages;
}

// The order of calls is the order on paper. Each item and the whole summary are grouped so that a
// sheet break cannot fall inside them; other lines are blocks of their own and may be separated.
void layoutInvoice(ReceiptLayout& layout, const InvoicePrintConfig& config, const PrintableInvoice& invoice,
                   const InvoicePdfTypography& type, const std::optional<QImage>& logo)
{
    const double amountColumn = type.amountColumnWidth;
    auto summaryRow = [&](const QString& leftLabel, const QString& rightLabel, double amount, bool isTotalRow) {
        const ReceiptTextStyle& style = isTotalRow ? type.total : type.body;
        std::vector<RowCell> cells;
        // An empty label adds no cell, so its 4 pt gap is not taken from the left label either.
        if (!rightLabel.isEmpty())
            cells.push_back({rightLabel, style, 0, 4});
        cells.push_back({formatCurrency(amount), style, amountColumn, 0});
        layout.row(leftLabel, style, cells);
    };

    // Header.
    if (logo) {
        layout.image(*logo, 56);
        layout.gap(2);
    }
    layout.text(invoice.storeName, type.storeName, Qt::AlignHCenter);
    // The email gets its prefix only when there is one, so a missing address, phone or email is an
    // empty string here and is skipped together with its gap.
    for (const QString& line : {invoice.storeAddress, invoice.storePhone,
                                invoice.storeEmail.isEmpty() ? QString() : QStringLiteral("Email: ") + invoice.storeEmail}) {
        if (line.isEmpty())
            continue;
        layout.gap(1);
        layout.text(line, type.body, Qt::AlignHCenter);
    }
    layout.gap(4);
    layout.text(config.title, type.title, Qt::AlignHCenter);
    if (const auto tableLine = formatInvoiceTableFloorLine(invoice)) {
        layout.gap(1);
        layout.text(*tableLine, type.tableLine, Qt::AlignHCenter);
    }

    // Information block.
    layout.gap(3);
    layout.gap(2);
    layout.row(QStringLiteral("#") + invoice.printNumber, type.smallBold,
               {{invoice.invoiceDate.toString(QStringLiteral("dd/MM/yyyy HH:mm")), type.body, 0, 0}});
    layout.gap(2);
    layout.text(QStringLiteral("Khách hàng: ") + invoice.customerName, type.body, Qt::AlignLeft);
    layout.gap(2);

    // Items.
    layout.gap(2);
    layout.row(QStringLiteral("Mô tả"), type.smallBold, {{QStringLiteral("VND"), type.smallBold, amountColumn, 0}});
    layout.dashedRule();
    for (const PrintableInvoiceDetail& detail : invoice.details) {
        // Keeps the product name, its detail lines and its note on the same sheet.
        layout.beginGroup();
        layout.row(detail.productName, type.body,
                   {{QStringLiteral("x") + formatQuantity(detail.quantity), type.body, 0, 2},
                    {formatCurrency(detail.lineTotal), type.body, amountColumn, 0}});
        auto subRow = [&](const QString& text) {
            layout.gap(1);
            layout.text(text, type.small, Qt::AlignLeft);
        };
        const QString unit = detail.unitName.trimmed();
        if (!unit.isEmpty())
            subRow(unit + QStringLiteral(" (") + formatCurrency(detail.unitPrice) + QStringLiteral(")"));
        // Itemised toppings take precedence; the plain text is used only when there are no such
        // lines, so toppings are not printed twice.
        if (!detail.toppingLines || detail.toppingLines->empty()) {
            if (detail.toppingsText && !isBlank(*detail.toppingsText))
                subRow(*detail.toppingsText);
        } else {
            for (const PrintableInvoiceToppingLine& topping : *detail.toppingLines)
                subRow(QStringLiteral("  + ") + topping.text + u' ' + formatCurrency(topping.amount));
        }
        if (detail.discountAmount > 0)
            subRow(QStringLiteral("  ") + printableInvoiceDetailDiscountLabel(detail) + u' '
                   + formatCurrency(detail.discountAmount));
        if (detail.note && !isBlank(*detail.note))
            layout.text(*detail.note, type.small, Qt::AlignLeft, mm(6));
        // Being inside the group, this space belongs to the item's block and is not a separate gap
        // that paginate() could drop.
        layout.gap(3);
        layout.endGroup();
    }
    layout.gap(2);
    layout.dashedRule();
    layout.gap(2);

    // Summary.
    layout.beginGroup();
    summaryRow(formatQuantity(invoice.totalQuantity) + QStringLiteral(" SP"), QStringLiteral("Tổng:"),
               invoice.subtotal, false);
    // Discount, tax and surcharge are left out only at exactly zero, so a negative value is still
    // printed. The payment lines further down need an amount above zero.
    if (invoice.discount != 0) {
        layout.gap(2);
        summaryRow(QString(), QStringLiteral("Giảm giá:"), invoice.discount, false);
    }
    // Hiding the tax line changes only what is shown: the total below is the invoice's own figure
    // and is not recalculated here.
    if (config.showVat && invoice.tax != 0) {
        layout.gap(2);
        summaryRow(QString(), QStringLiteral("Thuế:"), invoice.tax, false);
    }
    if (invoice.surcharge != 0) {
        layout.gap(2);
        summaryRow(QString(), QStringLiteral("Phụ thu:"), invoice.surcharge, false);
    }
    layout.gap(3);
    // The total, the amount paid and the change are printed even when they are zero.
    summaryRow(QStringLiteral("THÀNH TIỀN:"), QString(), invoice.total, true);
    layout.gap(2);
    summaryRow(QStringLiteral("Khách trả:"), QString(), invoice.customerPaid, false);
    const std::pair<QString, double> payments[] = {{QStringLiteral("- Tiền mặt:"), invoice.cash},
                                                   {QStringLiteral("- Thẻ/chuyển khoản:"), invoice.bank},
                                                   {QStringLiteral("- Voucher:"), invoice.voucher}};
    for (const auto& [label, amount] : payments) {
        if (amount > 0) {
            layout.gap(2);
            summaryRow(label, QString(), amount, false);
        }
    }
    layout.gap(2);
    summaryRow(QStringLiteral("Trả lại:"), QString(), invoice.change, false);
    layout.endGroup();

    if (!isBlank(invoice.note)) {
        layout.gap(6);
        layout.text(QStringLiteral("Ghi chú: ") + invoice.note, type.body, Qt::AlignLeft);
    }

    // Footer.
    QStringList footer;
    if (!isBlank(config.footerText))
        footer << config.footerText;
    const std::pair<QString, QString> contacts[] = {{QStringLiteral("Website: "), invoice.storeWebsite},
                                                    {QStringLiteral("Hotline: "), invoice.storeMobile},
                                                    {QStringLiteral("Facebook: "), invoice.storeFacebook},
                                                    {QStringLiteral("Zalo: "), invoice.storeZalo}};
    for (const auto& [label, value] : contacts) {
        if (!isBlank(value))
            footer << label + value.trimmed();
    }
    // The lines are collected first so that the 10 pt of space above the footer appears only when
    // there is something to print under it.
    if (!footer.isEmpty()) {
        layout.gap(8);
        layout.gap(2);
        for (const QString& line : footer)
            layout.text(line, type.body, Qt::AlignHCenter);
    }
}

QByteArray renderInvoicePdf(const InvoicePrintConfig& config, const PrintableInvoice& invoice, InvoicePaperSize paper,
                            bool compact, int copies, const std::optional<QImage>& logo)
{
    const PdfPageFormat format = invoicePdfPageFormat(paper, compact);
    const QMarginsF margins = invoicePdfContentMargins(paper, compact);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // Must come before the layout: text is measured on this writer, and at another resolution the
    // measurements would no longer be in points.
    writer.setResolution(72);  // one device unit is one point
    writer.setCreator(QStringLiteral("Brix"));
    writer.setTitle(config.title);

    // The content width is the page less its side margins: on an 80 mm roll 80 - 3 - 4 = 73 mm, in
    // the compact layout 72 - 3 - 8 = 61 mm.
    ReceiptLayout layout(writer, format.widthPt - margins.left() - margins.right());
    layoutInvoice(layout, config, invoice, InvoicePdfTypography::forPaper(paper), logo);

    // An A4 sheet leaves 297 - 15 - 15 = 267 mm for blocks. A roll has no height, so there is no
    // limit and its receipt becomes a single sheet.
    const std::optional<double> area =
        format.heightPt ? std::optional<double>(*format.heightPt - margins.top() - margins.bottom()) : std::nullopt;
    const auto sheets = paginate(layout.blocks(), area);
    // A roll's page is made exactly as long as its content plus the top and bottom margins, which
    // is why the layout has to be finished by now.
    const double pageHeight = format.heightPt.value_or(margins.top() + layout.height() + margins.bottom());
    // Set before the painter begins, since that opens the first page with the current layout.
    // ExactMatch keeps a roll's size from being snapped to a similar standard one, and the margins
    // are zero because blocks are already offset by the content margins. A landscape A5 arrives as
    // 210 x 148 mm, so Portrait leaves it unturned.
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(format.widthPt, pageHeight), QPageSize::Point, QString(),
                                               QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF()));

    QPainter painter;
    if (!painter.begin(&writer))
        throw std::runtime_error("Cannot start the PDF document");
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    bool first = true;
    for (int copy = 0; copy < copies; ++copy) {
        for (const auto& sheet : sheets) {
            // Beginning the painter has already opened the first page, so a new one is requested
            // before every sheet but the very first, across copies too: 3 copies of 2 sheets make
            // 6 pages with 5 calls.
            if (!first && !writer.newPage())
                throw std::runtime_error("Cannot add a PDF page");
            first = false;
            double y = margins.top();
            for (const Block* block : sheet) {
                paintBlock(painter, *block, QPointF(margins.left(), y));
                y += block->height;
            }
        }
    }
    // Ending the painter writes the closing part of the PDF into the buffer, so `bytes` is
    // complete only after this.
    if (!painter.end())
        throw std::runtime_error("Cannot finish the PDF document");
    buffer.close();
    return bytes;
}

PdfLayoutCallback invoiceLayoutCallback(InvoicePrintConfig config, PrintableInvoice invoice, InvoicePaperSize paper,
                                        bool compact, int copies)
{
    // The page format the service asks with is not used: the paper decides.
    return [config = std::move(config), invoice = std::move(invoice), paper, compact, copies](PdfPageFormat) {
        InvoicePdfOptions options;
        options.compactThermalLayout = compact;
        options.copies = copies;
        return buildInvoicePdfBytes(config, invoice, paper, options);
    };
}

}  // namespace

PdfPageFormat invoicePdfPageFormat(InvoicePaperSize paper, bool compactThermalLayout)
{
    // The compact flag narrows the rolls only. Their cases return early, leaving height and
    // margins as PdfPageFormat sets them, while the sheets go on to the margins below.
    PdfPageFormat format;
    switch (paper) {
    case InvoicePaperSize::k80:
        format.widthPt = mm(compactThermalLayout ? 72 : 80);
        return format;
    case InvoicePaperSize::k58:
        format.widthPt = mm(compactThermalLayout ? 52 : 58);
        return format;
    case InvoicePaperSize::a4:
        format.widthPt = mm(210);
        format.heightPt = mm(297);
        break;
    case InvoicePaperSize::a5:
        format.widthPt = mm(210);
        format.heightPt = mm(148);
        break;
    case InvoicePaperSize::a5Portrait:
        format.widthPt = mm(148);
        format.heightPt = mm(210);
        break;
    }
    // These margins are only part of the format handed to the printing service. Rendering takes
    // width and height from it and uses invoicePdfContentMargins() for the space around the
    // content.
    format.marginsPt = QMarginsF(mm(20), mm(20), mm(20), mm(20));
    return format;
}

QMarginsF invoicePdfContentMargins(InvoicePaperSize paper, bool compactThermalLayout)
{
    // The compact layout has a narrower page and also a wider right margin: on a 58 mm roll the
    // content shrinks from 58 - 3 - 4 = 51 mm to 52 - 3 - 8 = 41 mm.
    if (isRoll(paper))
        return QMarginsF(mm(3), mm(2), mm(compactThermalLayout ? 8 : 4), mm(2));
    return QMarginsF(mm(15), mm(15), mm(15), mm(15));
}

QCoro::Task<QByteArray> buildInvoicePdfBytes(InvoicePrintConfig config, PrintableInvoice invoice,
                                             InvoicePaperSize paper, InvoicePdfOptions options)
{
    InvoicePdfFonts::family();  // a missing font fails the document before anything is fetched
    std::optional<QImage> logo;
    // A supplied loader replaces the download entirely. An exception from it is not caught here
    // and fails the document, whereas an empty result just prints no logo.
    if (options.logoLoader) {
        auto loading = options.logoLoader(invoice.logoUrl, invoice.logoAuthToken);
        logo = co_await loading;
    } else {
        auto loading = loadInvoiceLogo(invoice.logoUrl, invoice.logoAuthToken);
        logo = co_await loading;
    }
    // Zero or a negative number still gives one copy, and 500 gives 99.
    const int copies = std::clamp(options.copies, 1, 99);
    co_return renderInvoicePdf(config, invoice, paper, options.compactThermalLayout, copies, logo);
}

// Copies are repeated pages inside the PDF; the service is given no copy count, so it is not told
// to multiply them.
QCoro::Task<bool> printInvoiceWithPrinter(std::shared_ptr<PrintingService> printing, InvoicePrintConfig config,
                                          int copies, PrintableInvoice invoice, InvoicePaperSize paper,
                                          SystemPrinter printer, bool compactThermalLayout)
{
    const PdfPageFormat format = invoicePdfPageFormat(paper, compactThermalLayout);
    // The callback gets the same paper and compact flag as `format`, so the page size announced to
    // the service matches the document it receives.
    auto job = printing->directPrintPdf(std::move(printer),
                                        invoiceLayoutCallback(config, invoice, paper, compactThermalLayout, copies),
                                        QStringLiteral("Hóa đơn"), format, isRoll(paper));
    co_return co_await job;
}

// Takes the same document through the service's layoutPdf and names no printer, unlike
// printInvoiceWithPrinter.
QCoro::Task<bool> printInvoiceAsPdf(std::shared_ptr<PrintingService> printing, InvoicePrintConfig config, int copies,
                                    PrintableInvoice invoice, InvoicePaperSize paper, bool compactThermalLayout)
{
    const PdfPageFormat format = invoicePdfPageFormat(paper, compactThermalLayout);
    auto job = printing->layoutPdf(invoiceLayoutCallback(config, invoice, paper, compactThermalLayout, copies), format,
                                   QString());
    co_return co_await job;
}

}  // namespace brix
