/*
 * Checks a new password on the device, sends the change for the current session's account and
 * reports the outcome through the view. A problem found by the check ends the submission before
 * the session is read. Otherwise the saving flag is raised around the awaited request, with a
 * changed signal at both edges, and a success shows its message before the page closes.
 */
#include "features/settings/presentation/controllers/change_password_controller.h"

#include "common_widgets/load_failure.h"
#include "core/account/session_providers.h"
#include "features/settings/data/login_account_remote_data_source.h"
#include "features/settings/presentation/account_settings_texts.h"

#include <QPointer>

namespace brix {

namespace accountTexts = account_settings_texts;

std::optional<TextPair> validateNewPassword(const QString& newPassword, const QString& confirmation)
{
    // size() counts UTF-16 code units, so a character outside the basic plane counts as two:
    // "abcd" and one such emoji reach 6.
    if (newPassword.size() < 6)
        return accountTexts::passwordTooShort;
    if (newPassword != confirmation)
        return accountTexts::passwordsDiffer;
    return std::nullopt;
}

ChangePasswordController::ChangePasswordController(ProviderContainer& container, ChangePasswordView& view,
                                                   QObject* parent)
    : QObject(parent), m_container(container), m_view(view)
{
}

QCoro::Task<> ChangePasswordController::submit(QString currentPassword, QString newPassword, QString confirmation)
{
    QPointer<ChangePasswordController> self(this);
    const AppLocalizations& t = AppLocalizations::of();
    if (const auto problem = validateNewPassword(newPassword, confirmation)) {
        m_view.showSnackBar(t(*problem), {});
        co_return;
    }
    const auto session = m_container.read(sessionManagerProvider)->currentSession();
    // A second submission during a running one ends here without a message.
    if (!session || m_saving)
        co_return;
    m_saving = true;
    emit changed();
    std::optional<QString> failure;
    try {
        auto source = m_container.read(loginAccountRemoteDataSourceProvider);
        auto update = source->updatePassword(session->config.id, currentPassword, newPassword, confirmation);
        co_await update;
    } catch (...) {
        failure = describeActionFailure(std::current_exception(), QStringLiteral("ChangePassword"));
    }
    // The controller may have been destroyed during the wait, so no member may be touched before
    // this test.
    if (!self)
        co_return;
    m_saving = false;
    emit changed();
    if (failure) {
        m_view.showSnackBar(t(accountTexts::passwordNotChanged) + QStringLiteral(": ") + *failure,
                            QColor::fromRgba(0xFFF44336u));
        co_return;
    }
    m_view.showSnackBar(t(accountTexts::passwordChanged), QColor::fromRgba(0xFF4CAF50u));
    m_view.closePage();
}

}  // namespace brix
