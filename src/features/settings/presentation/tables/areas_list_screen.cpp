/*
 * Shows the store's areas as a searchable list and starts adding or opening one. Shell signals go
 * to the controller, the controller's changed signal schedules a render, and render() takes the
 * provider value through the controller into the shell. The controller reaches back through the
 * AreasListView methods for messages, the name dialog and navigation.
 */
#include "features/settings/presentation/tables/areas_list_screen.h"

#include "common_widgets/snack_bar.h"
#include "core/navigation/pop_or_go.h"
#include "sales/state/providers/pos_table_providers.h"
#include "features/settings/presentation/tables/area_table_texts.h"
#include "features/settings/presentation/tables/area_table_widgets.h"
#include "features/settings/presentation/widgets/account_page_header.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"

#include <QVBoxLayout>

namespace brix {

namespace floorTexts = area_table_texts;

// m_consumer comes last because its callback render() uses both the controller and the shell.
AreasListScreen::AreasListScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : QWidget(parent),
      m_router(router),
      m_controller(new AreasListController(container, *this, this)),
      m_shell(new AreaTableListShell(QStringLiteral("areasList"), QStringLiteral("areasList"), true, this)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("areasListScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_shell);
    // The lambda keeps the container's address, so the container must outlive this screen.
    connect(m_shell, &AreaTableListShell::retryRequested, this, [c = &container] {
        c->invalidate(posAreasProvider);
        c->invalidate(posTablesProvider);
        c->invalidate(posAllTablesFlatProvider);
    });
    connect(m_shell, &AreaTableListShell::backClicked, this, [this] {
        // m_router is a QPointer: it turns null when the router is destroyed, and back then does
        // nothing.
        if (m_router)
            popOrGo(*m_router, QStringLiteral("/home/settings/table-management"));
    });
    connect(m_shell, &AreaTableListShell::addClicked, this,
            [this] { async::detach(m_controller->addArea(), QStringLiteral("areas list: add")); });
    connect(m_shell, &AreaTableListShell::searchChanged, m_controller, &AreasListController::setSearchText);
    connect(m_shell, &AreaTableListShell::rowOpened, m_controller, &AreasListController::openArea);
    connect(m_controller, &AreasListController::changed, this, [this] { m_consumer.scheduleRender(); });
    // The first render waits until the layout and the connections stand; a change in the
    // controller schedules later ones.
    m_consumer.renderNow();
}

void AreasListScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    m_shell->setTexts(t(floorTexts::areasTitle), t(floorTexts::back), t(floorTexts::addArea), t(floorTexts::search));
    m_shell->setAdding(m_controller->isAdding());
    QList<PosArea> shown;
    // body() picks the state to show and fills shown with its rows, so it has to run before shown
    // is moved into the shell.
    const AreaTableBody body = m_controller->body(m_consumer.watch(posAreasProvider), &shown);
    m_shell->show(body, std::move(shown));
}

void AreasListScreen::showMessage(const QString& text)
{
    SnackBar::show(window(), text);
}

// Suspends until the dialog is answered and hands back only its text. No answer gives nullopt,
// which is not the same as an empty name.
QCoro::Task<std::optional<QString>> AreasListScreen::askAreaName(QString typed)
{
    const AppLocalizations& t = AppLocalizations::of();
    AreaTableNameDialog::Content content;
    content.title = t(floorTexts::addArea);
    content.hint = t(floorTexts::addArea);
    content.cancel = t(floorTexts::cancel);
    content.save = t(floorTexts::save);
    content.text = std::move(typed);
    auto asking = AreaTableNameDialog::ask(QStringLiteral("addAreaDialog"), content, this);
    const auto answer = co_await asking;
    co_return answer ? std::optional<QString>(answer->text) : std::nullopt;
}

void AreasListScreen::open(const QString& location)
{
    async::detach(pushAccountPage(m_router, location), QStringLiteral("areas list: open ") + location);
}

}  // namespace brix
