/*
 * Runs the staff list, creation and edit pages. The controllers read the current session for each
 * operation, send requests through the staff data source in coroutines, keep the resulting state
 * and announce it with changed(); messages and navigation go through the view interfaces. A page
 * can close while a request is pending, so each coroutine holds a QPointer to its controller and
 * checks it after waiting, before it touches a member. On the edit page, load() has to succeed
 * once before saving or deleting does anything.
 */
#include "features/settings/presentation/staff/staff_controllers.h"

#include "common_widgets/load_failure.h"
#include "core/account/account_session.h"
#include "core/account/session_manager.h"
#include "core/account/session_providers.h"
#include "core/network/path_segment.h"
#include "core/network/repeated_key_answer.h"
#include "features/settings/data/staff_users_remote_data_source.h"
#include "features/settings/presentation/staff/staff_texts.h"
#include "platform/async/detach.h"

#include <QPointer>
#include <QRegularExpression>

namespace brix {

namespace staffTexts = staff_texts;

namespace {

std::optional<AccountSession> staffCurrentSession(ProviderContainer& container)
{
    return container.read(sessionManagerProvider)->currentSession();
}

// Digits with an optional plus in front: "+8490" passes, "84+90" and "84 90" do not. The caller
// trims the text first, as a blank at either end would fail too.
bool staffPhoneIsValid(const QString& phone)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9+][0-9]*$"));
    return !phone.isEmpty() && pattern.match(phone).hasMatch();
}

// Printable ASCII without the blank: letters, digits and the 32 punctuation marks.
bool staffPasswordCharactersAllowed(const QString& password)
{
    for (const QChar c : password)
        if (c.unicode() < 0x21 || c.unicode() > 0x7E)
            return false;
    return true;
}

// An empty address is accepted because the email is optional.
bool staffEmailIsValid(const QString& email)
{
    return email.isEmpty() || email.contains(QLatin1Char('@'));
}

// What the staff pages show of a failure, in the shop's words: the back office's own
// reason for a refusal, else the kind of the failure.
QString staffFailureText(const std::exception_ptr& error)
{
    return describeActionFailure(error, QStringLiteral("StaffUsers"));
}

QString staffFailureLine(const TextPair& lead, const QString& failure)
{
    return AppLocalizations::of()(lead) + QStringLiteral(": ") + failure;
}

}  // namespace

// The id has to fill the single ":userId" segment of the route, and a raw slash in it would make
// two segments; hence the encoding.
QString staffEditorLocation(const QString& userId)
{
    return QString::fromLatin1(kStaffListLocation) + QLatin1Char('/') + encodePathSegment(userId);
}

// The dash stands in only for a nameless user who is not the owner; a nameless owner is shown as
// the suffix alone.
QString staffDisplayName(const StaffUser& row, const AppLocalizations& l10n)
{
    const QString name = row.fullName.value_or(QString());
    if (row.isOwner())
        return name + l10n(staffTexts::ownerSuffix);
    return name.isEmpty() ? QStringLiteral("—") : name;
}

// ---- List -------------------------------------------------------------------------------

StaffListController::StaffListController(ProviderContainer& container, StaffListView& view, TimerFactory& timers,
                                         QObject* parent)
    : QObject(parent), m_container(container), m_view(view), m_timers(timers)
{
}

StaffListController::~StaffListController() = default;

// Finds out the signed-in user's type first and loads the rows after it. Only a missing session or
// a closed page stops it early; if the question about the user fails, the list is still loaded.
QCoro::Task<> StaffListController::bootstrap()
{
    QPointer<StaffListController> self(this);
    const std::optional<AccountSession> session = staffCurrentSession(m_container);
    if (!session) {
        m_loading = false;
        m_error = loadFailureMessage(LoadFailureKind::sessionEnded);
        emit changed();
        co_return;
    }
    // Who is the owner is asked of the back office, not taken from the stored account.
    try {
        // The source and the task are locals, so they live in the coroutine's frame and last
        // through the wait.
        auto source = m_container.read(staffUsersRemoteDataSourceProvider);
        auto asking = source->getSignedInUser(session->config.id);
        const StaffUser me = co_await asking;
        if (!self)
            co_return;
        m_userType = me.userType;
        emit changed();
    } catch (...) {
        // Not known: treated as not the owner.
    }
    if (!self)
        co_return;
    auto loading = load();
    co_await loading;
}

// Several runs can overlap, as a new search may start while an earlier one is still waiting. Each
// run takes a ticket, and only the run with the current ticket may store its result, so a slow
// answer for "an" cannot replace the rows for "anna".
QCoro::Task<> StaffListController::load()
{
    QPointer<StaffListController> self(this);
    const std::optional<AccountSession> session = staffCurrentSession(m_container);
    if (!session || !session->config.accountId || !session->config.locationId) {
        // Without this, the answer to an earlier search still on its way could replace the session
        // message with rows.
        m_loads.invalidate();
        m_loading = false;
        m_error = loadFailureMessage(LoadFailureKind::sessionEnded);
        emit changed();
        co_return;
    }
    const async::LatestOnly::Ticket ticket = m_loads.take();
    m_loading = true;
    m_error.reset();
    emit changed();
    std::optional<QString> failure;
    StaffUserSearchResult result;
    try {
        auto source = m_container.read(staffUsersRemoteDataSourceProvider);
        auto searching = source->searchUsers(session->config.id, *session->config.accountId,
                                             *session->config.locationId, m_searchText.trimmed());
        result = co_await searching;
        // A row opens its user's editor by id: two sharing one would edit the other.
        ensureKeysDistinct(result.items, [](const StaffUser& user) { return user.userId.value_or(QString()); },
                           "user");
    } catch (...) {
        // The kind of failure for the person; the internals go to the log.
        failure = describeLoadFailure(std::current_exception(), QStringLiteral("StaffListController")).message;
    }
    // Holds for failures as well as results. An outdated run also leaves m_loading alone, because
    // the newer run has set it and will clear it.
    if (!self || !ticket.isCurrent())
        co_return;
    m_loading = false;
    if (failure)
        m_error = failure;  // the earlier rows stay behind the error
    else
        m_rows = result.items;
    emit changed();
}

// Unchanged text starts nothing. The new text is stored at once but the request waits for
// searchDelay, and load() reads m_searchText when it starts, so it searches for what is in the
// field by then.
void StaffListController::searchChanged(const QString& text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    m_debounce = m_timers.singleShot(searchDelay, [this] { async::detach(load(), QStringLiteral("staff list: search")); });
}

// An index outside the rows and a user without an id are ignored silently, the latter because no
// editor address can be formed; someone who is not the owner gets a message. The raw record goes
// along so that the edit page has the list's roles to fall back on.
void StaffListController::openUser(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    if (!isOwner()) {
        m_view.showMessage(AppLocalizations::of()(staffTexts::onlyOwnerEdits));
        return;
    }
    const StaffUser& user = m_rows.at(row);
    const QString userId = user.userId.value_or(QString());
    if (userId.isEmpty())
        return;
    m_view.open(staffEditorLocation(userId), user.record);
}

// Does nothing for anyone but the owner, without the message that openUser shows.
void StaffListController::addUser()
{
    if (isOwner())
        m_view.open(QString::fromLatin1(kStaffNewLocation), std::nullopt);
}

// ---- Creation ---------------------------------------------------------------------------

std::optional<TextPair> validateStaffNewInput(const StaffNewInput& input, const std::set<qint64>& roles)
{
    // The first failed check decides the message, so an empty name together with a bad phone
    // reports the name. Name, phone and email are judged trimmed but the password as typed: "abc
    // 12" is long enough and is then refused for its blank.
    if (input.fullName.trimmed().isEmpty())
        return staffTexts::enterFullName;
    if (!staffPhoneIsValid(input.phone.trimmed()))
        return staffTexts::invalidPhone;
    // Counted in characters, not in UTF-16 units.
    if (input.password.toUcs4().size() < 6)
        return staffTexts::passwordTooShort;
    if (!staffPasswordCharactersAllowed(input.password))
        return staffTexts::passwordCharacters;
    if (!staffEmailIsValid(input.email.trimmed()))
        return staffTexts::invalidEmail;
    if (roles.empty())
        return staffTexts::chooseRole;
    return std::nullopt;
}

StaffNewController::StaffNewController(ProviderContainer& container, StaffPageView& view, QObject* parent)
    : QObject(parent), m_container(container), m_view(view)
{
}

// The roles are a set, so selecting one twice or clearing one that is not selected does no harm;
// changed() is sent in either case.
void StaffNewController::setRole(qint64 roleId, bool selected)
{
    if (selected)
        m_roles.insert(roleId);
    else
        m_roles.erase(roleId);
    emit changed();
}

QCoro::Task<> StaffNewController::save(StaffNewInput input)
{
    if (m_saving)
        co_return;
    QPointer<StaffNewController> self(this);
    const std::optional<AccountSession> session = staffCurrentSession(m_container);
    if (!session || !session->config.accountId || !session->config.locationId)
        co_return;
    if (const std::optional<TextPair> invalid = validateStaffNewInput(input, m_roles)) {
        m_view.showMessage(AppLocalizations::of()(*invalid));
        co_return;
    }
    Json body = buildStaffCreateBody(session->config, input, m_roles);
    // Set only after the session and the input have passed, so the early returns above have
    // nothing to reset. From here until the answer, a second call ends at the first check.
    m_saving = true;
    emit changed();
    std::optional<QString> failure;
    try {
        auto source = m_container.read(staffUsersRemoteDataSourceProvider);
        auto creating = source->createUser(session->config.id, std::move(body));
        co_await creating;
    } catch (...) {
        failure = staffFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    // Cleared on failure too, so the form can be corrected and sent again.
    m_saving = false;
    emit changed();
    if (failure) {
        m_view.showMessage(staffFailureLine(staffTexts::notCreated, *failure));
        co_return;
    }
    m_view.showMessage(AppLocalizations::of()(staffTexts::created));
    // Comes last because the controller may go away with its page; no member is used after it.
    m_view.closePage();
}

// ---- Editing ----------------------------------------------------------------------------

StaffEditController::StaffEditController(ProviderContainer& container, StaffEditView& view, QString userId,
                                         std::optional<Json> listRow, QObject* parent)
    : QObject(parent), m_container(container), m_view(view), m_userId(std::move(userId))
{
    // Kept for load(), which takes the roles from it when the fetched record has none. A page
    // opened without a record leaves it empty.
    if (listRow)
        m_listRow = readStaffUser(*listRow);
}

void StaffEditController::setRole(qint64 roleId, bool selected)
{
    if (selected)
        m_roles.insert(roleId);
    else
        m_roles.erase(roleId);
    emit changed();
}

// Also false while no record is loaded, which is why save() and canShowDelete() test m_record
// separately.
bool StaffEditController::isOwnerUser() const
{
    return m_record && m_record->isOwner();
}

// The record holds its location as text and the account as a number, so both are compared as text:
// 12 equals "12" but not "012". An id missing on either side counts as another store.
bool StaffEditController::belongsToCurrentStore(const AccountConfig& config) const
{
    if (!m_record || !config.locationId)
        return false;
    const std::optional<QString>& own = m_record->locationId;
    return own && *own == QString::number(*config.locationId);
}

// False until load() has succeeded, since both the record and m_meUserType come from there.
// confirmAndDelete() repeats this test, so it does not depend on the page having hidden its
// button.
bool StaffEditController::canShowDelete() const
{
    if (!m_record || isOwnerUser() || m_meUserType != QStringLiteral("1"))
        return false;
    const std::optional<AccountSession> session = staffCurrentSession(m_container);
    return session && belongsToCurrentStore(session->config);
}

// Fetches the user and the signed-in person, and replaces the stored state only when both answers
// have arrived; after a failure the earlier record and roles remain beside the error. save() runs
// it again to show what was stored.
QCoro::Task<> StaffEditController::load()
{
    QPointer<StaffEditController> self(this);
    const std::optional<AccountSession> session = staffCurrentSession(m_container);
    if (!session) {
        m_loading = false;
        m_error = loadFailureMessage(LoadFailureKind::sessionEnded);
        emit changed();
        co_return;
    }
    m_loading = true;
    m_error.reset();
    emit changed();
    StaffUser record;
    StaffUser me;
    std::exception_ptr failure;
    {
        // Both requests run together; both are awaited before anything is used.
        auto users = m_container.read(staffUsersRemoteDataSourceProvider);
        auto reading = users->getUser(session->config.id, m_userId, session->config.locationId);
        auto asking = users->getSignedInUser(session->config.id);
        // Each wait has its own try: in a shared one, a failed getUser would skip the wait for the
        // second request.
        try {
            record = co_await reading;
        } catch (...) {
            failure = std::current_exception();
        }
        try {
            me = co_await asking;
        } catch (...) {
            // If both requests fail, the failure of the user's record is the one shown.
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (!self)
        co_return;
    if (failure) {
        m_loading = false;
        m_error = staffFailureText(failure);
        emit changed();
        co_return;
    }
    // If the fetched record has no roles and the list's row has 3 and 5, the page starts with 3
    // and 5; without a list row it starts with none. This has to be worked out before the record
    // is moved away on the next line.
    const QList<qint64> roles = record.roleIds.isEmpty() && m_listRow ? m_listRow->roleIds : record.roleIds;
    m_record = std::move(record);
    m_meUserType = me.userType;
    m_view.fillFields(m_record->fullName.value_or(QString()), m_record->contactPhone.value_or(QString()),
                      m_record->email.value_or(QString()));
    m_roles = std::set<qint64>(roles.begin(), roles.end());
    m_loading = false;
    emit changed();
}

QCoro::Task<> StaffEditController::save(StaffEditInput input)
{
    // Loading blocks a save as well, because the record and roles it would send are about to be
    // replaced.
    if (m_saving || m_deleting || m_loading)
        co_return;
    QPointer<StaffEditController> self(this);
    const std::optional<AccountSession> session = staffCurrentSession(m_container);
    // The owner's record is shown read-only.
    if (!session || !m_record || isOwnerUser())
        co_return;
    const AppLocalizations& t = AppLocalizations::of();
    std::optional<TextPair> invalid;
    // The first problem found is reported. A role is required only if the user belongs to the
    // current store; others can be saved without one. The last branch also protects the request
    // below, which dereferences locationId.
    if (input.fullName.trimmed().isEmpty())
        invalid = staffTexts::enterFullName;
    else if (!staffEmailIsValid(input.email.trimmed()))
        invalid = staffTexts::invalidEmail;
    else if (belongsToCurrentStore(session->config) && m_roles.empty())
        invalid = staffTexts::chooseRole;
    else if (!session->config.locationId)
        invalid = staffTexts::notSaved;
    if (invalid) {
        m_view.showMessage(t(*invalid));
        co_return;
    }
    Json body = buildStaffUpdateBody(m_record->record, input, session->config, m_roles);
    m_saving = true;
    emit changed();
    std::optional<QString> failure;
    try {
        auto source = m_container.read(staffUsersRemoteDataSourceProvider);
        auto writing = source->updateUser(session->config.id, m_userId, std::move(body), *session->config.locationId);
        co_await writing;
    } catch (...) {
        failure = staffFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    if (failure) {
        m_view.showMessage(staffFailureLine(staffTexts::notSaved, *failure));
    } else {
        m_view.showMessage(AppLocalizations::of()(staffTexts::saved));
        // m_saving stays set during the reload, so no second save or deletion can start while the
        // record is being replaced; it is cleared below, after success and failure alike.
        auto reloading = load();
        co_await reloading;
        if (!self)
            co_return;
    }
    m_saving = false;
    emit changed();
}

QCoro::Task<> StaffEditController::confirmAndDelete()
{
    if (m_deleting || m_saving || !canShowDelete())
        co_return;
    QPointer<StaffEditController> self(this);
    auto asking = m_view.confirmDelete();
    const bool confirmed = co_await asking;
    if (!confirmed || !self)
        co_return;
    // Read only after the answer, since the session may have ended or changed while the question
    // was open.
    const std::optional<AccountSession> session = staffCurrentSession(m_container);
    if (!session || !session->config.locationId)
        co_return;
    m_deleting = true;
    emit changed();
    std::optional<QString> failure;
    try {
        auto source = m_container.read(staffUsersRemoteDataSourceProvider);
        auto removing = source->deleteUser(session->config.id, m_userId, *session->config.locationId);
        co_await removing;
    } catch (...) {
        failure = staffFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    // After a failed deletion the page stays open and can try again; closePage() is reached only
    // on success and is the last step, as the controller may end with the page.
    m_deleting = false;
    emit changed();
    if (failure) {
        m_view.showMessage(staffFailureLine(staffTexts::notDeleted, *failure));
        co_return;
    }
    m_view.showMessage(AppLocalizations::of()(staffTexts::deleted));
    m_view.closePage();
}

}  // namespace brix
