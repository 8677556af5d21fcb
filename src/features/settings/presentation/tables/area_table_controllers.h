#pragma once

// The logic of the areas and tables pages, without widgets: each page shows its
// controller's state and forwards input; dialogs, messages and navigation go through the
// page's small view interface.

#include "sales/state/models/pos_table.h"
#include "sales/state/models/pos_table_with_area.h"
#include "features/settings/presentation/tables/area_table_requests.h"
#include "localization/app_localizations.h"
#include "platform/state/state.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace brix {

inline constexpr const char* kAreasListLocation = "/home/settings/table-management/areas";
inline constexpr const char* kAllTablesLocation = "/home/settings/table-management/all-tables";

// A search query: trimmed and lower-cased; no folding of Vietnamese letters.
QString areaTableQuery(const QString& text);
// The areas whose name holds the query, case-blind, in the given order; all for "".
QList<PosArea> filterAreas(const QList<PosArea>& areas, const QString& query);
// The rows whose table name or area name holds the query, case-blind; all for "".
QList<PosTableWithArea> filterTableRows(const QList<PosTableWithArea>& rows, const QString& query);
// "/home/settings/table-management/areas/<id>" with the id encoded; the same for tables.
QString areaEditorLocation(const QString& areaId);
QString tableEditorLocation(const QString& tableId);

// Tables are opened, renamed and moved by id: a list in which two share one is the
// unreadable answer. Its words, else "".
QString repeatedTablesFailure(const QList<PosTable>& tables);
QString repeatedTablesFailure(const QList<PosTableWithArea>& rows);

// What a list or an editor shows in its body.
struct AreaTableBody {
    enum class Kind { progress, error, empty, noResults, notFound, content };
    Kind kind = Kind::progress;
    QString text;  // the shown text of error, empty, noResults and notFound

    bool operator==(const AreaTableBody&) const = default;
};

class AreaTableFeedback {
public:
    virtual ~AreaTableFeedback() = default;
    virtual void showMessage(const QString& text) = 0;
};

// ---- Areas list -------------------------------------------------------------------------

class AreasListView : public AreaTableFeedback {
public:
    // The add dialog's name (trimmed), or none when it was cancelled. `typed`: what the dialog
    // opens holding (the name of a write that failed).
    virtual QCoro::Task<std::optional<QString>> askAreaName(QString typed) = 0;
    virtual void open(const QString& location) = 0;
};

// What the two list pages share: the search query and the adding mark.
class AreaTableListController : public QObject {
    Q_OBJECT
public:
    AreaTableListController(ProviderContainer& container, QObject* parent);

    void setSearchText(const QString& text);
    const QString& query() const { return m_query; }
    bool isAdding() const { return m_adding; }

signals:
    void changed();

protected:
    // The body of a loaded list: its empty text, "no results", or the rows.
    static AreaTableBody listBody(bool empty, bool noneShown, const TextPair& emptyText);

    ProviderContainer& m_container;
    QString m_query;
    bool m_adding = false;
};

class AreasListController : public AreaTableListController {
    Q_OBJECT
public:
    AreasListController(ProviderContainer& container, AreasListView& view, QObject* parent = nullptr);

    // The body for the provider's value and the shown rows (filled for content).
    AreaTableBody body(const AsyncValue<QList<PosArea>>& areas, QList<PosArea>* shown = nullptr) const;

    QCoro::Task<> addArea();
    void openArea(const QString& areaId);

private:
    AreasListView& m_view;
};

// ---- Area editor ------------------------------------------------------------------------

class EditorView : public AreaTableFeedback {
public:
    virtual void fillName(const QString& name) = 0;
    virtual QCoro::Task<bool> confirmDelete() = 0;
    virtual void closePage() = 0;
};

class EditAreaController : public QObject {
    Q_OBJECT
public:
    EditAreaController(ProviderContainer& container, EditorView& view, QString areaId, QObject* parent = nullptr);

    const QString& areaId() const { return m_areaId; }
    // Another area for the same page: filled again at the next update.
    void setAreaId(const QString& areaId);
    bool isBusy() const { return m_saving || m_deleting; }
    bool isSaving() const { return m_saving; }

    // Fills the name once per area id when the areas are loaded; gives the body.
    AreaTableBody update(const AsyncValue<QList<PosArea>>& areas);

    QCoro::Task<> save(QString name);
    QCoro::Task<> confirmDelete();

signals:
    void changed();

private:
    ProviderContainer& m_container;
    EditorView& m_view;
    QString m_areaId;
    std::optional<QString> m_hydrated;
    bool m_saving = false;
    bool m_deleting = false;
};

// ---- All tables -------------------------------------------------------------------------

struct NewTableAnswer {
    QString areaId;
    QString name;  // trimmed
};

class AllTablesView : public AreaTableFeedback {
public:
    // The add dialog over these areas (the first one chosen), or none when cancelled.
    // `typed`: what the dialog opens holding (the answer of a write that failed).
    virtual QCoro::Task<std::optional<NewTableAnswer>> askNewTable(QList<PosArea> areas, NewTableAnswer typed) = 0;
    virtual void open(const QString& location) = 0;
};

class AllTablesController : public AreaTableListController {
    Q_OBJECT
public:
    AllTablesController(ProviderContainer& container, AllTablesView& view, QObject* parent = nullptr);

    AreaTableBody body(const AsyncValue<QList<PosTableWithArea>>& rows, const AsyncValue<QList<PosArea>>& areas,
                       QList<PosTableWithArea>* shown = nullptr) const;

    QCoro::Task<> addTable();
    void openTable(const QString& tableId);

private:
    AllTablesView& m_view;
};

// ---- Table editor -----------------------------------------------------------------------

class EditTableController : public QObject {
    Q_OBJECT
public:
    EditTableController(ProviderContainer& container, EditorView& view, QString tableId, QObject* parent = nullptr);

    const QString& tableId() const { return m_tableId; }
    void setTableId(const QString& tableId);
    bool isBusy() const { return m_saving || m_deleting; }
    bool isSaving() const { return m_saving; }
    const std::optional<QString>& selectedAreaId() const { return m_selectedAreaId; }
    void selectArea(const QString& areaId);

    // Fills the form once per table id when rows and areas have values; gives the body.
    AreaTableBody update(const AsyncValue<QList<PosTableWithArea>>& rows, const AsyncValue<QList<PosArea>>& areas);

    QCoro::Task<> save(QString name);
    QCoro::Task<> remove();

signals:
    void changed();

private:
    ProviderContainer& m_container;
    EditorView& m_view;
    QString m_tableId;
    std::optional<QString> m_selectedAreaId;
    std::optional<QString> m_hydrated;
    std::optional<QString> m_rowAreaId;  // the table's area as the rows last gave it
    bool m_saving = false;
    bool m_deleting = false;
};

// ---- Table layout -----------------------------------------------------------------------

enum class LayoutNameDialogKind { addArea, addTable, editTable, editArea };

struct LayoutNameAnswer {
    QString text;  // trimmed
    bool remove = false;
};

class TableLayoutView : public AreaTableFeedback {
public:
    virtual QCoro::Task<std::optional<LayoutNameAnswer>> askName(LayoutNameDialogKind kind, QString name) = 0;
};

// 24 cells below 24 tables, else the tables and four empty cells.
int tableLayoutCellCount(int tableCount);

class TableLayoutController : public QObject {
    Q_OBJECT
public:
    TableLayoutController(ProviderContainer& container, TableLayoutView& view, QObject* parent = nullptr);

    bool isBusy() const { return m_busy; }
    const std::optional<QString>& selectedAreaId() const { return m_selectedAreaId; }
    // At every redraw: keeps the selection when it is in the list, else picks the first area.
    std::optional<QString> settleSelection(const QList<PosArea>& areas);
    void selectArea(const QString& areaId);

    QCoro::Task<> createArea();
    QCoro::Task<> createTable(QString areaId);
    QCoro::Task<> editTable(QString areaId, PosTable table);
    QCoro::Task<> editArea(PosArea area);

signals:
    void changed();

private:
    AreaTableWriteHooks hooks();

    ProviderContainer& m_container;
    TableLayoutView& m_view;
    std::optional<QString> m_selectedAreaId;
    bool m_busy = false;
};

}  // namespace brix
