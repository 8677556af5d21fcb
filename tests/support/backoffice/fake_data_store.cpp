/*
 * Holds the fake back office's records as one JSON object of named lists, seeded from fixture
 * files and changed in place by the route handlers. Lookups compare members by the text from
 * keyText, so an id from a URL path finds a record whose id is a number. Pointers and references
 * handed out point into the stored lists and hold only until that list is next changed. Beside the
 * records the store keeps the issued tokens and the last ids given; clear resets both together
 * with the data, and loadFixtures starts with it.
 */
#include "backoffice/fake_data_store.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

// Q_INIT_RESOURCE must run outside any namespace; the fixtures live in a static library.
static void initFixtureResources()
{
    // Resources in a static library are not registered by themselves; without this call the
    // fixture directory would list no files and the store would start empty.
    Q_INIT_RESOURCE(backoffice_fixtures);
}

namespace brix::testing {

namespace {

const QString kFixtureDir = QStringLiteral(":/backoffice/fixtures");

QByteArray base64Url(const QByteArray& bytes)
{
    // The segments of a JWT use the URL alphabet without "=" padding, so a token holds no "+", "/"
    // or "=".
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

}  // namespace

FakeDataStore::FakeDataStore()
{
    loadFixtures();
}

void FakeDataStore::loadFixtures()
{
    initFixtureResources();
    // Records, tokens and last ids of an earlier load must not survive into the new one.
    clear();
    const QDir dir(kFixtureDir);
    const auto files = dir.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QFileInfo& info : files) {
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning() << "FakeDataStore: cannot read fixture" << info.fileName();
            // A fixture that cannot be read or parsed costs only its own collection, which then
            // reads as an empty list; the others still load.
            continue;
        }
        auto parsed = tryParseJson(file.readAll());
        if (!parsed) {
            qWarning() << "FakeDataStore: fixture is not valid JSON:" << info.fileName();
            continue;
        }
        // Only the last suffix is dropped, so "a.b.json" would become the entry "a.b".
        m_data[info.completeBaseName().toStdString()] = std::move(*parsed);
    }
}

void FakeDataStore::clear()
{
    m_data = Json::object();
    m_tokens.clear();
    m_lastIds.clear();
    m_orderReductionAmount = OrderReductionAmount::AsSent;
}

QStringList FakeDataStore::names() const
{
    QStringList out;
    for (const auto& [key, value] : m_data.items())
        out << QString::fromStdString(key);
    return out;
}

Json& FakeDataStore::collection(const std::string& name)
{
    // Indexing a missing name would create a null, which cannot be told from a broken entry; a
    // list can be looped over and appended to at once. Even a read through this overload adds the
    // name to names().
    if (!m_data.contains(name))
        m_data[name] = Json::array();
    return m_data[name];
}

const Json& FakeDataStore::collection(const std::string& name) const
{
    // One shared empty list gives the returned reference something that outlives the call, and
    // reading leaves the store unchanged.
    static const Json empty = Json::array();
    const auto it = m_data.find(name);
    return it == m_data.end() ? empty : *it;
}

void FakeDataStore::setCollection(const std::string& name, Json value)
{
    m_data[name] = std::move(value);
}

std::string FakeDataStore::keyText(const Json& value)
{
    // dump() would put quotes round a string, and "7" would no longer match the number 7. Null
    // gives the empty text, the same as an empty string.
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_null())
        return {};
    return value.dump();
}

Json* FakeDataStore::find(const std::string& name, const std::string& key, const Json& value)
{
    // The const overload does the search, so looking for a record never creates its list. Dropping
    // const is valid because the pointer leads into this object's own data.
    return const_cast<Json*>(std::as_const(*this).find(name, key, value));
}

const Json* FakeDataStore::find(const std::string& name, const std::string& key,
                                const Json& value) const
{
    const Json& list = collection(name);
    if (!list.is_array())
        return nullptr;
    const std::string wanted = keyText(value);
    for (const Json& record : list) {
        // A null member never matches, so searching for null or an empty text finds only records
        // that hold an empty string.
        if (record.is_object() && record.contains(key) && !record[key].is_null()
            && keyText(record[key]) == wanted)
            return &record;
    }
    return nullptr;
}

std::vector<Json*> FakeDataStore::findAll(const std::string& name, const std::string& key,
                                          const Json& value)
{
    std::vector<Json*> out;
    Json& list = collection(name);
    if (!list.is_array())
        return out;
    const std::string wanted = keyText(value);
    for (Json& record : list) {
        if (record.is_object() && record.contains(key) && !record[key].is_null()
            && keyText(record[key]) == wanted)
            out.push_back(&record);
    }
    return out;
}

qint64 FakeDataStore::nextId(const std::string& name, const std::string& idKey) const
{
    // Integers and texts that read as integers count, other texts do not: ids 4, "9" and "T12"
    // give 9 as the largest, and with a last given id of 11 the answer is 12.
    qint64 largest = 0;
    const Json& list = collection(name);
    if (list.is_array()) {
        for (const Json& record : list) {
            if (!record.is_object() || !record.contains(idKey))
                continue;
            const Json& id = record[idKey];
            if (id.is_number_integer())
                largest = std::max(largest, id.get<qint64>());
            else if (id.is_string()) {
                bool ok = false;
                const qint64 n = QString::fromStdString(id.get<std::string>()).toLongLong(&ok);
                if (ok)
                    largest = std::max(largest, n);
            }
        }
    }
    // Like a database sequence, an id once given is never given again after a delete: a new
    // order must not take a deleted order's id and code (the code is a sale's reference).
    const QString sequence = QString::fromStdString(name + '|' + idKey);
    return std::max(largest, m_lastIds.value(sequence)) + 1;
}

void FakeDataStore::reserveIdsAbove(const std::string& name, const std::string& idKey, qint64 floor)
{
    const QString sequence = QString::fromStdString(name + '|' + idKey);
    // The mark never moves down: a floor of 5 after id 9 was given leaves it at 9, so the next id
    // is 10.
    m_lastIds.insert(sequence, std::max(m_lastIds.value(sequence), floor));
}

void FakeDataStore::replaceOfLocation(const std::string& name, const std::string& idKey, const Json& locationId,
                                      Json records)
{
    const std::string location = keyText(locationId);
    Json kept = Json::array();
    for (const Json& record : collection(name)) {
        if (!record.is_object() || keyText(record.value("location_id", Json())) != location)
            kept.push_back(record);
    }
    setCollection(name, std::move(kept));
    for (Json& record : records) {
        // Overrides the store the record came with, so the new records belong to the store they
        // replace.
        record["location_id"] = locationId;
        insert(name, std::move(record), idKey);
    }
}

Json& FakeDataStore::insert(const std::string& name, Json record, const std::string& idKey)
{
    Json& list = collection(name);
    // An entry that was no list, such as an object, is replaced by an empty list and loses what it
    // held.
    if (!list.is_array())
        list = Json::array();
    if (record.is_object() && (!record.contains(idKey) || record[idKey].is_null()))
        record[idKey] = nextId(name, idKey);
    if (record.is_object()) {
        bool numeric = record[idKey].is_number_integer();
        qint64 id = numeric ? record[idKey].get<qint64>() : 0;
        // An id the caller chose moves the mark as well: after inserting "25" the next id is at
        // least 26, even if that record is removed. A text such as "T3" leaves the mark alone.
        if (record[idKey].is_string())
            id = QString::fromStdString(record[idKey].get<std::string>()).toLongLong(&numeric);
        const QString sequence = QString::fromStdString(name + '|' + idKey);
        if (numeric && id > m_lastIds.value(sequence))
            m_lastIds.insert(sequence, id);
    }
    list.push_back(std::move(record));
    // The reference points into the list, so a later insert into the same list may leave it
    // dangling.
    return list.back();
}

int FakeDataStore::remove(const std::string& name, const std::string& key, const Json& value)
{
    Json& list = collection(name);
    if (!list.is_array())
        return 0;
    const std::string wanted = keyText(value);
    int removed = 0;
    Json kept = Json::array();
    for (Json& record : list) {
        if (record.is_object() && record.contains(key) && keyText(record[key]) == wanted)
            ++removed;
        else
            kept.push_back(std::move(record));
    }
    list = std::move(kept);
    return removed;
}

const Json* FakeDataStore::authenticate(const QString& userName, const QString& password) const
{
    const Json& users = collection("users");
    // A user without "user_name" or "email" reads as the empty text there, so an empty name would
    // match such a record.
    if (!users.is_array() || userName.isEmpty())
        return nullptr;
    const std::string name = userName.toStdString();
    const std::string pass = password.toStdString();
    for (const Json& user : users) {
        if (!user.is_object())
            continue;
        const bool nameMatches = keyText(user.value("user_name", Json())) == name
                                 || keyText(user.value("email", Json())) == name;
        if (nameMatches && user.value("password", Json()).is_string()
            && user["password"].get<std::string>() == pass)
            return &user;
    }
    return nullptr;
}

QString FakeDataStore::issueToken(const Json& user)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const std::string userId = keyText(user.value("user_id", Json()));
    const Json header = {{"alg", "HS256"}, {"typ", "JWT"}};
    const Json payload = {
        {"sub", userId},
        {"user_id", user.value("user_id", Json())},
        {"account_id", user.value("account_id", Json())},
        {"location_id", user.value("location_id", Json())},
        {"user_type", user.value("user_type", Json())},
        {"iat", now},
        {"exp", now + kTokenLifetimeSeconds},
        {"jti", QString::number(QRandomGenerator::global()->generate64(), 16).toStdString()},
    };
    // Random bytes stand in the signature's place, because tokens are found whole in m_tokens and
    // not verified. The 32 bytes are filled as 8 values of 4 bytes.
    QByteArray signature(32, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(signature.data()),
                                          signature.size() / int(sizeof(quint32)));
    const QString token = QString::fromLatin1(base64Url(jsonToBytes(header)) + '.'
                                              + base64Url(jsonToBytes(payload)) + '.'
                                              + base64Url(signature));
    m_tokens.insert(token, userId);
    return token;
}

const Json* FakeDataStore::userForToken(const QString& token) const
{
    const auto it = m_tokens.constFind(token);
    if (it == m_tokens.constEnd())
        return nullptr;
    // The user is looked up anew for each call, so changes to the record show at once and a
    // removed user gives nullptr.
    return find("users", "user_id", Json(*it));
}

void FakeDataStore::revokeToken(const QString& token)
{
    m_tokens.remove(token);
}

void FakeDataStore::revokeAllTokens()
{
    m_tokens.clear();
}

Json FakeDataStore::publicUser(const Json& user)
{
    // The password is taken from a copy; authenticate still needs it in the stored record.
    Json out = user;
    if (out.is_object())
        out.erase("password");
    return out;
}

}  // namespace brix::testing
