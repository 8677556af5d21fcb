#pragma once

#include "features/settings/presentation/staff/staff_controllers.h"
#include "platform/routing/router.h"
#include "platform/state/state.h"
#include "platform/time/timer_factory.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QListView;

namespace brix {

class AreaTableHeader;
class AreaTableListModel;
class StaffStateStack;

// "/home/settings/staff": the users of the current store, searched on the back office
// 350 ms after the last change of the search text. Only the signed-in owner (as the back
// office tells) sees the add button and opens a user. Object names: "staffListScreen",
// "staffListSearch", "staffList" (the rows), "staffListBody" with its states, and the
// header's "staffListBackButton", "staffListTitle", "staffListAddButton".
class StaffListScreen : public QWidget, private StaffListView {
    Q_OBJECT
public:
    StaffListScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr,
                    TimerFactory& timers = QtTimerFactory::instance());
    ~StaffListScreen() override;

    StaffListController& controller() { return *m_controller; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void render();
    void placeBackButton();
    void goBack();
    void showMessage(const QString& text) override;
    void open(const QString& location, std::optional<Json> extra) override;

    QPointer<Router> m_router;
    StaffListController* m_controller;
    ProviderConsumer m_consumer;
    AreaTableHeader* m_header;
    QLineEdit* m_search;
    AreaTableListModel* m_model;
    QListView* m_list;
    StaffStateStack* m_body;
};

}  // namespace brix
