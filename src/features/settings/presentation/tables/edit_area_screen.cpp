/*
 * Edits one area's name or deletes the area. The provider's value flows through the controller's
 * update() into the shell, while save and delete clicks start controller tasks that run detached
 * from the signal handler. Through the EditorView methods the controller fills the name field,
 * asks for confirmation, shows messages and leaves the page.
 */
#include "features/settings/presentation/tables/edit_area_screen.h"

#include "common_widgets/snack_bar.h"
#include "core/navigation/pop_or_go.h"
#include "core/theme/app_theme_data.h"
#include "sales/state/providers/pos_table_providers.h"
#include "features/settings/presentation/tables/area_table_texts.h"
#include "features/settings/presentation/tables/area_table_widgets.h"
#include "features/settings/presentation/widgets/settings_confirm_dialog.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"

#include <QVBoxLayout>

namespace brix {

namespace floorTexts = area_table_texts;

// The controller gets this screen as its view while construction is still under way. m_consumer
// follows the controller and the shell because render() needs both.
EditAreaScreen::EditAreaScreen(ProviderContainer& container, Router* router, QString areaId, QWidget* parent)
    : QWidget(parent),
      m_router(router),
      m_controller(new EditAreaController(container, *this, std::move(areaId), this)),
      m_shell(new AreaTableEditorShell(QStringLiteral("editArea"), {}, this)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("editAreaScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_shell);
    connect(m_shell, &AreaTableEditorShell::retryRequested, this, [c = &container] {
        c->invalidate(posAreasProvider);
        c->invalidate(posTablesProvider);
        c->invalidate(posAllTablesFlatProvider);
    });
    connect(m_shell, &AreaTableEditorShell::backClicked, this, [this] { closePage(); });
    connect(m_shell, &AreaTableEditorShell::saveClicked, this, [this] {
        // The name is read at the click, so the task gets the text as it stood then, whatever is
        // typed afterwards.
        async::detach(m_controller->save(m_shell->nameField()->text()), QStringLiteral("area editor: save"));
    });
    connect(m_shell, &AreaTableEditorShell::deleteClicked, this,
            [this] { async::detach(m_controller->confirmDelete(), QStringLiteral("area editor: delete")); });
    connect(m_controller, &EditAreaController::changed, this, [this] { m_consumer.scheduleRender(); });
    m_consumer.renderNow();
}

void EditAreaScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    m_shell->setTexts(t(floorTexts::editArea), t(floorTexts::back), t(floorTexts::save), t(floorTexts::remove));
    m_shell->setBusy(m_controller->isBusy());
    // Each render passes the watched value through update(), whose result tells the shell which
    // state to show.
    m_shell->show(m_controller->update(m_consumer.watch(posAreasProvider)));
}

void EditAreaScreen::showMessage(const QString& text)
{
    SnackBar::show(window(), text);
}

void EditAreaScreen::fillName(const QString& name)
{
    m_shell->nameField()->setText(name);
}

// Not a coroutine itself: it builds the texts and returns the dialog's task, which the caller
// awaits for the yes or no.
QCoro::Task<bool> EditAreaScreen::confirmDelete()
{
    const AppLocalizations& t = AppLocalizations::of();
    SettingsConfirmDialog::Content content{t(floorTexts::remove), t(floorTexts::deleteAreaQuestion),
                                           t(floorTexts::cancel), t(floorTexts::remove),
                                           AppThemeData::current().colors().error, {}};
    return SettingsConfirmDialog::ask(QStringLiteral("deleteAreaDialog"), content, this);
}

// Serves both the back button and the controller; once the router is gone it does nothing.
void EditAreaScreen::closePage()
{
    if (m_router)
        popOrGo(*m_router, QLatin1String(kAreasListLocation));
}

}  // namespace brix
