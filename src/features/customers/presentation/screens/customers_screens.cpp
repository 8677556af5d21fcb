/*
 * Chooses the widget behind each customer route by device class. Every adaptive page gives its
 * base class an object name, a factory that builds the content for a device class, and a function
 * that compares two device classes. Menu, list and groups have a desktop variant and pass
 * desktopOrNot; detail, edit and group form ignore the device and pass customersSameEverywhere.
 * The desktop variants are split layouts that name their section and wrap the same list or groups
 * screen used elsewhere, without its back button.
 */
#include "features/customers/presentation/screens/customers_screens.h"

namespace brix {

namespace {

// Pages that look the same on every device class.
bool customersSameEverywhere(DeviceClass, DeviceClass)
{
    // Both arguments are ignored, so any pair of device classes counts as equal.
    return true;
}

}  // namespace

// The desktop has no hub page: this is the same content and section as DesktopCustomerListScreen,
// under a class of its own.
DesktopCustomersMenuScreen::DesktopCustomersMenuScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : DesktopCustomersSplitLayout(container, router, DesktopCustomersSection::all,
                                  new CustomerListScreen(container, router, false), parent)
{
}

DesktopCustomerListScreen::DesktopCustomerListScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : DesktopCustomersSplitLayout(container, router, DesktopCustomersSection::all,
                                  new CustomerListScreen(container, router, false), parent)
{
}

// Passing false leaves the back action of the groups screen unset.
DesktopCustomerGroupsScreen::DesktopCustomerGroupsScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : DesktopCustomersSplitLayout(container, router, DesktopCustomersSection::groups,
                                  new CustomerGroupsScreen(container, router, false), parent)
{
}

// The factory refers to the container itself, not to the constructor's parameter, and holds the
// router as a plain pointer; both must stay alive for as long as the factory can be called.
AdaptiveCustomersMenuScreen::AdaptiveCustomersMenuScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : AdaptiveCataloguePage(
          QStringLiteral("adaptiveCustomersMenuScreen"),
          [&container, router](DeviceClass device) -> QWidget* {
              if (device == DeviceClass::desktop)
                  return new DesktopCustomersMenuScreen(container, router);
              // Tablets and phones both end up here, since only desktop is tested.
              return new CustomersMenuScreen(container, router);
          },
          &AdaptiveCataloguePage::desktopOrNot, parent)
{
}

AdaptiveCustomerListScreen::AdaptiveCustomerListScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : AdaptiveCataloguePage(
          QStringLiteral("adaptiveCustomerListScreen"),
          [&container, router](DeviceClass device) -> QWidget* {
              if (device == DeviceClass::desktop)
                  return new DesktopCustomerListScreen(container, router);
              // Outside the split layout the list is a page of its own, so it gets a back button.
              return new CustomerListScreen(container, router, true);
          },
          &AdaptiveCataloguePage::desktopOrNot, parent)
{
}

AdaptiveCustomerGroupsScreen::AdaptiveCustomerGroupsScreen(ProviderContainer& container, Router* router,
                                                           QWidget* parent)
    : AdaptiveCataloguePage(
          QStringLiteral("adaptiveCustomerGroupsScreen"),
          [&container, router](DeviceClass device) -> QWidget* {
              if (device == DeviceClass::desktop)
                  return new DesktopCustomerGroupsScreen(container, router);
              return new CustomerGroupsScreen(container, router, true);
          },
          &AdaptiveCataloguePage::desktopOrNot, parent)
{
}

// The lambda copies customerId while the base class is being constructed, which comes before the
// members; only then does m_customerId move from the parameter. The factory thus never captures a
// moved-from string.
AdaptiveCustomerDetailScreen::AdaptiveCustomerDetailScreen(ProviderContainer& container, Router* router,
                                                           QString customerId, QWidget* parent)
    : AdaptiveCataloguePage(
          QStringLiteral("adaptiveCustomerDetailScreen"),
          [&container, router, customerId](DeviceClass) -> QWidget* {
              return new CustomerDetailScreen(container, router, customerId);
          },
          &customersSameEverywhere, parent),
      m_customerId(std::move(customerId))
{
}

AdaptiveCustomerEditScreen::AdaptiveCustomerEditScreen(ProviderContainer& container, Router* router,
                                                       QString customerId, QWidget* parent)
    : AdaptiveCataloguePage(
          QStringLiteral("adaptiveCustomerEditScreen"),
          [&container, router, customerId](DeviceClass) -> QWidget* {
              return new CustomerEditScreen(container, router, customerId);
          },
          &customersSameEverywhere, parent),
      m_customerId(std::move(customerId))
{
}

// Both ids are copied as optionals, so a missing id reaches the form as nullopt and not as an
// empty string. As above, the copies are taken before the members move from the parameters.
AdaptiveCustomerCategoryFormScreen::AdaptiveCustomerCategoryFormScreen(ProviderContainer& container, Router* router,
                                                                       std::optional<QString> categoryId,
                                                                       std::optional<QString> parentId,
                                                                       QWidget* parent)
    : AdaptiveCataloguePage(
          QStringLiteral("adaptiveCustomerCategoryFormScreen"),
          [&container, router, categoryId, parentId](DeviceClass) -> QWidget* {
              return new CustomerCategoryFormScreen(container, router, categoryId, parentId);
          },
          &customersSameEverywhere, parent),
      m_categoryId(std::move(categoryId)),
      m_parentId(std::move(parentId))
{
}

}  // namespace brix
