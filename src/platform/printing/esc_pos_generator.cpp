/*
 * Builds the byte stream of a receipt printer from text lines, column rows and images. The printer
 * keeps its style between commands, and m_style mirrors it: setStyle emits just the differences
 * and then updates the mirror. The bytes must therefore reach the printer complete and in the
 * order they were built, starting from a reset, or later differences start from a wrong state.
 * Text and rows share one path, from Latin-1 encoding through an absolute position and the style
 * to the characters.
 */
#include "platform/printing/esc_pos_generator.h"

#include "platform/printing/printing_error.h"

#include <algorithm>

namespace brix {

namespace {

constexpr char kEsc = 0x1B;
constexpr char kGs = 0x1D;
constexpr char kLf = 0x0A;

// The length is passed along, so a zero byte inside a command, such as the one for bold off, is
// kept and does not end the array.
QByteArray command(std::initializer_list<char> bytes)
{
    return QByteArray(bytes.begin(), qsizetype(bytes.size()));
}

void checkMagnification(int value)
{
    if (value < 1 || value > 8)
        throw PrintingError(QStringLiteral("ESC/POS character size out of range: %1").arg(value));
}

// Splits `text` into pieces of at most `capacity` characters, at a blank where one is
// near, else in the middle of a word.
QStringList wrapColumn(const QString& text, int capacity)
{
    // With capacity 10, "hello world foo" gives "hello" and "world foo". The search starts at
    // index `capacity`, so a blank right after a full line counts and is dropped. A blank at index
    // 0 is not used, as it would give an empty piece. The capacity must be at least 1 for `rest`
    // to shrink.
    QStringList lines;
    QString rest = text;
    while (rest.size() > capacity) {
        qsizetype cut = rest.lastIndexOf(u' ', capacity);
        QString head;
        if (cut > 0) {
            head = rest.left(cut);
            rest = rest.mid(cut + 1);
        } else {
            head = rest.left(capacity);
            rest = rest.mid(capacity);
        }
        lines.append(head);
    }
    lines.append(rest);
    return lines;
}

}  // namespace

EscPosGenerator::EscPosGenerator(EscPosPaper paper) : m_paper(paper) {}

int EscPosGenerator::dotWidth() const
{
    return m_paper == EscPosPaper::mm58 ? 384 : 576;
}

int EscPosGenerator::charactersPerLine() const
{
    return dotWidth() / kCharacterDots;
}

QByteArray EscPosGenerator::reset()
{
    m_style = EscPosStyle{};
    return command({kEsc, '@'});
}

QByteArray EscPosGenerator::setStyle(const EscPosStyle& style)
{
    // Both checks come before any change, so a refused style leaves m_style as it was.
    checkMagnification(style.width);
    checkMagnification(style.height);
    QByteArray bytes;
    if (style.align != m_style.align) {
        const char digit = style.align == EscPosAlign::left ? '0' : style.align == EscPosAlign::center ? '1' : '2';
        bytes += command({kEsc, 'a', digit});
    }
    if (style.bold != m_style.bold)
        bytes += command({kEsc, 'E', char(style.bold ? 1 : 0)});
    // Width goes in the high half of the byte and height in the low half, each less one: width 2
    // and height 3 give 0x12.
    if (style.width != m_style.width || style.height != m_style.height)
        bytes += command({kGs, '!', char(((style.width - 1) << 4) | (style.height - 1))});
    m_style = style;
    return bytes;
}

QByteArray EscPosGenerator::text(const QString& text, const EscPosStyle& style)
{
    // Encoding comes first, so an unprintable character throws before m_style changes.
    const QByteArray encoded = latin1(text);
    QByteArray bytes = position(0);
    bytes += setStyle(style);
    bytes += encoded;
    bytes += kLf;
    return bytes;
}

// Works in two passes: the first wraps and encodes each column, the second prints line by line
// across the columns. An empty column list returns no bytes, not even a line feed.
QByteArray EscPosGenerator::row(const std::vector<EscPosColumn>& columns)
{
    int total = 0;
    for (const EscPosColumn& column : columns) {
        if (column.width < 1)
            throw PrintingError(QStringLiteral("ESC/POS column without width"));
        total += column.width;
    }
    if (total > 12)
        throw PrintingError(QStringLiteral("ESC/POS row wider than the paper: %1 twelfths").arg(total));

    struct Laid {
        int start;
        int end;
        QStringList lines;
        QList<QByteArray> encoded;
    };
    std::vector<Laid> laid;
    int twelfths = 0;
    qsizetype rows = 0;
    for (const EscPosColumn& column : columns) {
        checkMagnification(column.style.width);
        Laid entry;
        entry.start = twelfths * dotWidth() / 12;
        twelfths += column.width;
        entry.end = twelfths * dotWidth() / 12;
        // On 384 dots, widths 5 and 7 span 0 to 160 and 160 to 384, for 13 and 18 normal
        // characters. A one-twelfth column of 32 dots at magnification 8 would hold none, hence
        // the minimum of 1.
        const int capacity = std::max(1, (entry.end - entry.start) / (kCharacterDots * column.style.width));
        entry.lines = wrapColumn(column.text, capacity);
        for (const QString& line : entry.lines)
            entry.encoded.append(latin1(line));
        rows = std::max(rows, entry.lines.size());
        laid.push_back(std::move(entry));
    }

    QByteArray bytes;
    for (qsizetype r = 0; r < rows; ++r) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const Laid& entry = laid[c];
            if (r >= entry.encoded.size() || entry.encoded[r].isEmpty())
                continue;
            const QByteArray& piece = entry.encoded[r];
            const EscPosStyle& style = columns[c].style;
            const int textDots = int(piece.size()) * kCharacterDots * style.width;
            int at = entry.start;
            if (style.align == EscPosAlign::right)
                at = entry.end - textDots;
            else if (style.align == EscPosAlign::center)
                at = entry.start + (entry.end - entry.start - textDots) / 2;
            // In the column from 160 to 384, a right-aligned "12.50" of 60 dots starts at 324. A
            // character wider than its column would start before it, so the start is the lower
            // bound.
            bytes += position(std::max(at, entry.start));
            bytes += setStyle(style);
            bytes += piece;
        }
        bytes += kLf;
    }
    return bytes;
}

QByteArray EscPosGenerator::rule(QChar character)
{
    return text(QString(charactersPerLine(), character));
}

QByteArray EscPosGenerator::feed(int lines)
{
    if (lines < 0 || lines > 255)
        throw PrintingError(QStringLiteral("ESC/POS feed out of range: %1").arg(lines));
    return command({kEsc, 'd', char(lines)});
}

QByteArray EscPosGenerator::cut()
{
    return QByteArray(5, kLf) + command({kGs, 'V', '0'});
}

QByteArray EscPosGenerator::imageRaster(const QImage& image)
{
    if (image.isNull() || image.width() > 0xFFFF * 8 || image.height() > kMaxRasterRows)
        throw PrintingError(QStringLiteral("ESC/POS raster image of unusable size"));
    QByteArray bytes;
    // The changed alignment goes through setStyle so that it is remembered, and the next centered
    // text sends its alignment again.
    if (m_style.align != EscPosAlign::left) {
        EscPosStyle left = m_style;
        left.align = EscPosAlign::left;
        bytes += setStyle(left);
    }
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const int widthBytes = (gray.width() + 7) / 8;
    const int height = gray.height();
    bytes += command({kGs, 'v', '0', 0, char(widthBytes & 0xFF), char(widthBytes >> 8), char(height & 0xFF),
                      char(height >> 8)});
    const qsizetype header = bytes.size();
    // Zero filling leaves light pixels and the padding bits of the last byte blank. The pointer is
    // taken after the resize, which may move the data.
    bytes.resize(header + qsizetype(widthBytes) * height, 0);
    char* out = bytes.data() + header;
    for (int y = 0; y < height; ++y) {
        const uchar* line = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x) {
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
            if (line[x] < 128)
                out[x / 8] = char(uchar(out[x / 8]) | (0x80 >> (x % 8)));
        }
        out += widthBytes;
    }
    return bytes;
}

// Gives one byte per character, which row relies on when it computes text widths from byte counts.
QByteArray EscPosGenerator::latin1(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() > 0xFF)
            throw PrintingError(QStringLiteral("Character U+%1 has no Latin-1 form")
                                    .arg(c.unicode(), 4, 16, QLatin1Char('0')));
    }
    return text.toLatin1();
}

QByteArray EscPosGenerator::position(int dots) const
{
    // Low byte first: 324 is sent as 0x44, 0x01.
    return command({kEsc, '$', char(dots & 0xFF), char((dots >> 8) & 0xFF)});
}

}  // namespace brix
