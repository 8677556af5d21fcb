#pragma once

#include "features/settings/presentation/controllers/device_settings_controllers.h"
#include "platform/routing/router.h"
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>

class QStackedWidget;

namespace brix {

class SettingsCatalogPageScaffold;
class SettingsLinkRow;
class SettingsSwitchBlock;

// "/home/settings/table-management": the device switch of table management (stored at
// once) and the ways to all tables and to the areas.
class TableManagementScreen : public QWidget {
    Q_OBJECT
public:
    TableManagementScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);

    TableManagementController& controller() { return *m_controller; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();
    void open(const QString& location);

    QPointer<Router> m_router;
    TableManagementController* m_controller;
    QStackedWidget* m_stack;
    SettingsCatalogPageScaffold* m_scaffold = nullptr;
    SettingsSwitchBlock* m_switch = nullptr;
    SettingsLinkRow* m_allTables = nullptr;
    SettingsLinkRow* m_areas = nullptr;
    ProviderConsumer m_consumer;
};

}  // namespace brix
