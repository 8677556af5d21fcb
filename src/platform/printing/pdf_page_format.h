#pragma once

#include <QMarginsF>

#include <optional>

namespace brix {

// The size and margins of the pages of a PDF document or print job, in points (1/72 inch).
struct PdfPageFormat {
    static constexpr double kPointsPerMm = 72.0 / 25.4;

    double widthPt = 0;
    std::optional<double> heightPt;  // none: each page is as long as its content (a roll)
    QMarginsF marginsPt;

    bool operator==(const PdfPageFormat&) const = default;

    static constexpr double mm(double millimetres) { return millimetres * kPointsPerMm; }
    bool hasUnboundedHeight() const { return !heightPt.has_value(); }
};

}  // namespace brix
