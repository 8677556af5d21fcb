/*
 * Runs the topping and discount forms: checks what was typed, sends it to the remote data sources
 * and tells the view what came of it. A write first passes a session check that also refuses a
 * second write while one is running, then goes out with the saving flag up, and ends in a message
 * followed by a reload (edit pages) or by closing the form (creation). Everything that waits is a
 * coroutine, and the form can be destroyed during a wait, so a QPointer to the controller is
 * tested before its members are touched again. Listeners follow the state through changed(), and
 * the form revision tells them when the input fields must be rewritten too.
 */
#include "features/toppings_discounts/presentation/controllers/topping_discount_form_controllers.h"

#include "common_widgets/load_failure.h"
#include "core/exceptions/app_exception.h"
#include "features/products/presentation/providers/catalogue_data_source_providers.h"
#include "features/products/presentation/controllers/catalogue_search_list_controller.h"
#include "features/toppings_discounts/presentation/shared/catalogue_amounts.h"
#include "features/toppings_discounts/presentation/toppings_discounts_texts.h"
#include "features/toppings_discounts/presentation/utils/topping_link_sync.h"

#include <QPointer>

namespace brix {

namespace texts = toppings_discounts_texts;

namespace {

QString toppingFormText(const TextPair& pair)
{
    return AppLocalizations::of()(pair);
}

}  // namespace

// ---- Option lines -------------------------------------------------------------------------

std::optional<double> readToppingOptionPrice(const QString& text)
{
    // The copy without dots only decides whether the line counts as blank: "", "  " and "." all
    // give 0.0. Other texts are parsed from the original, dots included, because the amount rule
    // has to see them.
    QString plain = text.trimmed();
    plain.remove(QLatin1Char('.'));
    if (plain.isEmpty())
        return 0.0;
    return parseCatalogueAmount(text);
}

std::variant<QList<ToppingOptionWrite>, TextPair> toppingOptionEntries(const QList<ToppingOptionLine>& lines)
{
    QList<ToppingOptionWrite> entries;
    for (const ToppingOptionLine& line : lines) {
        const QString name = line.name.trimmed();
        // The name is tested before the price, so a nameless line with an unreadable price is
        // dropped and does not stop the save. With the lines {"", unreadable} and {"M", "0"} the
        // result is one entry, M at 0.
        if (name.isEmpty())
            continue;
        const std::optional<double> price = readToppingOptionPrice(line.price);
        if (!price)
            return texts::invalidPrice;
        entries.append(ToppingOptionWrite{line.id, name, *price});
    }
    // Reached with an empty list as well as with lines that all lack a name; either way there is
    // nothing to send.
    if (entries.isEmpty())
        return texts::needNamedOption;
    return entries;
}

// ---- Shared by every form ----------------------------------------------------------------

CatalogueFormController::CatalogueFormController(ProviderContainer& container, CatalogueFormView& view,
                                                 QString logName, QObject* parent)
    : QObject(parent), m_container(container), m_view(view), m_logName(std::move(logName))
{
}

void CatalogueFormController::say(const TextPair& text)
{
    m_view.showMessage(toppingFormText(text));
}

// For changes the controller itself makes to the fields. The revision grows before the signal, so
// a listener comparing revisions inside changed() already sees the new one. Code that must leave
// typed text alone emits changed() by itself.
void CatalogueFormController::refill()
{
    ++m_formRevision;
    emit changed();
}

// The checks run in a fixed order and the first that fails decides the message: blank name, then
// the form's refusal, then the session. The saving flag is only read here; the caller must raise
// it before its first co_await, otherwise two quick taps could both get a session.
std::optional<AccountSession> CatalogueFormController::sessionForWrite(const TextPair& enterName,
                                                                       const TextPair* refusal, bool needsAccountId)
{
    // Silent on purpose of the flag alone: a tap during a running write gets no message.
    if (m_saving)
        return std::nullopt;
    if (m_name.trimmed().isEmpty()) {
        say(enterName);
        return std::nullopt;
    }
    if (refusal) {
        say(*refusal);
        return std::nullopt;
    }
    std::optional<AccountSession> session = catalogueSession(m_container, needsAccountId);
    if (!session)
        say(texts::signInAndPickStore);
    return session;
}

// The callable is taken by value so that it lives in this coroutine's frame. When it is a lambda
// coroutine, its captures belong to the closure object and would dangle if that were destroyed
// while the write is suspended.
QCoro::Task<std::optional<CatalogueFormController::WriteOutcome>> CatalogueFormController::runWrite(
    std::function<QCoro::Task<>()> write)
{
    QPointer<CatalogueFormController> self(this);
    m_saving = true;
    emit changed();
    // The failure is carried out of the catch block so that success and failure share the same
    // ending: the flag goes down and changed() is emitted in both cases. A throw from write()
    // itself, before any wait, is caught the same way.
    std::exception_ptr failure;
    try {
        auto writing = write();
        co_await writing;
    } catch (...) {
        failure = std::current_exception();
    }
    // The write has finished by now even if the form is gone; only its outcome is dropped, since
    // there is no flag to lower and no view to tell.
    if (!self)
        co_return std::nullopt;
    m_saving = false;
    emit changed();
    co_return WriteOutcome{failure};
}

QString CatalogueFormController::failureSentence(const TextPair& lead, const std::exception_ptr& error) const
{
    return toppingFormText(lead) + QStringLiteral(": ") + describeActionFailure(error, m_logName);
}

bool CatalogueFormController::settleWrite(const std::exception_ptr& failure, const TextPair& failed,
                                          const TextPair& done)
{
    if (failure) {
        m_view.showMessage(failureSentence(failed, failure));
        return false;
    }
    say(done);
    return true;
}

// `editing` is a raw pointer that the callers set to their own `this`, so the check of self after
// the wait covers it as well. A failed write returns before the reload, which keeps the typed
// text; a successful one loads again, so the fields and the starting product links come from the
// back office.
QCoro::Task<> CatalogueFormController::saveEdits(std::function<QCoro::Task<>()> write, CatalogueEditing* editing)
{
    QPointer<CatalogueFormController> self(this);
    auto writing = runWrite(std::move(write));
    const std::optional<WriteOutcome> outcome = co_await writing;
    if (!self || !outcome || !settleWrite(outcome->failure, texts::couldNotSave, texts::saved))
        co_return;
    auto reloading = editing->load();
    co_await reloading;
}

QCoro::Task<> CatalogueFormController::confirmAndDelete(std::function<QCoro::Task<>(AccountSession)> deletion,
                                                        TextPair failed, TextPair deleted)
{
    QPointer<CatalogueFormController> self(this);
    CatalogueFormView* view = &m_view;
    auto asking = view->confirmDelete();
    const bool confirmed = co_await asking;
    if (!self || !confirmed)
        co_return;
    // The session is fetched after the question was answered, so the deletion goes out under the
    // one current at that moment and not the one from when the dialog opened.
    const std::optional<AccountSession> session = catalogueSession(m_container, false);
    if (!session)
        co_return;
    try {
        auto deleting = deletion(*session);
        co_await deleting;
    } catch (...) {
        // self is tested before failureSentence() because that method reads m_logName. The view is
        // only used under the same test.
        if (self)
            view->showMessage(failureSentence(failed, std::current_exception()));
        co_return;
    }
    if (!self)
        co_return;
    view->showMessage(toppingFormText(deleted));
    view->closeForm(true);
}

// Leaves the form in one of two states and emits changed() for both: a session failure with
// loading off, or loading on with the previous failure cleared. The error text is not cleared, so
// it only has meaning while failure() is load. The account id is not asked for, as neither load()
// reads it.
std::optional<AccountSession> CatalogueFormController::beginLoad()
{
    std::optional<AccountSession> session = catalogueSession(m_container, false);
    if (!session) {
        m_loading = false;
        m_failure = CatalogueLoadFailure::session;
        emit changed();
        return std::nullopt;
    }
    m_loading = true;
    m_failure = CatalogueLoadFailure::none;
    m_loadError = nullptr;
    emit changed();
    return session;
}

void CatalogueFormController::failLoad(std::exception_ptr error)
{
    m_loading = false;
    m_failure = CatalogueLoadFailure::load;
    m_errorText = describeLoadFailure(error, QStringLiteral("ToppingDiscountForm")).message;
    m_loadError = error;
    emit changed();
}

// ---- Shared topping form ------------------------------------------------------------------

void ToppingFormController::setLineName(int index, const QString& text)
{
    // An index outside the list is ignored. Neither setter emits a signal: the text comes from the
    // field being typed in, and a refill would write over that field.
    if (index >= 0 && index < m_lines.size())
        m_lines[index].name = text;
}

void ToppingFormController::setLinePrice(int index, const QString& text)
{
    if (index >= 0 && index < m_lines.size())
        m_lines[index].price = text;
}

void ToppingFormController::addLine()
{
    // No id marks the option as one the server does not store yet; the id, or its absence, is
    // passed on in the ToppingOptionWrite.
    m_lines.append(ToppingOptionLine{std::nullopt, QString(), QStringLiteral("0")});
    refill();
}

void ToppingFormController::removeLine(int index)
{
    // Keeps at least one line in the form, the same rule canRemoveLines() gives the view.
    if (m_lines.size() <= 1 || index < 0 || index >= m_lines.size())
        return;
    m_lines.removeAt(index);
    refill();
}

QCoro::Task<> ToppingFormController::openAppliedProductsPicker()
{
    if (m_saving)
        co_return;
    QPointer<ToppingFormController> self(this);
    CatalogueFormView* view = &m_view;
    auto picking = view->pickProducts(m_selected);
    const std::optional<QStringList> picked = co_await picking;
    // No answer leaves the choice as it was, while an empty list is an answer and clears it.
    if (!self || !picked)
        co_return;
    m_selected.clear();
    // Repeated ids are dropped and the first position is kept: a, b, a becomes a, b.
    for (const QString& id : *picked) {
        if (!m_selected.contains(id))
            m_selected.append(id);
    }
    emit changed();
}

std::optional<AccountSession> ToppingFormController::sessionForToppingWrite(QList<ToppingOptionWrite>& entries)
{
    // With a blank name the options are not read at all; the default-constructed variant holds an
    // empty list, so there is no refusal and the name message is the one shown.
    const auto lines = m_name.trimmed().isEmpty() ? std::variant<QList<ToppingOptionWrite>, TextPair>()
                                                  : toppingOptionEntries(m_lines);
    const TextPair* refusal = std::get_if<TextPair>(&lines);
    std::optional<AccountSession> session = sessionForWrite(texts::enterToppingName, refusal, true);
    // A session is only returned when there was no refusal, so the variant holds the list here and
    // std::get cannot throw. Without a session `entries` stays untouched.
    if (session)
        entries = std::get<QList<ToppingOptionWrite>>(lines);
    return session;
}

// ---- Topping page -------------------------------------------------------------------------

ToppingEditController::ToppingEditController(ProviderContainer& container, CatalogueFormView& view,
                                             QString toppingId, QObject* parent)
    : ToppingFormController(container, view, QStringLiteral("ToppingEditController"), parent),
      m_toppingId(std::move(toppingId))
{
    // Raised before load() is first called, so the page shows as loading from the start and not as
    // an empty form.
    m_loading = true;
}

QCoro::Task<> ToppingEditController::load()
{
    const std::optional<AccountSession> session = beginLoad();
    if (!session)
        co_return;
    // Taken before the first wait. The values the requests need are copied into locals for the
    // same reason, as the second request may start after the controller has gone.
    QPointer<ToppingEditController> self(this);
    const auto source = m_container.read(toppingRemoteDataSourceProvider);
    const QString key = session->config.id;
    const qint64 store = *session->config.locationId;
    const QString toppingId = m_toppingId;
    bool linksFailed = false;
    try {
        auto reading = source->getTopping(key, store, toppingId);
        const ToppingDetail detail = co_await reading;
        QList<ToppingLinkedProductRow> linked;
        // Without its links the form would offer "no applied products", and a save would
        // be built on that: a failure here fails the page, to be tried again.
        linksFailed = true;
        try {
            auto linking = source->getLinkedProducts(key, store, toppingId);
            linked = co_await linking;
        } catch (const NotFoundException&) {
            // A topping the back office keeps no links for is on no product.
            linked.clear();
        }
        linksFailed = false;
        if (!self)
            co_return;
        // Members are filled only after both requests have succeeded, so a failed load never
        // leaves a topping shown with another read's links.
        m_lines.clear();
        // A topping without options still gets one line, since the form works with at least one.
        // It has no id and is sent as a new option if saved.
        if (detail.options.isEmpty()) {
            m_lines.append(ToppingOptionLine{std::nullopt, toppingFormText(texts::defaultOption), QStringLiteral("0")});
        } else {
            for (const ToppingOptionRow& option : detail.options)
                m_lines.append(ToppingOptionLine{option.id, option.name, formatCatalogueAmount(option.price)});
        }
        m_name = detail.name;
        m_description = detail.description.value_or(QString());
        QStringList ids;
        for (const ToppingLinkedProductRow& row : linked)
            ids.append(row.id);
        // The same list becomes both the starting links and the current choice. save() passes the
        // two to the link sync, and m_initial changes only here, so it stands for what was last
        // loaded.
        m_initial = normalizeToppingProductIds(ids);
        m_selected = m_initial;
        m_loading = false;
        refill();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!self)
            co_return;
        // Must be set before failLoad(), because that emits changed() and listeners may read the
        // title at once.
        m_loadFailedTitle = linksFailed ? texts::couldNotLoadLinkedProducts : texts::couldNotLoadTopping;
        failLoad(error);
    }
}

QCoro::Task<> ToppingEditController::save()
{
    QList<ToppingOptionWrite> entries;
    const std::optional<AccountSession> session = sessionForToppingWrite(entries);
    if (!session)
        co_return;
    // Everything the write uses is copied out of the controller, so the lambda never needs `this`
    // and the link sync can still follow the update after the page has closed.
    ProviderContainer* container = &m_container;
    const AccountConfig config = session->config;
    const QStringList initial = m_initial;
    const QStringList selected = m_selected;
    const QString toppingId = m_toppingId;
    const QString name = m_name.trimmed();
    const QString description = m_description.trimmed();
    auto saving = saveEdits(
        [=]() -> QCoro::Task<> {
            const auto source = container->read(toppingRemoteDataSourceProvider);
            auto updating = source->updateTopping(config.id, *config.accountId, *config.locationId, toppingId, name,
                                                  description, entries);
            // The update comes first, and if it throws the links are left alone.
            co_await updating;
            auto syncing = syncToppingLinkedProducts(config.id, *config.accountId,
                                                     toppingLinkAccountNo(config.accountNo, *config.accountId),
                                                     *config.locationId, initial, *container, selected, toppingId);
            co_await syncing;
        },
        this);
    co_await saving;
}

QCoro::Task<> ToppingEditController::deleteTopping()
{
    // The data source and the id are captured now, before the question is asked, so the deletion
    // does not depend on the controller's members. Only the session is supplied later, by
    // confirmAndDelete().
    return confirmAndDelete(
        [source = m_container.read(toppingRemoteDataSourceProvider), id = m_toppingId](AccountSession session) {
            return source->deleteTopping(session.config.id, *session.config.locationId, id);
        },
        texts::couldNotDeleteTopping, texts::toppingDeleted);
}

// ---- Topping creation ---------------------------------------------------------------------

ToppingCreateController::ToppingCreateController(ProviderContainer& container, CatalogueFormView& view,
                                                 QObject* parent)
    : ToppingFormController(container, view, QStringLiteral("ToppingCreateController"), parent)
{
    // The first option is named once, in the language of the moment it opens.
    m_lines.append(ToppingOptionLine{std::nullopt, toppingFormText(texts::defaultOption), QStringLiteral("0")});
}

QCoro::Task<std::optional<QString>> ToppingCreateController::resolveCreatedToppingId(
    qint64 accountId, QString accountKey, std::optional<QString> createdId, qint64 locationId, QString name)
{
    // An id from the creation answer wins and costs no request. Only when it is missing or blank
    // is the topping looked up by its name, with 50 passed to the search.
    if (createdId && !createdId->trimmed().isEmpty())
        co_return createdId->trimmed();
    const auto source = m_container.read(toppingRemoteDataSourceProvider);
    auto searching = source->searchToppings(accountKey, accountId, locationId, name, 50);
    const QList<ToppingListRow> rows = co_await searching;
    if (rows.isEmpty())
        co_return std::nullopt;
    // Names are compared trimmed and in lower case, so " Pearl " in a row matches the typed
    // "pearl".
    const QString wanted = name.trimmed().toLower();
    for (const ToppingListRow& row : rows) {
        if (row.name.trimmed().toLower() == wanted)
            co_return row.id;
    }
    co_return rows.first().id;
}

QCoro::Task<> ToppingCreateController::save()
{
    QList<ToppingOptionWrite> entries;
    const std::optional<AccountSession> session = sessionForToppingWrite(entries);
    if (!session)
        co_return;
    // This does not go through runWrite() because the created id has to come back and the saving
    // flag must stay up until the links are done too. The view, the container and its liveness are
    // taken before the first wait.
    QPointer<ToppingCreateController> self(this);
    CatalogueFormView* view = &m_view;
    ProviderContainer* container = &m_container;
    const ContainerLiveness alive = m_container.liveness();
    m_saving = true;
    emit changed();
    const AccountConfig config = session->config;
    const QString name = m_name.trimmed();
    const QString description = m_description.trimmed();
    const QStringList selected = m_selected;
    std::optional<QString> createdId;
    try {
        const auto source = container->read(toppingRemoteDataSourceProvider);
        auto creating = source->createTopping(config.id, *config.accountId, *config.locationId, name,
                                              description.isEmpty() ? std::nullopt : std::optional(description),
                                              entries);
        createdId = co_await creating;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // A failed creation keeps the sheet open with what was typed, and lowering the flag lets
        // the user try again.
        if (!self)
            co_return;
        m_saving = false;
        emit changed();
        view->showMessage(failureSentence(texts::couldNotAddTopping, error));
        co_return;
    }
    // No chosen products means no link step, and so no lookup of the id either.
    if (!selected.isEmpty() && self) {
        try {
            auto resolving = resolveCreatedToppingId(*config.accountId, config.id, createdId, *config.locationId, name);
            const std::optional<QString> toppingId = co_await resolving;
            // The links are made after the form has closed, while the container lives.
            if (!alive)
                co_return;
            // Thrown into the catch just below, so an id that cannot be found is reported in the
            // same way as a sync that fails.
            if (!toppingId || toppingId->isEmpty())
                throw StateError(QStringLiteral("topping_link_products_failed"));
            auto syncing = syncToppingLinkedProducts(config.id, *config.accountId,
                                                     toppingLinkAccountNo(config.accountNo, *config.accountId),
                                                     *config.locationId, {}, *container, selected, *toppingId);
            co_await syncing;
        } catch (...) {
            // The topping exists by now, so a link failure is only reported; the code then goes on
            // to lower the flag, say the topping was added and close the sheet.
            if (self)
                view->showMessage(failureSentence(texts::couldNotSave, std::current_exception()));
        }
    }
    if (!self)
        co_return;
    m_saving = false;
    emit changed();
    view->showMessage(toppingFormText(texts::toppingAdded));
    view->closeForm(true);
}

// ---- Discounts ----------------------------------------------------------------------------

std::variant<double, TextPair> readDiscountValue(const QString& text, bool isPercent)
{
    // Unreadable and negative values are refused for both types, and 0 is allowed. The upper limit
    // is for percentages only and includes 100: 150 is refused as a percentage but accepted as an
    // amount.
    const std::optional<double> value = parseCatalogueAmount(text);
    if (!value || *value < 0)
        return texts::invalidValue;
    if (isPercent && *value > 100)
        return texts::percentOver100;
    return *value;
}

std::optional<AccountSession> DiscountFormController::sessionForDiscountWrite(bool needsAccountId, double& value)
{
    // A blank name skips the value check, so the name is asked for first. The 0.0 is a placeholder
    // that never reaches `value`, because sessionForWrite() refuses the blank name.
    const auto read = m_name.trimmed().isEmpty() ? std::variant<double, TextPair>(0.0)
                                                 : readDiscountValue(m_valueText, m_isPercent);
    std::optional<AccountSession> session =
        sessionForWrite(texts::enterDiscountName, std::get_if<TextPair>(&read), needsAccountId);
    if (session)
        value = std::get<double>(read);
    return session;
}

QString DiscountFormController::typeCode() const
{
    // DiscountEditController::load() compares with the same "PERCENT" text, so the two places have
    // to change together.
    return m_isPercent ? QStringLiteral("PERCENT") : QStringLiteral("AMOUNT");
}

DiscountEditController::DiscountEditController(ProviderContainer& container, CatalogueFormView& view,
                                               QString discountId, QObject* parent)
    : DiscountFormController(container, view, QStringLiteral("DiscountEditController"), parent),
      m_discountId(std::move(discountId))
{
    m_loading = true;
}

void DiscountEditController::toggleType(bool percent)
{
    // Choosing the side that is already active does nothing, which avoids a refill that would
    // rewrite the field.
    if (percent == m_isPercent)
        return;
    const std::optional<double> value = parseCatalogueAmount(m_valueText);
    m_isPercent = percent;
    // A text that does not parse is kept as typed; the type still changes, and the value rule
    // refuses the text at the next save.
    if (value)
        m_valueText = formatDiscountFieldValue(m_isPercent, *value);
    refill();
}

QCoro::Task<> DiscountEditController::load()
{
    const std::optional<AccountSession> session = beginLoad();
    if (!session)
        co_return;
    QPointer<DiscountEditController> self(this);
    try {
        const auto source = m_container.read(discountRemoteDataSourceProvider);
        auto reading = source->getDiscount(session->config.id, m_discountId, *session->config.locationId);
        const DiscountDetail detail = co_await reading;
        if (!self)
            co_return;
        m_name = detail.name;
        m_isPercent = detail.type == QLatin1String("PERCENT");
        m_valueText = formatDiscountFieldValue(m_isPercent, detail.value);
        m_loading = false;
        refill();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (self)
            failLoad(error);
    }
}

QCoro::Task<> DiscountEditController::save()
{
    double value = 0;
    // No account id is required, as updateDiscount() is called without one; submit() passes true
    // because createDiscount() dereferences it.
    const std::optional<AccountSession> session = sessionForDiscountWrite(false, value);
    if (!session)
        co_return;
    ProviderContainer* container = &m_container;
    const AccountConfig config = session->config;
    const QString discountId = m_discountId;
    const QString name = m_name.trimmed();
    const QString type = typeCode();
    auto saving = saveEdits(
        [=]() -> QCoro::Task<> {
            const auto source = container->read(discountRemoteDataSourceProvider);
            auto updating = source->updateDiscount(config.id, discountId, *config.locationId, name, type, value);
            co_await updating;
        },
        this);
    co_await saving;
}

QCoro::Task<> DiscountEditController::deleteDiscount()
{
    // Works as for toppings: source and id are bound before the question, the session is added
    // after it.
    return confirmAndDelete(
        [source = m_container.read(discountRemoteDataSourceProvider), id = m_discountId](AccountSession session) {
            return source->deleteDiscount(session.config.id, id, *session.config.locationId);
        },
        texts::couldNotDeleteDiscount, texts::discountDeleted);
}

DiscountCreateController::DiscountCreateController(ProviderContainer& container, CatalogueFormView& view,
                                                   QObject* parent)
    : DiscountFormController(container, view, QStringLiteral("DiscountCreateController"), parent)
{
    m_valueText = QStringLiteral("0");
}

void DiscountCreateController::setPercent(bool percent)
{
    if (m_saving || percent == m_isPercent)
        return;
    m_isPercent = percent;
    // A plain changed(), not a refill, so the field keeps its text. The value is not checked here:
    // 150 typed as an amount and then switched to percentage is refused on submit().
    emit changed();
}

QCoro::Task<> DiscountCreateController::submit()
{
    double value = 0;
    const std::optional<AccountSession> session = sessionForDiscountWrite(true, value);
    if (!session)
        co_return;
    QPointer<DiscountCreateController> self(this);
    CatalogueFormView* view = &m_view;
    ProviderContainer* container = &m_container;
    const AccountConfig config = session->config;
    const QString name = m_name.trimmed();
    const QString type = typeCode();
    // The lambda holds copies only, so the request does not depend on the sheet staying open.
    auto writing = runWrite([=]() -> QCoro::Task<> {
        const auto source = container->read(discountRemoteDataSourceProvider);
        auto creating = source->createDiscount(config.id, *config.accountId, *config.locationId, name, type, value);
        co_await creating;
    });
    const std::optional<WriteOutcome> outcome = co_await writing;
    // The order of the tests matters: settleWrite() uses the view, so it may run only once self
    // and the outcome are known to be there. After a failure the sheet stays open with its text.
    if (!self || !outcome || !settleWrite(outcome->failure, texts::couldNotAddDiscount, texts::discountAdded))
        co_return;
    view->closeForm(true);
}

}  // namespace brix
