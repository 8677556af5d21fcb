#pragma once

#include "features/settings/presentation/tables/area_table_controllers.h"
#include "platform/routing/router.h"
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QListView;

namespace brix {

class AreaTableBodyStack;
class AreaTableHeader;
class AreaTableListModel;

// "/home/settings/table-management/areas": the store's areas, searched as you type; the
// plus adds one, a row opens its editor. Object names: "areasListScreen", "areasList",
// "areasListSearch", "areasListBody", "areasListStateText", "addAreaDialog…" and the
// header's "areasList…".
class AreasListScreen : public QWidget, private AreasListView {
    Q_OBJECT
public:
    AreasListScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);

    AreasListController& controller() { return *m_controller; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();
    void showMessage(const QString& text) override;
    QCoro::Task<std::optional<QString>> askAreaName() override;
    void open(const QString& location) override;

    QPointer<Router> m_router;
    AreasListController* m_controller;
    AreaTableHeader* m_header;
    QLineEdit* m_search;
    AreaTableListModel* m_model;
    QListView* m_list;
    AreaTableBodyStack* m_body;
    ProviderConsumer m_consumer;
};

}  // namespace brix
