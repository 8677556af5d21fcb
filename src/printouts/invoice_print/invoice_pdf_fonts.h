#pragma once

#include <QFont>
#include <QString>

namespace brix {

// The receipt fonts, Inter regular and bold from the application's assets
// ("assets/fonts/Inter-Regular.ttf", "assets/fonts/Inter-Bold.ttf").
class InvoicePdfFonts {
public:
    InvoicePdfFonts() = delete;

    // Registers the font assets on first use and gives their family name. Throws
    // std::runtime_error when an asset is missing or unreadable.
    static QString family();

    // The face for PDF text: no hinting, and no shaping, so that every glyph maps back to
    // its character and the text of the document can be searched and copied.
    static QFont font(double pointSize, bool bold);
};

}  // namespace brix
