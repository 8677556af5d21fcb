/*
 * Shows a switch and two links behind a loading indicator, with the controller as the only holder
 * of the state. The constructor builds both pages of a stack, renders once and then queues the
 * controller's load for the event loop. A flip of the switch goes to the controller, and its
 * changed signal comes back through the consumer to render(), which copies the state into the
 * widgets and picks the visible page. The links take a separate path and push their pages through
 * the router.
 */
#include "features/settings/presentation/screens/table_management_screen.h"

#include "common_widgets/progress_ring.h"
#include "core/navigation/pop_or_go.h"
#include "features/settings/presentation/settings_texts.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/widgets/account_page_header.h"
#include "features/settings/presentation/widgets/settings_catalog_page_scaffold.h"
#include "features/settings/presentation/widgets/settings_switch_block.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"

#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace brix {


TableManagementScreen::TableManagementScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : QWidget(parent),
      m_router(router),
      m_controller(new TableManagementController(container, this)),
      m_stack(new QStackedWidget(this)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("tableManagementScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_stack);

    // Added first, so it has index 0 in the stack; render() selects pages by number and depends on
    // this order.
    auto* loading = new QWidget(m_stack);
    loading->setObjectName(QStringLiteral("tableManagementLoading"));
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new ProgressRing(36, 3.5, loading), 0, Qt::AlignCenter);
    m_stack->addWidget(loading);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("tableManagementScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 12, 0, 24);
    listLayout->setSpacing(12);
    m_switch = new SettingsSwitchBlock(QStringLiteral("tableManagement"), true, list);
    // The switch only reports the wish; what it shows afterwards is set by render() from the
    // controller's state.
    connect(m_switch, &SettingsSwitchBlock::toggled, this, [this](bool on) { m_controller->setEnabled(on); });
    m_allTables = new SettingsLinkRow(list);
    m_allTables->setObjectName(QStringLiteral("tableManagementAllTables"));
    connect(m_allTables, &SettingsLinkRow::clicked, this,
            [this] { open(QStringLiteral("/home/settings/table-management/all-tables")); });
    m_areas = new SettingsLinkRow(list);
    m_areas->setObjectName(QStringLiteral("tableManagementAreas"));
    connect(m_areas, &SettingsLinkRow::clicked, this,
            [this] { open(QStringLiteral("/home/settings/table-management/areas")); });
    listLayout->addWidget(m_switch);
    listLayout->addWidget(m_allTables);
    listLayout->addWidget(m_areas);
    listLayout->addStretch(1);
    scroll->setWidget(list);
    // The router is held by a QPointer, so going back does nothing once it has been destroyed.
    m_scaffold = new SettingsCatalogPageScaffold(QStringLiteral("tableManagementPage"), scroll, [this] {
        if (m_router)
            popOrGo(*m_router, QStringLiteral("/home/settings"));
    });
    m_stack->addWidget(m_scaffold);

    // Connected only after the scaffold, switch and rows exist, since render() uses these pointers
    // unchecked and they start as null.
    connect(m_controller, &TableManagementController::changed, this, [this] { m_consumer.renderNow(); });
    m_consumer.renderNow();
    // A zero timer runs load() once control is back in the event loop, after construction has
    // finished. The timer is dropped if the screen dies first, and the QPointer covers a
    // controller that is already gone.
    QPointer<TableManagementController> controller(m_controller);
    QTimer::singleShot(0, this, [controller] {
        if (controller)
            controller->load();
    });
}

// Starts the push without waiting for it; the location is also added to the task's name, which
// tells the two links apart.
void TableManagementScreen::open(const QString& location)
{
    async::detach(pushAccountPage(m_router, location), QStringLiteral("table management: open ") + location);
}

void TableManagementScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    m_scaffold->setTexts(t(settings_texts::tableManagement), t(settings_texts::back));
    m_switch->setTexts(t(settings_texts::tableManagement), t(settings_texts::tableManagementSubtitle));
    m_switch->setChecked(m_controller->isEnabled());
    m_allTables->setText(t(settings_texts::allTables));
    m_areas->setText(t(settings_texts::areas));
    // Index 0 is the loading page and 1 the scaffold, in the order the constructor added them.
    m_stack->setCurrentIndex(m_controller->isLoading() ? 0 : 1);
}

void TableManagementScreen::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), SettingsColors::current().page);
}

}  // namespace brix
