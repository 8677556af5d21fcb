#pragma once

#include "platform/json/json.h"
#include "platform/storage/record_store.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace brix {

class DocumentDatabase;

struct BarcodeIndexer {
    // Trimmed, upper-cased, without "-", "_" and white space: " ab-12_3 4 " gives "AB1234".
    static QString normalize(const QString& code);
};

struct NameIndexer {
    // For each token of at least 2 characters its first 2, 3, ... up to 6 characters;
    // each prefix once, in order of first appearance.
    static QStringList buildPrefixes(const QStringList& tokens);
};

// The search indexes of an account's offline database:
//   "barcode_index":     "<entity>:<normalised barcode>" -> {"id": id}
//   "name_prefix_index": "<entity>:<prefix>"             -> {"ids": [id, ...]}, oldest first
// Entries are only added or replaced, never removed, so every lookup gives candidates:
// fetch the document and check it.
class IndexStore {
public:
    static constexpr int maxIdsPerPrefix = 2000;
    static constexpr int maxNameMatches = 100;

    // One document to index: data is read during the call only.
    struct Document {
        const Json& data;
        QString entity;
        QString id;
    };

    explicit IndexStore(std::shared_ptr<DocumentDatabase> database);

    // Adds the entries of data's "barcode" (last document indexed with a code wins) and of
    // the words of its "name" (2 to 6 character prefixes; the oldest ids beyond 2000 are
    // dropped), in one transaction. A "barcode" or "name" that is present but not text
    // throws std::invalid_argument and writes nothing.
    void indexDocument(const Json& data, const QString& entity, const QString& id);
    // The same for many documents, in their order, with the same result as one call each;
    // each index entry is read and written once, which keeps a page of a pull cheap. One
    // document whose "barcode" or "name" is not text writes nothing for all of them.
    void indexDocuments(const std::vector<Document>& documents);
    // The part of data the indexes read ("barcode" and "name", where present): indexing it
    // does what indexing data does.
    static Json indexedPart(const Json& data);

    // The database the indexes live in (the account's offline database).
    const std::shared_ptr<DocumentDatabase>& database() const { return m_database; }

    // The product id indexed under the normalised code.
    std::optional<QString> findByBarcode(const QString& code) const;
    // Customer ids (at most 100) indexed under the first word of the query, cut to 6
    // characters; empty for a query under 2 characters or whose first word is 1 character.
    QStringList searchByNamePrefix(const QString& query) const;

private:
    void addToPrefix(const QString& key, const std::vector<QString>& ids);

    std::shared_ptr<DocumentDatabase> m_database;
    RecordStore m_barcodes;
    RecordStore m_namePrefixes;
};

}  // namespace brix
