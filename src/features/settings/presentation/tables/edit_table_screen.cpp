/*
 * Edits one table: its name, the area it belongs to, or its removal. Each render hands the flat
 * table list and the areas to the controller, then fills the area choice from the controller's
 * selection and shows the resulting state in the shell. A choice made by the user travels the
 * other way, from the combo box to selectArea(). m_filling separates the two directions, so that
 * filling the combo box is not taken for a user's choice.
 */
#include "features/settings/presentation/tables/edit_table_screen.h"

#include "common_widgets/snack_bar.h"
#include "common_widgets/themed_text.h"
#include "core/navigation/pop_or_go.h"
#include "core/theme/app_theme_data.h"
#include "sales/state/providers/pos_table_providers.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/tables/area_table_texts.h"
#include "features/settings/presentation/tables/area_table_widgets.h"
#include "features/settings/presentation/widgets/settings_confirm_dialog.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace brix {

namespace floorTexts = area_table_texts;

// m_shell is not in the initializer list because it takes the finished area row. render() uses
// m_shell, so no render may run before the body has created it.
EditTableScreen::EditTableScreen(ProviderContainer& container, Router* router, QString tableId, QWidget* parent)
    : QWidget(parent),
      m_router(router),
      m_controller(new EditTableController(container, *this, std::move(tableId), this)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("editTableScreen"));
    auto* areaRow = new QWidget(this);
    areaRow->setObjectName(QStringLiteral("editTableAreaRow"));
    auto* areaLayout = new QHBoxLayout(areaRow);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    m_areaLabel = new QLabel(areaRow);
    m_areaLabel->setObjectName(QStringLiteral("editTableAreaLabel"));
    applyTextStyle(m_areaLabel, AppThemeData::current().typo().bodyMedium.withColor(SettingsColors::current().textSecondary));
    m_area = new QComboBox(areaRow);
    m_area->setObjectName(QStringLiteral("editTableArea"));
    m_area->setMinimumHeight(40);
    m_area->setFrame(false);
    m_area->setStyleSheet(QStringLiteral("QComboBox#editTableArea, QComboBox#editTableArea:focus, "
                                         "QComboBox#editTableArea:hover { background: transparent; border: none; }"));
    areaLayout->addWidget(m_areaLabel);
    areaLayout->addWidget(m_area, 1);
    m_shell = new AreaTableEditorShell(QStringLiteral("editTable"), {areaRow}, this);
    // Tab goes from the area choice to the name field, the order set here rather than the one in
    // which the widgets were created.
    setTabOrder(m_area, m_shell->nameField());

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
        async::detach(m_controller->save(m_shell->nameField()->text()), QStringLiteral("table editor: save"));
    });
    connect(m_shell, &AreaTableEditorShell::deleteClicked, this,
            [this] { async::detach(m_controller->remove(), QStringLiteral("table editor: delete")); });
    // The signal also fires when showAreas() changes the index, and with -1 when nothing is
    // selected; neither is a choice to pass on.
    connect(m_area, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling && index >= 0)
            m_controller->selectArea(m_area->itemData(index).toString());
    });
    connect(m_controller, &EditTableController::changed, this, [this] { m_consumer.scheduleRender(); });
    m_consumer.renderNow();
}

void EditTableScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    m_shell->setTexts(t(floorTexts::editTable), t(floorTexts::back), t(floorTexts::save), t(floorTexts::remove));
    m_areaLabel->setText(t(floorTexts::areasTitle));
    const auto areas = m_consumer.watch(posAreasProvider);
    // update() runs before showAreas(), which reads the selected area from the controller and so
    // sees the state this update left behind.
    const AreaTableBody body = m_controller->update(m_consumer.watch(posAllTablesFlatProvider), areas);
    // Without a value the list is empty, which clears the choice and leaves nothing selected.
    showAreas(areas.valueOr({}));
    m_shell->setBusy(m_controller->isBusy());
    m_shell->show(body);
}

// The choice lists the areas in order and shows the selected one, found by id: two areas
// may share a name.
void EditTableScreen::showAreas(const QList<PosArea>& areas)
{
    // clear(), addItem() and setCurrentIndex() can each emit currentIndexChanged, so the flag must
    // cover the whole method.
    m_filling = true;
    // Ids and names are compared in order, and the rows are rebuilt only on a difference. A render
    // for another reason, such as the busy state, then leaves an open popup alone.
    bool same = m_area->count() == areas.size();
    for (int i = 0; same && i < areas.size(); ++i)
        same = m_area->itemData(i).toString() == areas[i].areaId && m_area->itemText(i) == areas[i].areaName;
    if (!same) {
        m_area->clear();
        for (const PosArea& area : areas)
            m_area->addItem(area.areaName, area.areaId);
    }
    // Stays -1 when no area is selected or its id is not in the list; the combo box then shows no
    // choice.
    int selected = -1;
    if (const auto& id = m_controller->selectedAreaId()) {
        for (int i = 0; i < areas.size() && selected < 0; ++i)
            if (areas[i].areaId == *id)
                selected = i;
    }
    // Needed after a rebuild even with no selection: adding the first item to an empty combo box
    // makes it current by itself.
    m_area->setCurrentIndex(selected);
    m_filling = false;
}

void EditTableScreen::showMessage(const QString& text)
{
    SnackBar::show(window(), text);
}

void EditTableScreen::fillName(const QString& name)
{
    m_shell->nameField()->setText(name);
}

// Returns the dialog's task without awaiting it; the controller resumes with the answer.
QCoro::Task<bool> EditTableScreen::confirmDelete()
{
    const AppLocalizations& t = AppLocalizations::of();
    SettingsConfirmDialog::Content content{t(floorTexts::remove), t(floorTexts::remove), t(floorTexts::cancel),
                                           t(floorTexts::remove), AppThemeData::current().colors().error, {}};
    return SettingsConfirmDialog::ask(QStringLiteral("deleteTableDialog"), content, this);
}

// Reached from the back button and from the controller through EditorView. A destroyed router
// leaves m_router null, and the call does nothing.
void EditTableScreen::closePage()
{
    if (m_router)
        popOrGo(*m_router, QLatin1String(kAllTablesLocation));
}

}  // namespace brix
