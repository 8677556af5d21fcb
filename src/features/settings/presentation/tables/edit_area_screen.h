#pragma once

#include "features/settings/presentation/tables/area_table_controllers.h"
#include "platform/routing/router.h"
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>

namespace brix {

class AreaTableEditorShell;

// "/home/settings/table-management/areas/:areaId": renames or deletes one area. Object
// names: "editAreaScreen", "editAreaName", "editAreaDelete", "editAreaBody",
// "editAreaStateText", "deleteAreaDialog…" and the header's "editArea…".
class EditAreaScreen : public QWidget, private EditorView {
    Q_OBJECT
public:
    EditAreaScreen(ProviderContainer& container, Router* router, QString areaId, QWidget* parent = nullptr);

    EditAreaController& controller() { return *m_controller; }

private:
    void render();
    void showMessage(const QString& text) override;
    void fillName(const QString& name) override;
    QCoro::Task<bool> confirmDelete() override;
    void closePage() override;

    QPointer<Router> m_router;
    EditAreaController* m_controller;
    AreaTableEditorShell* m_shell;
    ProviderConsumer m_consumer;
};

}  // namespace brix
