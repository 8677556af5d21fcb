/*
 * Feeds hand-written JSON rows to the promotion readers and compares the outcome:
 * readPromotionTerms turns a loosely typed row into normalised terms, while
 * activePromotionsLogSummary leaves values in the JSON types they came in. No state is shared
 * between the tests.
 */
#include "sales/data/promotion_readers.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

class PromotionReadersTest : public QObject {
    Q_OBJECT

private slots:
    void aRowReadsIntoItsTerms()
    {
        const PromotionTerms terms = readPromotionTerms(Json{
            {"promotion_program_id", 7}, {"promotion_name", "Giờ vàng"}, {"description", nullptr},
            {"begin_date", "2026-04-01"}, {"end_time", "2026-01-01 10:00"}, {"buy_minimum_amount", " 50000 "},
            {"object_type", 1}, {"objects", {{{"customer_id", "KH1"}}, {{"customer_id", 2}}, "KH3"}},
            {"discount_type", "1"}, {"details", {{{"product_id", 103}}, {{"product_id", nullptr}}, 5}},
            {"discount_percent", "abc"}, {"discount_amount", 5000}});
        QCOMPARE(terms.id, QStringLiteral("7"));
        QCOMPARE(terms.name, QStringLiteral("Giờ vàng"));
        // An explicit null and an absent key read alike: description is sent as null, end_date is
        // not sent, and both end as nullopt.
        QCOMPARE(terms.description, std::nullopt);
        QCOMPARE(terms.beginDate, QStringLiteral("2026-04-01"));
        QCOMPARE(terms.endDate, std::nullopt);
        QCOMPARE(terms.endTime, QStringLiteral("2026-01-01 10:00"));
        QCOMPARE(terms.buyMinimumAmount, 50000.0);
        QCOMPARE(terms.objectType, QStringLiteral("1"));
        // Of three entries one survives: the numeric customer_id 2 is not turned into text, unlike
        // the numeric product_id 103 below, and the bare string "KH3" is no object.
        QCOMPARE(terms.listedCustomerIds, QStringList{QStringLiteral("KH1")});
        QCOMPARE(terms.discountType, QStringLiteral("1"));
        QVERIFY(terms.hasDetails);
        QCOMPARE(terms.productIds, QSet<QString>{QStringLiteral("103")});
        // Text that is no number falls back to 0, whereas " 50000 " above parses despite its
        // spaces.
        QCOMPARE(terms.discountPercent, 0.0);
        QCOMPARE(terms.discountAmount, 5000.0);
    }

    void anEmptyRowGrantsNothingToNobodyInParticular()
    {
        QCOMPARE(readPromotionTerms(Json::object()), PromotionTerms{});
        QCOMPARE(readPromotionTerms(Json("not a row")), PromotionTerms{});
        // Details of other kinds than rows count as none.
        QVERIFY(!readPromotionTerms(Json{{"details", {1, "x"}}}).hasDetails);
    }

    // The log's summary keeps the row's own values, as sent, and skips what is no row.
    void theLogSummaryKeepsTheRowsAsSent()
    {
        const QList<Json> promotions{
            Json::parse(R"({"promotion_program_id": 7, "promotion_name": "Giảm 10%", "discount_type": "1", "x": 1})"),
            Json("not a row"), Json::object()};
        // Compared as dumped text, so key order counts too; id stays the number 7, and the empty
        // object still yields an entry, all nulls.
        QCOMPARE(activePromotionsLogSummary(promotions).dump(),
                 std::string(R"([{"id":7,"name":"Giảm 10%","discount_type":"1"},{"id":null,"name":null,"discount_type":null}])"));
    }
};

BRIX_TEST_CLASS(PromotionReadersTest)
#include "promotion_readers_test.moc"
