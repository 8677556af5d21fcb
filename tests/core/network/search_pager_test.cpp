#include "core/exceptions/app_exception.h"
#include "core/network/search_pager.h"
#include "test_registry.h"

#include <QTest>

#include <vector>

using namespace brix;

// Pages of 10 over a back office that answers `answered` records a page until `stored` run
// out: how many pages are asked for, and what is held at the end.
class SearchPagerTest : public QObject {
    Q_OBJECT
private slots:
    void stopsAtTheRightPage_data()
    {
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<qint64>("answered");   // records a page holds at most
        QTest::addColumn<qint64>("total");      // the first page's whole count, -1 none
        QTest::addColumn<int>("pages");
        QTest::addColumn<qint64>("held");
        QTest::newRow("nothing") << qint64(0) << qint64(10) << qint64(-1) << 1 << qint64(0);
        QTest::newRow("short first page") << qint64(7) << qint64(10) << qint64(-1) << 1 << qint64(7);
        // A last page that comes full needs one more, empty, page to be known as the last.
        QTest::newRow("exact pages, no count") << qint64(20) << qint64(10) << qint64(-1) << 3 << qint64(20);
        QTest::newRow("exact pages, counted") << qint64(20) << qint64(10) << qint64(20) << 2 << qint64(20);
        QTest::newRow("three and a bit") << qint64(35) << qint64(10) << qint64(35) << 4 << qint64(35);
        // A back office that ignores paging sends everything at once: that is the whole.
        QTest::newRow("paging ignored") << qint64(35) << qint64(35) << qint64(-1) << 1 << qint64(35);
    }
    void stopsAtTheRightPage()
    {
        QFETCH(qint64, stored);
        QFETCH(qint64, answered);
        QFETCH(qint64, total);
        QFETCH(int, pages);
        QFETCH(qint64, held);
        std::vector<std::pair<qint64, qint64>> told;
        SearchPager pager(10, [&](qint64 loaded, qint64 whole) { told.emplace_back(loaded, whole); });
        qint64 have = 0;
        int asked = 0;
        for (bool more = true; more;) {
            QCOMPARE(pager.paging()["pageNumber"].get<qint64>(), qint64(asked + 1));
            QCOMPARE(pager.paging()["pageSize"].get<qint64>(), qint64(10));
            ++asked;
            if (asked == 1 && total >= 0)
                pager.setTotal(total);
            const qint64 received = std::min(answered, stored - have);
            have += received;
            more = pager.advance(received, have);
            QVERIFY2(asked < 100, "the pager never stops");
        }
        QCOMPARE(asked, pages);
        QCOMPARE(have, held);
        QCOMPARE(qint64(told.size()), qint64(pages));
        QCOMPARE(told.back().first, held);
    }

    // The pages end before the first page's count is met: records were lost on the way, so
    // the search is an unreadable answer, never the part that came.
    void aShortPageBeforeTheCountIsUnreadable_data()
    {
        QTest::addColumn<QList<qint64>>("answered");  // records of each page, pages of 10
        QTest::addColumn<qint64>("total");
        QTest::newRow("empty second page") << QList<qint64>{10, 0} << qint64(25);
        QTest::newRow("short second page") << QList<qint64>{10, 4} << qint64(25);
        QTest::newRow("short first page") << QList<qint64>{3} << qint64(5);
        QTest::newRow("empty first page") << QList<qint64>{0} << qint64(5);
        QTest::newRow("paging ignored, short") << QList<qint64>{35} << qint64(40);
    }
    void aShortPageBeforeTheCountIsUnreadable()
    {
        QFETCH(QList<qint64>, answered);
        QFETCH(qint64, total);
        SearchPager pager(10);
        pager.setTotal(total);
        qint64 have = 0;
        for (qsizetype page = 0; page + 1 < answered.size(); ++page) {
            have += answered[page];
            QVERIFY(pager.advance(answered[page], have));
        }
        have += answered.last();
        try {
            pager.advance(answered.last(), have);
            QFAIL("a search short of its count was taken as whole");
        } catch (const ServerException& e) {
            QCOMPARE(e.message(), QStringLiteral("Invalid response format: the pages ended at %1 of the %2 records counted")
                                      .arg(have)
                                      .arg(total));
            QVERIFY(!e.code());
        }
    }

    void refusesPastTheBound()
    {
        // Counted on the first page: refused before a second page is asked for.
        {
            qint64 refused = -1;
            SearchPager pager(10, {}, [&](qint64 records) { refused = records; });
            QVERIFY_THROWS_EXCEPTION(RangeTooLargeException, pager.setTotal(SearchPager::kMaxRecords + 1));
            QCOMPARE(refused, SearchPager::kMaxRecords + 1);
        }
        // Not counted: refused as soon as what is held passes the bound.
        {
            SearchPager pager(SearchPager::kMaxRecords / 2);
            QVERIFY(pager.advance(SearchPager::kMaxRecords / 2, SearchPager::kMaxRecords / 2));
            QVERIFY(pager.advance(SearchPager::kMaxRecords / 2, SearchPager::kMaxRecords));
            try {
                pager.advance(SearchPager::kMaxRecords / 2, SearchPager::kMaxRecords * 3 / 2);
                QFAIL("a range past the bound was taken");
            } catch (const RangeTooLargeException& e) {
                QCOMPARE(e.records(), SearchPager::kMaxRecords * 3 / 2);
                QCOMPARE(e.code(), std::optional<QString>(QStringLiteral("RANGE_TOO_LARGE")));
            }
        }
    }
};

BRIX_TEST_CLASS(SearchPagerTest)
#include "search_pager_test.moc"
