/*
 * Loads a store's VAT settings from the server into form values and writes edited values back
 * after validation and confirmation. Both coroutines fetch the store parameters, save them to the
 * account configuration and then refill the form from them, so the form ends up showing what the
 * server returned. State changes are announced through changed, while rateReplaced tells the view
 * that the rate text was set by code and not typed. Because the controller can be destroyed while
 * a coroutine waits, its members are touched after a wait only once a guarded pointer has been
 * checked.
 */
#include "features/settings/presentation/tax/tax_management_controller.h"

#include "common_widgets/load_failure.h"

#include "core/account/session_providers.h"
#include "core/exceptions/app_exception.h"
#include "core/model/system_parameters.h"
#include "sales/store/initialization_remote_data_source.h"
#include "features/settings/presentation/tax/tax_texts.h"
#include "localization/app_localizations.h"

#include <QPointer>
#include <QRegularExpression>

namespace brix {

TaxManagementController::TaxManagementController(ProviderContainer& container, TaxManagementView& view,
                                                 QObject* parent)
    : QObject(parent), m_container(container), m_view(view)
{
}

TaxVatFormValues TaxManagementController::currentFormValues() const
{
    return {m_vatEnabled ? QStringLiteral("1") : QStringLiteral("0"), m_rateText.trimmed(),
            TaxCalculationMethodStorage::toServerValue(m_method)};
}

// Accepts a plain decimal from 0 to 100 with a comma or a point, and returns nothing for other
// text. "7,5" becomes "7.5" and gives 7.5, and ".5" and "5." pass; "1e2" and "-1" fail the
// pattern, and "100.5" fails the range.
std::optional<double> TaxManagementController::parseRate(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    QString normalised = text.trimmed();
    normalised.replace(QLatin1Char(','), QLatin1Char('.'));
    if (!number.match(normalised).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = normalised.toDouble(&ok);
    if (!ok || value < 0 || value > 100)
        return std::nullopt;
    return value;
}

// Leaves emitting changed to the caller, which still has its loading or saving flag to reset.
void TaxManagementController::applyFormValues(const TaxVatFormValues& values)
{
    m_vatEnabled = values.vatEnabled();
    m_method = values.method();
    m_rateText = values.vatValue;
    emit rateReplaced(m_rateText);
}

QCoro::Task<> TaxManagementController::load()
{
    QPointer<TaxManagementController> self(this);
    auto manager = m_container.read(sessionManagerProvider);
    const std::optional<AccountSession> session = manager->currentSession();
    if (!session || !session->config.locationId) {
        m_loading = false;
        emit changed();
        co_return;
    }
    // Copied before the first wait, so the reading and the storing use the same account even if
    // the session changes meanwhile.
    const QString accountKey = session->config.id;
    std::optional<SystemParameters> parameters;
    std::optional<LoadFailure> failure;
    m_loading = true;
    m_loadFailure.reset();
    emit changed();
    try {
        auto source = m_container.read(initializationRemoteDataSourceProvider);
        auto reading = source->getStoreParameters(accountKey, *session->config.locationId);
        SystemParameters fresh = co_await reading;
        AccountConfigUpdate values;
        values.systemParameters = fresh;
        auto storing = manager->saveAccountConfig(accountKey, values);
        co_await storing;
        parameters = std::move(fresh);
    } catch (...) {
        // A copy of unknown age is no stand-in for the store's settings: the failure is said.
        failure = describeLoadFailure(std::current_exception(), QStringLiteral("TaxManagementController"));
    }
    // The fetched parameters are already stored at this point; only the form update is dropped
    // when the controller is gone.
    if (!self)
        co_return;
    // The earlier parameters and form values stay as they were after a failed load.
    if (failure) {
        m_loadFailure = failure;
        m_loading = false;
        emit changed();
        co_return;
    }
    m_parameters = parameters;
    applyFormValues(TaxSettingsStorage::loadFromApiMap(parameters));
    m_loading = false;
    emit changed();
}

void TaxManagementController::setVatEnabled(bool enabled)
{
    m_vatEnabled = enabled;
    if (!enabled) {
        // Switching VAT off discards the typed rate, and switching it on again starts from "0",
        // not from the former rate.
        m_rateText = QStringLiteral("0");
        emit rateReplaced(m_rateText);
    }
    emit changed();
}

// Emits nothing, so the field being typed in is not rewritten under the user's cursor.
void TaxManagementController::setRateText(const QString& text)
{
    m_rateText = text;
}

QCoro::Task<> TaxManagementController::save()
{
    QPointer<TaxManagementController> self(this);
    const AppLocalizations& t = AppLocalizations::of();
    if (m_saving)
        co_return;
    // A snapshot taken before the dialog opens: the values checked here are the ones sent,
    // whatever is edited later.
    TaxVatFormValues values = currentFormValues();
    // The rate is checked only while VAT is on.
    if (values.vatEnabled() && !parseRate(values.vatValue)) {
        m_view.showSnackBar(t(tax_texts::invalidRate));
        co_return;
    }
    auto confirming = m_view.confirmSave();
    const bool confirmed = co_await confirming;
    if (!self || !confirmed)
        co_return;
    auto manager = m_container.read(sessionManagerProvider);
    // Read after the confirmation, since the session may have changed or ended while the dialog
    // was open.
    const std::optional<AccountSession> session = manager->currentSession();
    if (!session || !session->config.locationId || session->config.id.isEmpty())
        co_return;
    const QString accountKey = session->config.id;
    const qint64 storeId = *session->config.locationId;
    m_saving = true;
    emit changed();
    std::optional<QString> failure;
    try {
        // The check accepts a decimal comma, but the payload carries a point: "7,5" is sent as
        // "7.5".
        values.vatValue.replace(QLatin1Char(','), QLatin1Char('.'));
        const Json items = TaxSettingsStorage::buildConfigPayload(
            m_parameters ? m_parameters : session->config.systemParameters, values.toSaveParams());
        auto source = m_container.read(initializationRemoteDataSourceProvider);
        auto writing = source->updateConfigs(accountKey, items, storeId);
        co_await writing;
        auto reading = source->getStoreParameters(accountKey, storeId);
        SystemParameters fresh = co_await reading;
        AccountConfigUpdate update;
        update.systemParameters = fresh;
        auto storing = manager->saveAccountConfig(accountKey, update);
        co_await storing;
        if (!self)
            co_return;
        m_parameters = fresh;
        applyFormValues(TaxSettingsStorage::loadFromApiMap(fresh));
        m_view.showSnackBar(t(tax_texts::saved));
        if (m_view.isPhone())
            m_view.closePage();
    } catch (...) {
        failure = describeActionFailure(std::current_exception(), QStringLiteral("TaxManagementController"));
    }
    // Checked again in case closing the page destroyed the controller.
    if (!self)
        co_return;
    if (failure)
        m_view.showSnackBar(t(tax_texts::couldNotSave) + QStringLiteral(": ") + *failure);
    m_saving = false;
    emit changed();
}

}  // namespace brix
