/*
 * Gives the customers area its menu of two sections, once beside a page on the desktop and once as
 * a hub for smaller screens. Both classes only feed a shared section list, a title and an object
 * name to their catalogue base classes.
 */
#include "features/customers/presentation/desktop/desktop_customers_split_layout.h"

#include "features/customers/presentation/customers_texts.h"

namespace brix {

namespace {

// The order must follow DesktopCustomersSection, since its value is passed on as the index: groups
// is 1 and so selects the second entry. The prefix keeps the object names of the menu and the hub
// apart.
std::vector<CatalogueSection> customersSections(const QString& namePrefix)
{
    return {{customers_texts::allCustomers, QStringLiteral("/customers/all"), namePrefix + QStringLiteral("All")},
            {customers_texts::customerGroups, QStringLiteral("/customers/groups"), namePrefix + QStringLiteral("Groups")}};
}

}  // namespace

DesktopCustomersSplitLayout::DesktopCustomersSplitLayout(ProviderContainer& container, Router* router,
                                                         DesktopCustomersSection section, QWidget* child,
                                                         QWidget* parent)
    : CatalogueSplitLayout(container, router, customers_texts::customers,
                           customersSections(QStringLiteral("customersMenu")), int(section), child, parent)
{
    setObjectName(QStringLiteral("desktopCustomersSplitLayout"));
}

CustomersMenuScreen::CustomersMenuScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : CatalogueHub(container, router, customers_texts::customers, customersSections(QStringLiteral("customersHub")),
                   parent)
{
    setObjectName(QStringLiteral("customersMenuScreen"));
}

}  // namespace brix
