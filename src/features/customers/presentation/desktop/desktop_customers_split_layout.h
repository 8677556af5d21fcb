#pragma once

#include "common_widgets/catalogue/catalogue_hub.h"

namespace brix {

// The side menu's sections, in its order.
enum class DesktopCustomersSection { all, groups };

// The desktop's customers: the side menu ("Tất cả khách hàng", "Nhóm khách hàng"; object
// names "customersMenuAll", "customersMenuGroups") beside the page.
class DesktopCustomersSplitLayout : public CatalogueSplitLayout {
    Q_OBJECT
public:
    DesktopCustomersSplitLayout(ProviderContainer& container, Router* router, DesktopCustomersSection section,
                                QWidget* child, QWidget* parent = nullptr);

    DesktopCustomersSection section() const { return DesktopCustomersSection(selectedSection()); }
};

// The hub of tablets and phones: "Tất cả khách hàng", "Nhóm khách hàng" (object names
// "customersHubAll", "customersHubGroups"), each pushing its list.
class CustomersMenuScreen : public CatalogueHub {
    Q_OBJECT
public:
    CustomersMenuScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);
};

}  // namespace brix
