#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace brix {

class ApiClientRegistry;

// One page of the store's customer groups, as the server sent them (text keys).
struct CustomerCategorySearchResult {
    qint64 count = 0;
    QList<Json> rows;

    bool operator==(const CustomerCategorySearchResult&) const = default;
};

// A group with its subgroups, siblings sorted by name.
struct CustomerCategoryNode {
    Json raw;
    QList<CustomerCategoryNode> children;

    bool operator==(const CustomerCategoryNode&) const = default;
};

// One group of a flattened tree with its depth (0 for a root).
struct CustomerCategoryFlatRow {
    int depth = 0;
    Json raw;

    bool operator==(const CustomerCategoryFlatRow&) const = default;
};

// The back office's customer groups of one store. Transport failures map to the
// AppException family (404 included); other failures become ServerException
// "customer_category_<operation>_failed: <text>".
class CustomerCategoryRemoteDataSource {
public:
    explicit CustomerCategoryRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // Up to 1000 groups by name. A refused or unreadable answer is an empty result.
    QCoro::Task<CustomerCategorySearchResult> search(QString accountKey, std::optional<qint64> accountId,
                                                     qint64 locationId, QString searchText);
    // ServerException "invalid_response" / "not_found" (or the server's message); an object
    // with neither "success" nor "data" is the unreadable answer, not a missing group.
    QCoro::Task<Json> getById(QString accountKey, QString categoryId, qint64 locationId);
    // Done only when the back office acknowledged it (ensureWriteAcknowledged): a refusal
    // is ServerException with the server's message, else "create_failed" / "update_failed".
    QCoro::Task<void> create(QString accountKey, Json body, qint64 locationId);
    QCoro::Task<void> update(QString accountKey, Json body, QString categoryId, qint64 locationId);

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

// The text form of a group's member: "" when absent or null.
QString customerCategoryText(const Json& raw, const char* key);

// The id of the group marked "is_default" "1", else of the first group; none when that
// id is empty or there are no rows.
std::optional<QString> defaultCustomerCategoryId(const QList<Json>& rows);

// The roots of the groups' tree; rows whose parent is not in the list (and the groups
// below them) are left out, as is a group met again on its own ancestor path.
QList<CustomerCategoryNode> buildCustomerCategoryTree(const QList<Json>& rows);

// Depth first, each parent before its children.
QList<CustomerCategoryFlatRow> flattenCategoryTree(const QList<CustomerCategoryNode>& nodes, int depth = 0);

// What the group form saves; `categoryId` only when a group is edited.
struct CustomerCategorySave {
    std::optional<QString> categoryId;
    QString parentKey;  // "0" for a root
    QString name;
    QString description;  // trimmed; empty is sent as null
};

// "0" or empty: the integer 0; an integer text: that integer; anything else as text.
Json customerCategoryParentIdForApi(const QString& parentKey);
// The parent's depth + 1 (0 for a root or an unknown parent; 1 when its depth is unreadable).
int customerCategoryLevelDepth(const QString& parentKey, const QList<Json>& rows);
// The parent's path and id joined by "," ("" for a root, the id alone under a root).
QString customerCategoryTreePath(const QString& parentKey, const QList<Json>& rows);
// The create or update body of a group under the parent found in `groups`.
Json customerCategorySaveBody(const CustomerCategorySave& save, const QList<Json>& groups, qint64 locationId,
                              const QString& accountId);

}  // namespace brix
