#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

namespace brix {

// Thermal roll widths of ESC/POS printers.
enum class EscPosPaper { mm58, mm80 };

enum class EscPosAlign { left, center, right };

// How a text prints. Width and height are the character magnification, 1..8.
struct EscPosStyle {
    EscPosAlign align = EscPosAlign::left;
    bool bold = false;
    int width = 1;
    int height = 1;

    bool operator==(const EscPosStyle&) const = default;
};

// One column of a row: `width` in twelfths of the paper's dot width.
struct EscPosColumn {
    QString text;
    int width = 12;
    EscPosStyle style;
};

// Builds ESC/POS command bytes for one printer, in its built-in font A (12 dots wide) and
// Latin-1 text. It remembers the style last sent, so each text carries only the commands
// that change it. Every operation returns the bytes to append; throws PrintingError for a
// text Latin-1 cannot hold or a request the command set cannot express.
class EscPosGenerator {
public:
    static constexpr int kCharacterDots = 12;
    static constexpr int kMaxRasterRows = 0xFFFF;

    explicit EscPosGenerator(EscPosPaper paper);

    EscPosPaper paper() const { return m_paper; }
    int dotWidth() const;            // 384 on 58 mm, 576 on 80 mm
    int charactersPerLine() const;   // normal-size characters across the paper: 32 or 48
    const EscPosStyle& currentStyle() const { return m_style; }

    // ESC @; the printer and the remembered style go back to their defaults.
    QByteArray reset();
    // The commands that turn the current style into `style`.
    QByteArray setStyle(const EscPosStyle& style);
    // A full-width line from position 0, then LF. Not wrapped here: a longer line wraps
    // on the printer.
    QByteArray text(const QString& text, const EscPosStyle& style = {});
    // Columns side by side, each at its own place with its own style; a text longer than
    // its column continues on the next printed row of the same column.
    QByteArray row(const std::vector<EscPosColumn>& columns);
    // A line of `character` across the paper.
    QByteArray rule(QChar character = u'-');
    // ESC d n.
    QByteArray feed(int lines);
    // Five line feeds to bring the last line past the knife, then a full cut.
    QByteArray cut();
    // One GS v 0 raster image, left-aligned: a dot for every pixel darker than gray 128.
    QByteArray imageRaster(const QImage& image);

private:
    static QByteArray latin1(const QString& text);
    QByteArray position(int dots) const;

    EscPosPaper m_paper;
    EscPosStyle m_style;
};

}  // namespace brix
