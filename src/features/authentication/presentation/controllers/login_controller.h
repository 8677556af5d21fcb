#pragma once

#include "localization/app_localizations.h"
#include "platform/state/state.h"

#include <QColor>
#include <QObject>
#include <QSize>
#include <QString>

#include <exception>
#include <optional>

namespace brix {

enum class AuthenticationDeviceType { mobile, tablet, desktop };

struct AuthenticationViewport {
    // Width >= 1200 desktop; else shortest side >= 500 tablet; else mobile.
    static AuthenticationDeviceType fromSize(const QSize& size);
};

// "<name>.test" / "<name>.pro" (any case) picks the environment; anything else is the
// whole trimmed text against "pro".
struct ParsedAccount {
    QString userName;
    QString env;
    bool operator==(const ParsedAccount&) const = default;
};
ParsedAccount parseAccountAndEnvironment(const QString& input);

// The form's messages; none when the field is valid.
std::optional<TextPair> validateLoginUserName(const QString& input);
std::optional<TextPair> validateLoginPassword(const QString& password);

// The sentence shown for a failed sign-in in the active language: a refused sign-in asks
// to sign in again, any other failure says its kind (or the back office's own reason).
QString loginFailureText(const std::exception_ptr& error);

// What the controller asks of its page.
class LoginView {
public:
    virtual ~LoginView() = default;
    virtual void setLoading(bool loading) = 0;
    virtual void showSnackBar(const QString& text, const QColor& background) = 0;
    // Navigates (replacing) once the current frame has been drawn, if still shown.
    virtual void goAfterFrame(const QString& location) = 0;
    // Add mode: closes the page with this result.
    virtual void closeWithResult(bool result) = 0;
};

// The login screen's logic: the sign-in, the remembered credentials and the refresh of
// the providers that depend on the signed-in account. Owned by its page; a sign-in that
// ends after the page is gone changes nothing on screen.
class LoginController : public QObject {
    Q_OBJECT
public:
    static QColor successColor() { return QColor::fromRgba(0xFF4CAF50u); }

    LoginController(ProviderContainer& container, std::optional<QString> mode, LoginView& view,
                    QObject* parent = nullptr);

    bool isAddMode() const { return m_mode == QStringLiteral("add"); }
    const std::optional<QString>& mode() const { return m_mode; }
    bool isLoading() const { return m_loading; }
    bool remember() const { return m_remember; }
    void setRemember(bool remember) { m_remember = remember; }

    // The remembered credentials when the page may fill them in (sign-in mode only);
    // failures are recorded, never shown.
    QCoro::Task<std::optional<std::pair<QString, QString>>> loadRememberedCredentials();
    // Marks the remember flag after the remembered credentials were filled in.
    void rememberedApplied() { m_remember = true; }

    // The form must be valid. Does nothing while a sign-in runs.
    QCoro::Task<> signIn(QString userNameInput, QString password);

private:
    ProviderContainer& m_container;
    std::optional<QString> m_mode;
    LoginView& m_view;
    bool m_loading = false;
    bool m_remember = true;
};

}  // namespace brix
