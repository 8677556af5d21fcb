#pragma once

// The open orders grouped into areas and the tables inside them, each order under its
// table, with counts and amounts per area and table, as the unpaid-orders hub and the
// unpaid orders report list them.

#include "features/reports/data/unpaid_order_catalog.h"
#include "features/reports/domain/unpaid_order_rows.h"

#include <QList>
#include <QString>

namespace brix {

struct UnpaidTableNode {
    QString tableId;  // the grouping key: the table id, or "no-table-<order id>"
    QString name;
    int orderCount = 0;
    double amount = 0;
    QList<UnpaidOrderRow> orders;  // in the order of the search result

    bool operator==(const UnpaidTableNode&) const = default;
};

struct UnpaidAreaNode {
    QString areaId;  // the grouping key: the area id, the table's area id, or "other"
    QString name;
    int orderCount = 0;
    double amount = 0;
    QList<UnpaidTableNode> tables;  // by name

    bool operator==(const UnpaidAreaNode&) const = default;
};

inline const QString kUnpaidDefaultOtherLabel = QStringLiteral("Khác");

// Areas by name, their tables by name (both compared code unit by code unit).
QList<UnpaidAreaNode> buildUnpaidOrderHierarchy(const QList<UnpaidOrderRow>& orders, const UnpaidOrderCatalog& catalog,
                                                const QString& otherLabel = kUnpaidDefaultOtherLabel);
QString resolveUnpaidAreaName(const UnpaidOrderRow& order, const UnpaidOrderCatalog& catalog, const QString& otherLabel);
QString resolveUnpaidTableName(const UnpaidOrderRow& order, const UnpaidOrderCatalog& catalog);

}  // namespace brix
