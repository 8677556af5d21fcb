#pragma once

#include "features/settings/presentation/tables/area_table_controllers.h"
#include "platform/routing/router.h"
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>

namespace brix {

class AreaTableListShell;

// "/home/settings/table-management/areas": the store's areas, searched as you type; the
// plus adds one, a row opens its editor. Object names: "areasListScreen", "areasList",
// "areasListSearch", "areasListBody", "areasListStateText", "addAreaDialog…" and the
// header's "areasList…".
class AreasListScreen : public QWidget, private AreasListView {
    Q_OBJECT
public:
    AreasListScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);

    AreasListController& controller() { return *m_controller; }

private:
    void render();
    void showMessage(const QString& text) override;
    QCoro::Task<std::optional<QString>> askAreaName(QString typed) override;
    void open(const QString& location) override;

    QPointer<Router> m_router;
    AreasListController* m_controller;
    AreaTableListShell* m_shell;
    ProviderConsumer m_consumer;
};

}  // namespace brix
