/*
 * Holds the logic behind the area and table pages: lists, editors and the floor layout. Pages hand
 * in the provider values they watch and get back a body to show, while user actions run as
 * coroutines that ask through the view, send one write and then invalidate the providers whose
 * data it touched, so the pages reload. Busy marks block overlapping writes, and after each wait a
 * coroutine checks through a QPointer that its controller still exists before using it.
 */
#include "features/settings/presentation/tables/area_table_controllers.h"

#include "common_widgets/load_failure.h"
#include "core/network/path_segment.h"
#include "core/network/repeated_key_answer.h"
#include "sales/state/providers/pos_table_providers.h"
#include "features/settings/presentation/tables/area_table_texts.h"

#include <QPointer>

namespace brix {

namespace floorTexts = area_table_texts;

namespace {

AreaTableBody textBody(AreaTableBody::Kind kind, const TextPair& text)
{
    return {kind, AppLocalizations::of()(text)};
}

template <class T>
AreaTableBody errorBody(const AsyncValue<T>& value)
{
    // The kind of failure for the person; the internals go to the log.
    return {AreaTableBody::Kind::error, describeLoadFailure(value.error(), QStringLiteral("AreaTableBody")).message};
}

// A failed value that is not reloading.
template <class T>
bool failed(const AsyncValue<T>& value)
{
    return !value.isLoading() && value.hasError();
}

// Sets a busy mark of a controller and tells its page.
template <class Controller>
AreaTableWriteHooks markHooks(Controller* controller, bool& mark, AreaTableFeedback& feedback)
{
    // Both the flag and the feedback are held by address, so the mark has to be a member of the
    // controller and the view has to last as long as the hooks are in use.
    bool* flag = &mark;
    return {controller,
            [controller, flag](bool busy) {
                *flag = busy;
                // Sent after the flag is set, so a page that reads the mark in its slot sees the
                // new state.
                emit controller->changed();
            },
            [&feedback](const QString& text) { feedback.showMessage(text); }};
}

}  // namespace

// Gives an empty string when the table ids are distinct, otherwise the text to show. The check
// reports a repeat by throwing; the exception is turned into wording here so that callers can use
// a plain test for empty.
QString repeatedTablesFailure(const QList<PosTable>& tables)
{
    try {
        ensureKeysDistinct(tables, [](const PosTable& table) { return table.tableId; }, "table");
    } catch (...) {
        return loadFailureMessage(loadFailureKind(std::current_exception()));
    }
    return {};
}

// Drops the areas and checks the tables alone, so one table id listed under two areas counts as a
// repeat too.
QString repeatedTablesFailure(const QList<PosTableWithArea>& rows)
{
    QList<PosTable> tables;
    tables.reserve(rows.size());
    for (const PosTableWithArea& row : rows)
        tables.append(row.table);
    return repeatedTablesFailure(tables);
}

// Brings typed text into the form the filters expect: "  VIP 1 " becomes "vip 1", and blanks alone
// become an empty query, which means no filter.
QString areaTableQuery(const QString& text)
{
    return text.trimmed().toLower();
}

// Expects a query from areaTableQuery(). Only the names are lowered here, so a query with capitals
// would find nothing. The order of the areas is kept.
QList<PosArea> filterAreas(const QList<PosArea>& areas, const QString& query)
{
    if (query.isEmpty())
        return areas;
    QList<PosArea> shown;
    for (const PosArea& area : areas)
        if (area.areaName.toLower().contains(query))
            shown.append(area);
    return shown;
}

// A row stays if either name matches: "vip" brings up each table in an area called "VIP", whatever
// the table itself is called. The query has to be lowered beforehand, as for areas.
QList<PosTableWithArea> filterTableRows(const QList<PosTableWithArea>& rows, const QString& query)
{
    if (query.isEmpty())
        return rows;
    QList<PosTableWithArea> shown;
    for (const PosTableWithArea& row : rows)
        if (row.table.tableName.toLower().contains(query) || row.areaName.toLower().contains(query))
            shown.append(row);
    return shown;
}

QString areaEditorLocation(const QString& areaId)
{
    return QLatin1String(kAreasListLocation) + QLatin1Char('/') + encodePathSegment(areaId);
}

QString tableEditorLocation(const QString& tableId)
{
    return QLatin1String(kAllTablesLocation) + QLatin1Char('/') + encodePathSegment(tableId);
}

// ---- Areas list -------------------------------------------------------------------------

AreaTableListController::AreaTableListController(ProviderContainer& container, QObject* parent)
    : QObject(parent), m_container(container)
{
}

// The compare is done on the cleaned query, so adding a trailing space or changing the case does
// not make the page render again.
void AreaTableListController::setSearchText(const QString& text)
{
    const QString query = areaTableQuery(text);
    if (query == m_query)
        return;
    m_query = query;
    emit changed();
}

// The order matters, because an empty list also has nothing to show after filtering. No areas at
// all gives emptyText; five areas of which none match give the "no results" text.
AreaTableBody AreaTableListController::listBody(bool empty, bool noneShown, const TextPair& emptyText)
{
    using K = AreaTableBody::Kind;
    if (empty)
        return textBody(K::empty, emptyText);
    if (noneShown)
        return textBody(K::noResults, floorTexts::noResults);
    return {K::content, {}};
}

AreasListController::AreasListController(ProviderContainer& container, AreasListView& view, QObject* parent)
    : AreaTableListController(container, parent), m_view(view)
{
}

// Rows already loaded stay on show during a reload; the default body is returned only while
// loading with no value yet. shown may be null, and it is written only once the loading and error
// checks have passed, so a caller should start with an empty list.
AreaTableBody AreasListController::body(const AsyncValue<QList<PosArea>>& areas, QList<PosArea>* shown) const
{
    if (areas.isLoading() && !areas.hasValue())
        return {};
    if (failed(areas) || !areas.hasValue())
        return errorBody(areas);
    const QList<PosArea> rows = filterAreas(areas.value(), m_query);
    if (shown)
        *shown = rows;
    return listBody(areas.value().isEmpty(), rows.isEmpty(), floorTexts::noAreas);
}

// Repeats dialog and write until a write succeeds or the user gives up. m_adding is set only
// during the write, not while the dialog is open, which is why it is tested again after the
// answer.
QCoro::Task<> AreasListController::addArea()
{
    if (m_adding)
        co_return;
    QPointer<AreasListController> self(this);
    // A write that fails says so and the dialog opens again holding the name typed.
    QString typed;
    for (;;) {
        auto asking = m_view.askAreaName(typed);
        const std::optional<QString> answer = co_await asking;
        if (!self)
            co_return;
        // A dismissed dialog and a blank name both become an empty string here and end the action
        // without a message.
        const QString name = answer.value_or(QString()).trimmed();
        if (name.isEmpty() || m_adding)
            co_return;
        auto sending = sendAreaTableWrite(m_container, AreaTableWrite::createArea(name), markHooks(this, m_adding, m_view));
        const bool done = co_await sending;
        if (!self)
            co_return;
        if (done)
            break;
        // Keeps the trimmed name for the next round of the dialog.
        typed = name;
    }
    // The flat table list is dropped as well, since its rows are built from the areas.
    m_container.invalidate(posAreasProvider);
    m_container.invalidate(posAllTablesFlatProvider);
    m_view.showMessage(AppLocalizations::of()(floorTexts::success));
}

void AreasListController::openArea(const QString& areaId)
{
    m_view.open(areaEditorLocation(areaId));
}

// ---- Area editor ------------------------------------------------------------------------

EditAreaController::EditAreaController(ProviderContainer& container, EditorView& view, QString areaId, QObject* parent)
    : QObject(parent), m_container(container), m_view(view), m_areaId(std::move(areaId))
{
}

// Reuses the editor for another area. Resetting m_hydrated lets the next update() fill in the new
// name; clearing the field first keeps the old name from standing under the new id. The same id
// changes nothing, so typed text survives.
void EditAreaController::setAreaId(const QString& areaId)
{
    if (areaId == m_areaId)
        return;
    m_areaId = areaId;
    m_hydrated.reset();
    m_view.fillName(QString());
    emit changed();
}

// Called with the latest areas to learn what to show, and as a side effect fills the name field
// once per area id. Later reloads leave the field alone, so they do not overwrite an edit in
// progress.
AreaTableBody EditAreaController::update(const AsyncValue<QList<PosArea>>& areas)
{
    using K = AreaTableBody::Kind;
    // Waits for settled data, so the field is not filled from an old value that is about to be
    // replaced. An empty m_hydrated differs from any id and so counts as not yet filled.
    if (!areas.isLoading() && !areas.hasError() && areas.hasValue() && m_hydrated != m_areaId) {
        for (const PosArea& area : areas.value()) {
            if (area.areaId == m_areaId) {
                m_view.fillName(area.areaName);
                m_hydrated = m_areaId;
                break;
            }
        }
    }
    // Once the name has been filled in, a reload no longer hides the form; before that, the page
    // stays in its default state.
    if (areas.isLoading() && m_hydrated != m_areaId)
        return {};
    if (failed(areas))
        return errorBody(areas);
    if (!areas.hasValue())
        return {};
    for (const PosArea& area : areas.value())
        if (area.areaId == m_areaId)
            return {K::content, {}};
    // The areas are loaded but none has this id, for instance after it was deleted elsewhere.
    return textBody(K::notFound, floorTexts::areaNotFound);
}

// Takes the name by value, so it can be trimmed here and lives on in the coroutine while the write
// runs. If the write fails, the page stays open with the typed text and nothing is invalidated.
QCoro::Task<> EditAreaController::save(QString name)
{
    if (isBusy())
        co_return;
    QPointer<EditAreaController> self(this);
    name = name.trimmed();
    if (name.isEmpty()) {
        m_view.showMessage(AppLocalizations::of()(floorTexts::required));
        co_return;
    }
    auto sending = sendAreaTableWrite(m_container, AreaTableWrite::renameArea(m_areaId, name),
                                      markHooks(this, m_saving, m_view));
    const bool done = co_await sending;
    if (!self || !done)
        co_return;
    // The new name shows in the area list and in the rows of the flat list, and this area's own
    // table list is reloaded with them.
    m_container.invalidate(posAreasProvider);
    m_container.invalidate(posAllTablesFlatProvider);
    m_container.invalidate(posTablesProvider(m_areaId));
    m_view.showMessage(AppLocalizations::of()(floorTexts::areaUpdated));
    // Closing comes last, so nothing in this method uses the controller once its page starts to
    // go.
    m_view.closePage();
}

QCoro::Task<> EditAreaController::confirmDelete()
{
    if (isBusy())
        co_return;
    QPointer<EditAreaController> self(this);
    auto asking = m_view.confirmDelete();
    const bool yes = co_await asking;
    // Busy is tested a second time because a save or another delete may have started while the
    // question was open.
    if (!self || !yes || isBusy())
        co_return;
    auto sending = sendAreaTableWrite(m_container, AreaTableWrite::deleteArea(m_areaId),
                                      markHooks(this, m_deleting, m_view));
    const bool done = co_await sending;
    if (!self || !done)
        co_return;
    m_container.invalidate(posAreasProvider);
    m_container.invalidate(posAllTablesFlatProvider);
    m_view.showMessage(AppLocalizations::of()(floorTexts::areaDeleted));
    m_view.closePage();
}

// ---- All tables -------------------------------------------------------------------------

AllTablesController::AllTablesController(ProviderContainer& container, AllTablesView& view, QObject* parent)
    : AreaTableListController(container, parent), m_view(view)
{
}

// Turns two provider values into one state. If only the rows reload, the old ones stay on show;
// the areas matter just for telling whether both are loading.
AreaTableBody AllTablesController::body(const AsyncValue<QList<PosTableWithArea>>& rows,
                                        const AsyncValue<QList<PosArea>>& areas, QList<PosTableWithArea>* shown) const
{
    // The rows are rebuilt from the areas: while both reload the old list would mislead.
    if ((rows.isLoading() && !rows.hasValue()) || (rows.isLoading() && areas.isLoading()))
        return {};
    if (failed(rows) || !rows.hasValue())
        return errorBody(rows);
    // Table ids have to be distinct for a row to open the right table, so a repeat replaces the
    // whole list with an error instead of showing rows that cannot be told apart.
    if (const QString repeated = repeatedTablesFailure(rows.value()); !repeated.isEmpty())
        return {AreaTableBody::Kind::error, repeated};
    const QList<PosTableWithArea> found = filterTableRows(rows.value(), m_query);
    if (shown)
        *shown = found;
    return listBody(rows.value().isEmpty(), found.isEmpty(), floorTexts::noTables);
}

// Loads the areas before asking, because the dialog offers them as a choice. As in addArea(), the
// question comes back after a failed write.
QCoro::Task<> AllTablesController::addTable()
{
    if (m_adding)
        co_return;
    QPointer<AllTablesController> self(this);
    auto loading = m_container.readFuture(posAreasProvider);
    const QList<PosArea> areas = co_await loading;
    if (!self)
        co_return;
    // A table is created inside an area, so with none to choose from the user gets a message
    // instead of a dialog.
    if (areas.isEmpty()) {
        m_view.showMessage(AppLocalizations::of()(floorTexts::noAreas));
        co_return;
    }
    // A write that fails says so and the dialog opens again holding what was typed.
    NewTableAnswer typed;
    // Declared outside the loop because the chosen area is needed after it, to drop that area's
    // table list.
    std::optional<NewTableAnswer> answer;
    for (;;) {
        auto asking = m_view.askNewTable(areas, typed);
        answer = co_await asking;
        if (!self || !answer || m_adding)
            co_return;
        const QString name = answer->name.trimmed();
        if (name.isEmpty())
            co_return;
        auto sending = sendAreaTableWrite(m_container, AreaTableWrite::createTable(name, answer->areaId),
                                          markHooks(this, m_adding, m_view));
        const bool done = co_await sending;
        if (!self)
            co_return;
        if (done)
            break;
        // Carries both the chosen area and the trimmed name into the next dialog.
        typed = NewTableAnswer{answer->areaId, name};
    }
    m_container.invalidate(posAllTablesFlatProvider);
    m_container.invalidate(posTablesProvider(answer->areaId));
    m_view.showMessage(AppLocalizations::of()(floorTexts::success));
}

void AllTablesController::openTable(const QString& tableId)
{
    m_view.open(tableEditorLocation(tableId));
}

// ---- Table editor -----------------------------------------------------------------------

EditTableController::EditTableController(ProviderContainer& container, EditorView& view, QString tableId,
                                         QObject* parent)
    : QObject(parent), m_container(container), m_view(view), m_tableId(std::move(tableId))
{
}

// Besides the name, both area ids are forgotten: the one selected in the form and the one the row
// was last seen in. Either would otherwise be carried over to the new table.
void EditTableController::setTableId(const QString& tableId)
{
    if (tableId == m_tableId)
        return;
    m_tableId = tableId;
    m_hydrated.reset();
    m_selectedAreaId.reset();
    m_rowAreaId.reset();
    m_view.fillName(QString());
    emit changed();
}

// Ignored during a write, so the form keeps showing the area that was sent.
void EditTableController::selectArea(const QString& areaId)
{
    if (isBusy() || m_selectedAreaId == areaId)
        return;
    m_selectedAreaId = areaId;
    emit changed();
}

// Finds the table's row, fills the form once per table id, then decides the state. Filling comes
// before the loading test, so a value kept from before can fill the form while a reload is still
// running.
AreaTableBody EditTableController::update(const AsyncValue<QList<PosTableWithArea>>& rows,
                                          const AsyncValue<QList<PosArea>>& areas)
{
    using K = AreaTableBody::Kind;
    const PosTableWithArea* row = nullptr;
    if (rows.hasValue()) {
        for (const PosTableWithArea& candidate : rows.value()) {
            if (candidate.table.tableId == m_tableId) {
                row = &candidate;
                break;
            }
        }
        // Refreshed on each call with a value, even after the form is filled, since save() and
        // remove() need the area the table is in now. With no value the last known area is kept.
        m_rowAreaId = row ? std::optional<QString>(row->areaId) : std::nullopt;
    }
    // Needs both the row and the areas, because the name and the area choice are set together.
    // After that, m_hydrated keeps reloads from undoing the user's changes.
    if (row && areas.hasValue() && m_hydrated != m_tableId) {
        m_view.fillName(row->table.tableName);
        m_selectedAreaId.reset();
        for (const PosArea& area : areas.value()) {
            if (area.areaId == row->areaId) {
                m_selectedAreaId = area.areaId;
                break;
            }
        }
        // A row whose area is not in the list falls back to the first one: with areas A1 and A2
        // and a table in A9, A1 is selected. With no areas the choice stays empty and save() asks
        // for the missing data.
        if (!m_selectedAreaId && !areas.value().isEmpty())
            m_selectedAreaId = areas.value().first().areaId;
        m_hydrated = m_tableId;
    }
    // A reload of either source gives the default body, even if the form has been filled before.
    if (rows.isLoading() || areas.isLoading())
        return {};
    if (rows.hasError())
        return errorBody(rows);
    if (areas.hasError())
        return errorBody(areas);
    if (row)
        return {K::content, {}};
    return textBody(K::notFound, floorTexts::noResults);
}

QCoro::Task<> EditTableController::save(QString name)
{
    if (isBusy())
        co_return;
    QPointer<EditTableController> self(this);
    name = name.trimmed();
    // Name and area are both required; one message covers either being absent.
    if (name.isEmpty() || !m_selectedAreaId || m_selectedAreaId->isEmpty()) {
        m_view.showMessage(AppLocalizations::of()(floorTexts::required));
        co_return;
    }
    // Both areas are copied before the wait, because update() may set m_rowAreaId to the new area
    // while the write is still running, and the former one would be lost.
    const QString areaId = *m_selectedAreaId;
    const std::optional<QString> formerAreaId = m_rowAreaId;
    auto sending = sendAreaTableWrite(m_container, AreaTableWrite::updateTable(m_tableId, name, areaId),
                                      markHooks(this, m_saving, m_view));
    const bool done = co_await sending;
    if (!self || !done)
        co_return;
    m_container.invalidate(posAllTablesFlatProvider);
    m_container.invalidate(posTablesProvider(areaId));
    // A table moved from A1 to A2 changes two lists, so both are dropped. If the area stayed the
    // same, the line above has already covered it.
    if (formerAreaId && *formerAreaId != areaId)
        m_container.invalidate(posTablesProvider(*formerAreaId));
    m_container.invalidate(posAreasProvider);
    m_view.showMessage(AppLocalizations::of()(floorTexts::success));
    m_view.closePage();
}

QCoro::Task<> EditTableController::remove()
{
    if (isBusy())
        co_return;
    QPointer<EditTableController> self(this);
    auto asking = m_view.confirmDelete();
    const bool yes = co_await asking;
    if (!self || !yes || isBusy())
        co_return;
    // Copied before the write: once the table is gone, update() finds no row and empties
    // m_rowAreaId, and it would be unknown which list to drop.
    const std::optional<QString> areaId = m_rowAreaId;
    auto sending = sendAreaTableWrite(m_container, AreaTableWrite::deleteTable(m_tableId),
                                      markHooks(this, m_deleting, m_view));
    const bool done = co_await sending;
    if (!self || !done)
        co_return;
    m_container.invalidate(posAllTablesFlatProvider);
    m_container.invalidate(posAreasProvider);
    if (areaId)
        m_container.invalidate(posTablesProvider(*areaId));
    m_view.showMessage(AppLocalizations::of()(floorTexts::success));
    m_view.closePage();
}

// ---- Table layout -----------------------------------------------------------------------

int tableLayoutCellCount(int tableCount)
{
    // At least 24 cells, and beyond that four spare ones: 10 tables give 24, 23 give 24, 24 give
    // 28 and 30 give 34. There is thus at least one free cell for any count.
    return tableCount < 24 ? 24 : tableCount + 4;
}

TableLayoutController::TableLayoutController(ProviderContainer& container, TableLayoutView& view, QObject* parent)
    : QObject(parent), m_container(container), m_view(view)
{
}

// Makes sure the selected area exists in the given list, falling back to the first. An empty list
// leaves the selection as it was, so a passing lack of areas does not lose it. No changed() is
// sent; the caller gets the result as the return value.
std::optional<QString> TableLayoutController::settleSelection(const QList<PosArea>& areas)
{
    if (areas.isEmpty())
        return m_selectedAreaId;
    const bool known = m_selectedAreaId
        && std::any_of(areas.begin(), areas.end(), [this](const PosArea& a) { return a.areaId == *m_selectedAreaId; });
    if (!known)
        m_selectedAreaId = areas.first().areaId;
    return m_selectedAreaId;
}

void TableLayoutController::selectArea(const QString& areaId)
{
    if (m_selectedAreaId == areaId)
        return;
    m_selectedAreaId = areaId;
    emit changed();
}

// The layout page has one busy mark for its writes to areas and tables alike, so while one is
// under way the other actions return at once.
AreaTableWriteHooks TableLayoutController::hooks()
{
    return markHooks(this, m_busy, m_view);
}

// Asks once: unlike the add action of the areas list, a failed write ends here and does not open
// the dialog again.
QCoro::Task<> TableLayoutController::createArea()
{
    if (m_busy)
        co_return;
    QPointer<TableLayoutController> self(this);
    auto asking = m_view.askName(LayoutNameDialogKind::addArea, QString());
    const std::optional<LayoutNameAnswer> answer = co_await asking;
    if (!self || !answer || answer->text.trimmed().isEmpty() || m_busy)
        co_return;
    auto sending = sendAreaTableWrite(m_container, AreaTableWrite::createArea(answer->text.trimmed()), hooks());
    const bool done = co_await sending;
    if (!self || !done)
        co_return;
    m_container.invalidate(posAreasProvider);
    m_container.invalidate(posAllTablesFlatProvider);
}

// Without an area id there is nowhere to put the table, so the call ends before any dialog opens.
QCoro::Task<> TableLayoutController::createTable(QString areaId)
{
    if (m_busy || areaId.isEmpty())
        co_return;
    QPointer<TableLayoutController> self(this);
    auto asking = m_view.askName(LayoutNameDialogKind::addTable, QString());
    const std::optional<LayoutNameAnswer> answer = co_await asking;
    if (!self || !answer || answer->text.trimmed().isEmpty() || m_busy)
        co_return;
    auto sending =
        sendAreaTableWrite(m_container, AreaTableWrite::createTable(answer->text.trimmed(), areaId), hooks());
    const bool done = co_await sending;
    if (!self || !done)
        co_return;
    // Only the table lists are dropped; the areas themselves have not changed.
    m_container.invalidate(posTablesProvider(areaId));
    m_container.invalidate(posAllTablesFlatProvider);
}

// One dialog serves for renaming and deleting, told apart by the answer's remove mark. Area and
// table come by value, so they stay valid in the coroutine even if the list they came from is
// reloaded.
QCoro::Task<> TableLayoutController::editTable(QString areaId, PosTable table)
{
    if (m_busy || areaId.isEmpty())
        co_return;
    QPointer<TableLayoutController> self(this);
    auto asking = m_view.askName(LayoutNameDialogKind::editTable, table.tableName);
    const std::optional<LayoutNameAnswer> answer = co_await asking;
    if (!self || !answer || m_busy)
        co_return;
    // The name is checked only for a rename; a delete goes ahead even with an empty field.
    if (!answer->remove && answer->text.trimmed().isEmpty()) {
        if (!areaTableRequestContext(m_container))
            m_view.showMessage(AppLocalizations::of()(floorTexts::genericError));
        co_return;
    }
    // The update passes the area the table was opened from, so renaming here does not move it.
    const AreaTableWrite write = answer->remove
        ? AreaTableWrite::deleteTable(table.tableId)
        : AreaTableWrite::updateTable(table.tableId, answer->text.trimmed(), areaId);
    auto sending = sendAreaTableWrite(m_container, write, hooks());
    const bool done = co_await sending;
    if (!self || !done)
        co_return;
    m_container.invalidate(posTablesProvider(areaId));
    m_container.invalidate(posAllTablesFlatProvider);
}

// Follows the same steps as editTable(), with the area as the thing renamed or deleted.
QCoro::Task<> TableLayoutController::editArea(PosArea area)
{
    if (m_busy)
        co_return;
    QPointer<TableLayoutController> self(this);
    auto asking = m_view.askName(LayoutNameDialogKind::editArea, area.areaName);
    const std::optional<LayoutNameAnswer> answer = co_await asking;
    if (!self || !answer || m_busy)
        co_return;
    if (!answer->remove && answer->text.trimmed().isEmpty()) {
        if (!areaTableRequestContext(m_container))
            m_view.showMessage(AppLocalizations::of()(floorTexts::genericError));
        co_return;
    }
    const AreaTableWrite write = answer->remove ? AreaTableWrite::deleteArea(area.areaId)
                                                : AreaTableWrite::renameArea(area.areaId, answer->text.trimmed());
    auto sending = sendAreaTableWrite(m_container, write, hooks());
    const bool done = co_await sending;
    if (!self || !done)
        co_return;
    // A deleted area must not stay selected. With the selection cleared, settleSelection() picks
    // the first area of the list it is given; deleting an area that was not selected leaves the
    // choice alone.
    if (answer->remove && m_selectedAreaId == area.areaId) {
        m_selectedAreaId.reset();
        emit changed();
    }
    m_container.invalidate(posAreasProvider);
    m_container.invalidate(posAllTablesFlatProvider);
}

}  // namespace brix
