/*
 * Declares one final class per settings page, all derived from PlainPage and built from a provider
 * container and an optional parent widget. Most carry no state of their own. The pages for a
 * single table, area or staff user take their subject in the constructor and expose it through
 * read-only accessors, so showing another subject means creating another page. The hub alone takes
 * a router, which it needs for its sign-out control.
 */
#pragma once

#include "common_widgets/plain_page.h"
#include "platform/json/json.h"
#include "platform/routing/router.h"

#include <optional>

namespace brix {

// The settings hub and its pages. Each shows its title on a plain page until the screen itself is built.

// Ends with the sign-out control, as every settings list does.
class AdaptiveSettingsScreen final : public PlainPage {
public:
    // Callable with the container alone, hence explicit: a ProviderContainer must not turn into a
    // page by implicit conversion. The router comes before the parent, so a caller with only a
    // parent has to pass nullptr first.
    explicit AdaptiveSettingsScreen(ProviderContainer& container, Router* router = nullptr, QWidget* parent = nullptr);
};

// Typical of the pages without a subject: the class adds a constructor and nothing else, and
// exists so that the page has its own type, object name and title.
class AdaptiveStoreInfoScreen final : public PlainPage {
public:
    explicit AdaptiveStoreInfoScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class AdaptiveStoreSetupScreen final : public PlainPage {
public:
    explicit AdaptiveStoreSetupScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class AdaptiveStoreTableLayoutConfigScreen final : public PlainPage {
public:
    explicit AdaptiveStoreTableLayoutConfigScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class AdaptiveStoreMenuConfigScreen final : public PlainPage {
public:
    explicit AdaptiveStoreMenuConfigScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

// Not the same as StoreSalesInterfaceScreen, which offers the two cards and saves the choice; this
// type shows its title only.
class AdaptiveStoreSalesInterfaceScreen final : public PlainPage {
public:
    explicit AdaptiveStoreSalesInterfaceScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class AdaptiveStaffListScreen final : public PlainPage {
public:
    explicit AdaptiveStaffListScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

// Separate from AdaptiveStaffEditScreen, which cannot be built without a user id argument.
class AdaptiveStaffNewScreen final : public PlainPage {
public:
    explicit AdaptiveStaffNewScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class AdaptiveTaxManagementScreen final : public PlainPage {
public:
    explicit AdaptiveTaxManagementScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class AdaptiveToppingSettingsScreen final : public PlainPage {
public:
    explicit AdaptiveToppingSettingsScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class AdaptiveInvoicePrintSettingsScreen final : public PlainPage {
public:
    explicit AdaptiveInvoicePrintSettingsScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class AdaptiveBluetoothDevicesScanScreen final : public PlainPage {
public:
    explicit AdaptiveBluetoothDevicesScanScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class AdaptiveLabelPrintSettingsScreen final : public PlainPage {
public:
    explicit AdaptiveLabelPrintSettingsScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class AdaptiveAddLabelPrinterScreen final : public PlainPage {
public:
    explicit AdaptiveAddLabelPrinterScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class AdaptiveTableManagementScreen final : public PlainPage {
public:
    explicit AdaptiveTableManagementScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class AdaptiveAllTablesScreen final : public PlainPage {
public:
    explicit AdaptiveAllTablesScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class AdaptiveEditTableScreen final : public PlainPage {
public:
    // The id has no default, so every caller must name a table; the value is not checked, and an
    // empty string is kept as it is.
    AdaptiveEditTableScreen(ProviderContainer& container, QString tableId, QWidget* parent = nullptr);
    // Refers to the member itself: valid as long as the page lives, so copy it for use in a
    // callback that may run later.
    const QString& tableId() const { return m_tableId; }

private:
    // Set in the constructor and without a setter, so it stays the same for the life of the page.
    QString m_tableId;
};

class AdaptiveAreasListScreen final : public PlainPage {
public:
    explicit AdaptiveAreasListScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class AdaptiveEditAreaScreen final : public PlainPage {
public:
    // Same contract as the table page: the area id is required and stored unchecked.
    AdaptiveEditAreaScreen(ProviderContainer& container, QString areaId, QWidget* parent = nullptr);
    // The reference ends with the page, as for tableId().
    const QString& areaId() const { return m_areaId; }

private:
    QString m_areaId;
};

// The pages for products, customers, transactions and all data are siblings of this class, not
// subclasses; a cast to this type does not match them.
class AdaptiveStoreDataScreen final : public PlainPage {
public:
    explicit AdaptiveStoreDataScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class AdaptiveStoreDataProductsScreen final : public PlainPage {
public:
    explicit AdaptiveStoreDataProductsScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class AdaptiveStoreDataCustomersScreen final : public PlainPage {
public:
    explicit AdaptiveStoreDataCustomersScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class AdaptiveStoreDataTransactionsScreen final : public PlainPage {
public:
    explicit AdaptiveStoreDataTransactionsScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class AdaptiveStoreDataAllScreen final : public PlainPage {
public:
    explicit AdaptiveStoreDataAllScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

// One staff user; `initialValues` is a copy of what the list handed over, when it did.
class AdaptiveStaffEditScreen final : public PlainPage {
public:
    // The initial values have no default: a caller without any passes std::nullopt on purpose, for
    // example when only the user id is known.
    AdaptiveStaffEditScreen(ProviderContainer& container, QString userId, std::optional<Json> initialValues,
                            QWidget* parent = nullptr);
    const QString& userId() const { return m_userId; }
    // Test for a value before dereferencing; the optional is empty when the page was opened with
    // the id alone.
    const std::optional<Json>& initialValues() const { return m_initialValues; }

private:
    QString m_userId;
    std::optional<Json> m_initialValues;
};

}  // namespace brix
