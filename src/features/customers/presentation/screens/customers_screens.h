#pragma once

#include "common_widgets/catalogue/adaptive_catalogue_page.h"
#include "features/customers/presentation/desktop/desktop_customers_split_layout.h"
#include "features/customers/presentation/screens/customer_category_form_screen.h"
#include "features/customers/presentation/screens/customer_detail_screen.h"
#include "features/customers/presentation/screens/customer_edit_screen.h"
#include "features/customers/presentation/screens/customer_groups_screen.h"
#include "features/customers/presentation/screens/customer_list_screen.h"

#include <optional>

namespace brix {

// The screens under "/customers" per device class. On the desktop "/customers" and
// "/customers/all" are the split layout around the list (no back button) and
// "/customers/groups" the split layout around the groups; on tablets and phones
// "/customers" is the hub and the lists are pages with a back button. The detail, edit and
// group form pages are the same everywhere.

class DesktopCustomersMenuScreen final : public DesktopCustomersSplitLayout {
    Q_OBJECT
public:
    DesktopCustomersMenuScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);
};

class DesktopCustomerListScreen final : public DesktopCustomersSplitLayout {
    Q_OBJECT
public:
    DesktopCustomerListScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);
};

class DesktopCustomerGroupsScreen final : public DesktopCustomersSplitLayout {
    Q_OBJECT
public:
    DesktopCustomerGroupsScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);
};

// "/customers".
class AdaptiveCustomersMenuScreen final : public AdaptiveCataloguePage {
    Q_OBJECT
public:
    AdaptiveCustomersMenuScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);
};

// "/customers/all".
class AdaptiveCustomerListScreen final : public AdaptiveCataloguePage {
    Q_OBJECT
public:
    AdaptiveCustomerListScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);
};

// "/customers/groups".
class AdaptiveCustomerGroupsScreen final : public AdaptiveCataloguePage {
    Q_OBJECT
public:
    AdaptiveCustomerGroupsScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);
};

// "/customers/all/:customerId".
class AdaptiveCustomerDetailScreen final : public AdaptiveCataloguePage {
    Q_OBJECT
public:
    AdaptiveCustomerDetailScreen(ProviderContainer& container, Router* router, QString customerId,
                                 QWidget* parent = nullptr);
    const QString& customerId() const { return m_customerId; }

private:
    QString m_customerId;
};

// "/customers/all/:customerId/edit".
class AdaptiveCustomerEditScreen final : public AdaptiveCataloguePage {
    Q_OBJECT
public:
    AdaptiveCustomerEditScreen(ProviderContainer& container, Router* router, QString customerId,
                               QWidget* parent = nullptr);
    const QString& customerId() const { return m_customerId; }

private:
    QString m_customerId;
};

// "/customers/groups/new" (under the parent when one is given) and
// "/customers/groups/:categoryId/edit".
class AdaptiveCustomerCategoryFormScreen final : public AdaptiveCataloguePage {
    Q_OBJECT
public:
    AdaptiveCustomerCategoryFormScreen(ProviderContainer& container, Router* router, std::optional<QString> categoryId,
                                       std::optional<QString> parentId, QWidget* parent = nullptr);
    const std::optional<QString>& categoryId() const { return m_categoryId; }
    const std::optional<QString>& parentId() const { return m_parentId; }

private:
    std::optional<QString> m_categoryId;
    std::optional<QString> m_parentId;
};

}  // namespace brix
