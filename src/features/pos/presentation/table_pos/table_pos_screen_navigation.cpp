/*
 * Keeps the phone's page and the two filters, and steers the large window's main tab through the
 * navigation port. setBottomNavIndex stores the page before the product search is synced, because
 * the search applies only when the stored page is the products page.
 */
#include "features/pos/presentation/table_pos/table_pos_screen_navigation.h"

#include "features/pos/presentation/table_pos/table_pos_invoice_editing.h"

namespace brix {

void TablePosScreenNavigation::setAreaFilterId(std::optional<QString> areaId)
{
    m_areaFilterId = std::move(areaId);
    m_ctx.changed();
}

void TablePosScreenNavigation::setFavouriteFilterId(std::optional<QString> favouriteId)
{
    m_favouriteFilterId = std::move(favouriteId);
    m_ctx.changed();
}

void TablePosScreenNavigation::setBottomNavIndex(int index)
{
    if (m_ctx.ports.navigation)
        m_ctx.ports.navigation->dismissKeyboard();
    m_bottomNavIndex = index;
    m_ctx.changed();
    syncProductSearchIfActive();
}

bool TablePosScreenNavigation::isProductSearchActive() const
{
    if (!m_ctx.isPhoneLayout())
        return false;
    // The products page is 1 when the tables page comes before it, and 0 when tables are off or an
    // invoice is being edited.
    const bool withTables = m_ctx.tableManagementEnabled() && !m_editing.isEditing();
    return m_bottomNavIndex == (withTables ? 1 : 0);
}

void TablePosScreenNavigation::syncProductSearchIfActive()
{
    // An active search implies the phone layout, which is reported only when a navigation port
    // exists.
    if (isProductSearchActive())
        m_ctx.ports.navigation->applyMobileProductSearch();
}

void TablePosScreenNavigation::showTableChoice()
{
    if (m_ctx.isPhoneLayout())
        setBottomNavIndex(0);
    else if (m_ctx.ports.navigation)
        m_ctx.ports.navigation->setMainTab(0);
}

void TablePosScreenNavigation::showOrder()
{
    const bool phone = m_ctx.isPhoneLayout();
    if (phone)
        m_bottomNavIndex = 1;
    m_ctx.changed();
    if (!phone && m_ctx.ports.navigation)
        m_ctx.ports.navigation->setMainTab(1);
}

}  // namespace brix
