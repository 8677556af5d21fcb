#pragma once

#include "features/authentication/presentation/controllers/login_controller.h"
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace brix {

class ProgressRing;
class Router;

// The sign-in page: the card with the language selector, the two fields, the remember row
// and the main button, centred on a light grey page for the window's device class. With
// mode "add" it adds a further account and closes itself afterwards.
class LoginScreen : public QWidget, private LoginView {
    Q_OBJECT
public:
    LoginScreen(ProviderContainer& container, std::optional<QString> mode, AuthenticationDeviceType deviceType,
                Router* router, QWidget* parent = nullptr);
    ~LoginScreen() override;

    AuthenticationDeviceType deviceType() const { return m_deviceType; }
    void setDeviceType(AuthenticationDeviceType deviceType);
    LoginController& controller() { return *m_controller; }

    // The main button and Enter in the password field.
    void submit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setLoading(bool loading) override;
    void showSnackBar(const QString& text, const QColor& background) override;
    void goAfterFrame(const QString& location) override;
    void closeWithResult(bool result) override;

    void build();
    void render();
    void applyFrame();
    void showValidation(bool show);
    QCoro::Task<> afterFirstFrame();

    ProviderContainer& m_container;
    QPointer<Router> m_router;
    AuthenticationDeviceType m_deviceType;
    LoginController* m_controller;
    ProviderConsumer m_consumer;
    bool m_validationShown = false;
    bool m_passwordHidden = true;

    QWidget* m_frame = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_card = nullptr;
    QToolButton* m_language = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QLabel* m_userNameLabel = nullptr;
    QLineEdit* m_userName = nullptr;
    QLabel* m_userNameError = nullptr;
    QLabel* m_passwordLabel = nullptr;
    QPushButton* m_forgotPassword = nullptr;
    QLineEdit* m_password = nullptr;
    QToolButton* m_passwordToggle = nullptr;
    QLabel* m_passwordError = nullptr;
    QCheckBox* m_remember = nullptr;
    QPushButton* m_submit = nullptr;
    ProgressRing* m_progress = nullptr;
};

// The page of "/login": the sign-in page for the window's device class, picked again when
// the window is resized (the typed text stays).
class AdaptiveLoginScreen final : public QWidget {
    Q_OBJECT
public:
    AdaptiveLoginScreen(ProviderContainer& container, std::optional<QString> mode, Router* router = nullptr,
                        QWidget* parent = nullptr);
    const std::optional<QString>& mode() const { return m_mode; }
    LoginScreen* screen() const { return m_screen; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void pickDeviceType();

    std::optional<QString> m_mode;
    LoginScreen* m_screen;
};

}  // namespace brix
