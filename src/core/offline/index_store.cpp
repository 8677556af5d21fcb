#include "core/offline/index_store.h"

#include "core/offline/text_folding.h"
#include "platform/storage/document_database.h"

#include <QSet>

#include <algorithm>

#include <stdexcept>

namespace brix {

namespace {

constexpr int kShortestPrefix = 2;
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

void IndexStore::indexDocument(const Json& data, const QString& entity, const QString& id)
{
    m_database->transaction([&] {
        if (const auto barcode = indexedText(data, "barcode")) {
            const QString code = BarcodeIndexer::normalize(*barcode);
            if (!code.isEmpty())
                m_barcodes.put(entryKey(entity, code), Json{{"id", toStd(id)}});
        }
        if (const auto name = indexedText(data, "name")) {
            for (const QString& prefix : NameIndexer::buildPrefixes(tokenize(normalizeText(*name))))
                addToPrefix(entryKey(entity, prefix), id);
        }
    });
}

void IndexStore::addToPrefix(const QString& key, const QString& id)
{
    const Json idJson = toStd(id);
    Json ids = Json::array();
    if (auto entry = m_namePrefixes.get(key)) {
        // Common prefixes hold up to 2000 ids: move the list out instead of copying it.
        const auto stored = entry->is_object() ? entry->find("ids") : entry->end();
        if (stored != entry->end() && !stored->is_null()) {
            if (!stored->is_array())
                throw std::invalid_argument(std::string("\"ids\" must be a list, got ") + stored->type_name());
            ids = std::move(*stored);
        }
        if (std::find(ids.begin(), ids.end(), idJson) == ids.end()) {
            ids.push_back(idJson);
            if (ids.size() > size_t(maxIdsPerPrefix))
                ids.erase(ids.begin(), ids.begin() + std::ptrdiff_t(ids.size() - maxIdsPerPrefix));
        }
    } else {
        ids.push_back(idJson);
    }
    Json value = Json::object();
    value["ids"] = std::move(ids);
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
        if (result.size() >= maxNameMatches)
            break;
        result << (id.is_string() ? toQString(id.get<std::string>()) : toQString(id.dump()));
    }
    return result;
}

}  // namespace brix
