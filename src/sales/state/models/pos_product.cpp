/*
 * Picks units of a menu product, builds the order line for a scanned or searched product, and
 * makes its tile badge. defaultUnit is the common fallback: scan matching, the new line and the
 * resolved unit id all come back to it. A product without units still gives a line, with price 0.
 */
#include "sales/state/models/pos_product.h"

#include <QTextBoundaryFinder>

namespace brix {

namespace {

// The first `count` user-perceived characters, so a letter with a combining accent or a
// surrogate pair is never cut in half.
QString firstGraphemes(const QString& text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        // Gives -1 past the end, so a text shorter than `count` is returned whole.
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = next;
    }
    return text.left(end);
}

}  // namespace

PosProductUnit PosProduct::defaultUnit() const
{
    for (const PosProductUnit& unit : units) {
        if (unit.isDefault)
            return unit;
    }
    return units.isEmpty() ? PosProductUnit{} : units.first();
}

std::optional<PosProductUnit> PosProduct::unitForScanCode(const QString& scanCode) const
{
    const QString code = scanCode.trimmed().toLower();
    // Without this stop a blank scan would match a product that has no code.
    if (code.isEmpty())
        return std::nullopt;
    for (const PosProductUnit& unit : units) {
        const QString barcode = unit.barcode.value_or(QString()).trimmed().toLower();
        if (!barcode.isEmpty() && barcode == code)
            return unit;
    }
    // Checked after every barcode, so a unit's barcode wins over an equal product code.
    if (productCode.trimmed().toLower() == code)
        return defaultUnit();
    return std::nullopt;
}

PosOrderItem PosProduct::toDefaultOrderItem(const QString& scanCode) const
{
    const PosProductUnit unit = unitForScanCode(scanCode).value_or(defaultUnit());
    QString unitName = unit.unitName;
    // The line needs a unit name to show: one text for a product without units, another for a unit
    // without a name.
    if (unitName.isEmpty())
        unitName = units.isEmpty() ? QStringLiteral("Món") : QStringLiteral("Đơn vị");
    PosOrderItem line;
    line.productId = productId;
    line.productName = productName;
    line.productCode = productCode;
    line.productType = QStringLiteral("1");
    line.unitName = unitName;
    line.price = unit.price;
    line.productUnitId = unit.productUnitId;
    line.quantity = 1;
    return line;
}

QString PosProduct::resolvedDefaultProductUnitId() const
{
    return defaultProductUnitId.isEmpty() ? defaultUnit().productUnitId : defaultProductUnitId;
}

QString PosProduct::displayInitials() const
{
    if (!productCode.isEmpty())
        return firstGraphemes(productCode, 2).toUpper();
    if (productName.isEmpty())
        return {};
    const QString trimmed = productName.trimmed();
    // Split at each single blank: two blanks in a row leave an empty piece.
    const QStringList pieces = trimmed.split(QLatin1Char(' '));
    // "Trà sữa đá" gives "TS"; a single word gives one letter, and a name of blanks an empty
    // badge.
    if (pieces.size() < 2)
        return firstGraphemes(trimmed, 1).toUpper();
    return (firstGraphemes(pieces.at(0), 1) + firstGraphemes(pieces.at(1), 1)).toUpper();
}

}  // namespace brix
