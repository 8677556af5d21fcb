/*
 * Turns a document's barcode and name into lookup keys, keeps them in two record stores and
 * answers searches from them. Indexing collects the entries of a whole batch in memory and then
 * writes them in one transaction, merging new ids into the lists already stored for a name prefix.
 * Searches normalise and build keys the same way, so changing those steps puts entries stored
 * earlier out of reach. Barcode searches look among products, name searches among customers.
 */
#include "core/offline/index_store.h"

#include "core/offline/text_folding.h"
#include "platform/storage/document_database.h"

#include <QHash>
#include <QSet>

#include <algorithm>

#include <stdexcept>
#include <unordered_set>

namespace brix {

namespace {

constexpr int kShortestPrefix = 2;
// A search word is cut to this length because longer prefixes are not written. With a higher
// limit, longer words would miss documents that were indexed before the change.
constexpr int kLongestPrefix = 6;

// The text of data[key]; nothing when missing, null or empty. Any other type is refused.
std::optional<QString> indexedText(const Json& data, const char* key)
{
    if (!data.is_object())
        return std::nullopt;
    const auto it = data.find(key);
    if (it == data.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw std::invalid_argument(std::string("\"") + key + "\" must be a text, got " + it->type_name());
    QString text = toQString(it->get<std::string>());
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QString entryKey(const QString& entity, const QString& part)
{
    return entity + QLatin1Char(':') + part;
}

}  // namespace

QString BarcodeIndexer::normalize(const QString& code)
{
    QString result;
    // Only a hint: upper-casing works on the whole string and can lengthen it, as "ß" becomes
    // "SS".
    result.reserve(code.size());
    // Trimming first changes nothing more: inner white space goes as well.
    for (QChar c : code.toUpper()) {
        if (c != QLatin1Char('-') && c != QLatin1Char('_') && !isFoldingWhiteSpace(c))
            result += c;
    }
    return result;
}

QStringList NameIndexer::buildPrefixes(const QStringList& tokens)
{
    QStringList prefixes;
    // Words with a common beginning would repeat it: "anna" and "ann" give "an", "ann" and "anna"
    // once each. Without the set, one document's id would be queued several times under one key.
    QSet<QString> seen;
    for (const QString& token : tokens) {
        const int longest = std::min<int>(int(token.size()), kLongestPrefix);
        for (int length = kShortestPrefix; length <= longest; ++length) {
            QString prefix = token.left(length);
            if (!seen.contains(prefix)) {
                seen.insert(prefix);
                prefixes << prefix;
            }
        }
    }
    return prefixes;
}

IndexStore::IndexStore(std::shared_ptr<DocumentDatabase> database)
    : m_database(database),
      m_barcodes(database->store(QStringLiteral("barcode_index"))),
      m_namePrefixes(database->store(QStringLiteral("name_prefix_index")))
{
}

Json IndexStore::indexedPart(const Json& data)
{
    // Data that is not an object goes back whole; indexedText finds nothing in it either. A field
    // newly read by indexDocuments must also join the list below, or indexing the part would lose
    // it.
    if (!data.is_object())
        return data;
    Json part = Json::object();
    for (const char* key : {"barcode", "name"}) {
        if (const auto it = data.find(key); it != data.end())
            part[key] = *it;
    }
    return part;
}

void IndexStore::indexDocument(const Json& data, const QString& entity, const QString& id)
{
    indexDocuments({{data, entity, id}});
}

void IndexStore::indexDocuments(const std::vector<Document>& documents)
{
    // Everything is read and checked before the first write.
    std::vector<std::pair<QString, QString>> barcodes;
    // QHash has no defined iteration order, so the keys are also kept in order of first
    // appearance, which the writes then follow.
    std::vector<QString> prefixOrder;
    QHash<QString, std::vector<QString>> prefixIds;
    for (const Document& document : documents) {
        if (const auto barcode = indexedText(document.data, "barcode")) {
            const QString code = BarcodeIndexer::normalize(*barcode);
            // A code such as "--" normalises to nothing and gets no entry. Repeated codes stay in
            // the list; writing them in order lets the last one win.
            if (!code.isEmpty())
                barcodes.emplace_back(entryKey(document.entity, code), document.id);
        }
        if (const auto name = indexedText(document.data, "name")) {
            for (const QString& prefix : NameIndexer::buildPrefixes(tokenize(normalizeText(*name)))) {
                const QString key = entryKey(document.entity, prefix);
                auto it = prefixIds.find(key);
                if (it == prefixIds.end()) {
                    prefixOrder.push_back(key);
                    it = prefixIds.insert(key, {});
                }
                it->push_back(document.id);
            }
        }
    }
    m_database->transaction([&] {
        for (const auto& [key, id] : barcodes)
            m_barcodes.put(key, Json{{"id", toStd(id)}});
        for (const QString& key : prefixOrder)
            addToPrefix(key, *prefixIds.constFind(key));
    });
}

void IndexStore::addToPrefix(const QString& key, const std::vector<QString>& newIds)
{
    // The stored list, then each new id appended when absent, the oldest dropped beyond the
    // cap after every append: what one write per id would leave, with one write.
    std::vector<Json> ids;
    if (auto entry = m_namePrefixes.get(key)) {
        const auto stored = entry->is_object() ? entry->find("ids") : entry->end();
        if (stored != entry->end() && !stored->is_null()) {
            if (!stored->is_array())
                throw std::invalid_argument(std::string("\"ids\" must be a list, got ") + stored->type_name());
            ids.reserve(stored->size() + newIds.size());
            for (Json& id : *stored)
                ids.push_back(std::move(id));
        }
    }
    // Ids compare as JSON values: keyed by their JSON text.
    std::unordered_set<std::string> present;
    for (const Json& id : ids)
        present.insert(id.dump());
    // Position of the oldest id still kept. Dropping an id only advances it, which avoids shifting
    // the whole vector on each append.
    size_t first = 0;
    for (const QString& newId : newIds) {
        Json id = toStd(newId);
        // An id already listed keeps its place; indexing it again does not make it the newest.
        if (!present.insert(id.dump()).second)
            continue;
        ids.push_back(std::move(id));
        // With 2000 ids stored, a new one makes 2001 and the oldest goes. It leaves the set too,
        // so the same id later in this call can be appended again.
        if (ids.size() - first > size_t(maxIdsPerPrefix))
            present.erase(ids[first++].dump());
    }
    Json list = Json::array();
    for (size_t i = first; i < ids.size(); ++i)
        list.push_back(std::move(ids[i]));
    Json value = Json::object();
    value["ids"] = std::move(list);
    m_namePrefixes.put(key, value);
}

std::optional<QString> IndexStore::findByBarcode(const QString& code) const
{
    const QString normalized = BarcodeIndexer::normalize(code);
    if (normalized.isEmpty())
        return std::nullopt;
    const auto entry = m_barcodes.get(entryKey(QStringLiteral("product"), normalized));
    if (!entry)
        return std::nullopt;
    const Json* id = jsonAtPath(*entry, QStringLiteral("id"));
    if (!id || id->is_null())
        return std::nullopt;
    return id->is_string() ? toQString(id->get<std::string>()) : toQString(id->dump());
}

QStringList IndexStore::searchByNamePrefix(const QString& query) const
{
    if (query.size() < kShortestPrefix)
        return {};
    const QStringList tokens = tokenize(normalizeText(query));
    // The test above covers the raw query only; "a bc" passes it, yet its first word is too short
    // to have an entry. Later words do not narrow the result. A first word "johnson" is looked up
    // as "johnso".
    if (tokens.isEmpty() || tokens.first().size() < kShortestPrefix)
        return {};
    const QString prefix = tokens.first().left(kLongestPrefix);
    const auto entry = m_namePrefixes.get(entryKey(QStringLiteral("customer"), prefix));
    if (!entry)
        return {};
    const Json* ids = jsonAtPath(*entry, QStringLiteral("ids"));
    if (!ids || !ids->is_array())
        return {};
    QStringList result;
    for (const Json& id : *ids) {
        // The list runs oldest first, so a full result holds the 100 ids at its old end.
        if (result.size() >= maxNameMatches)
            break;
        result << (id.is_string() ? toQString(id.get<std::string>()) : toQString(id.dump()));
    }
    return result;
}

}  // namespace brix
