/*
 * Decides what the navigation drawer lists and draws it. The free functions hold the decisions and
 * take plain values: which entries exist, which one is active, which financial rights apply and
 * which address is shown. render() gathers those values from the providers, the session and the
 * router's path, then replaces the entry buttons with new ones. It runs again through the provider
 * consumer and after each location change. A click on an entry closes the drawer and then
 * navigates.
 */
#include "app/layouts/app_drawer.h"

#include "core/account/session_providers.h"
#include "core/model/system_parameters.h"
#include "core/permissions/financial_access_policy.h"
#include "features/settings/presentation/providers/store_sales_interface_provider.h"
#include "core/locale/localization_extension.h"
#include "platform/routing/router.h"

#include <QAbstractButton>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPen>
#include <QVBoxLayout>

namespace brix {

namespace {

const QColor background(0x1C, 0x33, 0x47);
const QColor addressColor(0xB0, 0xC4, 0xD8);
const QColor dividerColor(0x2A, 0x4A, 0x63);
const QColor activeBackground(0x2D, 0x5F, 0x80);
const QColor inactiveIcon(0x8A, 0xAE, 0xC8);

// The added slash keeps similar names apart: "/products/all" lies beneath "/products", while
// "/products-old" does not.
bool isOrBeneath(const QString& path, const QString& route)
{
    return path == route || path.startsWith(route + QLatin1Char('/'));
}

// One entry: icon and capitalised label, painted by hand for the drawer's own palette.
class DrawerItem final : public QAbstractButton {
public:
    DrawerItem(Glyph icon, QString label, bool active, QWidget* parent)
        : QAbstractButton(parent), m_icon(icon), m_active(active)
    {
        setText(label.toUpper());
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(44);
        // focusEntry() finds the current entry by this property, without needing the private item
        // class.
        setProperty("active", active);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    // Return and Enter press the entry, and Up and Down walk the focus chain. Other keys go to the
    // base class, which keeps Space working and lets an unhandled Escape travel up to the drawer.
    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            click();
            return;
        case Qt::Key_Down:
            focusNextChild();
            return;
        case Qt::Key_Up:
            focusPreviousChild();
            return;
        default:
            QAbstractButton::keyPressEvent(event);
        }
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // An item 304 wide and 44 high gets a box of 288 by 40, starting at x = 8.
        const QRectF box = QRectF(rect()).adjusted(8, 2, -8, -2);
        if (m_active) {
            p.setPen(Qt::NoPen);
            p.setBrush(activeBackground);
            p.drawRoundedRect(box, 8, 8);
        }
        // The icon starts 12 into the box, at x = 20, in line with the store name's left margin.
        // It ends at 40, and the label starts at 8 + 46 = 54.
        GlyphIcon::paint(p, m_icon, m_active ? Qt::white : inactiveIcon, QRectF(box.left() + 12, box.center().y() - 10, 20, 20));
        QFont font = this->font();
        font.setPointSizeF(12);
        font.setWeight(m_active ? QFont::Bold : QFont::Medium);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
        p.setFont(font);
        p.setPen(m_active ? QColor(Qt::white) : addressColor);
        p.drawText(box.adjusted(46, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
        if (hasFocus()) {
            // A pen 2 wide reaches 1 to each side of its path, so insetting the ring by 1 keeps it
            // within the box.
            p.setPen(QPen(inactiveIcon, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 8, 8);
        }
    }

private:
    Glyph m_icon;
    bool m_active;
};

}  // namespace

// Gives six entries with financial rights and four without. The order of the appends is the order
// on screen, and the sales route is passed in because it depends on a stored setting.
QList<DrawerEntry> drawerEntries(bool financialRights, const QString& salesRoute)
{
    QList<DrawerEntry> entries;
    if (financialRights)
        entries.append({Glyph::dashboard, {"Tổng quan", "Overview"}, QStringLiteral("/home")});
    entries.append({Glyph::storefront, {"Bán hàng", "Sales"}, salesRoute});
    if (financialRights)
        entries.append({Glyph::barChart, {"Báo cáo", "Reports"}, QStringLiteral("/reports")});
    entries.append({Glyph::inventory, {"Sản phẩm", "Products"}, QStringLiteral("/products")});
    entries.append({Glyph::people, {"Khách hàng", "Customers"}, QStringLiteral("/customers")});
    entries.append({Glyph::settings, {"Cài đặt", "Settings"}, QStringLiteral("/home/settings")});
    return entries;
}

bool isDrawerEntryActive(const QString& route, const QString& path)
{
    // Sales history and unpaid orders have no entry of their own, so "/unpaid-orders" marks
    // Reports as active.
    if (route == QStringLiteral("/reports"))
        return isOrBeneath(path, QStringLiteral("/reports")) || isOrBeneath(path, QStringLiteral("/sales-history"))
               || isOrBeneath(path, QStringLiteral("/unpaid-orders"));
    // Matched exactly, because "/home/settings" lies beneath "/home" and would otherwise mark both
    // Overview and Settings.
    if (route == QStringLiteral("/home"))
        return path == route;
    return isOrBeneath(path, route);
}

bool drawerFinancialRights(const std::optional<UserAccount>& account, const std::optional<AccountConfig>& config)
{
    // With no account the policy gets empty roles and no token, so the answer still comes from the
    // policy and not from a rule here.
    const Json roles = account ? FinancialAccessPolicy::rolesWithTokenFallback(account->roles, account->token)
                               : FinancialAccessPolicy::rolesWithTokenFallback(Json(), std::nullopt);
    // A missing config and missing parameters both become an empty object, so canView takes the
    // same path for either.
    const SystemParameters parameters =
        config && config->systemParameters ? *config->systemParameters : SystemParameters::object();
    return FinancialAccessPolicy::canView(roles, parameters, config ? config->userType : std::nullopt);
}

QString drawerStoreAddress(const std::optional<AccountConfig>& config)
{
    if (!config)
        return {};
    // A parameter holding just blanks trims to empty and falls through to the store list, as if it
    // were missing.
    if (const auto text = systemParameterText(config->systemParameters, "SP_SELL_LOCATION_ADDRESS")) {
        const QString address = text->trimmed();
        if (!address.isEmpty())
            return address;
    }
    if (config->locations && config->locationId) {
        // The first store with the chosen id settles the result: if its address is missing or
        // blank, the answer is empty and the search does not go on.
        for (const Location& location : *config->locations)
            if (location.locationId == *config->locationId)
                return location.address.value_or(QString()).trimmed();
    }
    return {};
}

// The consumer's callback is render(), which uses the labels and the entry layout. Those pointers
// have no initial value, so the first renderNow() must stay at the end of the constructor.
AppDrawer::AppDrawer(ProviderContainer& container, Router* router, std::function<void()> close, QWidget* parent)
    : QWidget(parent), m_router(router), m_close(std::move(close)), m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("appDrawer"));
    setFixedWidth(drawerWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 20, 0, 12);
    column->setSpacing(0);
    m_storeName = new QLabel(this);
    m_storeName->setObjectName(QStringLiteral("drawerStoreName"));
    m_storeName->setWordWrap(true);
    QFont nameFont = m_storeName->font();
    nameFont.setPointSizeF(15);
    nameFont.setBold(true);
    m_storeName->setFont(nameFont);
    m_storeName->setStyleSheet(QStringLiteral("color: #FFFFFF; background: transparent;"));
    m_storeName->setContentsMargins(20, 0, 20, 4);
    m_storeAddress = new QLabel(this);
    m_storeAddress->setObjectName(QStringLiteral("drawerStoreAddress"));
    m_storeAddress->setWordWrap(true);
    m_storeAddress->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(addressColor.name()));
    m_storeAddress->setContentsMargins(20, 0, 20, 0);
    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(dividerColor.name()));
    column->addWidget(m_storeName);
    column->addWidget(m_storeAddress);
    column->addSpacing(16);
    column->addWidget(divider);
    column->addSpacing(8);
    m_entries = new QVBoxLayout;
    m_entries->setSpacing(2);
    column->addLayout(m_entries);
    column->addStretch(1);
    // The router's location is not one of the watched providers, so a change of path has to ask
    // for a render itself.
    if (m_router)
        connect(m_router, &Router::locationChanged, this, [this] { m_consumer.scheduleRender(); });
    m_consumer.renderNow();
}

void AppDrawer::render()
{
    const AppLocalizations& texts = l10n(m_consumer);
    const std::shared_ptr<SessionManager> manager = m_consumer.watch(sessionManagerProvider);
    const AsyncValue<std::optional<UserAccount>> account = m_consumer.watch(activeAccountProvider);
    const AsyncValue<StoreSalesInterfaceType> salesInterface = m_consumer.watch(storeSalesInterfaceProvider);

    std::optional<AccountConfig> config;
    if (const auto session = manager->currentSession())
        config = session->config;
    std::optional<UserAccount> active;
    if (const auto* value = account.valueOrNull())
        active = *value;
    // The stored choice counts only once it has settled: a value that is still loading or carries
    // an error is passed over for "/table-pos", even if an older value is present.
    const QString salesRoute = salesInterface.hasValue() && !salesInterface.hasError() && !salesInterface.isLoading()
                                   ? StoreSalesInterfaceStorage::routeFor(salesInterface.value())
                                   : QStringLiteral("/table-pos");

    m_storeName->setText(config ? config->locationName.value_or(QString()) : QString());
    const QString address = drawerStoreAddress(config);
    m_storeAddress->setText(address);
    // Hiding the label when there is no address also takes its line out of the layout.
    m_storeAddress->setVisible(!address.isEmpty());

    // takeAt() releases just the layout item; the button is still a child of the drawer. Without
    // deleting it, old entries would stay on screen and focusEntry() would find them.
    while (QLayoutItem* item = m_entries->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Without a router the path is empty, which matches none of the fixed routes.
    const QString path = m_router ? m_router->state().path : QString();
    for (const DrawerEntry& entry : drawerEntries(drawerFinancialRights(active, config), salesRoute)) {
        auto* item = new DrawerItem(entry.icon, texts(entry.label), isDrawerEntryActive(entry.route, path), this);
        // The name comes from the English label without spaces, so it does not change with the
        // language: "Overview" gives "drawerEntryOverview".
        item->setObjectName(QStringLiteral("drawerEntry") + QString::fromUtf8(entry.label.en).remove(QLatin1Char(' ')));
        item->setProperty("route", entry.route);
        const QString route = entry.route;
        // The lambda holds its own copy of the route, since the entry list is gone after the loop.
        // The router is a guarded pointer tested after closing, so a router destroyed in the
        // meantime means no navigation.
        connect(item, &QAbstractButton::clicked, this, [this, route] {
            if (m_close)
                m_close();
            if (m_router)
                m_router->go(route);
        });
        m_entries->addWidget(item);
    }
}

void AppDrawer::focusEntry()
{
    // render() creates the entries from top to bottom, so the first child found is the top entry.
    const QList<QAbstractButton*> items = findChildren<QAbstractButton*>();
    for (QAbstractButton* item : items)
        if (item->property("active").toBool()) {
            item->setFocus(Qt::TabFocusReason);
            return;
        }
    if (!items.isEmpty())
        items.first()->setFocus(Qt::TabFocusReason);
}

void AppDrawer::keyPressEvent(QKeyEvent* event)
{
    // Without a close callback Escape is treated like any other key and goes to the base class.
    if (event->key() == Qt::Key_Escape && m_close) {
        m_close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AppDrawer::paintEvent(QPaintEvent*)
{
    // The labels have transparent backgrounds and the entries paint just their own box, so this
    // fill is what shows behind them.
    QPainter p(this);
    p.fillRect(rect(), background);
}

}  // namespace brix
