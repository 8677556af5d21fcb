/*
 * Connects the list of all tables to its controller. The shell widget reports clicks and search
 * text, the controller decides what they mean, and its changed() signal leads back to render(),
 * which reads the providers, has the controller turn them into a body and hands the rows to the
 * shell. Dialogs, messages and navigation that the controller asks for are carried out here as its
 * view.
 */
#include "features/settings/presentation/tables/all_tables_screen.h"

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

AllTablesScreen::AllTablesScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : QWidget(parent),
      m_router(router),
      m_controller(new AllTablesController(container, *this, this)),
      m_shell(new AreaTableListShell(QStringLiteral("allTables"), QStringLiteral("allTablesList"), false, this)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("allTablesScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_shell);
    // The rows are put together from more than one source, and a failure may stem from any of
    // them, so retry drops all three instead of only the flat list.
    connect(m_shell, &AreaTableListShell::retryRequested, this, [c = &container] {
        c->invalidate(posAreasProvider);
        c->invalidate(posTablesProvider);
        c->invalidate(posAllTablesFlatProvider);
    });
    connect(m_shell, &AreaTableListShell::backClicked, this, [this] {
        if (m_router)
            popOrGo(*m_router, QStringLiteral("/home/settings/table-management"));
    });
    connect(m_shell, &AreaTableListShell::addClicked, this,
            [this] { async::detach(m_controller->addTable(), QStringLiteral("all tables: add")); });
    connect(m_shell, &AreaTableListShell::searchChanged, m_controller, &AllTablesController::setSearchText);
    connect(m_shell, &AreaTableListShell::rowOpened, m_controller, &AllTablesController::openTable);
    connect(m_controller, &AllTablesController::changed, this, [this] { m_consumer.scheduleRender(); });
    m_consumer.renderNow();
}

// The body decides between rows, a message and an error, while shown receives the filtered rows.
// Both go to the shell in one call, so they cannot disagree.
void AllTablesScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    m_shell->setTexts(t(floorTexts::allTablesTitle), t(floorTexts::back), t(floorTexts::addTable),
                      t(floorTexts::search));
    m_shell->setAdding(m_controller->isAdding());
    QList<PosTableWithArea> shown;
    const auto tables = m_consumer.watch(posAllTablesFlatProvider);
    const auto areas = m_consumer.watch(posAreasProvider);
    const AreaTableBody body = m_controller->body(tables, areas, &shown);
    // Never a silently short list: a floor cut at its bounds says how far it goes.
    QString cutNote;
    // The note needs both real values, so it is worked out only for a list on show; in other
    // states an empty text clears an earlier note.
    if (body.kind == AreaTableBody::Kind::content && tables.hasValue() && areas.hasValue())
        cutNote = posAllTablesCutNote(posAllTablesReach(areas.value(), tables.value()), t);
    m_shell->setCutNote(cutNote);
    m_shell->show(body, std::move(shown));
}

void AllTablesScreen::showMessage(const QString& text)
{
    SnackBar::show(window(), text);
}

// Opens the dialog with the earlier answer filled in, so a failed write does not cost the user the
// typing. The arguments come by value because the coroutine outlives the caller's expression. A
// dismissed dialog gives nullopt, which the controller takes as giving up.
QCoro::Task<std::optional<NewTableAnswer>> AllTablesScreen::askNewTable(QList<PosArea> areas, NewTableAnswer typed)
{
    const AppLocalizations& t = AppLocalizations::of();
    AreaTableNameDialog::Content content;
    content.title = t(floorTexts::addTable);
    content.hint = t(floorTexts::addTable);
    content.cancel = t(floorTexts::cancel);
    content.save = t(floorTexts::save);
    content.areaLabel = t(floorTexts::areasTitle);
    content.areas = std::move(areas);
    content.text = std::move(typed.name);
    content.areaId = std::move(typed.areaId);
    auto asking = AreaTableNameDialog::ask(QStringLiteral("addTableDialog"), content, this);
    const auto answer = co_await asking;
    if (!answer)
        co_return std::nullopt;
    co_return NewTableAnswer{answer->areaId, answer->text};
}

void AllTablesScreen::open(const QString& location)
{
    async::detach(pushAccountPage(m_router, location), QStringLiteral("all tables: open ") + location);
}

}  // namespace brix
