#pragma once

#include "features/settings/presentation/controllers/device_settings_controllers.h"
#include "features/settings/presentation/widgets/settings_icons.h"
#include "platform/routing/router.h"
#include "platform/state/state.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class QBoxLayout;
class QPushButton;
class QStackedWidget;

namespace brix {

class SettingsPageHeader;

// One sales interface to choose: the icon above the title, at least 170 high; the chosen
// one is tinted and carries a round check badge in its top-right corner.
class SalesInterfaceCard : public QAbstractButton {
    Q_OBJECT
public:
    SalesInterfaceCard(SettingsIcon icon, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    SettingsIcon m_icon;
};

// "/home/settings/store-setup/sales-interface": the device's sales interface, chosen between
// two cards (side by side from 820 wide) and stored on "Xác nhận thay đổi".
class StoreSalesInterfaceScreen : public QWidget, private SettingsPageView {
    Q_OBJECT
public:
    StoreSalesInterfaceScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);

    StoreSalesInterfaceController& controller() { return *m_controller; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showSnackBar(const QString& text) override;
    void closePage() override;
    void render();
    void arrangeCards();

    QPointer<Router> m_router;
    StoreSalesInterfaceController* m_controller;
    QStackedWidget* m_stack;
    SettingsPageHeader* m_header = nullptr;
    QWidget* m_cardRow = nullptr;
    QBoxLayout* m_cardLayout = nullptr;
    SalesInterfaceCard* m_restaurant = nullptr;
    SalesInterfaceCard* m_retail = nullptr;
    QPushButton* m_confirm = nullptr;
    ProviderConsumer m_consumer;
};

}  // namespace brix
