#pragma once

#include "features/settings/presentation/widgets/settings_icons.h"
#include "platform/routing/router.h"
#include "platform/state/state.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace brix {

class SettingsPageHeader;

// A large card of the store set-up page (280 x 170): the icon above the title; a click,
// Enter, Return or Space opens it.
class StoreSetupCard : public QAbstractButton {
    Q_OBJECT
public:
    StoreSetupCard(SettingsIcon icon, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {280, 170}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    SettingsIcon m_icon;
};

// "/home/settings/store-setup": the table layout, the favourite menus and the sales
// interface as cards that wrap onto further rows; each card pushes its page.
class StoreSetupScreen : public QWidget {
    Q_OBJECT
public:
    StoreSetupScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);

    std::vector<StoreSetupCard*> cards() const { return m_cards; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    QPointer<Router> m_router;
    SettingsPageHeader* m_header;
    std::vector<StoreSetupCard*> m_cards;
    ProviderConsumer m_consumer;
};

}  // namespace brix
