/*
 * Answers the checkout's product, customer and promotion lookups from JSON documents in the open
 * offline database. The lookups ask the module for its stores on each call, so they follow
 * whichever database is open at that moment. The offline_records helpers read single fields, judge
 * store and dates, and turn a record into a domain object; a record that neither of its forms can
 * read is skipped and the lookup goes on. An exception that reaches a lookup empties the list
 * gathered so far, so a caller never gets a list cut short by a failure.
 */
#include "sales/data/repositories/offline_repositories.h"

#include "core/model/record_json.h"
#include "core/offline/document_store.h"
#include "core/offline/index_store.h"
#include "core/offline/offline_module.h"
#include "sales/data/dtos/customer_dto.h"
#include "sales/data/dtos/product_dto.h"
#include "sales/domain/models/sale_date_time.h"
#include "sales/domain/product_search.h"

#include <QSet>

#include <algorithm>

#include <stdexcept>

namespace brix {

namespace offline_records {

namespace {

// Text must be a number as a whole: "12" gives 12, while "12a" or a value too large for 64 bits
// gives none. A JSON number written with a fraction, such as 12.5, gives none as well.
std::optional<qint64> offlineLocationOf(const Json& value)
{
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_string()) {
        bool ok = false;
        const qint64 id = QString::fromStdString(value.get<std::string>()).toLongLong(&ok);
        if (ok)
            return id;
    }
    return std::nullopt;
}

// The size rows of a stored product, or none.
std::optional<Json> offlineUnitRowsOf(const Json& data)
{
    // The first key with a non-null value decides. If that value is not an array the answer is
    // none, and the second key is not tried.
    for (const char* key : {"product_unit_products", "productUnitProducts"}) {
        const Json& rows = record_json::member(data, key);
        if (!rows.is_null())
            return rows.is_array() ? std::optional<Json>(rows) : std::nullopt;
    }
    return std::nullopt;
}

// Lifts the id and name of the nested "unit" object up to the row, where the nested value wins
// over the row's own: a row with "product_unit_id" 5 whose unit says 9 comes out with 9. A null in
// the unit falls back to the row's value. A row that is not an object passes through unchanged.
Json offlineUnitFromRow(const Json& row)
{
    if (!row.is_object())
        return row;
    Json copy = row;
    const Json& unit = record_json::member(row, "unit");
    if (unit.is_object()) {
        for (const char* key : {"product_unit_id", "unit_name"}) {
            const Json& own = record_json::member(unit, key);
            copy[key] = own.is_null() ? record_json::member(row, key) : own;
        }
    }
    return copy;
}

// A text field of a stored record; null is no value, any other kind a failure.
std::optional<QString> offlineTextField(const Json& data, const char* key)
{
    const Json& value = record_json::member(data, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        throw std::invalid_argument(std::string("\"") + key + "\" is not text");
    return QString::fromStdString(value.get<std::string>());
}

// The first present of the keys, as text ("" when none).
QString firstOfflineTextField(const Json& data, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        if (auto text = offlineTextField(data, key))
            return *text;
    }
    return {};
}

// Cuts a stored time down to its calendar day, so promotion limits are compared by day and the
// hour in them plays no part. Text that does not parse gives none, which the caller must tell
// apart from a missing date.
std::optional<QDate> offlineDayOf(const Json& value, const QTimeZone& zone)
{
    if (!value.is_string())
        return std::nullopt;
    const auto parsed = parseSaleDateTime(QString::fromStdString(value.get<std::string>()), zone);
    if (!parsed)
        return std::nullopt;
    return parsed->date();
}

}  // namespace

std::optional<qint64> extractLocationId(const Json& value)
{
    return offlineLocationOf(value);
}

// "locationId" is consulted only when "location_id" gives no number, so a record with both keys
// readable is judged by "location_id" alone.
bool matchesLocation(const Json& object, qint64 storeId)
{
    std::optional<qint64> location = extractLocationId(record_json::member(object, "location_id"));
    if (!location)
        location = extractLocationId(record_json::member(object, "locationId"));
    return !location || *location == storeId;
}

// Tries the server form first and the product's own form only after that reading has thrown, so a
// record both could read is taken as a server row.
std::optional<Product> documentToProduct(const Json& data)
{
    try {
        Json copy = data;
        // Size rows, when found, replace whatever the record has under "units"; otherwise a
        // missing "units" becomes an empty array. This is done on a copy, because the second
        // reading below must see the record as it was stored.
        if (const std::optional<Json> rows = offlineUnitRowsOf(data)) {
            Json units = Json::array();
            for (const Json& row : *rows)
                units.push_back(offlineUnitFromRow(row));
            copy["units"] = std::move(units);
        } else if (record_json::member(copy, "units").is_null()) {
            copy["units"] = Json::array();
        }
        return ProductDto::fromJson(copy).toDomain();
    } catch (const std::exception&) {
    }
    try {
        return Product::fromJson(data);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The same order of readings as for products, but the record needs no preparation, so both
// readings get it unchanged.
std::optional<Customer> documentToCustomer(const Json& data)
{
    try {
        return CustomerDto::fromJson(data).toDomain();
    } catch (const std::exception&) {
    }
    try {
        return Customer::fromJson(data);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Both limits are inclusive: with an end on the 31st the promotion still runs on the 31st and
// stops on the 1st. The end is checked first, and one that does not parse settles the answer as
// active without looking at the beginning. A null limit leaves that side open.
bool isPromotionActive(const Json& promotion, const QDateTime& now)
{
    if (record_json::valueText(record_json::member(promotion, "disp_status")) != QStringLiteral("1"))
        return false;
    // Today and the stored limits are read with the same time zone, taken from `now`; mixing zones
    // could move a limit by a day.
    const QDate today = now.date();
    const QTimeZone zone = now.timeZone();
    const Json& end = record_json::member(promotion, "end_date");
    if (!end.is_null()) {
        const auto day = offlineDayOf(end, zone);
        if (!day)
            return true;
        if (today > *day)
            return false;
    }
    const Json& begin = record_json::member(promotion, "begin_date");
    if (!begin.is_null()) {
        const auto day = offlineDayOf(begin, zone);
        if (!day)
            return true;
        if (today < *day)
            return false;
    }
    return true;
}

}  // namespace offline_records

using namespace offline_records;

namespace {

// These are anchored patterns for listing documents, so only the exact word fits. Reads of a
// single document pass the plain type name instead.
const QString kOfflineProducts = QStringLiteral("^product$");
const QString kOfflineCustomers = QStringLiteral("^customer$");
const QString kOfflinePromotions = QStringLiteral("^promotion$");

// The names and codes of a stored product, in its server form or its own, folded for the search.
QString productSearchFieldOf(const Json& data)
{
    // All the present keys are gathered, not just the first, so a product can be found by its name
    // or its code in whichever form it was stored.
    QStringList texts;
    for (const char* key : {"product_name", "name", "product_code", "code"}) {
        const Json& value = record_json::member(data, key);
        if (!value.is_null())
            texts << record_json::valueText(value);
    }
    return product_search::searchField(texts);
}

}  // namespace

// --- Products ------------------------------------------------------------------------------

OfflineProductRepositoryImpl::OfflineProductRepositoryImpl(std::shared_ptr<OfflineModule> offlineModule)
    : m_offlineModule(std::move(offlineModule))
{
    try {
        // The function keeps no state and does not refer to this repository, so the module can go
        // on using it after the repository is gone. A failure here does not stop the repository
        // from being built.
        m_offlineModule->keepSearchText(QStringLiteral("product"), &productSearchFieldOf);
    } catch (const std::exception&) {
        // The open database's older products stay unfound until it is opened again.
    }
}

// Nothing in the body awaits, so the search is finished by the time the call returns its task. The
// account key is unused because the open database already stands for the account.
QCoro::Task<QList<Product>> OfflineProductRepositoryImpl::searchProducts(QString accountKey,
                                                                         qint64 locationId,
                                                                         QString query)
{
    Q_UNUSED(accountKey);
    QList<Product> products;
    if (!m_offlineModule->isOpen())
        co_return products;
    try {
        // The query must be folded by the same product_search rules as the stored search field, or
        // the two texts would not compare.
        const QString part = product_search::foldedText(query);
        for (const OfflineDocument& document : m_offlineModule->documentStore()->searchProductsByText(locationId, part)) {
            if (auto product = documentToProduct(document.data))
                products.append(*product);
        }
    } catch (const std::exception&) {
        products.clear();
    }
    co_return products;
}

QCoro::Task<std::optional<Product>> OfflineProductRepositoryImpl::searchProductByCode(QString accountKey,
                                                                                      qint64 locationId,
                                                                                      QString code)
{
    Q_UNUSED(accountKey);
    if (!m_offlineModule->isOpen())
        co_return std::nullopt;
    try {
        const auto documents = m_offlineModule->documentStore();
        // An index hit is only a candidate: its document may be gone, deleted, of another store or
        // unreadable. In each of these cases the search goes on to the scan below instead of
        // ending with no product.
        if (const auto productId = m_offlineModule->indexStore()->findByBarcode(code)) {
            const auto document = documents->get(QStringLiteral("product"), *productId);
            if (document && !document->meta.deleted && matchesLocation(document->data, locationId)) {
                if (auto product = documentToProduct(document->data))
                    co_return product;
            }
        }
        for (const OfflineDocument& document : documents->list(kOfflineProducts, 1000)) {
            if (document.meta.deleted || !matchesLocation(document.data, locationId))
                continue;
            for (const char* key : {"barcode", "product_code", "code"}) {
                // A missing field compares as different from any code, even an empty one, so a
                // product without a barcode cannot match by lacking it.
                if (offlineTextField(document.data, key) != code)
                    continue;
                if (auto product = documentToProduct(document.data))
                    co_return product;
            }
        }
    } catch (const std::exception&) {
    }
    co_return std::nullopt;
}

// --- Customers -----------------------------------------------------------------------------

OfflineCustomerRepositoryImpl::OfflineCustomerRepositoryImpl(std::shared_ptr<OfflineModule> offlineModule)
    : m_offlineModule(std::move(offlineModule))
{
}

// Works in two passes, the name index and then a scan of stored customers, with `seen` shared
// between them so that no customer is listed twice.
QCoro::Task<QList<Customer>> OfflineCustomerRepositoryImpl::searchByNameAndPhone(QString accountKey,
                                                                                 qint64 locationId,
                                                                                 QString query)
{
    Q_UNUSED(accountKey);
    Q_UNUSED(locationId);
    constexpr qsizetype maxResults = 100;
    QList<Customer> customers;
    if (!m_offlineModule->isOpen())
        co_return customers;
    try {
        const auto documents = m_offlineModule->documentStore();
        const QString lowered = query.toLower();
        bool hasDigit = false;
        // One digit anywhere is enough to treat the query as a possible phone number; only 0 to 9
        // count.
        for (const QChar c : query)
            hasDigit = hasDigit || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));

        QSet<QString> seen;
        for (const QString& id : m_offlineModule->indexStore()->searchByNamePrefix(query)) {
            if (seen.contains(id))
                continue;
            // The id is marked before its document is checked, so the scan below passes over the
            // customers turned down here as well as those added.
            seen.insert(id);
            const auto document = documents->get(QStringLiteral("customer"), id);
            if (!document || document->meta.deleted)
                continue;
            const auto customer = documentToCustomer(document->data);
            if (!customer)
                continue;
            // The index files names only: a query with digits must still match what it says.
            if (hasDigit && !customer->phone.value_or(QString()).contains(query)
                && !customer->name.toLower().contains(lowered))
                continue;
            customers.append(*customer);
        }

        // With 9 customers from the index the scan runs and can add up to 91 more; with 10 it does
        // not run at all.
        if (customers.size() < 10) {
            for (const OfflineDocument& document : documents->list(kOfflineCustomers, 500)) {
                if (customers.size() >= maxResults)
                    break;
                if (document.meta.deleted || seen.contains(document.id))
                    continue;
                // The match is made on the raw fields, so only records that match are converted.
                // Both sides are lowercased, which makes the comparison ignore case.
                const QString name = firstOfflineTextField(document.data, {"name", "customer_full_name"}).toLower();
                const QString phone =
                    firstOfflineTextField(document.data, {"phone", "mobile", "contact_phone"}).toLower();
                if (!name.contains(lowered) && !phone.contains(lowered))
                    continue;
                if (auto customer = documentToCustomer(document.data)) {
                    customers.append(*customer);
                    seen.insert(document.id);
                }
            }
        }
    } catch (const std::exception&) {
        customers.clear();
    }
    co_return customers;
}

// If several customers are marked as default, the first in the store's listing order wins. Deleted
// and unreadable records are passed over.
QCoro::Task<std::optional<Customer>> OfflineCustomerRepositoryImpl::getDefaultCustomer(QString accountKey,
                                                                                       qint64 locationId)
{
    Q_UNUSED(accountKey);
    Q_UNUSED(locationId);
    if (!m_offlineModule->isOpen())
        co_return std::nullopt;
    try {
        for (const OfflineDocument& document : m_offlineModule->documentStore()->list(kOfflineCustomers, 1000)) {
            if (document.meta.deleted)
                continue;
            const auto customer = documentToCustomer(document.data);
            if (customer && customer->isDefault)
                co_return customer;
        }
    } catch (const std::exception&) {
    }
    co_return std::nullopt;
}

// --- Promotions ----------------------------------------------------------------------------

OfflinePromotionRepositoryImpl::OfflinePromotionRepositoryImpl(std::shared_ptr<OfflineModule> offlineModule,
                                                               const Clock& clock)
    : m_offlineModule(std::move(offlineModule))
    , m_clock(clock)
{
}

QCoro::Task<QList<Json>> OfflinePromotionRepositoryImpl::listActive(QString accountKey, qint64 locationId)
{
    Q_UNUSED(accountKey);
    QList<Json> promotions;
    if (!m_offlineModule->isOpen())
        co_return promotions;
    try {
        // The clock is read once, so all promotions are judged against the same moment and zone
        // even if midnight passes during the loop.
        const QDateTime now = m_clock.now();
        // Runs parallel to `promotions`: entry i is the time of promotion i, so the two lists must
        // be appended to together.
        QList<std::optional<QDateTime>> registered;
        for (const OfflineDocument& document : m_offlineModule->documentStore()->list(kOfflinePromotions, 1000)) {
            if (document.meta.deleted || !matchesLocation(document.data, locationId)
                || !isPromotionActive(document.data, now))
                continue;
            const Json& text = record_json::member(document.data, "reg_dttm");
            std::optional<QDateTime> at;
            if (text.is_string() && !text.get<std::string>().empty())
                at = parseSaleDateTime(QString::fromStdString(text.get<std::string>()), now.timeZone());
            promotions.append(document.data);
            registered.append(at);
        }
        // Newest first. A promotion without a readable time counts as equal to every other,
        // so it keeps its place and the dated ones are ordered among themselves.
        QList<qsizetype> dated;
        // Collects the slots that hold a dated promotion; only these are refilled below. Take A
        // (1st), B (no time), C (3rd), D (2nd): `dated` is 0, 2, 3 and the sorted `order` is 2, 3,
        // 0, so the result is C, B, D, A.
        for (qsizetype i = 0; i < registered.size(); ++i) {
            if (registered[i])
                dated.append(i);
        }
        QList<qsizetype> order = dated;
        // Sorting only the dated entries keeps the comparison consistent; "equal to every other"
        // is not a valid ordering for std::stable_sort. It also means both times exist when they
        // are dereferenced. Equal times keep their stored order.
        std::stable_sort(order.begin(), order.end(),
                         [&registered](qsizetype a, qsizetype b) { return *registered[a] > *registered[b]; });
        // The copy is needed because slots are overwritten while others are still to be read: in
        // the example slot 0 receives C before A is taken from it for slot 3.
        const QList<Json> original = promotions;
        for (qsizetype i = 0; i < dated.size(); ++i)
            promotions[dated[i]] = original[order[i]];
    } catch (const std::exception&) {
        promotions.clear();
    }
    co_return promotions;
}

}  // namespace brix
