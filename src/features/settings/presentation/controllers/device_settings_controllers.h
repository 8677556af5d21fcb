#pragma once

// The logic of the store pages that keep device settings: the sales interface, topping
// management and table management. Each reads the current session at the moment of each
// operation and writes through the preferences store.

#include "sales/store/store_sales_interface_storage.h"
#include "platform/state/state.h"

#include <QObject>

namespace brix {

// What the pages show beyond their state.
class SettingsPageView {
public:
    virtual ~SettingsPageView() = default;
    virtual void showSnackBar(const QString& text) = 0;
    // Goes back one page.
    virtual void closePage() = 0;
};

// The sales interface page: shows and stores the device value only.
class StoreSalesInterfaceController : public QObject {
    Q_OBJECT
public:
    StoreSalesInterfaceController(ProviderContainer& container, SettingsPageView& view, QObject* parent = nullptr);

    bool isLoading() const { return m_loading; }
    StoreSalesInterfaceType selected() const { return m_selected; }

    // The account's device value (no store parameters); a failing read keeps the page loading.
    void load();
    // Changes the page only.
    void select(StoreSalesInterfaceType type);
    // Stores the selection, refreshes storeSalesInterfaceProvider, tells and closes; a failed
    // write leaves the page open without a message.
    void save();

signals:
    void changed();

private:
    ProviderContainer& m_container;
    SettingsPageView& m_view;
    bool m_loading = true;
    StoreSalesInterfaceType m_selected = StoreSalesInterfaceType::restaurantCafe;
};

// The topping page: one switch, stored only on confirmation.
class ToppingSettingsController : public QObject {
    Q_OBJECT
public:
    ToppingSettingsController(ProviderContainer& container, SettingsPageView& view, QObject* parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isEnabled() const { return m_enabled; }

    void load();
    void setEnabled(bool enabled);
    // Stores the switch for the current account, tells and closes; a failed write leaves the
    // page open without a message.
    void confirm();

signals:
    void changed();

private:
    ProviderContainer& m_container;
    SettingsPageView& m_view;
    bool m_loading = true;
    bool m_enabled = true;
};

// The table management page's switch: shows the store parameter when the store has one,
// else the device value; a change is stored at once as the device value.
class TableManagementController : public QObject {
    Q_OBJECT
public:
    explicit TableManagementController(ProviderContainer& container, QObject* parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isEnabled() const { return m_enabled; }

    void load();
    void setEnabled(bool enabled);

signals:
    void changed();

private:
    ProviderContainer& m_container;
    bool m_loading = true;
    bool m_enabled = true;
};

}  // namespace brix
