/*
 * Works out how many labels each order line needs, which of them are still to print, and what
 * counts to remember afterwards. Lines are grouped by a text key and printed labels are counted
 * per key, so the planning walks the lines in order and hands the printed labels out to the
 * earliest ones. Planning and the update after a print rely on the same key and the same need per
 * line. Nothing is stored here between calls: the counts come in as arguments and go out as
 * results.
 */
#include "printouts/label_print/pos_label_print_order_utils.h"

#include <algorithm>
#include <cmath>

namespace brix {

namespace {

constexpr int kMaxLabelsPerLine = 99999;

QString labelKeyToppingPart(const PosOrderItem& item)
{
    QStringList parts;
    for (const PosToppingOption& option : item.toppings) {
        // The quantity shows only above 1. After sorting, toppings "Pearl:Black" twice and
        // "Ice:Less" once give "Ice:Less|Pearl:Blackx2".
        QString text = option.toppingName.trimmed() + u':' + option.optionName.trimmed();
        if (option.quantity > 1)
            text += u'x' + QString::number(option.quantity);
        parts.append(text);
    }
    std::sort(parts.begin(), parts.end());  // code-unit order: the toppings' order does not matter
    return parts.join(u'|');
}

}  // namespace

int resolvePosLabelCountForItem(const PosOrderItem& item)
{
    // Written as a negation so that a NaN would also end in 1 instead of reaching the integer
    // cast.
    if (!(item.quantity > 0))
        return 1;
    // Fractions are cut, not rounded: 2.7 gives 2, and 0.4 becomes 0 and is raised to 1. Clamping
    // comes before the cast, so a huge quantity cannot overflow the int.
    const double whole = std::trunc(item.quantity);
    return int(std::clamp(whole, 1.0, double(kMaxLabelsPerLine)));
}

int totalPosLabelCount(const QList<PosOrderItem>& items)
{
    int total = 0;
    for (const PosOrderItem& item : items)
        total += resolvePosLabelCountForItem(item);
    return total;
}

QString buildPosOrderItemLabelKey(const PosOrderItem& item)
{
    // Fixed decimals give equal prices equal text; prices that differ only past the second decimal
    // can share a key.
    const QString price = QString::number(item.price, 'f', 2);
    const QString note = item.description ? item.description->trimmed() : QString();
    const QString toppings = labelKeyToppingPart(item);
    const QString tail = QStringLiteral("::") + price + QStringLiteral("::") + note + QStringLiteral("::") + toppings;
    const QString productId = item.productId.trimmed();
    if (productId.isEmpty())
        return QStringLiteral("optional::") + item.productName.trimmed() + tail;
    return productId + QStringLiteral("::") + item.productUnitId.trimmed() + tail;
}

PosLabelCounts requiredPosLabelCountsByKey(const QList<PosOrderItem>& items)
{
    PosLabelCounts required;
    for (const PosOrderItem& item : items)
        required.add(buildPosOrderItemLabelKey(item), resolvePosLabelCountForItem(item));
    return required;
}

PosLabelCounts normalizePrintedPosLabelCounts(const QList<PosOrderItem>& items, const PosLabelCounts& printed)
{
    PosLabelCounts normalized;
    const PosLabelCounts required = requiredPosLabelCountsByKey(items);
    // Walking the needed keys rather than the printed ones is what drops counts of lines no longer
    // in the order.
    for (const auto& [key, needed] : required.entries()) {
        const int count = printed.value(key);
        if (count > 0)
            normalized.set(key, std::min(count, needed));
    }
    return normalized;
}

QList<PosLabelPrintLine> planPosLabelPrintLines(const QList<PosOrderItem>& items, const PosLabelCounts& printed,
                                                bool reprintAll)
{
    const PosLabelCounts counted = reprintAll ? PosLabelCounts() : normalizePrintedPosLabelCounts(items, printed);
    PosLabelCounts attributed;
    QList<PosLabelPrintLine> plan;
    int running = 0;
    for (const PosOrderItem& item : items) {
        const int needed = resolvePosLabelCountForItem(item);
        const QString key = buildPosOrderItemLabelKey(item);
        // Example: two lines of one key need 2 and 3 labels and 3 were printed. The first line
        // takes 2 and is skipped; the second takes the remaining 1, so 2 are planned for it, with
        // 2 labels counted before the line.
        const int already = std::clamp(counted.value(key) - attributed.value(key), 0, needed);
        attributed.add(key, already);
        if (needed - already > 0)
            plan.append(PosLabelPrintLine{item, already, needed - already, running});
        // Advances for skipped lines too, so a label's number does not depend on what was printed
        // before.
        running += needed;
    }
    return plan;
}

PosLabelCounts printedPosLabelCountsAfterPrint(const QList<PosOrderItem>& items, const PosLabelCounts& printedBefore,
                                               const QList<PosLabelPrintLine>& printedLines)
{
    const PosLabelCounts required = requiredPosLabelCountsByKey(items);
    PosLabelCounts counts = normalizePrintedPosLabelCounts(items, printedBefore);
    for (const PosLabelPrintLine& line : printedLines) {
        const QString key = buildPosOrderItemLabelKey(line.item);
        // The cap matters for reprints: with 3 needed and 3 already printed, another 3 still leave
        // the count at 3.
        counts.set(key, std::clamp(counts.value(key) + line.toPrint, 0, required.value(key)));
    }
    return counts;
}

QString resolvePosTableLabelPrintSessionKey(const std::optional<QString>& tableId)
{
    const QString id = tableId ? tableId->trimmed() : QString();
    return id.isEmpty() ? QStringLiteral("local") : QStringLiteral("table:") + id;
}

QString resolvePosOrderLabelPrintSessionKey(const std::optional<QString>& orderId,
                                            const std::optional<QString>& tableId)
{
    const QString id = orderId ? orderId->trimmed() : QString();
    return id.isEmpty() ? resolvePosTableLabelPrintSessionKey(tableId) : QStringLiteral("order:") + id;
}

}  // namespace brix
