/*
 * Reads products, their sizes, their topping and favourite links, and the picker lists, and turns
 * the answers into DTOs or plain lists. A read gets the account's client from the registry, sends
 * its request with the store in the query, judges the answer and then parses it. The link reads
 * all go through linkIds and the picker lists through catalogPost. What a bad answer becomes
 * differs by read: some give nothing, others throw, so callers depend on which one they use. Where
 * answers may be large, the decoded data is moved into a lambda that can run off the event loop,
 * after which reply.data must not be read.
 */
#include "sales/data/datasources/product_remote_data_source.h"

#include "core/model/lenient_number.h"
#include "core/model/record_json.h"
#include "core/exceptions/app_exception.h"
#include "core/network/remote_error_mapper.h"
#include "core/network/api_client_registry.h"
#include "core/network/path_segment.h"
#include "sales/data/datasources/product_rows.h"
#include "sales/data/datasources/product_remote_support.h"
#include "sales/data/datasources/remote_reply.h"
#include "platform/async/off_the_loop.h"

#include <stdexcept>

namespace brix {

using product_remote::fail;
using product_remote::productPath;
using remote_reply::locationQuery;
using remote_reply::refused;

namespace {

const QString kProductNotFound = QStringLiteral("Product not found");

Json paging(int pageSize)
{
    // The page number is fixed at 1 and no read here asks for a second page, so the page size is
    // also the most rows a request asks for. paging(50) gives {"pageNumber":1,"pageSize":50}.
    return Json{{"pageNumber", 1}, {"pageSize", pageSize}};
}

Json activeFilter()
{
    // Gives {"disp_status":{"equal":"1"}}. The value is the text "1", the same form the product
    // bodies write.
    return Json{{"disp_status", Json{{"equal", "1"}}}};
}

}  // namespace

// The registry is shared and kept, not a single client: each request looks its client up by
// account key, so one data source can serve several accounts.
ProductRemoteDataSource::ProductRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry))
{
}

QCoro::Task<QList<ProductDto>> ProductRemoteDataSource::searchProducts(QString accountKey,
                                                                       qint64 locationId,
                                                                       QString query)
{
    try {
        const QString trimmed = query.trimmed();
        // A blank query ends here without a request; in searchProductsCatalog a blank text instead
        // lists products without a search term.
        if (trimmed.isEmpty())
            co_return QList<ProductDto>{};
        const auto client = m_registry->clientFor(accountKey);
        Json params = Json::object();
        params["searchText"] = trimmed.toStdString();
        // At most 50 rows are asked for, against 500 in the catalogue listing.
        params["paging"] = paging(50);
        params["sort"] = Json{{"product_name", "asc"}};
        Json body = Json::object();
        body["params"] = std::move(params);
        body["locationId"] = locationId;
        auto request = client->post(QStringLiteral("/api/product/search"), std::move(body),
                                    locationQuery(locationId));
        const HttpResponse reply = co_await request;
        // The checkout's search dialog shows what this returns: a refusal is a failure to
        // say, never "no product found".
        if (!reply.data.is_object())
            co_return QList<ProductDto>{};
        ensureReplySucceeded(reply);
        co_return product_rows::parseProductSearchDataField(
            record_json::member(reply.data, "data"), reply.requestOptions.baseUrl);
    } catch (...) {
        fail(QStringLiteral("Failed to search products"));
    }
}

QCoro::Task<std::optional<ProductDto>> ProductRemoteDataSource::searchProductByCode(QString accountKey,
                                                                                    qint64 locationId,
                                                                                    QString code)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        Json body = Json::object();
        // The code is sent as received, without trimming, and the body holds nothing else; the
        // store is in the query.
        body["params"] = Json{{"barcode", code.toStdString()}};
        auto request = client->post(QStringLiteral("/api/product/search-by-code"), std::move(body),
                                    locationQuery(locationId));
        const HttpResponse reply = co_await request;
        if (!reply.data.is_object())
            co_return std::nullopt;
        const Json& data = record_json::member(reply.data, "data");
        // A missing list and an empty one both mean that no product has this code. The empty check
        // must also come before front(), which may not be called on an empty array.
        if (!data.is_array() || data.empty())
            co_return std::nullopt;
        const Json& first = data.front();
        // A first row of the wrong type is an error and not "no match". The exception is caught
        // just below and leaves through fail like the others.
        if (!first.is_object())
            throw std::invalid_argument("the first product row is not an object");
        // Only the first row counts, even when several products share the code. Its sizes are
        // rearranged before fromJson reads the row.
        co_return ProductDto::fromJson(product_rows::withSizesAsUnits(first));
    } catch (...) {
        fail(QStringLiteral("Failed to search product"));
    }
}

QCoro::Task<QList<ProductDto>> ProductRemoteDataSource::searchProductsCatalog(QString accountKey,
                                                                              qint64 accountId,
                                                                              qint64 locationId,
                                                                              QString searchText)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        Json params = Json::object();
        params["paging"] = paging(500);
        params["sort"] = Json{{"product_name", "asc"}};
        const QString trimmed = searchText.trimmed();
        // searchText is left out for a blank search instead of being sent empty.
        if (!trimmed.isEmpty())
            params["searchText"] = trimmed.toStdString();
        Json body = Json::object();
        body["params"] = std::move(params);
        body["accountId"] = accountId;
        body["locationId"] = locationId;
        auto request = client->post(QStringLiteral("/api/product/search"), std::move(body),
                                    locationQuery(locationId));
        HttpResponse reply = co_await request;
        // The catalogue screen lists what this returns: a refusal or an unreadable answer
        // must reach it as a failure, not as a store without products.
        if (!reply.data.is_object())
            throw ServerException(QStringLiteral("Invalid response format"));
        ensureReplySucceeded(reply);
        // An answer without the products' list is of another shape, not an empty catalogue.
        recordListOf(reply.data);
        // The whole catalogue may be tens of thousands of rows: built (and the decoded
        // answer freed) off the loop.
        const bool large = reply.rawBody.size() >= offThreadDecodeBytes;
        // The lambda owns the decoded answer, so parsing does not depend on reply and the data is
        // released together with the lambda.
        auto building = async::runOffTheLoopIf(large, [body = std::move(reply.data)] {
            return product_rows::parseProductSearchDataField(record_json::member(body, "data"));
        });
        QList<ProductDto> products = co_await building;
        co_return products;
    } catch (...) {
        fail(QStringLiteral("Failed to search products catalog"));
    }
}

QCoro::Task<ProductDto> ProductRemoteDataSource::getProductById(QString accountKey, qint64 locationId,
                                                                QString productId)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        auto request = client->get(productPath(productId), locationQuery(locationId));
        HttpResponse reply = co_await request;
        if (!reply.data.is_object())
            throw ServerException(QStringLiteral("Invalid response format"));
        ensureRecordEnvelope(reply.data);
        // A hostile back office's product of thousands of sizes is read (and the answer
        // freed) off the loop.
        const bool large = reply.rawBody.size() >= offThreadDecodeBytes;
        // The base URL is captured by value beside the body, so the work needs nothing from reply.
        // The lambda is mutable because the product object is moved out of body instead of being
        // copied.
        auto reading = async::runOffTheLoopIf(large, [body = std::move(reply.data), baseUrl = reply.requestOptions.baseUrl]() mutable {
            const auto data = body.find("data");
            // An answer with a good envelope but no product object is reported as a missing
            // product, apart from the invalid format error thrown above for an answer that is not
            // an object.
            if (data == body.end() || !data->is_object())
                throw ServerException(kProductNotFound);
            // The image field is normalised first, because the DTO is built from the row that call
            // returns.
            return product_rows::productDtoFromSearchRow(product_rows::normalizeProductImageField(std::move(*data)), baseUrl);
        });
        ProductDto product = co_await reading;
        co_return product;
    } catch (...) {
        fail(QStringLiteral("Failed to get product"));
    }
}

QCoro::Task<QList<Json>> ProductRemoteDataSource::getProductUnitProducts(QString accountKey,
                                                                         qint64 locationId,
                                                                         QString productId)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        auto request = client->get(productPath(productId, QStringLiteral("/units")),
                                   locationQuery(locationId));
        HttpResponse reply = co_await request;
        // A refusal or an answer without the list is a failed load, never a product without sizes.
        if (!reply.data.is_object())
            throw ServerException(QStringLiteral("Invalid response format"));
        ensureReplySucceeded(reply);
        // A hostile back office's thousands of sizes are read (and the answer freed) off the loop.
        const bool large = reply.rawBody.size() >= offThreadDecodeBytes;
        auto reading = async::runOffTheLoopIf(large, [body = std::move(reply.data)] {
            const Json& data = record_json::member(body, "data");
            // This check sits inside the lambda because it looks at the moved body. An empty array
            // passes and gives an empty list, which does mean a product without sizes.
            if (!data.is_array())
                throw ServerException(QStringLiteral("Invalid response format"));
            QList<Json> rows;
            for (const Json& row : data) {
                // A row that is not an object is skipped, whereas an unreadable price in the next
                // step rejects the whole list. With three rows, one being the text "x" leaves two
                // sizes, but one priced "abc" leaves none.
                if (!row.is_object())
                    continue;
                // A price sent as words is no size at 0 đồng: the sizes cannot be read.
                requireFigure(record_json::member(row, "price"), "price");
                rows.append(product_rows::normalizeProductUnitProductRow(row));
            }
            return rows;
        });
        QList<Json> rows = co_await reading;
        co_return rows;
    } catch (...) {
        fail(QStringLiteral("Failed to get product units"));
    }
}

QCoro::Task<QStringList> ProductRemoteDataSource::getProductToppingIds(QString accountKey,
                                                                       qint64 locationId,
                                                                       QString productId)
{
    auto reading = readProductToppingIds(std::move(accountKey), locationId, std::move(productId));
    const std::optional<QStringList> ids = co_await reading;
    // An answer that could not be read becomes an empty list here, the same as a product without
    // toppings. A caller that must tell them apart, for instance before saving the links again,
    // uses readProductToppingIds.
    co_return ids.value_or(QStringList());
}

QCoro::Task<QStringList> ProductRemoteDataSource::getProductFavouriteIds(QString accountKey,
                                                                         qint64 locationId,
                                                                         QString productId)
{
    auto reading = readProductFavouriteIds(std::move(accountKey), locationId, std::move(productId));
    const std::optional<QStringList> ids = co_await reading;
    // As with the toppings, none and an empty list become the same here; readProductFavouriteIds
    // keeps them apart.
    co_return ids.value_or(QStringList());
}

QCoro::Task<std::optional<QStringList>> ProductRemoteDataSource::readProductToppingIds(QString accountKey,
                                                                                      qint64 locationId,
                                                                                      QString productId)
{
    // Reads the path that updateProductToppings posts to, and the same id key, so the ids returned
    // can be passed back to that method.
    return linkIds(std::move(accountKey), locationId, productPath(productId, QStringLiteral("/toppings")),
                   "topping_id", QStringLiteral("Failed to get product toppings"));
}

QCoro::Task<std::optional<QStringList>> ProductRemoteDataSource::readProductFavouriteIds(QString accountKey,
                                                                                        qint64 locationId,
                                                                                        QString productId)
{
    // The path must stay the same as in updateProductFavourites, which writes the links read here.
    return linkIds(std::move(accountKey), locationId,
                   QStringLiteral("/api/favourite/product/") + encodePathSegment(productId)
                       + QStringLiteral("/favourites"),
                   "favourite_id", QStringLiteral("Failed to get product favourites"));
}

// Has three outcomes: ids or an empty list for a readable answer, none for a refused or misshapen
// one, and an exception through fail when the request itself throws. idKey is kept as a raw
// pointer across the await and must be a literal or something equally long-lived.
QCoro::Task<std::optional<QStringList>> ProductRemoteDataSource::linkIds(QString accountKey, qint64 locationId,
                                                                         QString path, const char* idKey,
                                                                         QString prefix)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        auto request = client->get(path, locationQuery(locationId));
        HttpResponse reply = co_await request;
        if (!reply.data.is_object() || refused(reply.data))
            co_return std::nullopt;
        const bool large = reply.rawBody.size() >= offThreadDecodeBytes;
        // The return type is spelled out because the lambda returns both nullopt and a
        // QStringList, from which no single type could be deduced.
        auto reading = async::runOffTheLoopIf(large, [body = std::move(reply.data), idKey]() -> std::optional<QStringList> {
            const Json& data = record_json::member(body, "data");
            // The list may be data itself or sit one level deeper. {"data":[{"topping_id":3}]} and
            // {"data":{"data":[{"topping_id":3}]}} both give the single id "3".
            const Json& rows = data.is_array() ? data : record_json::member(data, "data");
            if (!rows.is_array())
                return std::nullopt;
            QStringList ids;
            for (const Json& row : rows) {
                const Json& id = record_json::member(row, idKey);
                // Rows without an id are left out, as are empty ids below. Numeric and text ids
                // both come out as text, in the order of the answer and with duplicates kept.
                if (id.is_null())
                    continue;
                const QString text = record_json::valueText(id);
                if (!text.isEmpty())
                    ids << text;
            }
            return ids;
        });
        std::optional<QStringList> ids = co_await reading;
        co_return ids;
    } catch (...) {
        fail(prefix);
    }
}

QCoro::Task<QList<CatalogPickerItem>> ProductRemoteDataSource::searchCatalogTaxCategories(
    QString accountKey, qint64 accountId, qint64 locationId)
{
    Json params = Json::object();
    params["filter"] = activeFilter();
    params["paging"] = paging(500);
    // Sends no sort, unlike the other two pickers, so the rows keep the order in which the server
    // lists them.
    return catalogPost(std::move(accountKey), accountId, locationId, std::move(params),
                       "tax_category_id", "category_name", QStringLiteral("/api/tax-category/search"));
}

QCoro::Task<QList<CatalogPickerItem>> ProductRemoteDataSource::searchCatalogProductCategories(
    QString accountKey, qint64 accountId, qint64 locationId)
{
    Json params = Json::object();
    params["filter"] = activeFilter();
    // Asks for up to 1000 categories, twice what the tax list asks for, sorted by the same field
    // that is shown as the name.
    params["paging"] = paging(1000);
    params["sort"] = Json{{"category_name", "asc"}};
    return catalogPost(std::move(accountKey), accountId, locationId, std::move(params),
                       "product_category_id", "category_name",
                       QStringLiteral("/api/catalog/product-category/search"));
}

QCoro::Task<QList<CatalogPickerItem>> ProductRemoteDataSource::searchCatalogProductUnits(
    QString accountKey, qint64 accountId, qint64 locationId)
{
    Json filter = activeFilter();
    // activeFilter returns a fresh object, so adding a condition here does not affect the other
    // pickers. The "1" is the unit_type that createCatalogProductUnit gives a new unit.
    filter["unit_type"] = Json{{"equal", "1"}};
    Json params = Json::object();
    params["filter"] = std::move(filter);
    params["paging"] = paging(1000);
    params["sort"] = Json{{"unit_name", "asc"}};
    return catalogPost(std::move(accountKey), accountId, locationId, std::move(params),
                       "product_unit_id", "unit_name", QStringLiteral("/api/catalog/product-unit/search"));
}

// Common request of the three pickers: they differ in params, path and the two keys that name a
// row's id and label. The keys are raw pointers used after the await, possibly on another thread,
// so they must be string literals, as they are in all three callers.
QCoro::Task<QList<CatalogPickerItem>> ProductRemoteDataSource::catalogPost(
    QString accountKey, qint64 accountId, qint64 locationId, Json params, const char* idKey,
    const char* nameKey, QString path)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        Json body = Json::object();
        // Filter, paging and sort are nested under params, while the account and store stand
        // beside it at the top level.
        body["params"] = std::move(params);
        body["accountId"] = accountId;
        body["locationId"] = locationId;
        auto request = client->post(path, std::move(body), locationQuery(locationId));
        HttpResponse reply = co_await request;
        // A refusal or an answer without the list is a failed load, never an empty catalogue.
        if (!reply.data.is_object())
            throw ServerException(QStringLiteral("Invalid response format"));
        ensureReplySucceeded(reply);
        // Called for its check alone, and placed before the move below, which leaves nothing in
        // reply.data to examine.
        recordListOf(reply.data);
        const bool large = reply.rawBody.size() >= offThreadDecodeBytes;
        // The lambda owns the body but copies just the two key pointers, not the text they point
        // to.
        auto reading = async::runOffTheLoopIf(large, [body = std::move(reply.data), idKey, nameKey] {
            return product_rows::catalogRows(record_json::member(body, "data"), idKey, nameKey);
        });
        QList<CatalogPickerItem> rows = co_await reading;
        co_return rows;
    } catch (...) {
        // One message serves all three pickers, so the text alone does not tell which list failed.
        fail(QStringLiteral("Catalog search failed"));
    }
}

}  // namespace brix
