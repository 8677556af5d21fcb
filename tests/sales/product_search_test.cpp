/*
 * Checks that text typed by a cashier finds the same products by two routes: the in-memory matcher
 * and the offline repository's search over stored documents. One table drives both routes row by
 * row, so a rule changed in one alone fails here. The other two tests follow only the stored
 * search, through later writes, a soft delete, closing and reopening the account, and new modules
 * that stand for a restart. They store some products before a repository is constructed, because
 * finding those is part of what is checked.
 */
#include "checkout/offline_fixture.h"
#include "sales/data/repositories/offline_repositories.h"
#include "sales/domain/product_search.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::idsOf;
using brix::testing::OfflineFixture;
using brix::testing::wait;

class ProductSearchTest : public QObject {
    Q_OBJECT
private slots:
    // What a cashier types against one product's name and code: the table POS's filter of a
    // loaded menu and the checkout's offline search answer alike.
    void typedTextMatchesNameOrCode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("matches");
        // The texts are narrow literals holding UTF-8 bytes, so they go through fromUtf8 to keep
        // the Vietnamese letters. The streaming order must stay that of the addColumn calls above.
        const auto row = [](const char* label, const char* typed, const char* name, const char* code, bool matches) {
            QTest::newRow(label) << QString::fromUtf8(typed) << QString::fromUtf8(name) << QString::fromUtf8(code)
                                 << matches;
        };
        row("start of the name", "Cà", "Cà phê sữa", "CF01", true);
        row("inside the name", "phê", "Cà phê sữa", "CF01", true);
        row("without marks", "ca phe sua", "Cà phê sữa", "CF01", true);
        // Marks are dropped from the typed text as well as from the name: "cà" finds "Ca cao" just
        // as "ca phe sua" finds "Cà phê sữa".
        row("marks typed, none in the name", "cà", "Ca cao", "CC01", true);
        row("other case", "CÀ PHÊ", "cà phê", "CF01", true);
        // Unicode gives đ no decomposition into d and a mark, so stripping combining marks would
        // leave it as it is. It needs a rule of its own, in both cases.
        row("đ as d", "dao", "Trà đào", "TD01", true);
        row("Đ as d", "da", "Đá chanh", "DC01", true);
        // Outer blanks go and inner runs become one, so the typed text compares as "ca phe". The
        // next two rows show the same for the name and for tabs.
        row("typed blanks trimmed and collapsed", "  cà   phê ", "Cà phê sữa", "CF01", true);
        row("name blanks collapsed", "ca phe", "Cà  phê\tsữa", "CF01", true);
        row("tab typed as a blank", "cà\tphê", "Cà phê sữa", "CF01", true);
        row("part of the code", "f0", "Cà phê sữa", "CF01", true);
        row("code in other case", "cf01", "Cà phê sữa", "CF01", true);
        row("blank matches all", "  ", "Cà phê sữa", "CF01", true);
        row("empty matches all", "", "Cà phê sữa", "", true);
        row("not in either", "trà", "Cà phê sữa", "CF01", false);
        row("words in another order", "sữa cà", "Cà phê sữa", "CF01", false);
        // Name and code are searched apart. Joined with a blank they would read "ca phe sua cf01",
        // which does contain "sua cf".
        row("never across name and code", "sua cf", "Cà phê sữa", "CF01", false);
        row("a missing blank", "caphe", "Cà phê sữa", "CF01", false);
        row("percent is a letter like any other", "50%", "Giảm 50% ly lớn", "G50", true);
        // In an SQL LIKE pattern % stands for any run of characters, and "5%" would then match
        // "50%". Taken literally it does not, since the 5 in the name is followed by 0.
        row("percent never stands for anything", "5%", "Giảm 50% ly lớn", "G50", false);
        row("underscore is a letter like any other", "a_b", "Set a_b", "S_1", true);
        // LIKE would also let _ stand for the x in "axb"; this row fails if the typed text reaches
        // a pattern unescaped.
        row("underscore never stands for one letter", "a_b", "Set axb", "S1", false);
        // A quote ends a string in SQL, so this row also shows that the typed text may hold one
        // without breaking the stored search.
        row("quote", "o'c", "Bánh O'Crep", "B1", true);
    }
    void typedTextMatchesNameOrCode()
    {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(bool, matches);
        // A failed QCOMPARE leaves the function, so the repository is asked only once the matcher
        // has given the expected answer.
        QCOMPARE(product_search::matches(typed, name, code), matches);

        OfflineFixture offline;
        // The store holds this one product, in the location searched below, so the answer is
        // either P1 alone or nothing.
        offline.product(QStringLiteral("P1"), Json{{"product_name", name.toStdString()},
                                                   {"product_code", code.toStdString()}, {"location_id", 1}});
        OfflineProductRepositoryImpl repository(offline.module);
        QCOMPARE(idsOf(wait(repository.searchProducts("1", 1, typed))), matches ? QStringList{"P1"} : QStringList{});
    }

    // Products stored before the search was set up (an older database) are found as those
    // stored after, by their latest name; deleted ones and other stores' are not.
    void offlineSearchKeepsUpWithTheStore()
    {
        OfflineFixture offline;
        offline.product(QStringLiteral("P1"), Json{{"product_name", "Trà đào"}, {"product_code", "TD01"}, {"location_id", 1}});
        // The product's own form: "name" and "code".
        offline.store(QStringLiteral("product"), QStringLiteral("P2"),
                      Json{{"product_id", "P2"}, {"name", "Trà sữa"}, {"code", "TS01"}, {"locationId", "1"}});
        // The name would match "tra"; only its location keeps P3 out of the results below.
        offline.product(QStringLiteral("P3"), Json{{"product_name", "Trà chanh"}, {"location_id", 2}});
        // P4 fits by name and location, and is left out only because it is stored as deleted.
        offline.store(QStringLiteral("product"), QStringLiteral("P4"),
                      Json{{"product_id", "P4"}, {"product_name", "Trà gừng"}, {"location_id", 1}}, true);
        OfflineProductRepositoryImpl repository(offline.module);
        // wait runs the search to its end, so each call sees the writes made before it. The one
        // repository is kept for the whole test, across the closing and reopening below.
        const auto search = [&](const char* typed) {
            return idsOf(wait(repository.searchProducts("1", 1, QString::fromUtf8(typed))));
        };
        // By product_name (none first), then name.
        QCOMPARE(search("tra"), (QStringList{"P2", "P1"}));
        // Finds P2 by "TS01", so a code stored under "code" counts like one under "product_code".
        QCOMPARE(search("ts0"), QStringList{"P2"});

        offline.product(QStringLiteral("P5"), Json{{"product_name", "Bánh đậu xanh"}, {"location_id", 1}});
        // Storing P1 again under its id replaces its searchable text: "đào" must stop finding it
        // and "vai" must start to.
        offline.product(QStringLiteral("P1"), Json{{"product_name", "Trà vải"}, {"product_code", "TV01"}, {"location_id", 1}});
        QCOMPARE(search("dau"), QStringList{"P5"});
        QCOMPARE(search("đào"), QStringList{});
        QCOMPARE(search("vai"), QStringList{"P1"});
        // The deletion goes straight to the document store, not through the repository, and the
        // search must still notice it.
        offline.module->documentStore()->softDelete(QStringLiteral("product"), QStringLiteral("P5"));
        QCOMPARE(search("dau"), QStringList{});

        // Another opening of the database keeps the search.
        offline.module->closeCurrent();
        // With no account open the search answers an empty list instead of failing.
        QCOMPARE(search("tra"), QStringList{});
        offline.module->openForAccount(QStringLiteral("1"));
        offline.product(QStringLiteral("P6"), Json{{"product_name", "Trà atiso"}, {"location_id", 1}});
        // P2 has no product_name and comes first; "Trà atiso" then sorts before "Trà vải".
        QCOMPARE(search("tra"), (QStringList{"P2", "P6", "P1"}));
        QCOMPARE(search(""), (QStringList{"P2", "P6", "P1"}));
    }

    // The next start of the application: a sync stores products before the checkout's search
    // is set up again; they are found once it is.
    void productsStoredBeforeTheSearchOfALaterStartAreFound()
    {
        OfflineFixture offline;
        offline.product(QStringLiteral("P1"), Json{{"product_name", "Trà đào"}, {"location_id", 1}});
        {
            // The block ends this repository before its module is disposed, as at the end of a run
            // of the application.
            OfflineProductRepositoryImpl first(offline.module);
            QCOMPARE(idsOf(wait(first.searchProducts("1", 1, QStringLiteral("dao")))), QStringList{"P1"});
        }
        // A new module opened for the same account plays the restarted application. P2 and P3 are
        // stored while no repository exists on it yet.
        offline.module->dispose();
        offline.module = std::make_shared<OfflineModule>();
        offline.module->openForAccount(QStringLiteral("1"));
        offline.product(QStringLiteral("P2"), Json{{"product_name", "Trà atiso"}, {"location_id", 1}});
        // The body is a JSON string, not an object. Catching up on stored products must pass over
        // it and still reach the others.
        offline.store(QStringLiteral("product"), QStringLiteral("P3"), Json("not a product"));

        OfflineProductRepositoryImpl later(offline.module);
        QCOMPARE(idsOf(wait(later.searchProducts("1", 1, QStringLiteral("atiso")))), QStringList{"P2"});
        QCOMPARE(idsOf(wait(later.searchProducts("1", 1, QStringLiteral("tra")))), (QStringList{"P2", "P1"}));

        // A third start with nothing new goes through nothing and still finds them all.
        offline.module->dispose();
        offline.module = std::make_shared<OfflineModule>();
        offline.module->openForAccount(QStringLiteral("1"));
        OfflineProductRepositoryImpl third(offline.module);
        QCOMPARE(idsOf(wait(third.searchProducts("1", 1, QStringLiteral("tra")))), (QStringList{"P2", "P1"}));
    }
};

BRIX_TEST_CLASS(ProductSearchTest)
#include "product_search_test.moc"
