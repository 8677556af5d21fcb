#pragma once

#include "features/settings/presentation/tables/area_table_controllers.h"
#include "platform/routing/router.h"
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>

namespace brix {

class AreaTableListShell;

// "/home/settings/table-management/all-tables": every table of the store with its area,
// searched by table or area name; the plus adds a table to a chosen area, a row opens its
// editor. Object names: "allTablesScreen", "allTablesList", "allTablesSearch",
// "allTablesBody", "allTablesStateText", "addTableDialog…" and the header's "allTables…".
class AllTablesScreen : public QWidget, private AllTablesView {
    Q_OBJECT
public:
    AllTablesScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);

    AllTablesController& controller() { return *m_controller; }

private:
    void render();
    void showMessage(const QString& text) override;
    QCoro::Task<std::optional<NewTableAnswer>> askNewTable(QList<PosArea> areas, NewTableAnswer typed) override;
    void open(const QString& location) override;

    QPointer<Router> m_router;
    AllTablesController* m_controller;
    AreaTableListShell* m_shell;
    ProviderConsumer m_consumer;
};

}  // namespace brix
