/*
 * Reads and saves customer groups through the back office and reshapes its flat rows into what
 * group screens work with. Each request takes the account's client from the registry, sends the
 * location in the query, awaits and checks the reply, and passes whatever is thrown to the shared
 * error mapper under its own operation name. The free functions need no network: they turn
 * searched rows into a sorted tree and then into an indented list, pick a default group, and work
 * out the parent, depth and path that a save body carries. That body is built first and then given
 * to create or update.
 */
#include "features/customers/data/datasources/customer_category_remote_data_source.h"

#include "core/exceptions/app_exception.h"
#include "core/model/record_json.h"
#include "core/network/api_client_registry.h"
#include "core/network/path_segment.h"
#include "core/network/remote_error_mapper.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace brix {

namespace {

RemoteErrorOptions customerCategoryErrors(const char* operation)
{
    RemoteErrorOptions options;
    // The operation name goes into the prefix: "search" gives "customer_category_search_failed: ".
    options.operation = QStringLiteral("customer_category_%1_failed: ").arg(QLatin1String(operation));
    options.notFoundMessage = QString();
    // The server's own message is used when it sends one, with a fixed text in its place when the
    // member is null or missing.
    options.replyMessage = [](const HttpResponse& response) {
        const Json& message = record_json::member(response.data, "message");
        return message.is_null() ? QStringLiteral("Server error") : record_json::valueText(message);
    };
    return options;
}

Json customerCategoryLocationQuery(qint64 locationId)
{
    return Json{{"locationId", locationId}};
}

// Only a boolean false counts as a refusal. A missing member, or the text "false", does not.
bool customerCategoryRefused(const Json& body)
{
    const Json& success = record_json::member(body, "success");
    return success.is_boolean() && !success.get<bool>();
}

QString customerCategoryMessageOr(const Json& body, const QString& fallback)
{
    const Json& message = record_json::member(body, "message");
    return message.is_null() ? fallback : record_json::valueText(message);
}

// A copy whose keys are texts (they already are in JSON) of an object row.
Json customerCategoryRowCopy(const Json& row)
{
    Json copy = Json::object();
    for (const auto& [key, value] : row.items())
        copy[key] = value;
    return copy;
}


// Top-level rows may have no parent, an empty one, the text "null" or "0". All of these map to
// "0", the key from which the tree is built.
QString customerCategoryParentKey(const Json& row)
{
    const QString parent = customerCategoryText(row, "parent_id");
    return parent.isEmpty() || parent == QStringLiteral("null") ? QStringLiteral("0") : parent;
}

// Builds the nodes below one parent key, depth first. `path` holds the ids of the ancestors of the
// current level and is shared by reference through the whole descent, so each call must leave it
// as it found it.
QList<CustomerCategoryNode> customerCategoryNodesUnder(const QString& key,
                                                       const QHash<QString, QList<Json>>& byParent,
                                                       QSet<QString>& path)
{
    QList<CustomerCategoryNode> nodes;
    const auto found = byParent.constFind(key);
    if (found == byParent.constEnd())
        return nodes;
    for (const Json& row : *found) {
        const QString id = customerCategoryText(row, "customer_category_id");
        // A group already on the way down would make the tree endless.
        if (path.contains(id))
            continue;
        CustomerCategoryNode node;
        node.raw = row;
        path.insert(id);
        node.children = customerCategoryNodesUnder(id, byParent, path);
        // Taking the id out again limits the check to ancestors: the same id may still appear in
        // another branch, and only a loop back to an ancestor is cut.
        path.remove(id);
        nodes.append(std::move(node));
    }
    return nodes;
}

}  // namespace

QString customerCategoryText(const Json& raw, const char* key)
{
    return record_json::memberText(raw, key);
}

CustomerCategoryRemoteDataSource::CustomerCategoryRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry))
{
}

// The texts are taken by value because a coroutine can outlive the full expression that started
// it; its frame then owns them across the await.
QCoro::Task<CustomerCategorySearchResult> CustomerCategoryRemoteDataSource::search(QString accountKey,
                                                                                   std::optional<qint64> accountId,
                                                                                   qint64 locationId,
                                                                                   QString searchText)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        Json params = Json::object();
        params["filter"] = Json::object();
        // A single page of up to 1000 groups is requested and no further page is fetched, so the
        // count may be larger than the number of rows returned.
        params["paging"] = Json{{"pageNumber", 1}, {"pageSize", 1000}};
        params["sort"] = Json{{"category_name", "asc"}};
        params["searchText"] = searchText.toStdString();
        Json body = Json::object();
        body["params"] = std::move(params);
        // The numeric account id is sent when known, otherwise the account key as text.
        body["accountId"] = accountId ? Json(*accountId) : Json(accountKey.toStdString());
        body["locationId"] = locationId;
        auto request = client->post(QStringLiteral("/api/customer-category/search"), std::move(body),
                                    customerCategoryLocationQuery(locationId));
        const HttpResponse reply = co_await request;
        CustomerCategorySearchResult result;
        // The groups screen shows what this returns: a refusal or an unreadable answer is
        // a failure there, never a store without groups.
        if (!reply.data.is_object())
            throw ServerException(QStringLiteral("Invalid response format"));
        ensureReplySucceeded(reply);
        const Json& data = record_json::member(reply.data, "data");
        if (customerCategoryRefused(reply.data))
            co_return result;
        // An answer without its list of groups is not a store without groups.
        if (!data.is_array())
            throw ServerException(QString::fromLatin1(kUnreadableReplyMessage));
        for (const Json& row : data) {
            // Entries that are not objects are dropped without failing the search.
            if (row.is_object())
                result.rows.append(customerCategoryRowCopy(row));
        }
        // The total may come as an integer or as text, so 37 and "37" both give 37. When it is
        // missing or cannot be parsed, the number of rows kept is used; `parsed` is needed because
        // a failed toLongLong gives 0, which would look like a real total.
        const Json& count = record_json::member(reply.data, "count");
        bool parsed = false;
        if (count.is_number_integer()) {
            result.count = count.get<qint64>();
            parsed = true;
        } else if (!count.is_null()) {
            result.count = record_json::valueText(count).toLongLong(&parsed);
        }
        if (!parsed)
            result.count = result.rows.size();
        co_return result;
    } catch (...) {
        throwRemoteError(std::current_exception(), customerCategoryErrors("search"));
    }
}

// Returns the group's row alone, without the envelope around it. An answer that is no object, a
// refusal and a missing record all throw inside the try, so they reach the caller through the same
// error mapping as a network failure.
QCoro::Task<Json> CustomerCategoryRemoteDataSource::getById(QString accountKey, QString categoryId,
                                                            qint64 locationId)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        auto request = client->get(QStringLiteral("/api/customer-category/") + encodePathSegment(categoryId),
                                   customerCategoryLocationQuery(locationId));
        const HttpResponse reply = co_await request;
        if (!reply.data.is_object())
            throw ServerException(QStringLiteral("invalid_response"));
        ensureRecordEnvelope(reply.data);
        if (customerCategoryRefused(reply.data))
            throw ServerException(customerCategoryMessageOr(reply.data, QStringLiteral("not_found")));
        const Json& data = record_json::member(reply.data, "data");
        if (!data.is_object())
            throw ServerException(QStringLiteral("not_found"));
        co_return customerCategoryRowCopy(data);
    } catch (...) {
        throwRemoteError(std::current_exception(), customerCategoryErrors("get"));
    }
}

// The reply is checked but not returned, so a caller that needs the new group's id has to read the
// groups again.
QCoro::Task<void> CustomerCategoryRemoteDataSource::create(QString accountKey, Json body, qint64 locationId)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        auto request = client->post(QStringLiteral("/api/customer-category"), std::move(body),
                                    customerCategoryLocationQuery(locationId));
        const HttpResponse reply = co_await request;
        ensureWriteAcknowledged(reply, QStringLiteral("create_failed"));
    } catch (...) {
        throwRemoteError(std::current_exception(), customerCategoryErrors("create"));
    }
}

QCoro::Task<void> CustomerCategoryRemoteDataSource::update(QString accountKey, Json body, QString categoryId,
                                                           qint64 locationId)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        auto request = client->put(QStringLiteral("/api/customer-category/") + encodePathSegment(categoryId),
                                   std::move(body), customerCategoryLocationQuery(locationId));
        const HttpResponse reply = co_await request;
        // The text names the failure for this operation; it differs from the one used by create,
        // so the two can be told apart.
        ensureWriteAcknowledged(reply, QStringLiteral("update_failed"));
    } catch (...) {
        throwRemoteError(std::current_exception(), customerCategoryErrors("update"));
    }
}

// Groups the rows by parent in one pass, sorts each set of siblings, then descends from "0". A row
// is reached only through its parent: if 5 names parent 9 and no row has id 9, then 5 does not
// appear in the tree.
QList<CustomerCategoryNode> buildCustomerCategoryTree(const QList<Json>& rows)
{
    QHash<QString, QList<Json>> byParent;
    for (const Json& row : rows)
        byParent[customerCategoryParentKey(row)].append(row);
    for (QList<Json>& siblings : byParent) {
        // The stable sort keeps the incoming order of names that differ only in case, such as
        // "Retail" and "retail".
        std::stable_sort(siblings.begin(), siblings.end(), [](const Json& a, const Json& b) {
            // By UTF-16 code units of the lower-cased names.
            return customerCategoryText(a, "category_name").toLower() < customerCategoryText(b, "category_name").toLower();
        });
    }
    QSet<QString> path;
    return customerCategoryNodesUnder(QStringLiteral("0"), byParent, path);
}

// Lists each group directly before its descendants. Starting at depth 0, A with child B, followed
// by C, gives (0, A), (1, B), (0, C).
QList<CustomerCategoryFlatRow> flattenCategoryTree(const QList<CustomerCategoryNode>& nodes, int depth)
{
    QList<CustomerCategoryFlatRow> rows;
    for (const CustomerCategoryNode& node : nodes) {
        rows.append({depth, node.raw});
        if (!node.children.isEmpty())
            rows.append(flattenCategoryTree(node.children, depth + 1));
    }
    return rows;
}

namespace {

// Returns the first match as a pointer into `rows`, valid only while that list is alive and
// unchanged; null when no row has the id.
const Json* customerCategoryRowWithId(const QString& id, const QList<Json>& rows)
{
    for (const Json& row : rows) {
        if (customerCategoryText(row, "customer_category_id") == id)
            return &row;
    }
    return nullptr;
}

}  // namespace

// Blank and "0" mean no parent and give the number 0. Otherwise "12" becomes the number 12, while
// an id that is not a whole number, such as "abc", is sent as text.
Json customerCategoryParentIdForApi(const QString& parentKey)
{
    const QString key = parentKey.trimmed();
    if (key.isEmpty() || key == QStringLiteral("0"))
        return 0;
    bool ok = false;
    const qint64 number = key.toLongLong(&ok);
    return ok ? Json(number) : Json(key.toStdString());
}

// Top-level groups have depth 0 and a child has its parent's depth plus one: under a parent of
// depth 1 the result is 2. A parent that is not in `rows` also gives 0.
int customerCategoryLevelDepth(const QString& parentKey, const QList<Json>& rows)
{
    const QString key = parentKey.trimmed();
    if (key.isEmpty() || key == QStringLiteral("0"))
        return 0;
    const Json* parent = customerCategoryRowWithId(key, rows);
    if (!parent)
        return 0;
    QString depth = customerCategoryText(*parent, "level_depth");
    if (depth.isEmpty())
        depth = QStringLiteral("0");
    bool ok = false;
    const int value = depth.toInt(&ok);
    // A parent whose depth cannot be read is treated as top level, so its child gets 1.
    return ok ? value + 1 : 1;
}

// The path lists the ancestors' ids from the top, joined by commas, without the group's own id.
// Under top-level group 5 it is "5"; under group 8, which has depth 1 and path "5", it is "5,8".
QString customerCategoryTreePath(const QString& parentKey, const QList<Json>& rows)
{
    const QString key = parentKey.trimmed();
    if (key.isEmpty() || key == QStringLiteral("0"))
        return QString();
    const Json* parent = customerCategoryRowWithId(key, rows);
    if (!parent)
        return QString();
    const QString id = customerCategoryText(*parent, "customer_category_id");
    const QString path = customerCategoryText(*parent, "tree_path");
    // toInt gives 0 for a missing or unreadable depth, so such a parent counts as top level and
    // its stored path is ignored.
    const int depth = customerCategoryText(*parent, "level_depth").toInt();
    if (depth != 0 && !path.isEmpty())
        return path + QLatin1Char(',') + id;
    return id;
}

// `groups` must contain the chosen parent. Otherwise depth and path come out as for a top-level
// group, while parent_id still names the parent.
Json customerCategorySaveBody(const CustomerCategorySave& save, const QList<Json>& groups, qint64 locationId,
                              const QString& accountId)
{
    Json body = Json::object();
    // The id is present only when the save carries one; otherwise the key is left out altogether.
    if (save.categoryId)
        body["customer_category_id"] = save.categoryId->toStdString();
    body["parent_id"] = customerCategoryParentIdForApi(save.parentKey);
    body["category_name"] = save.name.toStdString();
    body["description"] = save.description.isEmpty() ? Json(nullptr) : Json(save.description.toStdString());
    body["level_depth"] = customerCategoryLevelDepth(save.parentKey, groups);
    body["tree_path"] = customerCategoryTreePath(save.parentKey, groups).toStdString();
    body["location_id"] = locationId;
    body["account_id"] = accountId.toStdString();
    return body;
}

// Prefers the first row marked as default and falls back to the first row of the list, so the
// order of `rows` matters when none is marked.
std::optional<QString> defaultCustomerCategoryId(const QList<Json>& rows)
{
    if (rows.isEmpty())
        return std::nullopt;
    const Json* chosen = &rows.first();
    for (const Json& row : rows) {
        if (customerCategoryText(row, "is_default") == QStringLiteral("1")) {
            chosen = &row;
            break;
        }
    }
    const QString id = customerCategoryText(*chosen, "customer_category_id");
    // Only the chosen row is considered: if it has no id the result is none, even when other rows
    // have one.
    if (id.isEmpty())
        return std::nullopt;
    return id;
}

}  // namespace brix
