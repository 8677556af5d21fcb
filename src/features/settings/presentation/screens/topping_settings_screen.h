#pragma once

#include "features/settings/presentation/controllers/device_settings_controllers.h"
#include "platform/routing/router.h"
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace brix {

class SettingsPageHeader;
class SettingsSwitchBlock;

// "/home/settings/topping": the device switch "Quản lý topping", stored per account on
// "Xác nhận thay đổi"; leaving by the back button drops the change.
class ToppingSettingsScreen : public QWidget, private SettingsPageView {
    Q_OBJECT
public:
    ToppingSettingsScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);

    ToppingSettingsController& controller() { return *m_controller; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showSnackBar(const QString& text) override;
    void closePage() override;
    void render();

    QPointer<Router> m_router;
    ToppingSettingsController* m_controller;
    QStackedWidget* m_stack;
    SettingsPageHeader* m_header = nullptr;
    SettingsSwitchBlock* m_switch = nullptr;
    QLabel* m_explanation = nullptr;
    QPushButton* m_confirm = nullptr;
    ProviderConsumer m_consumer;
};

}  // namespace brix
