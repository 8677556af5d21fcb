#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace brix {

// Lines that fit a width, and whether some text was left out.
struct PosLabelWrappedText {
    QStringList lines;
    bool truncated = false;

    bool operator==(const PosLabelWrappedText&) const = default;
};

// Width of a text in the caller's unit (points for the PDF, characters for ESC/POS).
using PosLabelTextMeasure = std::function<double(const QString&)>;

// Wraps the paragraphs, in order, at blanks (or inside a word that alone is too wide) into
// at most `maxLines` lines of at most `maxWidth`; blank paragraphs are skipped. When text is
// left out the last line ends in `ellipsis`, shortened until it fits.
PosLabelWrappedText wrapPosLabelParagraphs(const QStringList& paragraphs, int maxLines,
                                           const PosLabelTextMeasure& measure, double maxWidth,
                                           const QString& ellipsis = QStringLiteral("…"));

// A label's size in millimetres.
struct PosLabelSizeMm {
    double widthMm = 35;
    double heightMm = 22;

    bool operator==(const PosLabelSizeMm&) const = default;
};

// "<width>x<height>" in millimetres (trimmed, any case, decimals allowed); 35 × 22 for
// anything else or a zero dimension.
PosLabelSizeMm labelSizeMmFromId(const QString& labelSizeId);

// Store name and phone, trimmed, blanks left out, joined by " - "; none when both are blank.
std::optional<QString> posLabelFooterLine(const std::optional<QString>& storeName,
                                          const std::optional<QString>& storePhone);

}  // namespace brix
