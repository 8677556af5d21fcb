#pragma once

#include "features/settings/data/login_account_remote_data_source.h"
#include "localization/app_localizations.h"
#include "platform/state/state.h"

#include <QColor>
#include <QCoroTask>
#include <QObject>

#include <optional>

namespace brix {

// The first failing check of the form (full name, then phone ^[0-9+][0-9]*$, then an
// e-mail that is empty or holds "@"), on trimmed texts; none when the form is valid.
std::optional<TextPair> validateLoginAccountForm(const QString& fullName, const QString& phone,
                                                 const QString& email);

class LoginAccountView {
public:
    virtual ~LoginAccountView() = default;
    virtual void showSnackBar(const QString& text, const QColor& background) = 0;
    // The loaded record's name, phone and e-mail for the fields.
    virtual void fillFields(const QString& fullName, const QString& phone, const QString& email) = 0;
};

// The sign-in account page's logic: loads the signed-in user's profile from the back
// office, and saves the edited fields back. Owned by its page;
// nothing reaches the page once it is gone.
class LoginAccountController : public QObject {
    Q_OBJECT
public:
    LoginAccountController(ProviderContainer& container, LoginAccountView& view, QObject* parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<LoginAccountProfile>& profile() const { return m_profile; }

    QCoro::Task<> load();
    QCoro::Task<> save(QString fullName, QString phone, QString email);

signals:
    void changed();

private:
    ProviderContainer& m_container;
    LoginAccountView& m_view;
    bool m_loading = true;
    bool m_saving = false;
    std::optional<QString> m_error;
    std::optional<LoginAccountProfile> m_profile;
};

}  // namespace brix
