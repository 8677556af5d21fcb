/*
 * Checks how customer category rows become a tree, a flat list, a pick list and a default id, and
 * how the remote data source asks for and changes those categories. The first two tests feed JSON
 * rows straight to the pure functions. The others sign in to a fake back office, build the data
 * source on the container's API client, and look at the request that arrived, the value returned
 * or the error raised. Most tests are table driven: the slot ending in _data fills the columns
 * that QFETCH reads by name. A test that needs a special answer scripts it on the server before
 * the call.
 */
#include "common_widgets/load_failure.h"
#include "core/exceptions/app_exception.h"
#include "features/customers/data/datasources/customer_category_remote_data_source.h"
#include "features/customers/presentation/providers/customer_category_providers.h"
#include "json_text.h"
#include "signed_in_back_office.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::SignedInBackOffice;
using brix::testing::parseJson;
using brix::testing::parseJsonRows;

namespace {

// Writes each row as depth, colon and name, so a single list comparison covers order, nesting and
// which rows were kept. A child A1 directly below a root reads "1:A1".
QStringList customerGroupNames(const QList<CustomerCategoryFlatRow>& rows)
{
    QStringList names;
    for (const CustomerCategoryFlatRow& row : rows)
        names << QString::number(row.depth) + QLatin1Char(':') + customerCategoryText(row.raw, "category_name");
    return names;
}

}  // namespace

class CustomerCategoryDataTest : public QObject {
    Q_OBJECT
private slots:
    void treeAndFlattening_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QStringList>("flat");
        // No parent can be spelled five ways: missing, empty, the text "null", the text "0" or the
        // number 0. All five must give depth 0.
        QTest::newRow("roots of every kind") << R"([{"customer_category_id": 1, "category_name": "A"},
            {"customer_category_id": 2, "parent_id": "", "category_name": "B"},
            {"customer_category_id": 3, "parent_id": "null", "category_name": "C"},
            {"customer_category_id": 4, "parent_id": "0", "category_name": "D"},
            {"customer_category_id": 5, "parent_id": 0, "category_name": "E"}])"
                                             << QStringList{"0:A", "0:B", "0:C", "0:D", "0:E"};
        // The child rows 2 and 3 name their parent once as the number 1 and once as the text "1",
        // and both must find row 1. Siblings are sorted by name at each level, and children follow
        // their parent before the next root: A, A1, A2, then B, although B came first.
        QTest::newRow("children under their parent") << R"([{"customer_category_id": 10, "category_name": "B"},
            {"customer_category_id": 2, "parent_id": 1, "category_name": "A2"},
            {"customer_category_id": 1, "category_name": "A"},
            {"customer_category_id": 3, "parent_id": "1", "category_name": "A1"}])"
                                                      << QStringList{"0:A", "1:A1", "1:A2", "0:B"};
        // The ids 1 to 4 arrive as banana, Đào, Apple, cherry, so the expected order can come only
        // from sorting by name, not from id or arrival.
        QTest::newRow("names ignoring case, Đ after ASCII") << R"([{"customer_category_id": 1, "category_name": "banana"},
            {"customer_category_id": 2, "category_name": "Đào"}, {"customer_category_id": 3, "category_name": "Apple"},
            {"customer_category_id": 4, "category_name": "cherry"}])"
                                                            << QStringList{"0:Apple", "0:banana", "0:cherry", "0:Đào"};
        // Parent 99 is not among the rows, so row 2 hangs from nothing. Row 3 does have its
        // parent, but is lost too, because no root leads to it.
        QTest::newRow("orphans and their children left out") << R"([{"customer_category_id": 1, "category_name": "A"},
            {"customer_category_id": 2, "parent_id": 99, "category_name": "Orphan"},
            {"customer_category_id": 3, "parent_id": 2, "category_name": "Below orphan"}])"
                                                              << QStringList{"0:A"};
        // Id 1 is both a root and a child of 2, so the walk goes 1, 2, 1. The second 1 is already
        // on the path and ends the walk there; without that stop it would never finish.
        QTest::newRow("a group met twice on its path stops the walk") << R"([{"customer_category_id": 1, "category_name": "A"},
            {"customer_category_id": 2, "parent_id": 1, "category_name": "B"},
            {"customer_category_id": 1, "parent_id": 2, "category_name": "A again"}])"
                                                                       << QStringList{"0:A", "1:B"};
    }
    void treeAndFlattening()
    {
        QFETCH(QString, rows);
        QFETCH(QStringList, flat);
        // The temporary QByteArray lives until the end of the full expression, so its data pointer
        // stays valid while the rows are parsed.
        const QList<CustomerCategoryNode> tree = buildCustomerCategoryTree(parseJsonRows(rows.toUtf8().constData()));
        QCOMPARE(customerGroupNames(flattenCategoryTree(tree)), flat);
    }

    void pickRowsAndDefault_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QStringList>("pick");
        QTest::addColumn<QString>("defaultId");
        // With no root the tree is empty, so the pick list falls back to the plain rows in arrival
        // order: X stays before W, unsorted. No row is marked as default, so the first row's id,
        // 5, is taken.
        QTest::newRow("all orphans: every row at depth 0") << R"([{"customer_category_id": 5, "parent_id": 9, "category_name": "X"},
            {"customer_category_id": 6, "parent_id": 9, "category_name": "W"}])"
                                                           << QStringList{"0:X", "0:W"} << "5";
        // One root is enough to switch the fallback off, and the orphan X disappears from the pick
        // list. The default mark counts as the text "1" here and as the number 1 in the next row.
        QTest::newRow("a root and an orphan: the root only") << R"([{"customer_category_id": 5, "parent_id": 9, "category_name": "X"},
            {"customer_category_id": 6, "category_name": "W", "is_default": "1"}])"
                                                             << QStringList{"0:W"} << "6";
        // The marked row settles the matter even though its id is empty: the result is no default,
        // not the first row's 5.
        QTest::newRow("marked default with empty id: none") << R"([{"customer_category_id": 5, "category_name": "X"},
            {"customer_category_id": "", "category_name": "W", "is_default": 1}])"
                                                            << QStringList{"0:W", "0:X"} << "";
        QTest::newRow("no rows") << "[]" << QStringList{} << "";
    }
    void pickRowsAndDefault()
    {
        QFETCH(QString, rows);
        QFETCH(QStringList, pick);
        QFETCH(QString, defaultId);
        // The pick function takes the whole search result, so rows and tree are filled here from
        // the same parsed answer, with no server involved.
        CustomerCategoryListResult result;
        result.rows = parseJsonRows(rows.toUtf8().constData());
        result.tree = buildCustomerCategoryTree(result.rows);
        QCOMPARE(customerGroupNames(customerCategoryRowsForPick(result)), pick);
        // A missing default is turned into an empty string, which is how the table writes "none".
        QCOMPARE(defaultCustomerCategoryId(result.rows).value_or(QString()), defaultId);
    }

    void searchSendsItsBodyAndReadsTheGroups()
    {
        SignedInBackOffice office;
        office.signIn();
        CustomerCategoryRemoteDataSource source(office.container->read(apiClientRegistryProvider));
        // The second argument becomes accountId and the third locationId. The first is the account
        // id as text, used when the second is absent, as searchAnswers shows.
        const CustomerCategorySearchResult found =
            brix::testing::wait(source.search(QStringLiteral("1"), 1001, 1, QStringLiteral("thành viên")));
        QCOMPARE(found.rows.size(), 2);
        QCOMPARE(found.count, 2);
        const auto request = office.server->lastRequest();
        // The location travels twice, in the query and in the body. The whole body is compared, so
        // an added or dropped field fails as well.
        QCOMPARE(request.rawPath, QByteArray("/api/customer-category/search?locationId=1"));
        QCOMPARE(request.jsonBody(), parseJson(R"({"params": {"filter": {}, "paging": {"pageNumber": 1, "pageSize": 1000},
            "sort": {"category_name": "asc"}, "searchText": "thành viên"}, "accountId": 1001, "locationId": 1})"));
    }

    void searchAnswers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rows");
        // A refusal, an answer that is no object or one without its list is a failure (count
        // -1): the groups screen must not read an outage as a shop without groups.
        QTest::newRow("refused") << R"({"success": false, "data": [{"customer_category_id": 1}]})" << -1 << 0;
        QTest::newRow("data an object") << R"({"success": true, "data": {"customer_category_id": 1}})" << -1 << 0;
        QTest::newRow("no data") << R"({"success": true, "count": 0})" << -1 << 0;
        // The entries 3 and "x" are no objects and are dropped. The missing count is then taken
        // from the rows that remain, 1, not from the 3 entries sent.
        QTest::newRow("no count: the rows") << R"({"data": [{"customer_category_id": 1}, 3, "x"]})" << 1 << 1;
        // A count sent as text is read as a number and kept as the server gave it, 7, although
        // only one row came along.
        QTest::newRow("count as text") << R"({"data": [{"customer_category_id": 1}], "count": "7"})" << 7 << 1;
        QTest::newRow("not an object") << R"([1, 2])" << -1 << 0;
    }
    void searchAnswers()
    {
        QFETCH(QString, answer);
        QFETCH(int, count);
        QFETCH(int, rows);
        SignedInBackOffice office;
        office.signIn();
        // This scripts the server's next answer, good or bad: the rows with a count of 0 or more
        // go through here too and must succeed.
        office.server->fail(brix::testing::Failure::body(parseJson(answer.toUtf8().constData())));
        CustomerCategoryRemoteDataSource source(office.container->read(apiClientRegistryProvider));
        const auto outcome = brix::testing::outcome(source.search(QStringLiteral("1"), std::nullopt, 1, QString()));
        QCOMPARE(outcome.succeeded(), count >= 0);
        // A mismatch above has already left the function, so the value is present when it is read
        // here.
        if (count >= 0) {
            QCOMPARE(outcome.value->count, count);
            QCOMPARE(outcome.value->rows.size(), rows);
        }
        // No account id was passed, so the first argument is sent in its place, still as the text
        // "1". This holds for the refused answers too, since the request went out before them.
        QCOMPARE(office.server->lastRequest().jsonBody()["accountId"], Json("1"));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        // An error without a code still ends in a space, where the code would follow. The first
        // five rows answer with HTTP 200, so there the failure is found in the body alone.
        QTest::newRow("get refused without message") << "get" << R"({"success": false})" << 200
                                                     << "AppException: not_found ";
        QTest::newRow("get not an object") << "get" << R"("x")" << 200 << "AppException: Invalid response format ";
        QTest::newRow("get data not an object") << "get" << R"({"data": [1]})" << 200 << "AppException: not_found ";
        // The server's own message takes the place of the built-in word, which is create_failed in
        // the row below.
        QTest::newRow("create refused with message") << "create" << R"({"success": false, "message": "Trùng tên"})"
                                                     << 200 << "AppException: Trùng tên ";
        QTest::newRow("create refused without message") << "create" << R"({"success": false})" << 200
                                                        << "AppException: create_failed ";
        // Status 404 gets the named code NOT_FOUND, while 500 appears as its number.
        QTest::newRow("update 404") << "update" << R"({"message": "Không có nhóm"})" << 404
                                    << "AppException: Không có nhóm (Code: NOT_FOUND)";
        QTest::newRow("update 500") << "update" << R"({"message": "Lỗi"})" << 500 << "AppException: Lỗi (Code: 500)";
    }
    void failures()
    {
        QFETCH(QString, operation);
        QFETCH(QString, answer);
        QFETCH(int, status);
        QFETCH(QString, text);
        SignedInBackOffice office;
        office.signIn();
        // No method or path is named, so this one line serves the get, the create and the update.
        office.server->fail(brix::testing::Failure::body(parseJson(answer.toUtf8().constData()), status));
        CustomerCategoryRemoteDataSource source(office.container->read(apiClientRegistryProvider));
        const QString key = QStringLiteral("1");
        QString shown;
        if (operation == QStringLiteral("get"))
            shown = brix::testing::outcome(source.getById(key, QStringLiteral("3"), 1)).errorText();
        else if (operation == QStringLiteral("create"))
            shown = brix::testing::outcome(source.create(key, Json::object(), 1)).errorText();
        else
            shown = brix::testing::outcome(source.update(key, Json::object(), QStringLiteral("3"), 1)).errorText();
        QCOMPARE(shown, text);
    }

    // What the group form makes of a group's answer: a bare {} is no word of the back office,
    // so it is said as an answer that could not be read, never as a refusal.
    void groupAnswersAreSaidForWhatTheyAre_data()
    {
        QTest::addColumn<QByteArray>("answer");  // empty: the fake back office's own
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("shown");
        const QString unreadable = QStringLiteral("Không đọc được dữ liệu máy chủ trả về.");
        const QString refused = QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.");
        QTest::newRow("{}") << QByteArray("{}") << 200 << unreadable;
        // A message without success or data says nothing about the group, so it counts as
        // unreadable just like a bare {}.
        QTest::newRow("words only") << QByteArray(R"({"message": "OK"})") << 200 << unreadable;
        QTest::newRow("refused") << QByteArray(R"({"success": false})") << 200 << refused;
        // Success with null data is said as a refusal, not as an unreadable answer, because the
        // reply has the usual shape but holds no group.
        QTest::newRow("no group") << QByteArray(R"({"success": true, "data": null})") << 200 << refused;
        QTest::newRow("gone") << QByteArray(R"({"success": false, "message": "Không tìm thấy"})") << 404 << refused;
        QTest::newRow("the group") << QByteArray() << 200 << QStringLiteral("group Khách thân thiết");
    }
    void groupAnswersAreSaidForWhatTheyAre()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(QString, shown);
        SignedInBackOffice office;
        office.signIn();
        // Only the request for a single group is scripted. An empty answer leaves the fake
        // server's own data in place, where group 2 is "Khách thân thiết".
        if (!answer.isEmpty())
            office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/customer-category/:id"),
                                brix::testing::Failure::body(parseJson(answer.constData()), status));
        CustomerCategoryRemoteDataSource source(office.container->read(apiClientRegistryProvider));
        QString said;
        // The exception must be picked up inside the handler, since std::current_exception() gives
        // null once the handler has ended.
        try {
            const Json group = brix::testing::wait(source.getById(QStringLiteral("1"), QStringLiteral("2"), 1));
            said = QStringLiteral("group ") + customerCategoryText(group, "category_name");
        } catch (...) {
            said = loadFailureMessage(loadFailureKind(std::current_exception()));
        }
        QCOMPARE(said, shown);
    }

    void writesReachTheBackOffice()
    {
        SignedInBackOffice office;
        office.signIn();
        CustomerCategoryRemoteDataSource source(office.container->read(apiClientRegistryProvider));
        brix::testing::wait(source.create(QStringLiteral("1"), parseJson(R"({"parent_id": 2, "category_name": "Thành viên Kim cương",
            "description": null, "level_depth": 1, "tree_path": "2", "location_id": 1, "account_id": "1001"})"), 1));
        QCOMPARE(office.server->lastRequest().rawPath, QByteArray("/api/customer-category?locationId=1"));
        // The name just created is found under id 7, so that is the number the fake store gave it.
        // The update and the store lookup below rely on the same id.
        const Json group = brix::testing::wait(source.getById(QStringLiteral("1"), QStringLiteral("7"), 1));
        QCOMPARE(group["category_name"], Json("Thành viên Kim cương"));
        brix::testing::wait(source.update(QStringLiteral("1"), parseJson(R"({"category_name": "Kim cương"})"),
                                          QStringLiteral("7"), 1));
        QCOMPARE(office.server->lastRequest().rawPath, QByteArray("/api/customer-category/7?locationId=1"));
        // Looking into the store itself shows that the update was saved, not merely answered. The
        // data source takes the id as text, the store as a number.
        QCOMPARE((*office.server->store().find("customer_categories", "customer_category_id", Json(7)))["category_name"],
                 Json("Kim cương"));
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the moc output has to be included below it,
// where the class is complete.
BRIX_TEST_CLASS(CustomerCategoryDataTest)
#include "customer_category_data_test.moc"
