/*
 * Loads, edits and saves the shop's details and logo for a settings page that it reaches through a
 * view interface. One table of fields ties together form keys, record members and labels, and both
 * loading and error texts go through it. load() fills the form and keeps the record as the base
 * for the next save; save() checks the form, uploads a picked logo, sends the update, refreshes
 * the stored session and the receipt data, then loads again. Picking or removing a logo only
 * changes local state until save() runs.
 */
#include "features/settings/presentation/store_info/store_info_controller.h"

#include "common_widgets/load_failure.h"

#include "core/account/session_providers.h"
#include "core/constants/api_constants.h"
#include "core/exceptions/app_exception.h"
#include "printouts/invoice_print/invoice_print_store_profile.h"
#include "sales/store/store_location_bodies.h"
#include "sales/store/store_location_remote_data_source.h"
#include "features/settings/presentation/store_info/store_info_texts.h"
#include "platform/network/http_error.h"

#include <QPointer>
#include <QRegularExpression>

namespace brix {

namespace {

namespace storeInfoTexts = store_info_texts;

// Also used for the messages that stop a save before it starts, such as a missing name.
constexpr std::chrono::milliseconds kStoreInfoSavedDuration{4000};
// Twice as long, because this message lists the names of the skipped fields.
constexpr std::chrono::milliseconds kStoreInfoSkippedDuration{8000};
constexpr std::chrono::milliseconds kStoreInfoDefaultDuration{4000};  // the snack bar's own time

}  // namespace

// The one list of editable fields, built on the first call. Each row pairs a form key with a
// pointer to the record member, so load() can copy every field in a loop. The keys must also match
// the names inside the server's error codes, or fieldLabel() will show the raw key.
const std::vector<StoreInfoField>& storeInfoFields()
{
    using R = StoreLocationRecord;
    static const std::vector<StoreInfoField> fields{
        {"location_name", &R::locationName, "Name", storeInfoTexts::storeName, 1},
        {"address", &R::address, "Address", storeInfoTexts::address, 1},
        {"phone", &R::phone, "Phone", storeInfoTexts::phone, 1},
        {"mobile", &R::mobile, "Mobile", storeInfoTexts::hotline, 1},
        {"email", &R::email, "Email", storeInfoTexts::email, 1},
        {"facebook", &R::facebook, "Facebook", storeInfoTexts::facebook, 1},
        {"zalo", &R::zalo, "Zalo", storeInfoTexts::zalo, 1},
        {"website", &R::website, "Website", storeInfoTexts::website, 1},
        {"thank_message", &R::thankMessage, "Thank", storeInfoTexts::thankMessage, 3},
        {"note", &R::note, "Note", storeInfoTexts::note, 4},
        {"supply_message", &R::supplyMessage, "Supply", storeInfoTexts::supplyMessage, 3},
    };
    return fields;
}

// pickLogo() works only with the FileOpenDialog interface, so another implementation can be
// supplied here without changing the controller.
const Provider<std::shared_ptr<FileOpenDialog>> storeLogoFileDialogProvider{
    QStringLiteral("storeLogoFileDialogProvider"),
    [](Ref&) -> std::shared_ptr<FileOpenDialog> { return std::make_shared<QtFileOpenDialog>(); }};

// The container and the view belong to the caller and must outlive the controller.
StoreInfoController::StoreInfoController(ProviderContainer& container, StoreInfoView& view, QObject* parent)
    : QObject(parent), m_container(container), m_view(view)
{
}

// Builds the address to show for a stored logo path; a blank path means no logo. With path
// "//img/a.png" and base "B/", the slashes at the join are stripped and one is put back, giving
// "B/img/a.png". Without a base the trimmed path is returned as it is.
std::optional<QString> StoreInfoController::logoUrlFor(const QString& rawPath, const QString& rawBase)
{
    QString path = rawPath.trimmed();
    if (path.isEmpty())
        return std::nullopt;
    // The lower-case copy serves only the prefix test. The original is returned, since base64 data
    // changes meaning when its case changes.
    const QString lower = path.toLower();
    if (lower.startsWith(QLatin1String("blob:")) || lower.startsWith(QLatin1String("data:")))
        return path;
    QString base = rawBase.trimmed();
    if (base.isEmpty())
        return path;
    // A full address on another host keeps only its path, read from the current back office.
    static const QRegularExpression scheme(QStringLiteral("^https?://[^/]*"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The pattern is anchored at the start and stops at the first slash after the host, so the
    // path and any query survive.
    path.remove(scheme);
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QLatin1Char('/') + path;
}

// A key that is not in the table comes back unchanged, so a field known only to the server is
// still named in the message.
QString StoreInfoController::fieldLabel(const QString& key, const AppLocalizations& t)
{
    for (const StoreInfoField& field : storeInfoFields())
        if (key == QLatin1String(field.key))
            return t(field.label);
    return key;
}

// An empty result is what save() takes to mean that every field was stored.
QStringList StoreInfoController::skippedFieldLabels(const std::optional<Json>& updateResult,
                                                    const AppLocalizations& t)
{
    QStringList labels;
    for (const QString& key : storeLocationSkippedFields(updateResult))
        labels.append(fieldLabel(key, t));
    return labels;
}

// Returns an unknown text unchanged, and messageFromError() relies on that to tell whether a code
// has a wording. "error_location_phone_too_long" matches the first pattern, captures "phone" and
// gives that field's label followed by the too-long text.
QString StoreInfoController::localizedApiMessage(const QString& text, const AppLocalizations& t)
{
    // The exact codes must be tested before the patterns: "error_location_email_invalid" would
    // also match the general invalid pattern and lose its own text.
    if (text == QLatin1String("error_location_not_found"))
        return t(storeInfoTexts::locationNotFound);
    if (text == QLatin1String("error_location_name_required"))
        return t(storeInfoTexts::enterName);
    if (text == QLatin1String("error_location_email_invalid"))
        return t(storeInfoTexts::invalidEmail);
    if (text == QLatin1String("server_error_access_database") || text == QLatin1String("server_error_unknown"))
        return t(storeInfoTexts::serverCouldNotSave);
    static const QRegularExpression tooLong(QStringLiteral("^error_location_(.+)_too_long$"));
    static const QRegularExpression invalid(QStringLiteral("^error_location_(.+)_invalid$"));
    if (const auto match = tooLong.match(text); match.hasMatch())
        return fieldLabel(match.captured(1), t) + t(storeInfoTexts::tooLong);
    if (const auto match = invalid.match(text); match.hasMatch())
        return fieldLabel(match.captured(1), t) + t(storeInfoTexts::invalid);
    return text;
}

// The pointer must hold an exception, since rethrowing a null one is undefined. save() may call
// this after the controller is gone, so it must not use any member.
QString StoreInfoController::messageFromError(const std::exception_ptr& error, const AppLocalizations& t)
{
    // The back office's codes have texts of their own; anything else is said in the shop's words.
    std::optional<QString> code;
    try {
        std::rethrow_exception(error);
    } catch (const HttpError& http) {
        // A failure without a response, such as a lost connection, has no code and gets the
        // general description below.
        if (http.response())
            code = StoreLocationRemoteDataSource::refusalCode(http.response()->data);
    } catch (const StateError& state) {
        code = state.message();
    } catch (...) {
    }
    if (code) {
        const QString localized = localizedApiMessage(*code, t);
        // The same text coming back means the code has no wording, so it is not shown raw.
        if (localized != *code)
            return localized;
    }
    return describeActionFailure(error, QStringLiteral("StoreInfoController"));
}

// Reads the store record and resets the page to it. Listeners get changed() once when loading
// starts and once when it ends, either way; without a session or store id there is a single signal
// with the error already set.
QCoro::Task<> StoreInfoController::load()
{
    // Becomes null if the controller is destroyed during the await. Test it before touching a
    // member again, in the catch block too, because the awaited request can also end by throwing.
    QPointer<StoreInfoController> self(this);
    const std::optional<AccountSession> session = m_container.read(sessionManagerProvider)->currentSession();
    if (!session || !session->config.locationId) {
        m_loading = false;
        m_error = loadFailureMessage(LoadFailureKind::sessionEnded);
        emit changed();
        co_return;
    }
    m_loading = true;
    m_error.reset();
    emit changed();
    try {
        auto source = m_container.read(storeLocationRemoteDataSourceProvider);
        auto reading = source->getLocationRecord(session->config.id, *session->config.locationId);
        StoreLocationRecord record = co_await reading;
        if (!self)
            co_return;
        // The new address, the removal mark and the picked file are reset together. When save()
        // reloads, this is what drops the bytes it has just uploaded, so that the next save does
        // not send them again.
        m_logoUrl = logoUrlFor(record.logoImagePath, ApiConstants::getBaseUrl(session->config.env));
        m_logoRemoved = false;
        m_pickedBytes.clear();
        m_pickedFileName.reset();
        StoreInfoForm form;
        for (const StoreInfoField& field : storeInfoFields())
            form.insert(QString::fromLatin1(field.key), record.*field.text);
        // Moved only after the logo path and all fields have been read from it. A failed load
        // never gets here and leaves the earlier record in place.
        m_record = std::move(record);
        m_view.fillFields(form);
        m_loading = false;
        emit changed();
    } catch (...) {
        if (!self)
            co_return;
        m_loading = false;
        m_error = messageFromError(std::current_exception(), AppLocalizations::of());
        emit changed();
    }
}

// The form is taken by value because it is read again after several awaits, when a caller's
// reference could already be dangling.
QCoro::Task<> StoreInfoController::save(StoreInfoForm form)
{
    QPointer<StoreInfoController> self(this);
    const AppLocalizations& t = AppLocalizations::of();
    // The flag is set before the first await, so a second press during a save returns here without
    // sending anything.
    if (m_saving)
        co_return;
    if (form.value(QStringLiteral("location_name")).trimmed().isEmpty()) {
        m_view.showSnackBar(t(storeInfoTexts::enterName), kStoreInfoSavedDuration);
        co_return;
    }
    const QString email = form.value(QStringLiteral("email")).trimmed();
    // An empty e-mail is allowed, and only the "@" is checked here. The server's own refusal of an
    // address is shown with the same text.
    if (!email.isEmpty() && !email.contains(QLatin1Char('@'))) {
        m_view.showSnackBar(t(storeInfoTexts::invalidEmail), kStoreInfoSavedDuration);
        co_return;
    }
    auto manager = m_container.read(sessionManagerProvider);
    const std::optional<AccountSession> session = manager->currentSession();
    if (!session || !session->config.locationId)
        co_return;
    const QString accountKey = session->config.id;
    const qint64 storeId = *session->config.locationId;
    m_saving = true;
    emit changed();
    // The save goes on after the page is closed: nothing of the controller is read past an
    // await, and the container only while it lives.
    ProviderContainer& container = m_container;
    const ContainerLiveness alive = container.liveness();
    // The record and the removal mark are copied now, so removing or picking a logo while the save
    // runs does not alter what this save sends.
    const std::optional<StoreLocationRecord> record = m_record;
    const bool logoRemoved = m_logoRemoved;
    std::optional<QString> failure;
    try {
        auto source = container.read(storeLocationRemoteDataSourceProvider);
        const bool picked = !m_pickedBytes.isEmpty();
        if (picked) {
            // One test covers both a missing name and an empty one; either becomes "logo.jpg".
            const QString fileName = m_pickedFileName.value_or(QString()).isEmpty() ? QStringLiteral("logo.jpg")
                                                                                    : *m_pickedFileName;
            auto uploading = source->uploadLogoFromBytes(accountKey, storeId, m_pickedBytes, fileName);
            // The upload comes first: if it throws, the text update is not sent and the whole save
            // is reported as failed.
            co_await uploading;
        }
        const Json payload = storeLocationUpdateBody(record ? std::optional<Json>(record->record) : std::nullopt,
                                                     storeId, form, logoRemoved, picked);
        auto updating = source->updateLocation(accountKey, storeId, payload);
        const std::optional<Json> result = co_await updating;
        // A new or removed logo is not known yet by its address: the receipts read the store
        // record again, and the parameters stay empty rather than name the old picture.
        QString logoValue;
        if (!picked && !logoRemoved)
            logoValue = logoUrlFor(record ? record->logoImagePath : QString(),
                                   ApiConstants::getBaseUrl(session->config.env))
                            .value_or(QString());
        // The session is current again once the server holds the change, whether or not the
        // page is still open.
        AccountConfigUpdate update;
        update.locationName = form.value(QStringLiteral("location_name")).trimmed();
        // The session is looked up again because its parameters may have changed during the
        // awaits. The copy from the start is used only if the account no longer has a session.
        update.systemParameters =
            storeReceiptParameters(manager->getSession(accountKey)
                                             ? manager->getSession(accountKey)->config.systemParameters
                                             : session->config.systemParameters,
                                         form, logoValue);
        auto storing = manager->saveAccountConfig(accountKey, update);
        co_await storing;
        // Comes after the new configuration is stored; cleared earlier, the cache could be filled
        // again from the old values while the save was still running.
        invalidateInvoicePrintStoreProfileCache();
        if (alive)
            container.invalidate(invoicePrintStoreProfileProvider);
        // Everything above also runs for a closed page and must stay free of members. Below, the
        // view is used, so the controller has to exist.
        if (!self)
            co_return;
        const QStringList skipped = skippedFieldLabels(result, t);
        if (skipped.isEmpty())
            m_view.showSnackBar(t(storeInfoTexts::saved), kStoreInfoSavedDuration);
        else
            m_view.showSnackBar(t(storeInfoTexts::savedWithSkipped) + skipped.join(QStringLiteral(", ")) + t(storeInfoTexts::migrationNeeded),
                                kStoreInfoSkippedDuration);
        // Shows what the server really holds, so a skipped field goes back to its stored value.
        // load() catches its own errors, so a failed reload appears as a load error and not as a
        // failed save. m_saving stays set until it is done.
        auto reloading = load();
        co_await reloading;
    } catch (...) {
        // Kept for later, because the message may be shown only after the test below has found the
        // controller still there.
        failure = messageFromError(std::current_exception(), t);
    }
    if (!self)
        co_return;
    if (failure)
        m_view.showSnackBar(t(storeInfoTexts::couldNotSave) + QStringLiteral(": ") + *failure, kStoreInfoDefaultDuration);
    // Reached after success and failure alike, so the page can save again.
    m_saving = false;
    emit changed();
}

// Only holds the chosen file in memory; save() uploads it. A cancelled dialog or an empty file
// leaves an earlier choice untouched.
QCoro::Task<> StoreInfoController::pickLogo(QWidget* parent)
{
    QPointer<StoreInfoController> self(this);
    auto dialog = m_container.read(storeLogoFileDialogProvider);
    auto opening = dialog->openFile(parent, AppLocalizations::of()(storeInfoTexts::chooseLogo),
                                    {QStringLiteral("bmp"), QStringLiteral("gif"), QStringLiteral("jpeg"),
                                     QStringLiteral("jpg"), QStringLiteral("png")});
    const std::optional<OpenedFile> file = co_await opening;
    if (!self || !file || file->bytes.isEmpty())
        co_return;
    m_pickedBytes = file->bytes;
    m_pickedFileName = file->name;
    // A new picture cancels a removal, just as removeLogo() clears a picked file. The two are
    // therefore never set together, and save() gets one clear instruction.
    m_logoRemoved = false;
    emit changed();
}

// Nothing is sent yet: the mark goes out with the next save(), while a fresh load() brings the
// stored logo back.
void StoreInfoController::removeLogo()
{
    m_logoRemoved = true;
    m_pickedBytes.clear();
    m_pickedFileName.reset();
    m_logoUrl.reset();
    emit changed();
}

}  // namespace brix
