#pragma once

#include "platform/json/json.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace brix::testing {

// How long a token the fake back office issues stays valid.
inline constexpr qint64 kTokenLifetimeSeconds = 24 * 60 * 60;

// The fake back office's in-memory data. Each fixture file "<name>.json" becomes the
// entry <name>: a list of snake_case records ("users", "locations", "areas", "tables",
// "products", "toppings", "customers", "promotions", "configs") or an object ("account").
class FakeDataStore {
public:
    FakeDataStore();  // seeded from the fixtures

    // Drops everything and seeds again from the fixtures compiled into the library.
    void loadFixtures();
    void clear();
    QStringList names() const;

    // The entry <name>; created as an empty list when missing.
    Json& collection(const std::string& name);
    const Json& collection(const std::string& name) const;
    void setCollection(const std::string& name, Json value);

    // The records of one store ("location_id" of the text form of `locationId`) in the list
    // `name` replaced by `records`, as a back office holding those answers them; the other
    // stores' records stay. Ids under `idKey` are kept as given, repeated ones too.
    void replaceOfLocation(const std::string& name, const std::string& idKey, const Json& locationId, Json records);

    // Records of a list whose member `key` has the text form of `value` ("7" matches 7).
    Json* find(const std::string& name, const std::string& key, const Json& value);
    const Json* find(const std::string& name, const std::string& key, const Json& value) const;
    std::vector<Json*> findAll(const std::string& name, const std::string& key, const Json& value);
    // Appends a record; an absent or null `idKey` gets the next free integer id.
    Json& insert(const std::string& name, Json record, const std::string& idKey);
    // Removes the records matching key/value; returns how many were removed.
    int remove(const std::string& name, const std::string& key, const Json& value);
    // One more than the largest integer `idKey` the list holds or has held (1 at first).
    qint64 nextId(const std::string& name, const std::string& idKey) const;
    // The next ids of `name` start above `floor` (ids are never given twice).
    void reserveIdsAbove(const std::string& name, const std::string& idKey, qint64 floor);

    // Sign-in: the user with this "user_name" (or "email") and password, or nullptr.
    const Json* authenticate(const QString& userName, const QString& password) const;
    // Bearer tokens, shaped like a JWT (header.payload.signature, base64url) whose payload
    // carries "sub", "user_id", "account_id", "location_id", "iat", "exp" and a nonce.
    QString issueToken(const Json& user);
    // The user a token was issued to, or nullptr for an unknown or revoked token.
    const Json* userForToken(const QString& token) const;
    void revokeToken(const QString& token);
    void revokeAllTokens();

    // What the sales orders answer under "reduction_amount": as the body sent it (the
    // invoice discount alone, the lines' own under "product_reduction_amount"), or with the
    // lines' discounts added, as a back office that keeps every reduction together answers.
    enum class OrderReductionAmount { AsSent, WithLineDiscounts };
    void setOrderReductionAmount(OrderReductionAmount meaning) { m_orderReductionAmount = meaning; }
    OrderReductionAmount orderReductionAmount() const { return m_orderReductionAmount; }

    // A user record without its secrets, as the back office sends it.
    static Json publicUser(const Json& user);
    // The text form of a member for comparisons: strings as they are, numbers in JSON form.
    static std::string keyText(const Json& value);

private:
    Json m_data = Json::object();
    QHash<QString, std::string> m_tokens;  // token -> user_id text
    QHash<QString, qint64> m_lastIds;  // "collection|id key" -> the last id given
    OrderReductionAmount m_orderReductionAmount = OrderReductionAmount::AsSent;
};

}  // namespace brix::testing
