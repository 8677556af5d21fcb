#pragma once

#include "features/settings/presentation/tables/area_table_controllers.h"
#include "platform/routing/router.h"
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;

namespace brix {

class AreaTableEditorShell;

// "/home/settings/table-management/all-tables/:tableId": renames a table, moves it to
// another area or deletes it. Object names: "editTableScreen", "editTableArea",
// "editTableName", "editTableDelete", "editTableBody", "editTableStateText",
// "deleteTableDialog…" and the header's "editTable…".
class EditTableScreen : public QWidget, private EditorView {
    Q_OBJECT
public:
    EditTableScreen(ProviderContainer& container, Router* router, QString tableId, QWidget* parent = nullptr);

    EditTableController& controller() { return *m_controller; }

private:
    void render();
    void showAreas(const QList<PosArea>& areas);
    void showMessage(const QString& text) override;
    void fillName(const QString& name) override;
    QCoro::Task<bool> confirmDelete() override;
    void closePage() override;

    QPointer<Router> m_router;
    EditTableController* m_controller;
    QLabel* m_areaLabel;
    QComboBox* m_area;
    AreaTableEditorShell* m_shell;
    bool m_filling = false;
    ProviderConsumer m_consumer;
};

}  // namespace brix
