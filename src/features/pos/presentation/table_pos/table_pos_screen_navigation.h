#pragma once

// Where the selling screen shows the cashier: the phone's bottom page (tables, products,
// order) and its area and favourite filters, or the large window's main tab.

#include "features/pos/presentation/table_pos/table_pos_selling_context.h"

#include <QString>

#include <optional>

namespace brix {

class TablePosInvoiceEditing;

class TablePosScreenNavigation {
public:
    TablePosScreenNavigation(TablePosSellingContext& context, const TablePosInvoiceEditing& editing)
        : m_ctx(context), m_editing(editing)
    {
    }

    int bottomNavIndex() const { return m_bottomNavIndex; }
    const std::optional<QString>& areaFilterId() const { return m_areaFilterId; }
    const std::optional<QString>& favouriteFilterId() const { return m_favouriteFilterId; }
    void setAreaFilterId(std::optional<QString> areaId);
    void setFavouriteFilterId(std::optional<QString> favouriteId);

    // The phone's page, the keyboard dismissed and the product search applied on its page.
    void setBottomNavIndex(int index);
    // The phone's page set without telling: the change that follows tells it.
    void setBottomNavIndexQuietly(int index) { m_bottomNavIndex = index; }
    bool isProductSearchActive() const;
    void syncProductSearchIfActive();
    // The tables: the phone's first page, the large window's first tab.
    void showTableChoice();
    // The order of the table just chosen, the change told on the way.
    void showOrder();

private:
    TablePosSellingContext& m_ctx;
    const TablePosInvoiceEditing& m_editing;
    int m_bottomNavIndex = 0;
    std::optional<QString> m_areaFilterId;
    std::optional<QString> m_favouriteFilterId;
};

}  // namespace brix
