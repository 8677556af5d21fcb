/*
 * Loads the signed-in user's profile into the form and writes the edited fields back. load() keeps
 * the received record in m_profile, and save() hands it over together with the edits, so a save
 * needs an earlier successful load. After a successful save load() runs again and refills the
 * fields. Both coroutines watch the controller through a QPointer and stop when it was destroyed
 * during a request.
 */
#include "features/settings/presentation/controllers/login_account_controller.h"

#include "common_widgets/load_failure.h"

#include "core/account/session_providers.h"
#include "features/settings/data/login_account_remote_data_source.h"
#include "features/settings/presentation/account_settings_texts.h"

#include <QPointer>
#include <QRegularExpression>

namespace brix {

namespace accountTexts = account_settings_texts;

namespace {

const QColor kSavedGreen = QColor::fromRgba(0xFF4CAF50u);
const QColor kSaveFailedRed = QColor::fromRgba(0xFFF44336u);

}  // namespace

std::optional<TextPair> validateLoginAccountForm(const QString& fullName, const QString& phone, const QString& email)
{
    // Static, so the pattern is built once. "+84901" passes, while "090 123" fails on its inner
    // space, which trimming does not remove.
    static const QRegularExpression phonePattern(QStringLiteral("^[0-9+][0-9]*$"));
    if (fullName.trimmed().isEmpty())
        return accountTexts::enterFullName;
    const QString trimmedPhone = phone.trimmed();
    if (trimmedPhone.isEmpty() || !phonePattern.match(trimmedPhone).hasMatch())
        return accountTexts::invalidPhone;
    const QString trimmedEmail = email.trimmed();
    if (!trimmedEmail.isEmpty() && !trimmedEmail.contains(QLatin1Char('@')))
        return accountTexts::invalidEmail;
    return std::nullopt;
}

LoginAccountController::LoginAccountController(ProviderContainer& container, LoginAccountView& view, QObject* parent)
    : QObject(parent), m_container(container), m_view(view)
{
}

QCoro::Task<> LoginAccountController::load()
{
    QPointer<LoginAccountController> self(this);
    const auto session = m_container.read(sessionManagerProvider)->currentSession();
    if (!session) {
        m_loading = false;
        m_error = loadFailureMessage(LoadFailureKind::sessionEnded);
        emit changed();
        co_return;
    }
    m_loading = true;
    m_error.reset();
    emit changed();
    const QString accountKey = session->config.id;
    try {
        auto source = m_container.read(loginAccountRemoteDataSourceProvider);
        auto loading = source->loadProfile(accountKey, session->config.locationId);
        LoginAccountProfile profile = co_await loading;
        if (!self)
            co_return;
        m_profile = std::move(profile);
        // The fields are filled before the loading flag drops, so listeners of changed find them
        // ready.
        m_view.fillFields(m_profile->fullName, m_profile->phone, m_profile->email);
        m_loading = false;
        emit changed();
    } catch (...) {
        // Tested again because a throwing await skips the test in the try block.
        if (!self)
            co_return;
        m_loading = false;
        // m_profile is left alone, so after a failed reload the record of the earlier load stands
        // beside the error.
        m_error = describeActionFailure(std::current_exception(), QStringLiteral("LoginAccount"));
        emit changed();
    }
}

QCoro::Task<> LoginAccountController::save(QString fullName, QString phone, QString email)
{
    QPointer<LoginAccountController> self(this);
    const AppLocalizations& t = AppLocalizations::of();
    if (const auto problem = validateLoginAccountForm(fullName, phone, email)) {
        m_view.showSnackBar(t(*problem), {});
        co_return;
    }
    const auto session = m_container.read(sessionManagerProvider)->currentSession();
    // The profile and the location are both dereferenced below. load() passes the location on as
    // an optional, so a profile may be shown and still not be savable.
    if (!session || !m_profile || !session->config.locationId) {
        m_view.showSnackBar(t(accountTexts::couldNotSave), {});
        co_return;
    }
    if (m_saving)
        co_return;
    m_saving = true;
    emit changed();
    // Refers into the local session, which the coroutine frame keeps alive over the wait.
    const AccountConfig& config = session->config;
    std::optional<QString> failure;
    try {
        auto source = m_container.read(loginAccountRemoteDataSourceProvider);
        // The form check trimmed only its own copies, so the texts are trimmed again for sending.
        auto update = source->saveProfile(config.id, *m_profile,
                                          LoginAccountEdits{fullName.trimmed(), phone.trimmed(), email.trimmed()},
                                          *config.locationId, config.accountId);
        co_await update;
    } catch (...) {
        failure = describeActionFailure(std::current_exception(), QStringLiteral("LoginAccount"));
    }
    if (!self)
        co_return;
    m_saving = false;
    emit changed();
    if (failure) {
        m_view.showSnackBar(t(accountTexts::couldNotSave) + QStringLiteral(": ") + *failure, kSaveFailedRed);
        co_return;
    }
    m_view.showSnackBar(t(accountTexts::accountSaved), kSavedGreen);
    // Runs after the saving flag is down and the success is told; a failing reload ends in m_error
    // and does not turn the save into a failure.
    auto reload = load();
    co_await reload;
}

}  // namespace brix
