#pragma once

#include "common_widgets/glyph_icon.h"
#include "core/model/account_config.h"
#include "core/model/user_account.h"
#include "localization/app_localizations.h"
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace brix {

class Router;

struct DrawerEntry {
    Glyph icon;
    TextPair label;
    QString route;

    bool operator==(const DrawerEntry& other) const { return route == other.route; }
};

// The drawer's entries in their order: Overview and Reports only with financial rights.
QList<DrawerEntry> drawerEntries(bool financialRights, const QString& salesRoute);

// Whether the entry for `route` is the active one at `path` (without the query).
bool isDrawerEntryActive(const QString& route, const QString& path);

// Financial rights as the drawer judges them (no session: the policy's own default).
bool drawerFinancialRights(const std::optional<UserAccount>& account, const std::optional<AccountConfig>& config);

// The store's address under its name: "SP_SELL_LOCATION_ADDRESS", else the chosen store's
// address from the store list; trimmed, empty when there is none.
QString drawerStoreAddress(const std::optional<AccountConfig>& config);

// The navigation drawer: the store's name and address, then the entries to the main areas.
// Keeps its own dark palette whatever the theme.
class AppDrawer : public QWidget {
    Q_OBJECT
public:
    static constexpr int drawerWidth = 304;

    // `close` closes the drawer; an entry closes it before it navigates.
    AppDrawer(ProviderContainer& container, Router* router, std::function<void()> close, QWidget* parent = nullptr);

    void render();
    // Gives the keyboard to the current area's entry (the first when none is current).
    void focusEntry();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<Router> m_router;
    std::function<void()> m_close;
    QLabel* m_storeName;
    QLabel* m_storeAddress;
    QVBoxLayout* m_entries;
    ProviderConsumer m_consumer;
};

}  // namespace brix
