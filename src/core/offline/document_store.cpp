#include "core/offline/document_store.h"

#include "platform/storage/document_database.h"

#include <cmath>

namespace brix {

namespace {

std::vector<OfflineDocument> documentsOf(const std::vector<DocumentRecord>& records)
{
    std::vector<OfflineDocument> documents;
    documents.reserve(records.size());
    for (const auto& record : records)
        documents.push_back(OfflineDocument::fromJson(record.value));
    return documents;
}

const QString kDocumentsStore = QStringLiteral("documents");
const QString kEntityField = QStringLiteral("entity");
const QString kLocationIdField = QStringLiteral("data.location_id");
const QString kLocationIdCamelField = QStringLiteral("data.locationId");
const QString kNameField = QStringLiteral("data.name");
const QString kProductNameField = QStringLiteral("data.product_name");
const QString kSearchTextField = QStringLiteral("search_text");
const QString kSearchStoreField = QStringLiteral("search_store");
// One record per entity whose live documents all carry their search text.
const QString kSearchTextsKept = QStringLiteral("search_texts");
constexpr int kSearchTextBatch = 500;

// The product search reads one index range per store field and name field it may match. A
// document is in the indexes of the fields it has only: most carry one of the two store
// fields, so half of the entries are never written.
void declareDocumentIndexes(DocumentDatabase& database)
{
    for (const auto& [store, storeName] : {std::pair{kLocationIdField, QStringLiteral("location_id")},
                                           std::pair{kLocationIdCamelField, QStringLiteral("locationId")}}) {
        for (const auto& [name, nameName] :
             {std::pair{kNameField, QStringLiteral("name")}, std::pair{kProductNameField, QStringLiteral("product_name")}}) {
            database.declareIndex(kDocumentsStore, QStringLiteral("entity_%1_%2").arg(storeName, nameName),
                                  {IndexKey::value(kEntityField), IndexKey::value(store).onlyPresent(),
                                   IndexKey::lowerCasedText(name).onlyPresent()});
        }
    }
    // A search by text reads one store's documents in the order of their names, testing the
    // search texts in this index; it stops at the first page of hits, and only the hits are
    // read from the records.
    database.declareIndex(kDocumentsStore, QStringLiteral("entity_search"),
                          {IndexKey::value(kEntityField), IndexKey::value(kSearchStoreField).onlyPresent(),
                           IndexKey::value(kProductNameField), IndexKey::value(kNameField),
                           IndexKey::lowerCasedText(kSearchTextField)});
}

// The store as the search compares it: location_id, else locationId, an integer as its
// decimal text and a text as it is; none when neither reads.
Json searchStoreOf(const Json& data)
{
    for (const char* key : {"location_id", "locationId"}) {
        const auto it = data.find(key);
        if (it == data.end() || it->is_null())
            continue;
        if (it->is_string())
            return *it;
        if (it->is_number_integer())
            return std::to_string(it->get<qint64>());
        if (it->is_number_float() && std::trunc(it->get<double>()) == it->get<double>()
            && std::abs(it->get<double>()) < 1e15)
            return std::to_string(qint64(it->get<double>()));
    }
    return nullptr;
}

RecordFilter storeMatches(qint64 storeId)
{
    const Json number = storeId;
    const Json text = std::to_string(storeId);
    return RecordFilter::anyOf({RecordFilter::equals(kLocationIdField, number), RecordFilter::equals(kLocationIdField, text),
                                RecordFilter::equals(kLocationIdCamelField, number),
                                RecordFilter::equals(kLocationIdCamelField, text)});
}

}  // namespace

DocumentStore::DocumentStore(std::shared_ptr<DocumentDatabase> database, const Clock& clock)
    : m_database(database), m_documents(database->store(kDocumentsStore)),
      m_searchTextsKept(database->store(kSearchTextsKept)), m_clock(clock)
{
    declareDocumentIndexes(*database);
}

std::optional<OfflineDocument> DocumentStore::get(const QString& entity, const QString& id) const
{
    const auto value = m_documents.get(OfflineDocument::keyFor(entity, id));
    if (!value)
        return std::nullopt;
    return OfflineDocument::fromJson(*value);
}

std::vector<std::optional<Json>> DocumentStore::getStored(const QString& entity, const QStringList& ids) const
{
    QStringList keys;
    keys.reserve(ids.size());
    for (const QString& id : ids)
        keys << OfflineDocument::keyFor(entity, id);
    return m_documents.getMany(keys);
}

void DocumentStore::upsert(OfflineDocument document)
{
    const QString key = document.key();
    const auto searchText = document.meta.deleted ? m_searchTexts.constEnd() : m_searchTexts.constFind(document.entity);
    // A live document written before its entity's search is set up in this run leaves the
    // entity to be gone through again when it is.
    if (!document.meta.deleted && searchText == m_searchTexts.constEnd() && m_searchTextsKept.contains(document.entity))
        m_searchTextsKept.remove(document.entity);
    Json record = std::move(document).toJson();
    if (searchText != m_searchTexts.constEnd())
        addSearchFields(record, *searchText);
    m_documents.put(key, record);
}

void DocumentStore::addSearchFields(Json& record, const SearchText& searchText)
{
    const Json* data = jsonAtPath(record, QStringLiteral("data"));
    if (!data || !data->is_object())
        return;
    Json store = searchStoreOf(*data);
    record[toStd(kSearchTextField)] = toStd(searchText(*data));
    record[toStd(kSearchStoreField)] = std::move(store);
}

void DocumentStore::keepSearchText(const QString& entity, SearchText searchText)
{
    m_searchTexts.insert(entity, searchText);
    if (m_searchTextsKept.contains(entity))
        return;
    // Documents stored without one get theirs now: an older database's, and those stored
    // before the search was set up. A page at a time; a written document leaves the query,
    // so only the ones that could not be given a text are skipped.
    const RecordQuery missing = RecordQuery(RecordFilter::equals(kEntityField, toStd(entity))
                                            && RecordFilter::equals(kSearchTextField, nullptr)
                                            && RecordFilter::notEquals(QStringLiteral("meta.deleted"), true))
                                    .limitTo(kSearchTextBatch);
    int skipped = 0;
    for (;;) {
        const bool more = m_database->transaction([&] {
            std::vector<DocumentRecord> records = m_documents.find(missing.skip(skipped));
            for (DocumentRecord& record : records) {
                addSearchFields(record.value, searchText);
                if (record.value.contains(toStd(kSearchTextField)))
                    m_documents.put(record.key, record.value);
                else
                    ++skipped;
            }
            return records.size() == size_t(kSearchTextBatch);
        });
        if (!more)
            break;
    }
    m_searchTextsKept.put(entity, Json{{"kept", true}});
}

void DocumentStore::rewrite(const QString& entity, const QString& id,
                            const std::function<void(OfflineDocument&)>& change)
{
    auto document = get(entity, id);
    if (!document)
        return;
    change(*document);
    upsert(std::move(*document));
}

void DocumentStore::softDelete(const QString& entity, const QString& id)
{
    const qint64 now = m_clock.epochSeconds();
    rewrite(entity, id, [now](OfflineDocument& document) {
        document.meta = document.meta.withUpdate(now, true);
        document.sync = document.sync.withState(SyncState::pendingDelete);
    });
}

void DocumentStore::markConflict(const QString& entity, const QString& id, const QString& reason)
{
    rewrite(entity, id, [&reason](OfflineDocument& document) {
        document.sync = document.sync.withState(SyncState::conflict, std::nullopt, std::nullopt, reason);
    });
}

void DocumentStore::markSynced(const QString& entity, const QString& id, qint64 serverUpdatedAt)
{
    const qint64 now = m_clock.epochSeconds();
    rewrite(entity, id, [now, serverUpdatedAt](OfflineDocument& document) {
        document.sync = document.sync.withState(SyncState::synced, serverUpdatedAt, now);
    });
}

void DocumentStore::hardDelete(const QString& entity, const QString& id)
{
    m_documents.remove(OfflineDocument::keyFor(entity, id));
}

int DocumentStore::count(const QString& entity) const
{
    return m_documents.count(RecordFilter::equals(QStringLiteral("entity"), toStd(entity))
                             && RecordFilter::notEquals(QStringLiteral("meta.deleted"), true));
}

std::vector<OfflineDocument> DocumentStore::list(const QString& entityPattern, int maxCount) const
{
    const RecordQuery query = RecordQuery(RecordFilter::matches(QStringLiteral("entity"), entityPattern))
                                  .orderBy(RecordSort::desc(QStringLiteral("meta.updatedAt")))
                                  .limitTo(maxCount);
    return documentsOf(m_documents.find(query));
}

std::vector<OfflineDocument> DocumentStore::searchProducts(qint64 storeId, const QString& query) const
{
    // Any query but the empty one is a range of the lower-cased names; the empty one keeps
    // its test in memory, which no range tells (a missing name never starts with it).
    const RecordFilter nameMatches =
        query.isEmpty() ? RecordFilter::custom([prefix = query.toLower()](const DocumentRecord& record) {
            const Json* data = jsonAtPath(record.value, QStringLiteral("data"));
            if (!data || !data->is_object())
                return false;
            return jsonString(*data, "name").toLower().startsWith(prefix)
                   || jsonString(*data, "product_name").toLower().startsWith(prefix);
        })
                        : RecordFilter::startsWithLowerCased(kNameField, query)
                              || RecordFilter::startsWithLowerCased(kProductNameField, query);
    const RecordFilter filter = RecordFilter::allOf(
        {RecordFilter::equals(kEntityField, "product"), RecordFilter::notEquals(QStringLiteral("meta.deleted"), true),
         storeMatches(storeId), nameMatches});
    const RecordQuery search = RecordQuery(filter)
                                   .orderBy(RecordSort::asc(kProductNameField))
                                   .orderBy(RecordSort::asc(kNameField))
                                   .limitTo(maxSearchResults);
    return documentsOf(m_documents.find(search));
}

std::vector<OfflineDocument> DocumentStore::searchProductsByText(qint64 storeId, const QString& part) const
{
    // A live document kept with its search text has a search store too.
    const RecordFilter filter = RecordFilter::equals(kEntityField, "product")
                                && RecordFilter::equals(kSearchStoreField, std::to_string(storeId))
                                && RecordFilter::containsLowerCased(kSearchTextField, part);
    const RecordQuery search = RecordQuery(filter)
                                   .orderBy(RecordSort::asc(kProductNameField))
                                   .orderBy(RecordSort::asc(kNameField))
                                   .limitTo(maxSearchResults);
    return documentsOf(m_documents.find(search));
}

}  // namespace brix
