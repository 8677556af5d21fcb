#pragma once

#include "localization/app_localizations.h"
#include "platform/state/state.h"

#include <QColor>
#include <QCoroTask>
#include <QObject>

#include <optional>

namespace brix {

// The device's checks of a new password, on the texts as typed: at least 6 characters,
// then equal to its confirmation. None when both pass.
std::optional<TextPair> validateNewPassword(const QString& newPassword, const QString& confirmation);

class ChangePasswordView {
public:
    virtual ~ChangePasswordView() = default;
    virtual void showSnackBar(const QString& text, const QColor& background) = 0;
    // Closes the page after a change (the sign-in account page shows again).
    virtual void closePage() = 0;
};

// The password change of the active account. Owned by its page; nothing reaches the page
// once it is gone. The session, its token and remembered credentials stay as they are.
class ChangePasswordController : public QObject {
    Q_OBJECT
public:
    ChangePasswordController(ProviderContainer& container, ChangePasswordView& view, QObject* parent = nullptr);

    bool isSaving() const { return m_saving; }
    QCoro::Task<> submit(QString currentPassword, QString newPassword, QString confirmation);

signals:
    void changed();

private:
    ProviderContainer& m_container;
    ChangePasswordView& m_view;
    bool m_saving = false;
};

}  // namespace brix
