/*
 * Breaks text into lines using a width function from the caller, and reads label sizes and builds
 * the store line. Paragraphs share one budget of lines: each is filled greedily, and the first
 * that does not fit ends the run. Only then is the ellipsis added, to the last line of the whole
 * result, so a cut is marked once.
 */
#include "printouts/label_print/pos_label_text_layout.h"

#include <QRegularExpression>

namespace brix {

namespace {

QString labelTextWithoutTrailingSpace(QString text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

QString labelTextWithoutLeadingSpace(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    return text.mid(start);
}

// Where to break a text too wide for the line: after the last blank of the part that
// overflows, else after the longest prefix that fits; 0 when not one character fits.
qsizetype labelLineBreakIndex(const QString& text, const PosLabelTextMeasure& measure, double maxWidth)
{
    const qsizetype n = text.size();
    qsizetype k = 1;
    // Finds the first prefix that is too wide, growing it one character at a time; `k` ends as the
    // length of that prefix.
    while (k <= n && measure(text.left(k)) <= maxWidth)
        ++k;
    if (k > n)
        return n;
    if (k == 1)
        return 0;
    // The overflowing character is included in the search so that a word exactly as wide as the
    // line stays whole. With one unit per character, "milk tea" at width 4 overflows at the blank
    // itself and breaks at 4, giving "milk".
    const qsizetype blank = text.left(k).lastIndexOf(u' ');
    // Without a usable blank the word is split after the last character that fits. The result is
    // at least 1, so the caller's remaining text always gets shorter.
    return blank > 0 ? blank : k - 1;
}

struct LabelParagraphLines {
    QStringList lines;
    bool truncated = false;
};

LabelParagraphLines wrapLabelParagraph(const QString& paragraph, int maxLines, const PosLabelTextMeasure& measure,
                                       double maxWidth)
{
    LabelParagraphLines out;
    QString rest = paragraph;
    while (!rest.isEmpty()) {
        // Checked only while text remains, so a paragraph that ends exactly on the last line is
        // not marked as cut.
        if (out.lines.size() >= maxLines) {
            out.truncated = true;
            break;
        }
        if (measure(rest) <= maxWidth) {
            out.lines.append(rest);
            break;
        }
        const qsizetype at = labelLineBreakIndex(rest, measure, maxWidth);
        // Not one character fits; going on would repeat with the same text forever.
        if (at == 0) {
            out.truncated = true;
            break;
        }
        out.lines.append(labelTextWithoutTrailingSpace(rest.left(at)));
        rest = labelTextWithoutLeadingSpace(rest.mid(at));
    }
    return out;
}

QString withLabelEllipsis(QString line, const PosLabelTextMeasure& measure, double maxWidth, const QString& ellipsis)
{
    // At width 8 with "..." the text "milk tea" shrinks until "milk..." fits, the blank before the
    // dots being removed too. If even the ellipsis is too wide, it is returned alone.
    while (!line.isEmpty() && measure(line + ellipsis) > maxWidth)
        line = labelTextWithoutTrailingSpace(line.left(line.size() - 1));
    return line + ellipsis;
}

}  // namespace

PosLabelWrappedText wrapPosLabelParagraphs(const QStringList& paragraphs, int maxLines,
                                           const PosLabelTextMeasure& measure, double maxWidth, const QString& ellipsis)
{
    PosLabelWrappedText out;
    // Without room there are no lines and no ellipsis; the flag tells whether any visible text was
    // lost.
    if (maxLines <= 0 || maxWidth <= 0) {
        for (const QString& paragraph : paragraphs)
            out.truncated = out.truncated || !paragraph.trimmed().isEmpty();
        return out;
    }
    for (const QString& paragraph : paragraphs) {
        const QString text = paragraph.trimmed();
        if (text.isEmpty())
            continue;
        const int left = maxLines - int(out.lines.size());
        if (left <= 0) {
            out.truncated = true;
            break;
        }
        const LabelParagraphLines wrapped = wrapLabelParagraph(text, left, measure, maxWidth);
        out.lines += wrapped.lines;
        if (wrapped.truncated) {
            out.truncated = true;
            break;
        }
    }
    // When not even a first line fitted there is nothing to attach the ellipsis to, and only the
    // flag reports the cut.
    if (out.truncated && !out.lines.isEmpty())
        out.lines.last() = withLabelEllipsis(out.lines.last(), measure, maxWidth, ellipsis);
    return out;
}

PosLabelSizeMm labelSizeMmFromId(const QString& labelSizeId)
{
    // The whole text must match: " 50X30.5 " gives 50 by 30.5, while "40x30mm" falls back to the
    // default size.
    static const QRegularExpression pattern(QStringLiteral("^(\\d+(?:\\.\\d+)?)x(\\d+(?:\\.\\d+)?)$"));
    const auto match = pattern.match(labelSizeId.trimmed().toLower());
    if (match.hasMatch()) {
        const double width = match.captured(1).toDouble();
        const double height = match.captured(2).toDouble();
        if (width > 0 && height > 0)
            return {width, height};
    }
    return {};
}

std::optional<QString> posLabelFooterLine(const std::optional<QString>& storeName,
                                          const std::optional<QString>& storePhone)
{
    QStringList parts;
    for (const auto& part : {storeName, storePhone}) {
        const QString text = part.value_or(QString()).trimmed();
        if (!text.isEmpty())
            parts.append(text);
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" - "));
}

}  // namespace brix
