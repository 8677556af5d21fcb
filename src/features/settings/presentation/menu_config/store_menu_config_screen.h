/*
 * The page is a widget and, through a private base, also a view: its prompts for names, edits and
 * items run as coroutines, while messages and load failures are plain calls. A load failure brings
 * along a retry function that can be run later. Because the base is private, only the class itself
 * can pass the screen on as a StoreMenuConfigView.
 */
#pragma once

#include "features/settings/presentation/menu_config/store_menu_config_controller.h"
#include "platform/routing/router.h"
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;

namespace brix {

class ProgressRing;
class SettingsPageHeader;
class StoreMenuChipBar;
class StoreMenuSlotGrid;

// "/home/settings/store-setup/menu-config": the store's favourite menus and their slots.
class StoreMenuConfigScreen : public QWidget, private StoreMenuConfigView {
    Q_OBJECT
public:
    StoreMenuConfigScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);
    ~StoreMenuConfigScreen() override;

    StoreMenuConfigController& controller() { return *m_controller; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> askNewMenuName(NameStore store) override;
    QCoro::Task<> askMenuEdit(QString currentName, EditStore store) override;
    QCoro::Task<std::optional<StoreMenuPick>> pickItem(QList<PosProduct> products, QList<PosDiscount> discounts,
                                                       int slot, bool slotHasItem) override;
    void showMessage(const QString& text) override;
    void showLoadFailure(const QString& text, std::function<void()> retry) override;
    void render();
    void leave();
    void applyTheme();

    ProviderContainer& m_container;
    // A QPointer turns null once the router is destroyed, so test it before each use; m_container
    // is a plain reference and has to outlive the screen.
    QPointer<Router> m_router;
    StoreMenuConfigController* m_controller;
    SettingsPageHeader* m_header;
    StoreMenuChipBar* m_chips;
    ProgressRing* m_menusLoading;
    QToolButton* m_add;
    StoreMenuSlotGrid* m_grid;
    ProgressRing* m_itemsLoading;
    // Null until assigned, unlike the pointers above that have no initialiser and are
    // indeterminate until the constructor sets them.
    QWidget* m_itemsFailure = nullptr;
    QLabel* m_menusCutNote = nullptr;
    QLabel* m_itemsTitle = nullptr;
    QLabel* m_itemsError = nullptr;
    QPushButton* m_itemsRetry = nullptr;
    QWidget* m_help;
    QWidget* m_helpDivider;
    QLabel* m_helpTitle;
    QLabel* m_helpText;
    QPushButton* m_finish;
    QWidget* m_menuBar;
};

}  // namespace brix
