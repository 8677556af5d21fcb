#include "features/toppings_discounts/presentation/controllers/topping_discount_form_controllers.h"

#include "common_widgets/load_failure.h"
#include "core/exceptions/app_exception.h"
#include "features/products/presentation/providers/catalogue_data_source_providers.h"
#include "features/toppings_discounts/presentation/controllers/catalogue_search_list_controller.h"
#include "features/toppings_discounts/presentation/shared/catalogue_amounts.h"
#include "features/toppings_discounts/presentation/toppings_discounts_texts.h"
#include "features/toppings_discounts/presentation/utils/topping_link_sync.h"

#include <QDebug>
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
    QString plain = text.trimmed();
    plain.remove(QLatin1Char('.'));
    if (plain.isEmpty())
        return 0.0;
    return parseCatalogueAmount(text);
}

std::variant<Json, TextPair> toppingOptionEntries(const QList<ToppingOptionLine>& lines)
{
    Json entries = Json::array();
    for (const ToppingOptionLine& line : lines) {
        const QString name = line.name.trimmed();
        if (name.isEmpty())
            continue;
        const std::optional<double> price = readToppingOptionPrice(line.price);
        if (!price)
            return texts::invalidPrice;
        Json entry = Json::object();
        entry["topping_option_name"] = name.toStdString();
        entry["price"] = *price;
        if (line.id && !line.id->isEmpty())
            entry["topping_option_id"] = line.id->toStdString();
        entries.push_back(std::move(entry));
    }
    if (entries.empty())
        return texts::needNamedOption;
    return entries;
}

// ---- Shared topping form ------------------------------------------------------------------

ToppingFormController::ToppingFormController(ProviderContainer& container, CatalogueFormView& view, QObject* parent)
    : QObject(parent), m_container(container), m_view(view)
{
}

void ToppingFormController::setLineName(int index, const QString& text)
{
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
    m_lines.append(ToppingOptionLine{std::nullopt, QString(), QStringLiteral("0")});
    refill();
}

void ToppingFormController::removeLine(int index)
{
    if (m_lines.size() <= 1 || index < 0 || index >= m_lines.size())
        return;
    m_lines.removeAt(index);
    refill();
}

void ToppingFormController::refill()
{
    ++m_formRevision;
    emit changed();
}

QCoro::Task<> ToppingFormController::openAppliedProductsPicker()
{
    if (m_saving)
        co_return;
    QPointer<ToppingFormController> self(this);
    CatalogueFormView* view = &m_view;
    auto picking = view->pickProducts(m_selected);
    const std::optional<QStringList> picked = co_await picking;
    if (!self || !picked)
        co_return;
    m_selected.clear();
    for (const QString& id : *picked) {
        if (!m_selected.contains(id))
            m_selected.append(id);
    }
    emit changed();
}

// ---- Topping page -------------------------------------------------------------------------

ToppingEditController::ToppingEditController(ProviderContainer& container, CatalogueFormView& view,
                                             QString toppingId, QObject* parent)
    : ToppingFormController(container, view, parent), m_toppingId(std::move(toppingId))
{
}

QCoro::Task<> ToppingEditController::load()
{
    const std::optional<AccountSession> session = toppingDiscountSession(m_container, false);
    if (!session) {
        m_loading = false;
        m_failure = Failure::session;
        emit changed();
        co_return;
    }
    QPointer<ToppingEditController> self(this);
    m_loading = true;
    m_failure = Failure::none;
    m_loadError = nullptr;
    emit changed();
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
        m_lines.clear();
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
        m_initial = normalizeToppingProductIds(ids);
        m_selected = m_initial;
        m_loading = false;
        refill();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        const QString text = describeLoadFailure(error, QStringLiteral("ToppingDiscountForm")).message;
        if (!self)
            co_return;
        m_loading = false;
        m_failure = Failure::load;
        m_errorText = text;
        m_loadError = error;
        m_loadFailedTitle = linksFailed ? texts::couldNotLoadLinkedProducts : texts::couldNotLoadTopping;
        emit changed();
    }
}

QCoro::Task<> ToppingEditController::save()
{
    if (m_saving)
        co_return;
    if (m_name.trimmed().isEmpty()) {
        m_view.showMessage(toppingFormText(texts::enterToppingName));
        co_return;
    }
    const auto entries = toppingOptionEntries(m_lines);
    if (const TextPair* refusal = std::get_if<TextPair>(&entries)) {
        m_view.showMessage(toppingFormText(*refusal));
        co_return;
    }
    const std::optional<AccountSession> session = toppingDiscountSession(m_container, true);
    if (!session) {
        m_view.showMessage(toppingFormText(texts::signInAndPickStore));
        co_return;
    }
    QPointer<ToppingEditController> self(this);
    CatalogueFormView* view = &m_view;
    ProviderContainer* container = &m_container;
    m_saving = true;
    emit changed();
    const AccountConfig config = session->config;
    const QStringList initial = m_initial;
    const QStringList selected = m_selected;
    const QString toppingId = m_toppingId;
    bool saved = false;
    try {
        const auto source = container->read(toppingRemoteDataSourceProvider);
        auto updating = source->updateTopping(config.id, *config.accountId, *config.locationId, toppingId,
                                              m_name.trimmed(), m_description.trimmed(), std::get<Json>(entries));
        co_await updating;
        auto syncing = syncToppingLinkedProducts(config.id, *config.accountId,
                                                 toppingLinkAccountNo(config.accountNo, *config.accountId),
                                                 *config.locationId, initial, *container, selected, toppingId);
        co_await syncing;
        saved = true;
    } catch (...) {
        qDebug().noquote() << "ToppingEditController: save failed:" << exceptionText(std::current_exception());
    }
    if (!self)
        co_return;
    m_saving = false;
    emit changed();
    if (!saved) {
        view->showMessage(toppingFormText(texts::couldNotSave));
        co_return;
    }
    view->showMessage(toppingFormText(texts::saved));
    auto reloading = load();
    co_await reloading;
}

QCoro::Task<> ToppingEditController::deleteTopping()
{
    QPointer<ToppingEditController> self(this);
    CatalogueFormView* view = &m_view;
    auto asking = view->confirmDelete();
    const bool confirmed = co_await asking;
    if (!self || !confirmed)
        co_return;
    const std::optional<AccountSession> session = toppingDiscountSession(m_container, false);
    if (!session)
        co_return;
    try {
        const auto source = m_container.read(toppingRemoteDataSourceProvider);
        auto deleting = source->deleteTopping(session->config.id, *session->config.locationId, m_toppingId);
        co_await deleting;
    } catch (...) {
        qDebug().noquote() << "ToppingEditController: delete failed:" << exceptionText(std::current_exception());
        if (self)
            view->showMessage(toppingFormText(texts::couldNotDeleteTopping));
        co_return;
    }
    if (!self)
        co_return;
    view->showMessage(toppingFormText(texts::toppingDeleted));
    view->closeForm(true);
}

// ---- Topping creation ---------------------------------------------------------------------

ToppingCreateController::ToppingCreateController(ProviderContainer& container, CatalogueFormView& view,
                                                 QObject* parent)
    : ToppingFormController(container, view, parent)
{
    // The first option is named once, in the language of the moment it opens.
    m_lines.append(ToppingOptionLine{std::nullopt, toppingFormText(texts::defaultOption), QStringLiteral("0")});
}

QCoro::Task<std::optional<QString>> ToppingCreateController::resolveCreatedToppingId(
    qint64 accountId, QString accountKey, std::optional<QString> createdId, qint64 locationId, QString name)
{
    if (createdId && !createdId->trimmed().isEmpty())
        co_return createdId->trimmed();
    const auto source = m_container.read(toppingRemoteDataSourceProvider);
    auto searching = source->searchToppings(accountKey, accountId, locationId, name, 50);
    const QList<ToppingListRow> rows = co_await searching;
    if (rows.isEmpty())
        co_return std::nullopt;
    const QString wanted = name.trimmed().toLower();
    for (const ToppingListRow& row : rows) {
        if (row.name.trimmed().toLower() == wanted)
            co_return row.id;
    }
    co_return rows.first().id;
}

QCoro::Task<> ToppingCreateController::save()
{
    if (m_saving)
        co_return;
    if (m_name.trimmed().isEmpty()) {
        m_view.showMessage(toppingFormText(texts::enterToppingName));
        co_return;
    }
    const auto entries = toppingOptionEntries(m_lines);
    if (const TextPair* refusal = std::get_if<TextPair>(&entries)) {
        m_view.showMessage(toppingFormText(*refusal));
        co_return;
    }
    const std::optional<AccountSession> session = toppingDiscountSession(m_container, true);
    if (!session) {
        m_view.showMessage(toppingFormText(texts::signInAndPickStore));
        co_return;
    }
    QPointer<ToppingCreateController> self(this);
    CatalogueFormView* view = &m_view;
    ProviderContainer* container = &m_container;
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
                                              std::get<Json>(entries));
        createdId = co_await creating;
    } catch (...) {
        qDebug().noquote() << "ToppingCreateController: create failed:" << exceptionText(std::current_exception());
        if (!self)
            co_return;
        m_saving = false;
        emit changed();
        view->showMessage(toppingFormText(texts::couldNotAddTopping));
        co_return;
    }
    if (!selected.isEmpty() && self) {
        try {
            auto resolving = resolveCreatedToppingId(*config.accountId, config.id, createdId, *config.locationId, name);
            const std::optional<QString> toppingId = co_await resolving;
            if (!toppingId || toppingId->isEmpty())
                throw StateError(QStringLiteral("topping_link_products_failed"));
            auto syncing = syncToppingLinkedProducts(config.id, *config.accountId,
                                                     toppingLinkAccountNo(config.accountNo, *config.accountId),
                                                     *config.locationId, {}, *container, selected, *toppingId);
            co_await syncing;
        } catch (...) {
            qDebug().noquote() << "ToppingCreateController: linking failed:" << exceptionText(std::current_exception());
            if (self)
                view->showMessage(toppingFormText(texts::couldNotSave));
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
    const std::optional<double> value = parseCatalogueAmount(text);
    if (!value || *value < 0)
        return texts::invalidValue;
    if (isPercent && *value > 100)
        return texts::percentOver100;
    return *value;
}

DiscountEditController::DiscountEditController(ProviderContainer& container, CatalogueFormView& view,
                                               QString discountId, QObject* parent)
    : QObject(parent), m_container(container), m_view(view), m_discountId(std::move(discountId))
{
}

void DiscountEditController::toggleType(bool percent)
{
    if (percent == m_isPercent)
        return;
    const std::optional<double> value = parseCatalogueAmount(m_valueText);
    m_isPercent = percent;
    if (value)
        m_valueText = formatDiscountFieldValue(m_isPercent, *value);
    ++m_formRevision;
    emit changed();
}

QCoro::Task<> DiscountEditController::load()
{
    const std::optional<AccountSession> session = toppingDiscountSession(m_container, false);
    if (!session) {
        m_loading = false;
        m_failure = Failure::session;
        emit changed();
        co_return;
    }
    QPointer<DiscountEditController> self(this);
    m_loading = true;
    m_failure = Failure::none;
    emit changed();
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
        ++m_formRevision;
        emit changed();
    } catch (...) {
        const QString text = describeLoadFailure(std::current_exception(), QStringLiteral("ToppingDiscountForm")).message;
        if (!self)
            co_return;
        m_loading = false;
        m_failure = Failure::load;
        m_errorText = text;
        emit changed();
    }
}

QCoro::Task<> DiscountEditController::save()
{
    if (m_saving)
        co_return;
    if (m_name.trimmed().isEmpty()) {
        m_view.showMessage(toppingFormText(texts::enterDiscountName));
        co_return;
    }
    const auto value = readDiscountValue(m_valueText, m_isPercent);
    if (const TextPair* refusal = std::get_if<TextPair>(&value)) {
        m_view.showMessage(toppingFormText(*refusal));
        co_return;
    }
    const std::optional<AccountSession> session = toppingDiscountSession(m_container, false);
    if (!session) {
        m_view.showMessage(toppingFormText(texts::signInAndPickStore));
        co_return;
    }
    QPointer<DiscountEditController> self(this);
    CatalogueFormView* view = &m_view;
    m_saving = true;
    emit changed();
    bool saved = false;
    try {
        const auto source = m_container.read(discountRemoteDataSourceProvider);
        auto updating = source->updateDiscount(session->config.id, m_discountId, *session->config.locationId,
                                               m_name.trimmed(),
                                               m_isPercent ? QStringLiteral("PERCENT") : QStringLiteral("AMOUNT"),
                                               std::get<double>(value));
        co_await updating;
        saved = true;
    } catch (...) {
        qDebug().noquote() << "DiscountEditController: save failed:" << exceptionText(std::current_exception());
    }
    if (!self)
        co_return;
    m_saving = false;
    emit changed();
    if (!saved) {
        view->showMessage(toppingFormText(texts::couldNotSave));
        co_return;
    }
    view->showMessage(toppingFormText(texts::saved));
    auto reloading = load();
    co_await reloading;
}

QCoro::Task<> DiscountEditController::deleteDiscount()
{
    QPointer<DiscountEditController> self(this);
    CatalogueFormView* view = &m_view;
    auto asking = view->confirmDelete();
    const bool confirmed = co_await asking;
    if (!self || !confirmed)
        co_return;
    const std::optional<AccountSession> session = toppingDiscountSession(m_container, false);
    if (!session)
        co_return;
    try {
        const auto source = m_container.read(discountRemoteDataSourceProvider);
        auto deleting = source->deleteDiscount(session->config.id, m_discountId, *session->config.locationId);
        co_await deleting;
    } catch (...) {
        qDebug().noquote() << "DiscountEditController: delete failed:" << exceptionText(std::current_exception());
        if (self)
            view->showMessage(toppingFormText(texts::couldNotDeleteDiscount));
        co_return;
    }
    if (!self)
        co_return;
    view->showMessage(toppingFormText(texts::discountDeleted));
    view->closeForm(true);
}

DiscountCreateController::DiscountCreateController(ProviderContainer& container, CatalogueFormView& view,
                                                   QObject* parent)
    : QObject(parent), m_container(container), m_view(view)
{
}

void DiscountCreateController::setPercent(bool percent)
{
    if (m_saving || percent == m_isPercent)
        return;
    m_isPercent = percent;
    emit changed();
}

QCoro::Task<> DiscountCreateController::submit()
{
    if (m_saving)
        co_return;
    if (m_name.trimmed().isEmpty()) {
        m_view.showMessage(toppingFormText(texts::enterDiscountName));
        co_return;
    }
    const auto value = readDiscountValue(m_valueText, m_isPercent);
    if (const TextPair* refusal = std::get_if<TextPair>(&value)) {
        m_view.showMessage(toppingFormText(*refusal));
        co_return;
    }
    const std::optional<AccountSession> session = toppingDiscountSession(m_container, true);
    if (!session) {
        m_view.showMessage(toppingFormText(texts::signInAndPickStore));
        co_return;
    }
    QPointer<DiscountCreateController> self(this);
    CatalogueFormView* view = &m_view;
    m_saving = true;
    emit changed();
    bool created = false;
    try {
        const auto source = m_container.read(discountRemoteDataSourceProvider);
        auto creating = source->createDiscount(session->config.id, *session->config.accountId,
                                               *session->config.locationId, m_name.trimmed(),
                                               m_isPercent ? QStringLiteral("PERCENT") : QStringLiteral("AMOUNT"),
                                               std::get<double>(value));
        co_await creating;
        created = true;
    } catch (...) {
        qDebug().noquote() << "DiscountCreateController: create failed:" << exceptionText(std::current_exception());
    }
    if (!self)
        co_return;
    m_saving = false;
    emit changed();
    if (!created) {
        view->showMessage(toppingFormText(texts::couldNotAddDiscount));
        co_return;
    }
    view->showMessage(toppingFormText(texts::discountAdded));
    view->closeForm(true);
}

}  // namespace brix
