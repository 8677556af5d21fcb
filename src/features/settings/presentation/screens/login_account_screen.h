/*
 * Declares a page widget that is also the private view of its own controller: the controller
 * pushes field texts and messages in through the two overrides, while outside code reaches the
 * controller through controller(). The constructor takes the provider container, the router and a
 * timer factory that defaults to the shared Qt one.
 */
#pragma once

#include "features/settings/presentation/controllers/login_account_controller.h"
#include "platform/routing/router.h"
#include "platform/state/state.h"
#include "platform/time/timer_factory.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace brix {

class AccountPageHeader;
class AccountPageStates;

// The page of "/home/settings/login-account": the signed-in user's full name, phone and
// e-mail on the back office, and the way to the password change.
class LoginAccountScreen : public QWidget, private LoginAccountView {
    Q_OBJECT
public:
    LoginAccountScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr,
                       TimerFactory& timers = QtTimerFactory::instance());
    ~LoginAccountScreen() override;

    LoginAccountController& controller() { return *m_controller; }

private:
    void showSnackBar(const QString& text, const QColor& background) override;
    void fillFields(const QString& fullName, const QString& phone, const QString& email) override;

    void build();
    void render();
    QWidget* buildForm();
    // Returns the line edit and hands the label back through the reference, so one call yields
    // both widgets of a field.
    QLineEdit* addField(QWidget* parent, const QString& name, QLabel*& label);

    QPointer<Router> m_router;
    // Kept by reference: a factory passed in must outlive the screen.
    TimerFactory& m_timers;
    LoginAccountController* m_controller;
    ProviderConsumer m_consumer;
    AccountPageStates* m_states = nullptr;
    AccountPageHeader* m_header = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_phoneLabel = nullptr;
    QLabel* m_emailLabel = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_email = nullptr;
    QPushButton* m_changePassword = nullptr;
};

}  // namespace brix
