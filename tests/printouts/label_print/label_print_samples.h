/*
 * Supplies the label tests with an order of three lines, the labels belonging to it and a fixed
 * print time. The order goes through the small builders labelOrderLine and labelTopping, which
 * fill the fields a test seldom cares about. The labels are written out by hand instead of being
 * derived from the order, so a change to a name, quantity or topping in one list has to be
 * repeated in the other.
 */
#pragma once

// Order lines and labels shared by the label tests.

#include "printouts/label_print/pos_label_item.h"

#include <QDateTime>
#include <QTimeZone>

namespace brix::testing {

inline PosOrderItem labelOrderLine(const QString& productId, const QString& name, double price, double quantity,
                                   QList<PosToppingOption> toppings = {},
                                   std::optional<QString> note = std::nullopt)
{
    PosOrderItem item;
    item.productId = productId;
    item.productName = name;
    item.productType = QStringLiteral("1");
    item.unitName = QStringLiteral("Ly");
    // "P01" gets the unit id "P01-M"; a free-entry line, which has no product id, keeps an empty
    // unit id as well.
    item.productUnitId = productId.isEmpty() ? QString() : productId + QStringLiteral("-M");
    item.price = price;
    item.quantity = quantity;
    item.toppings = std::move(toppings);
    item.description = std::move(note);
    return item;
}

inline PosToppingOption labelTopping(const QString& group, const QString& option, int quantity = 1)
{
    // The first field joins group and option, so two options of one group still differ in it. The
    // price is fixed at 5000.
    return PosToppingOption{group + option, group, option, 5000, quantity};
}

// The three lines of the sample order: 2 milk coffees with toppings and a note, 1 peach tea,
// 1 free-entry cake.
inline QList<PosOrderItem> threeLineLabelOrder()
{
    return {labelOrderLine(QStringLiteral("P01"), QStringLiteral("Cà phê sữa đá"), 29000, 2,
                           {labelTopping(QStringLiteral("Đường"), QStringLiteral("Ít đường")),
                            labelTopping(QStringLiteral("Topping"), QStringLiteral("Trân châu trắng"), 2)},
                           QStringLiteral("Mang đi")),
            labelOrderLine(QStringLiteral("P02"), QStringLiteral("Trà đào cam sả"), 45000, 1),
            labelOrderLine(QString(), QStringLiteral("Bánh bông lan trứng muối"), 35000, 1)};
}

inline QDateTime labelPrintTime()
{
    // Fixed in UTC, so the printed date does not depend on the time zone of the machine.
    return QDateTime(QDate(2025, 3, 5), QTime(9, 7), QTimeZone::utc());
}

// Labels of the sample order, numbered 1..4, as the order panel would build them.
inline QList<PosLabelItem> threeLineOrderLabels()
{
    QList<PosLabelItem> labels;
    const QDateTime at = labelPrintTime();
    labels.append({QStringLiteral("Cà phê sữa đá"), {QStringLiteral("Ly M"), QStringLiteral("Đường: Ít đường"),
                                                        QStringLiteral("Topping: Trân châu trắng x2")},
                   QStringLiteral("Mang đi"), 39000, QStringLiteral("Bàn 5"), 1, 4, at});
    // Quantity 2 means two labels with equal text; the copy differs from the first only in its
    // index.
    labels.append(labels.first());
    labels.last().index = 2;
    labels.append({QStringLiteral("Trà đào cam sả"), {QStringLiteral("Ly L")}, std::nullopt, 45000,
                   QStringLiteral("Bàn 5"), 3, 4, at});
    labels.append({QStringLiteral("Bánh bông lan trứng muối"), {}, std::nullopt, 35000, QStringLiteral("Bàn 5"), 4, 4,
                   at});
    return labels;
}

}  // namespace brix::testing
