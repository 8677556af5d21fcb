/*
 * Checks the name-prefix and barcode entries that IndexStore writes, and the lookups that read
 * them back. Documents go in through indexDocument or indexDocuments, and each test then looks
 * either at the raw records in the two index stores or at the answer of findByBarcode and
 * searchByNamePrefix. Both views share one temporary database, so a raw record written by a test
 * is also what a search reads. The exact keys, such as "customer:nguyen", and the order of ids
 * inside an entry are part of what is fixed here.
 */
#include "core/offline/index_store.h"
#include "offline_test_support.h"
#include "test_registry.h"

#include <QTest>

#include <stdexcept>

using namespace brix;
using brix::testing::DatabaseFixture;

namespace {

// The base's db has to exist before these members, which C++ ensures by building base classes
// first.
struct IndexFixture : DatabaseFixture {
    IndexStore store{db};
    RecordStore barcodes = db->store(QStringLiteral("barcode_index"));
    RecordStore prefixes = db->store(QStringLiteral("name_prefix_index"));

    QStringList idsUnder(const QString& key) const
    {
        QStringList ids;
        // A key without a record gives an empty list, the same as a record whose list is empty.
        if (const auto entry = prefixes.get(key)) {
            for (const Json& id : (*entry)["ids"])
                ids << toQString(id.get<std::string>());
        }
        return ids;
    }
    QStringList prefixKeys() const
    {
        QStringList keys;
        // The keys are kept in the order find() returns them; callers compare against a sorted
        // list, so that order counts.
        for (const auto& record : prefixes.find())
            keys << record.key;
        return keys;
    }
};

}  // namespace

class IndexStoreTest : public QObject {
    Q_OBJECT
private slots:
    void nameIsIndexedUnderEveryWordPrefix()
    {
        IndexFixture f;
        f.store.indexDocument({{"name", "Nguyễn Văn An"}}, "customer", "c1");
        // Marks and case are folded, then each word gives its prefixes from two characters up to
        // six: "Nguyễn" becomes "nguyen" and gives ng, ngu, nguy, nguye, nguyen, while "An" gives
        // just an.
        QCOMPARE(f.prefixKeys(), (QStringList{"customer:an", "customer:ng", "customer:ngu", "customer:nguy",
                                             "customer:nguye", "customer:nguyen", "customer:va", "customer:van"}));
        // Indexing c1 a second time must not list it twice under the shared prefixes.
        f.store.indexDocument({{"name", "Nguyễn Văn An"}}, "customer", "c1");
        f.store.indexDocument({{"name", "Nguyễn Thị Bình"}}, "customer", "c2");
        QCOMPARE(f.idsUnder("customer:nguyen"), (QStringList{"c1", "c2"}));
        QCOMPARE(f.idsUnder("customer:an"), QStringList{"c1"});
    }

    void prefixKeepsTheNewestTwoThousandIds()
    {
        IndexFixture f;
        // One transaction spans all 2001 calls, so each call has to see the ids appended by the
        // calls before it.
        f.db->transaction([&] {
            for (int i = 0; i < 2001; ++i)
                f.store.indexDocument({{"name", "Tr"}}, "customer", QStringLiteral("c%1").arg(i));
        });
        const QStringList ids = f.idsUnder("customer:tr");
        // 2001 ids are one more than the cap of 2000, so c0, the oldest, has gone and c1 is first.
        QCOMPARE(ids.size(), IndexStore::maxIdsPerPrefix);
        QCOMPARE(ids.first(), QStringLiteral("c1"));
        QCOMPARE(ids.last(), QStringLiteral("c2000"));
        f.store.indexDocument({{"name", "Trần"}}, "customer", "c5");  // already there: order kept
        QCOMPARE(f.idsUnder("customer:tr"), ids);
    }

    // A batch leaves what one call per document would: each id appended when absent, the
    // oldest dropped beyond the cap after every append, so an id dropped earlier in the
    // batch comes back as the newest.
    void batchLeavesWhatSingleCallsLeave()
    {
        IndexFixture f;
        f.store.indexDocument({{"name", "Trúc"}}, "customer", "old");
        std::vector<Json> data;
        std::vector<IndexStore::Document> batch;
        data.reserve(2004);
        // The barcodes cycle through B0 to B6, so each is written many times and the last document
        // with it must win.
        for (int i = 0; i <= 2000; ++i)
            data.push_back(Json{{"name", "Tr"}, {"barcode", "B" + std::to_string(i % 7)}});
        data.push_back(Json{{"name", "Tr"}});
        data.push_back(Json{{"name", "Tr"}});
        for (int i = 0; i <= 2000; ++i)
            batch.push_back({data[size_t(i)], QStringLiteral("customer"), QStringLiteral("c%1").arg(i)});
        batch.push_back({data[2001], QStringLiteral("customer"), QStringLiteral("c0")});     // dropped: back as newest
        batch.push_back({data[2002], QStringLiteral("customer"), QStringLiteral("c2000")});  // there: order kept
        f.store.indexDocuments(batch);

        QStringList expected;
        // The list starts as old, c0 to c2000, which is 2002 ids: appending c1999 drops old and
        // appending c2000 drops c0. The extra c0 is then absent, so it is appended and pushes out
        // c1, leaving c2 to c2000 and c0.
        for (int i = 2; i <= 2000; ++i)
            expected << QStringLiteral("c%1").arg(i);
        expected << QStringLiteral("c0");
        QCOMPARE(f.idsUnder("customer:tr"), expected);
        // The cap works per prefix: old lost its place under "tr" but not under "truc", where
        // nothing else was added.
        QCOMPARE(f.idsUnder("customer:truc"), QStringList{"old"});
        // The last i up to 2000 with i % 7 == 0 is 1995, and 2000 % 7 is 5.
        QCOMPARE(f.barcodes.get("customer:B0"), std::optional<Json>(Json{{"id", "c1995"}}));
        QCOMPARE(f.barcodes.get("customer:B5"), std::optional<Json>(Json{{"id", "c2000"}}));
    }

    void batchWithOneBadDocumentWritesNothing()
    {
        IndexFixture f;
        // The valid document comes first, so a batch that wrote as it went would leave p1 behind.
        const Json good{{"name", "Trà đào"}, {"barcode", "893"}};
        const Json bad{{"name", 12}};
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 f.store.indexDocuments({{good, "product", "p1"}, {bad, "product", "p2"}}));
        QCOMPARE(f.barcodes.count() + f.prefixes.count(), 0);
    }

    void barcodeLookupNormalisesBothSides()
    {
        IndexFixture f;
        // Spaces, dashes and underscores are dropped and letters put in upper case, on writing and
        // on lookup alike.
        f.store.indexDocument({{"barcode", "AB 1234"}}, "product", "p1");
        QVERIFY(f.barcodes.contains("product:AB1234"));
        QCOMPARE(f.store.findByBarcode(" ab-12_3 4 "), QStringLiteral("p1"));
        f.store.indexDocument({{"barcode", "ab1234"}}, "product", "p2");  // the last one wins
        QCOMPARE(f.store.findByBarcode("AB1234"), QStringLiteral("p2"));
        QCOMPARE(f.store.findByBarcode("999"), std::nullopt);
        // This query has nothing left once normalised, which must read as not found.
        QCOMPARE(f.store.findByBarcode(" - "), std::nullopt);
        f.store.indexDocument({{"barcode", "C1"}}, "customer", "c1");  // only products are looked up
        QCOMPARE(f.store.findByBarcode("C1"), std::nullopt);
    }

    void emptyOrMissingFieldsAddNothing()
    {
        IndexFixture f;
        f.store.indexDocument({{"name", ""}, {"barcode", nullptr}}, "product", "p1");
        // Text that is not empty but holds no usable character is treated like a missing field.
        f.store.indexDocument({{"name", "!!"}, {"barcode", " - "}}, "product", "p2");
        f.store.indexDocument({{"price", 5}}, "product", "p3");
        QCOMPARE(f.barcodes.count() + f.prefixes.count(), 0);
    }

    void nonTextFieldWritesNothing_data()
    {
        QTest::addColumn<QString>("data");
        // In both rows the other field is valid, so an entry written before the bad field was
        // noticed would show in the count.
        QTest::newRow("name number") << R"({"barcode":"893","name":12})";
        QTest::newRow("barcode number") << R"({"barcode":893,"name":"Trà đào"})";
    }
    void nonTextFieldWritesNothing()
    {
        QFETCH(QString, data);
        IndexFixture f;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 f.store.indexDocument(Json::parse(toStd(data)), "product", "p1"));
        QCOMPARE(f.barcodes.count() + f.prefixes.count(), 0);
    }

    void searchReadsTheFirstWordCutToSixCharacters_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("ids");
        // Looking up the second word as well would leave c2 alone; c1 in the answer shows that the
        // first word decides.
        QTest::newRow("full first word") << "Nguyễn Thị" << QStringList{"c1", "c2"};
        QTest::newRow("longer than six") << "nguyenx" << QStringList{"c1", "c2"};
        QTest::newRow("two letters") << "An" << QStringList{"c1"};
        QTest::newRow("one character") << "a" << QStringList{};
        // The first word is too short for a key, and the search does not move on to "bc".
        QTest::newRow("first word single") << "a bc" << QStringList{};
        QTest::newRow("punctuation only") << "!!" << QStringList{};
        QTest::newRow("no entry") << "Zed" << QStringList{};
    }
    void searchReadsTheFirstWordCutToSixCharacters()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, ids);
        IndexFixture f;
        f.store.indexDocument({{"name", "Nguyễn Văn An"}}, "customer", "c1");
        f.store.indexDocument({{"name", "Nguyễn Thị Bình"}}, "customer", "c2");
        f.store.indexDocument({{"name", "Zed"}}, "product", "p1");  // products are not searched by name
        QCOMPARE(f.store.searchByNamePrefix(query), ids);
    }

    void searchGivesAtMostAHundredCandidates()
    {
        IndexFixture f;
        // The entry is written directly, with 150 equal ids, so the limit is tested apart from
        // indexing and counts list items, not distinct ids.
        f.prefixes.put("customer:le", Json{{"ids", Json(std::vector<std::string>(150, "x"))}});
        QCOMPARE(f.store.searchByNamePrefix("Lê").size(), IndexStore::maxNameMatches);
        // An entry without an "ids" list must read as no match instead of throwing.
        f.prefixes.put("customer:le", Json::object());
        QVERIFY(f.store.searchByNamePrefix("Lê").isEmpty());
    }
};

BRIX_TEST_CLASS(IndexStoreTest)
#include "index_store_test.moc"
