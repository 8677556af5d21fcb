/*
 * Declares the password page, a widget that privately implements ChangePasswordView so that its
 * controller can show messages and close it. Input goes from the rows through submit() to the
 * controller, and render() brings the controller's saving state and the rows' masking back to the
 * widgets.
 */
#pragma once

#include "features/settings/presentation/controllers/change_password_controller.h"
#include "platform/routing/router.h"
#include "platform/state/state.h"
#include "platform/time/timer_factory.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QToolButton;

namespace brix {

class AccountPageHeader;

// The page of "/home/settings/login-account/change-password": the current password, the
// new one and its confirmation, each with its own eye button.
class ChangePasswordScreen : public QWidget, private ChangePasswordView {
    Q_OBJECT
public:
    ChangePasswordScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr,
                         TimerFactory& timers = QtTimerFactory::instance());
    ~ChangePasswordScreen() override;

    ChangePasswordController& controller() { return *m_controller; }
    void submit();

private:
    void showSnackBar(const QString& text, const QColor& background) override;
    void closePage() override;

    void render();

    // The widgets of one row plus its masking flag. The pointers stay null until the constructor
    // fills them, and the text starts out masked.
    struct PasswordRow {
        QLabel* label = nullptr;
        QLineEdit* field = nullptr;
        QToolButton* eye = nullptr;
        bool hidden = true;
    };

    QPointer<Router> m_router;
    // Held by reference, so the factory must outlive the screen.
    TimerFactory& m_timers;
    ChangePasswordController* m_controller;
    ProviderConsumer m_consumer;
    AccountPageHeader* m_header = nullptr;
    // The position carries meaning: 0 current, 1 new, 2 confirmation.
    std::array<PasswordRow, 3> m_rows;
};

}  // namespace brix
