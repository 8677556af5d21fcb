// The catalogue writes of ProductRemoteDataSource.

#include "core/model/record_json.h"
#include "core/exceptions/app_exception.h"
#include "core/network/api_client_registry.h"
#include "core/network/path_segment.h"
#include "sales/data/datasources/product_remote_data_source.h"
#include "sales/data/datasources/product_remote_support.h"
#include "sales/data/datasources/remote_reply.h"

namespace brix {

using product_remote::fail;
using product_remote::productPath;
using remote_reply::acceptWriteAnswer;
using remote_reply::locationQuery;

namespace {


// The new size's id: integers as they are, other numbers truncated, decimal text parsed.
std::optional<qint64> integerId(const Json& value)
{
    if (value.is_number())
        return record_json::truncatedInt(value);  // nothing when out of range
    if (value.is_string()) {
        bool ok = false;
        // The text must be a whole integer once trimmed: " 15 " gives 15, while "15.0" gives
        // nothing, although the number 15.0 would be accepted above.
        const qint64 parsed = QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok);
        if (ok)
            return parsed;
    }
    // Reached for a missing id, a null, unreadable text or any other JSON type.
    // createCatalogProductUnit then returns no id even though the write itself was accepted.
    return std::nullopt;
}

}  // namespace

// Parameters are taken by value, as in the other coroutines here, because the frame must own them
// across the co_await; references to a caller's locals could be dead when it resumes. The catch
// block has no co_return, so the method relies on fail not returning.
QCoro::Task<std::optional<QString>> ProductRemoteDataSource::createProduct(QString accountKey,
                                                                           qint64 accountId,
                                                                           Json product,
                                                                           qint64 locationId)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        // Anything but an object is replaced by an empty one, since the key assignments below need
        // an object. The argument is moved from and must not be read after this.
        Json body = product.is_object() ? std::move(product) : Json::object();
        // Written after the product's own keys, so the store and account arguments win over values
        // the body may already hold.
        body["location_id"] = locationId;
        body["account_id"] = accountId;
        auto request = client->post(QStringLiteral("/api/product"), std::move(body),
                                    locationQuery(locationId));
        const HttpResponse reply = co_await request;
        // The answer is checked before its id is read, and inside the try, so that an exception
        // from the check passes through the same fail message as a network error.
        acceptWriteAnswer(reply, QStringLiteral("create_product_failed"));
        const Json& id = record_json::member(record_json::member(reply.data, "data"), "product_id");
        // An accepted answer without an id is not an error: the product may exist, and the caller
        // must cope with not knowing its id.
        if (id.is_null())
            co_return std::nullopt;
        const QString text = record_json::valueText(id);
        // An id may arrive as a number or as text and is returned as text. An empty one becomes
        // none, so a caller cannot build a product path from an empty id.
        co_return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    } catch (...) {
        fail(QStringLiteral("Failed to create product"));
    }
}

QCoro::Task<void> ProductRemoteDataSource::updateProduct(QString accountKey, qint64 accountId,
                                                         Json product, qint64 locationId,
                                                         QString productId)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        Json body = product.is_object() ? std::move(product) : Json::object();
        // The productId argument sets both the path and the body, replacing the list row's id that
        // productUpdateBody put there, so the two cannot name different products.
        body["product_id"] = productId.toStdString();
        body["location_id"] = locationId;
        body["account_id"] = accountId;
        auto request = client->put(productPath(productId), std::move(body), locationQuery(locationId));
        const HttpResponse reply = co_await request;
        acceptWriteAnswer(reply, QStringLiteral("update_product_failed"));
    } catch (...) {
        fail(QStringLiteral("Failed to update product"));
    }
}

QCoro::Task<void> ProductRemoteDataSource::deleteProduct(QString accountKey, qint64 locationId,
                                                         QString productId)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        // The deletion has no body; the store goes in the query alone.
        auto request = client->deleteResource(productPath(productId), locationQuery(locationId));
        const HttpResponse reply = co_await request;
        acceptWriteAnswer(reply, QStringLiteral("delete_product_failed"));
    } catch (...) {
        fail(QStringLiteral("Failed to delete product"));
    }
}

QCoro::Task<std::optional<qint64>> ProductRemoteDataSource::createCatalogProductUnit(
    QString accountKey, qint64 accountId, qint64 locationId, QString unitName)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        Json body = Json::object();
        // The name is trimmed here, so callers may pass it as typed.
        body["unit_name"] = unitName.trimmed().toStdString();
        body["description"] = "";
        // searchCatalogProductUnits filters on this same unit_type "1". Changing one without the
        // other would keep newly created units out of that picker.
        body["unit_type"] = "1";
        body["time_qty"] = "0";
        // This call spells its keys locationId and accountId, while createProduct and
        // updateProduct use location_id and account_id. The spelling belongs to each request and
        // must not be made uniform.
        body["locationId"] = locationId;
        body["accountId"] = accountId;
        auto request = client->post(QStringLiteral("/api/catalog/product-unit"), std::move(body),
                                    locationQuery(locationId));
        const HttpResponse reply = co_await request;
        acceptWriteAnswer(reply, QStringLiteral("create_product_unit_failed"));
        // The id is read as an integer, unlike in createProduct, because the unitId fields of the
        // size structs are qint64.
        co_return integerId(record_json::member(record_json::member(reply.data, "data"), "product_unit_id"));
    } catch (...) {
        fail(QStringLiteral("Failed to create product unit"));
    }
}

QCoro::Task<void> ProductRemoteDataSource::createProductUnitProducts(QString accountKey,
                                                                     qint64 accountId,
                                                                     qint64 locationId, Json sizeRow,
                                                                     QString productId)
{
    // A plain function that hands on the task of writeUnitRows. Its own parameters end when it
    // returns, which is harmless because they are moved into by-value parameters of that
    // coroutine. The last argument selects creation.
    return writeUnitRows(std::move(accountKey), accountId, locationId, std::move(sizeRow),
                         std::move(productId), true);
}

QCoro::Task<void> ProductRemoteDataSource::updateProductUnitProducts(QString accountKey,
                                                                     qint64 accountId,
                                                                     qint64 locationId, Json sizeRow,
                                                                     QString productId)
{
    // Differs from createProductUnitProducts in the final flag alone, which makes the write an
    // update.
    return writeUnitRows(std::move(accountKey), accountId, locationId, std::move(sizeRow),
                         std::move(productId), false);
}

QCoro::Task<void> ProductRemoteDataSource::writeUnitRows(QString accountKey, qint64 accountId,
                                                         qint64 locationId, Json sizeRow,
                                                         QString productId, bool create)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        Json body = Json::object();
        // The size row is nested under params, with the account and store beside it. A row made by
        // sizeRowObject should match the verb: one built as new has no product_unit_id and belongs
        // to a creation.
        body["params"] = std::move(sizeRow);
        body["accountId"] = accountId;
        body["locationId"] = locationId;
        const QString path = productPath(productId, QStringLiteral("/units"));
        // Creation and update share the path and body and differ by POST or PUT. Although body is
        // moved in both branches, one branch alone is evaluated, so it is moved once.
        auto request = create ? client->post(path, std::move(body), locationQuery(locationId))
                              : client->put(path, std::move(body), locationQuery(locationId));
        const HttpResponse reply = co_await request;
        acceptWriteAnswer(reply, create ? QStringLiteral("create_product_unit_products_failed")
                                        : QStringLiteral("update_product_unit_products_failed"));
    } catch (...) {
        fail(create ? QStringLiteral("Failed to create product unit products")
                    : QStringLiteral("Failed to update product unit products"));
    }
}

QCoro::Task<void> ProductRemoteDataSource::updateProductToppings(QString accountKey, qint64 accountId,
                                                                 QString accountNo, qint64 locationId,
                                                                 QString productId,
                                                                 QStringList toppingIds)
{
    // Prepares just the part of the body that is particular to toppings, including accountNo,
    // which the favourites call does not send. writeLinks adds the list and sends it.
    Json body = Json::object();
    body["accountId"] = accountId;
    body["accountNo"] = accountNo.toStdString();
    body["locationId"] = locationId;
    return writeLinks(std::move(accountKey), locationId, productPath(productId, QStringLiteral("/toppings")),
                      std::move(body), "toppings", "topping_id", std::move(toppingIds),
                      QStringLiteral("update_product_toppings_failed"),
                      QStringLiteral("Failed to update product toppings"));
}

QCoro::Task<void> ProductRemoteDataSource::updateProductFavourites(QString accountKey,
                                                                   qint64 accountId,
                                                                   QStringList favouriteIds,
                                                                   qint64 locationId,
                                                                   QString productId)
{
    Json body = Json::object();
    body["accountId"] = accountId;
    body["locationId"] = locationId;
    // The product id sits in the middle of this path, so it is encoded as a single segment; a
    // slash inside an id would otherwise change the path.
    return writeLinks(std::move(accountKey), locationId,
                      QStringLiteral("/api/favourite/product/") + encodePathSegment(productId)
                          + QStringLiteral("/favourites"),
                      std::move(body), "favourites", "favourite_id", std::move(favouriteIds),
                      QStringLiteral("update_product_favourites_failed"),
                      QStringLiteral("Failed to update product favourites"));
}

// Shared sender of the topping and favourite links. listKey and idKey are raw pointers kept in the
// coroutine frame, so they must outlive the request; both callers pass string literals, which do.
QCoro::Task<void> ProductRemoteDataSource::writeLinks(QString accountKey, qint64 locationId, QString path,
                                                      Json body,
                                                      const char* listKey, const char* idKey,
                                                      QStringList ids, QString failureCode,
                                                      QString prefix)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        Json links = Json::array();
        for (const QString& id : ids) {
            // Blank ids are dropped, but the others are sent untrimmed. For toppings, the ids "3",
            // " " and "5" become [{"topping_id":"3"},{"topping_id":"5"}].
            if (!id.trimmed().isEmpty())
                links.push_back(Json{{idKey, id.toStdString()}});
        }
        // The list is set even when it is empty, so a product left without links sends an empty
        // array and not a missing key.
        body[listKey] = std::move(links);
        auto request = client->post(path, std::move(body), locationQuery(locationId));
        const HttpResponse reply = co_await request;
        acceptWriteAnswer(reply, failureCode);
    } catch (...) {
        fail(prefix);
    }
}

QCoro::Task<void> ProductRemoteDataSource::updateProductImage(QString accountKey,
                                                              std::optional<QString> fileName,
                                                              QByteArray bytes, QString productId)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        const QString name = fileName ? fileName->trimmed() : QString();
        MultipartFile file;
        file.field = QStringLiteral("image");
        // A missing or blank name is replaced so that the uploaded part has a file name in every
        // case.
        file.fileName = name.isEmpty() ? QStringLiteral("product.jpg") : name;
        file.content = std::move(bytes);
        MultipartForm form;
        form.addFile(std::move(file));
        // This call sends no store query and no account field; the product id in the path is all
        // that says whose image it is.
        auto request = client->post(QStringLiteral("/api/product/update-image/")
                                        + encodePathSegment(productId),
                                    std::move(form));
        const HttpResponse reply = co_await request;
        acceptWriteAnswer(reply, QStringLiteral("update_product_image_failed"));
    } catch (...) {
        fail(QStringLiteral("Failed to update product image"));
    }
}

QCoro::Task<QList<Json>> ProductRemoteDataSource::analyzeMenuImage(QString accountKey,
                                                                   qint64 accountId,
                                                                   QList<MenuImageUpload> photos,
                                                                   qint64 locationId,
                                                                   std::optional<QString> provider)
{
    try {
        QList<Json> rows;
        // With no photos the method returns before asking for a client, so nothing is sent.
        if (photos.isEmpty())
            co_return rows;
        const auto client = m_registry->clientFor(accountKey);
        MultipartForm form;
        form.addField(QStringLiteral("accountId"), QString::number(accountId));
        form.addField(QStringLiteral("locationId"), QString::number(locationId));
        const QString trimmedProvider = provider ? provider->trimmed() : QString();
        // The provider field is left out when none or a blank one is given.
        if (!trimmedProvider.isEmpty())
            form.addField(QStringLiteral("provider"), trimmedProvider);
        for (const MenuImageUpload& photo : photos) {
            MultipartFile file;
            // The field name repeats for each photo, the brackets marking it as a list, so three
            // photos make three parts in the order given.
            file.field = QStringLiteral("images[]");
            file.fileName = photo.filename;
            file.content = photo.bytes;
            // Each part is labelled as JPEG whatever its file name says, so callers should hand in
            // JPEG bytes.
            file.contentType = QStringLiteral("image/jpeg");
            form.addFile(std::move(file));
        }
        auto request = client->post(QStringLiteral("/api/product/analyze-menu-image"), std::move(form));
        const HttpResponse reply = co_await request;
        acceptWriteAnswer(reply, QStringLiteral("analyze_menu_image_failed"));
        const Json& data = record_json::member(reply.data, "data");
        // An accepted answer whose data is not a list gives no rows and no error.
        // getProductUnitProducts, by contrast, treats such an answer as a failed load.
        if (!data.is_array())
            co_return rows;
        for (const Json& row : data) {
            // Entries that are not objects are skipped, so callers can read keys from every
            // returned row, but the number of rows may be smaller than the answer's.
            if (row.is_object())
                rows.append(row);
        }
        co_return rows;
    } catch (...) {
        fail(QStringLiteral("Failed to analyze menu image"));
    }
}

}  // namespace brix
