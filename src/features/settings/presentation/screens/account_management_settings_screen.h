/*
 * Declares a settings page widget that is also its controller's view, through private inheritance
 * of AccountManagementView. The overridden private methods let the controller show messages, ask
 * for confirmation and leave for the login page without knowing the widget. The helpers returning
 * QWidget* divide the page into cards built under a given parent.
 */
#pragma once

#include "features/settings/presentation/controllers/account_management_controller.h"
#include "platform/routing/router.h"
#include "platform/state/state.h"
#include "platform/time/timer_factory.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;

class QVBoxLayout;

namespace brix {

struct OfflineDataStats;

// The page of "/home/settings/account-management": the accounts signed in on this device
// (switch, details, remove, add), the offline-data switch, the current session's store
// and the synchronisation of the current account's offline database.
class AccountManagementSettingsScreen : public QWidget, private AccountManagementView {
    Q_OBJECT
public:
    // The container and the timer factory are kept as references, so both must outlive the screen.
    AccountManagementSettingsScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr,
                                    const Clock& clock = SystemClock::instance(),
                                    TimerFactory& timers = QtTimerFactory::instance());
    ~AccountManagementSettingsScreen() override;

    AccountManagementController& controller() { return *m_controller; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showSnackBar(const AccountSnack& snack) override;
    void hideSnackBar() override;
    // The account is taken by value because a coroutine can suspend, and a reference might dangle
    // by the time it resumes.
    QCoro::Task<bool> confirmRemove(UserAccount account, bool isActive) override;
    QCoro::Task<bool> confirmFullResync(int unsentCount) override;
    void goToLogin() override;

    void render();
    void applyThemeColours();
    void renderChip();
    QWidget* dataSourceCard(QWidget* parent);
    QWidget* sessionCard(QWidget* parent);
    QWidget* offlineDataCard(QWidget* parent);
    void addSalesState(const OfflineDataStats& stats, QWidget* card, QVBoxLayout* layout);
    QWidget* accountsSection(QWidget* parent);
    QWidget* accountCard(const UserAccount& account, bool isActive, QWidget* parent);
    void showDetails(const UserAccount& account);
    void placeAddButton();

    ProviderContainer& m_container;
    // QPointer turns null when the router is destroyed, so test it before use.
    QPointer<Router> m_router;
    TimerFactory& m_timers;
    // Declared before m_consumer, hence initialised first, whatever order an initialiser list
    // uses.
    AccountManagementController* m_controller;
    ProviderConsumer m_consumer;
    QLabel* m_title = nullptr;
    QLabel* m_chip = nullptr;
    QScrollArea* m_scroll = nullptr;
    QPushButton* m_add = nullptr;
};

}  // namespace brix
