/*
 * Checks how area and table writes leave the app and how their outcome comes back as text for the
 * user. The sending tests build a fresh SettingsAreaHost, pass an AreaTableWrite to
 * sendAreaTableWrite with hooks that record busy changes and messages, then read what the fake
 * back office received. Pure helpers for failure texts, refusals, filters, path encoding and cell
 * counts are called directly, without a host. The editor controllers are driven by handing them
 * load states through update and watching a recording view. Where another account is needed, it
 * has to be activated before the write is sent.
 */
#include "core/exceptions/app_exception.h"
#include "sales/state/providers/pos_table_providers.h"
#include "features/settings/presentation/tables/area_table_controllers.h"
#include "features/settings/presentation/tables/area_table_requests.h"
#include "platform/network/http_error.h"
#include "json_golden.h"
#include "settings_area_fixture.h"
#include "test_registry.h"

using namespace brix;
using brix::testing::SettingsAreaHost;
using brix::testing::wait;

namespace {

// What the pages would show and whether they were busy, for writes sent directly.
struct AreaTableRequestProbe : QObject {
    QStringList messages;
    // Every change is kept in order, so {true, false} means the write started and released the
    // page, while an empty list means it stopped before becoming busy.
    QList<bool> busy;

    // The lambdas hold a raw pointer to this probe, so it must outlive the write; the tests ensure
    // that by waiting for the write while the probe is still in scope. The values are matched by
    // position: context object, busy callback, message callback.
    AreaTableWriteHooks hooks()
    {
        return {this, [this](bool b) { busy.append(b); }, [this](const QString& text) { messages.append(text); }};
    }
};

// Kind and reply both follow from the one optional, so they cannot disagree: a body gives a
// BadResponse with status 400, and no body gives a ReceiveTimeout without a response.
HttpError areaTableHttpError(const QString& message, std::optional<Json> body)
{
    std::optional<HttpResponse> reply;
    if (body) {
        HttpResponse response;
        response.statusCode = 400;
        response.data = *body;
        reply = response;
    }
    return HttpError(reply ? HttpErrorKind::BadResponse : HttpErrorKind::ReceiveTimeout, HttpRequestOptions{}, message,
                     reply);
}

// Only the texts vary between rows; the numeric fields are fixed at 1 because the filter and
// editor cases tell rows apart by id, name and area.
PosTableWithArea areaTableRow(const QString& id, const QString& name, const QString& areaId, const QString& areaName)
{
    return PosTableWithArea{PosTable{id, name, 1}, areaId, areaName, 1, 1};
}

// An editor's view that only records.
struct RecordingEditorView : EditorView {
    QStringList messages;
    // Names are appended rather than overwritten, so a second fill shows up as a second entry even
    // when the name is the same.
    QStringList filled;
    int closed = 0;
    void showMessage(const QString& text) override { messages.append(text); }
    void fillName(const QString& name) override { filled.append(name); }
    // Answers yes immediately through co_return, so a delete never waits for a dialog.
    QCoro::Task<bool> confirmDelete() override { co_return true; }
    void closePage() override { ++closed; }
};

// Another owner session made the active one: without a numeric account id, or without a store.
void activateAreaTableOwner(SettingsAreaHost& host, const QString& key, std::optional<qint64> accountId,
                            std::optional<qint64> location)
{
    UserAccount account;
    account.id = key;
    account.mail = QStringLiteral("owner@demo.vn");
    account.name = QStringLiteral("Nguyễn Minh Chủ");
    // The token comes from the fake server for the demo owner's mail, so the session under the new
    // key still carries a token that server handed out.
    account.token = host.office.server->tokenFor(QStringLiteral("owner@demo.vn"));
    account.refreshToken = account.token;
    wait(host.office.manager()->addAccount(account));
    AccountConfigUpdate values;
    // The optionals are passed on as given: nullopt with store 1 sets up the account known only by
    // its key, and 1001 with nullopt the account without a store.
    values.accountIdValue = accountId;
    values.userType = QStringLiteral("1");
    values.locationId = location;
    wait(host.office.manager()->saveAccountConfig(key, values));
    wait(host.office.manager()->setActiveAccount(key));
    // The account has to be stored and configured before it becomes active, and the provider is
    // invalidated last so that its next read finds the finished session. Without this step a
    // container that had already read the provider could go on using the earlier account.
    host.office.container->invalidate(activeAccountProvider);
    testing::settle();
}

}  // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first, once, to supply its rows. Tests that need a back office create their own host, so a
// failure set up on one server does not carry over to the next row.
class AreaTableRequestsTest : public QObject {
    Q_OBJECT

private slots:
    void writesReachTheBackOfficeInWireForm_data()
    {
        // The enum travels as an int, which a test column can hold without the enum being declared
        // as a meta type, and is cast back in the test.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("body");   // the JSON text, "" for none
        QTest::addColumn<QString>("query");  // "accountId=…&locationId=…" or ""
        // The body is compared as dumped text, so key order and value types count as well as the
        // values: accountId and locationId are numbers, while area_id in the table rows is the
        // text "2".
        QTest::newRow("create area") << int(AreaTableWriteKind::createArea) << "POST" << "/api/area"
                                     << R"({"area_name":"Ban công","accountId":1001,"locationId":1})" << "";
        QTest::newRow("rename area") << int(AreaTableWriteKind::renameArea) << "PUT" << "/api/area/2"
                                     << R"({"area_name":"Ban công","accountId":1001,"locationId":1})" << "";
        QTest::newRow("delete area") << int(AreaTableWriteKind::deleteArea) << "DELETE" << "/api/area/2" << ""
                                     << "accountId=1001&locationId=1";
        QTest::newRow("create table") << int(AreaTableWriteKind::createTable) << "POST" << "/api/table"
                                      << R"({"table_name":"Ban công","area_id":"2","accountId":1001,"locationId":1})" << "";
        QTest::newRow("update table") << int(AreaTableWriteKind::updateTable) << "PUT" << "/api/table/5"
                                      << R"({"table_name":"Ban công","area_id":"2","accountId":1001,"locationId":1})" << "";
        QTest::newRow("delete table") << int(AreaTableWriteKind::deleteTable) << "DELETE" << "/api/table/5" << ""
                                      << "accountId=1001&locationId=1";
    }
    void writesReachTheBackOfficeInWireForm()
    {
        QFETCH(int, kind);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, body);
        QFETCH(QString, query);
        SettingsAreaHost host;
        const QString name = QStringLiteral("Ban công");
        // Taking the id from the path keeps the two in step. "/api/area/2" splits at the slashes
        // into "", "api", "area" and "2", so section 3 is "2"; "/api/area" has no section 3 and
        // gives the empty id of a create.
        const QString id = path.section(QLatin1Char('/'), 3);
        AreaTableWrite write;
        write.kind = AreaTableWriteKind(kind);
        write.id = id;
        // A delete carries only its id, and only creating or updating a table names an area, so
        // each write is filled with just the fields its kind uses.
        if (write.kind != AreaTableWriteKind::deleteArea && write.kind != AreaTableWriteKind::deleteTable)
            write.name = name;
        if (write.kind == AreaTableWriteKind::createTable || write.kind == AreaTableWriteKind::updateTable)
            write.areaId = QStringLiteral("2");
        AreaTableRequestProbe probe;
        QVERIFY(wait(sendAreaTableWrite(*host.office.container, write, probe.hooks())));
        QCOMPARE(probe.busy, (QList<bool>{true, false}));
        QVERIFY(probe.messages.isEmpty());
        const auto received = host.office.server->requests(method, path);
        // QCOMPARE leaves the test when it fails, so received[0] below is reached only when
        // exactly one request arrived.
        QCOMPARE(received.size(), 1);
        // An empty body column marks the deletes, whose account and store must travel in the
        // query; the other kinds must do the reverse and leave the query empty.
        if (body.isEmpty()) {
            QVERIFY(received[0].body.isEmpty());
            QCOMPARE(QString::fromUtf8(received[0].rawQuery), query);
        } else {
            QCOMPARE(QString::fromStdString(received[0].json->dump()), body);
            QVERIFY(received[0].rawQuery.isEmpty());
        }
    }

    // Each write as the back office receives it, for an account with a numeric id (sent as a
    // number) and one without (its key, sent as text): the body of a create or an update, the
    // query of a delete (a query's values are texts on the wire).
    void writesAreTheGoldenOnes_data()
    {
        QTest::addColumn<bool>("numericId");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("golden");
        // Six kinds for two accounts give twelve rows; the account text in each row name keeps the
        // names distinct.
        for (const bool numeric : {true, false}) {
            const char* const account = numeric ? "numeric id" : "account key";
            // The key brings its own quotes because the body templates put %1 in bare: 1001 yields
            // "accountId": 1001, a number, while "5" yields "accountId": "5", a text.
            const QString id = numeric ? QStringLiteral("1001") : QStringLiteral("\"5\"");
            // Here the quotes belong to the template, so both accounts give texts, and locationId
            // is "1" rather than the 1 of the bodies.
            const QString query = QStringLiteral(R"({"accountId": "%1", "locationId": "1"})")
                                      .arg(numeric ? QStringLiteral("1001") : QStringLiteral("5"));
            QTest::addRow("create area, %s", account)
                << numeric << int(AreaTableWriteKind::createArea) << "POST" << "/api/area"
                << QStringLiteral(R"({"area_name": "Sân thượng", "accountId": %1, "locationId": 1})").arg(id);
            QTest::addRow("rename area, %s", account)
                << numeric << int(AreaTableWriteKind::renameArea) << "PUT" << "/api/area/2"
                << QStringLiteral(R"({"area_name": "Sân thượng", "accountId": %1, "locationId": 1})").arg(id);
            QTest::addRow("delete area, %s", account)
                << numeric << int(AreaTableWriteKind::deleteArea) << "DELETE" << "/api/area/2" << query;
            QTest::addRow("create table, %s", account)
                << numeric << int(AreaTableWriteKind::createTable) << "POST" << "/api/table"
                << QStringLiteral(R"({"table_name": "Sân thượng", "area_id": "2", "accountId": %1, "locationId": 1})")
                       .arg(id);
            QTest::addRow("update table, %s", account)
                << numeric << int(AreaTableWriteKind::updateTable) << "PUT" << "/api/table/5"
                << QStringLiteral(R"({"table_name": "Sân thượng", "area_id": "2", "accountId": %1, "locationId": 1})")
                       .arg(id);
            QTest::addRow("delete table, %s", account)
                << numeric << int(AreaTableWriteKind::deleteTable) << "DELETE" << "/api/table/5" << query;
        }
    }
    void writesAreTheGoldenOnes()
    {
        QFETCH(bool, numericId);
        QFETCH(int, kind);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, golden);
        SettingsAreaHost host;
        // The host starts with the account whose numeric id is 1001, so only the key rows need
        // another session, and it must be active before the write is sent.
        if (!numericId)
            activateAreaTableOwner(host, QStringLiteral("5"), std::nullopt, 1);
        AreaTableWrite write;
        write.kind = AreaTableWriteKind(kind);
        write.id = path.section(QLatin1Char('/'), 3);
        if (method != QLatin1String("DELETE"))
            write.name = QStringLiteral("Sân thượng");
        // The area goes with table creates and updates only; the method is checked too because a
        // table delete shares the same path prefix.
        if (path.startsWith(QLatin1String("/api/table")) && method != QLatin1String("DELETE"))
            write.areaId = QStringLiteral("2");
        AreaTableRequestProbe probe;
        wait(sendAreaTableWrite(*host.office.container, write, probe.hooks()));
        const auto received = host.office.server->requests(method, path);
        QCOMPARE(received.size(), 1);
        const Json expected = Json::parse(golden.toStdString());
        if (method == QLatin1String("DELETE")) {
            QVERIFY(received[0].body.isEmpty());
            // goldenDifference returns a description of the mismatch, so comparing it with an
            // empty string makes a failing row print what differs. Unlike the dumped text above,
            // the spaces in the golden rows do not matter, since they are parsed first.
            QCOMPARE(testing::goldenDifference(received[0].query, expected), QString());
        } else {
            QCOMPARE(testing::goldenDifference(received[0].jsonBody(), expected), QString());
        }
    }

    void accountWithoutNumericIdSendsItsKey()
    {
        SettingsAreaHost host;
        activateAreaTableOwner(host, QStringLiteral("5"), std::nullopt, 1);
        AreaTableRequestProbe probe;
        QVERIFY(wait(sendAreaTableWrite(*host.office.container, AreaTableWrite::createArea(QStringLiteral("Sân thượng")),
                                        probe.hooks())));
        const auto received = host.office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/area"));
        QCOMPARE(received.size(), 1);
        // Comparing the dumped text pins the quotes around "5"; a key turned into a number would
        // be written as 5 and fail.
        QCOMPARE(QString::fromStdString(received[0].json->dump()),
                 QStringLiteral(R"({"area_name":"Sân thượng","accountId":"5","locationId":1})"));
    }

    void withoutAStoreNothingIsSent()
    {
        SettingsAreaHost host;
        activateAreaTableOwner(host, QStringLiteral("5"), 1001, std::nullopt);
        AreaTableRequestProbe probe;
        QVERIFY(!wait(sendAreaTableWrite(*host.office.container, AreaTableWrite::deleteArea(QStringLiteral("1")),
                                         probe.hooks())));
        QCOMPARE(probe.messages, QStringList{QStringLiteral("Đã xảy ra lỗi. Vui lòng thử lại.")});
        // No busy change at all shows that the write gives up before it marks the page busy, so
        // there is nothing to release afterwards.
        QVERIFY(probe.busy.isEmpty());
        QCOMPARE(host.office.requestsTo(QStringLiteral("/api/area/1")), 0);
    }

    // An id must stay a single path segment. In "7/../../user?x=1" the slashes become %2F, the
    // question mark %3F and the equals sign %3D; left raw, the dots could lead out of /api/table
    // and the rest would be read as a query.
    void idsAreEncodedInPaths()
    {
        const PosScopeSession context{QStringLiteral("1"), 1001, 1, {}};
        const auto request = areaTableHttpRequest(AreaTableWrite::deleteTable(QStringLiteral("7/../../user?x=1")), context);
        QCOMPARE(request.path, QStringLiteral("/api/table/7%2F..%2F..%2Fuser%3Fx%3D1"));
        // The page location follows the same rule, with a space written as %20 and the slash as
        // %2F.
        QCOMPARE(areaEditorLocation(QStringLiteral("a b/c")),
                 QStringLiteral("/home/settings/table-management/areas/a%20b%2Fc"));
    }

    // A failed write says the back office's own reason, else the kind: never a piece of the
    // reply or the transport's text.
    void failureMessage_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("body");  // "" for no reply
        QTest::addColumn<QString>("expected");
        // The general text for a 400 whose message cannot be shown: a number, null, a technical
        // English text, or a body that is a list and so has no message field.
        const QString refused = QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.");
        QTest::newRow("reply message") << "Bad request" << R"({"success":false,"message":"Tên khu vực đã tồn tại"})"
                                       << "Tên khu vực đã tồn tại";
        QTest::newRow("message as a number") << "Bad request" << R"({"message":42})" << refused;
        QTest::newRow("null message") << "Bad request" << R"({"message":null})" << refused;
        QTest::newRow("English message") << "Bad request" << R"({"message":"Validation Error: area_name"})" << refused;
        QTest::newRow("list body") << "Bad request" << R"(["x"])" << refused;
        // The empty body becomes a timeout without a response, so the expected text comes from the
        // error kind and "Receive timeout" itself must not appear.
        QTest::newRow("no reply") << "Receive timeout" << ""
                                  << "Máy chủ không trả lời kịp. Vui lòng thử lại.";
    }
    void failureMessage()
    {
        QFETCH(QString, message);
        QFETCH(QString, body);
        QFETCH(QString, expected);
        std::optional<Json> json;
        // An empty string is not valid JSON and would make parse throw, so it leaves the optional
        // unset to stand for no reply.
        if (!body.isEmpty())
            json = Json::parse(body.toStdString());
        const HttpError error = areaTableHttpError(message, json);
        QCOMPARE(areaTableFailureMessage(std::make_exception_ptr(error)), expected);
    }

    // Only a JSON object whose success is the boolean false counts as a refusal; the text "false",
    // a missing field or a list around such an object does not. A refusal shows its message after
    // "Lỗi: " if it is fit for users, and otherwise falls back to the general text.
    void refusalText_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");  // "-" for no refusal
        QTest::newRow("refused with message") << R"({"success":false,"message":"Khu vực đang có bàn"})"
                                              << "Lỗi: Khu vực đang có bàn";
        QTest::newRow("refused with a code") << R"({"success":false,"message":"error_area_has_tables"})"
                                             << "Đã xảy ra lỗi. Vui lòng thử lại.";
        QTest::newRow("refused with a developer's text")
            << R"({"success":false,"message":"NullPointerException: area is null"})" << "Đã xảy ra lỗi. Vui lòng thử lại.";
        QTest::newRow("refused with an error page")
            << R"({"success":false,"message":"<html><body>Bad Gateway</body></html>"})"
            << "Đã xảy ra lỗi. Vui lòng thử lại.";
        QTest::newRow("refused without message") << R"({"success":false})" << "Đã xảy ra lỗi. Vui lòng thử lại.";
        QTest::newRow("refused, null message") << R"({"success":false,"message":null})"
                                               << "Đã xảy ra lỗi. Vui lòng thử lại.";
        QTest::newRow("success true") << R"({"success":true,"message":"ok"})" << "-";
        QTest::newRow("success as text") << R"({"success":"false"})" << "-";
        QTest::newRow("no success") << R"({"message":"x"})" << "-";
        QTest::newRow("not an object") << R"([{"success":false}])" << "-";
    }
    void refusalText()
    {
        QFETCH(QString, body);
        QFETCH(QString, expected);
        const auto text = areaTableRefusalText(Json::parse(body.toStdString()));
        // The dash stands for an empty optional, which keeps "no refusal" distinct from a refusal
        // with some text.
        QCOMPARE(text.value_or(QStringLiteral("-")), expected);
    }

    // A refusal inside a successful reply and an HTTP error must look the same to the user: one
    // message, with the server's reason after the same prefix.
    void refusalsAndErrorsAreShownAndNothingIsDone_data()
    {
        QTest::addColumn<int>("status");     // 0: a 200 refusal; -1: a dropped connection
        QTest::addColumn<QString>("expected");
        QTest::newRow("2xx success false") << 0 << "Không lưu được: Khu vực đã tồn tại";
        QTest::newRow("400 with message") << 400 << "Không lưu được: Khu vực đã tồn tại";
    }
    void refusalsAndErrorsAreShownAndNothingIsDone()
    {
        QFETCH(int, status);
        QFETCH(QString, expected);
        SettingsAreaHost host;
        const QString message = QStringLiteral("Khu vực đã tồn tại");
        host.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/area"),
                                 status == 0 ? testing::Failure::successFalse(message)
                                             : testing::Failure::status(status, message));
        // Counted after the failure is set up but before the write, so an area stored despite the
        // reported failure would change the number.
        const int before = int(host.office.server->store().collection("areas").size());
        AreaTableRequestProbe probe;
        QVERIFY(!wait(sendAreaTableWrite(*host.office.container, AreaTableWrite::createArea(QStringLiteral("Lầu 2")),
                                         probe.hooks())));
        QCOMPARE(probe.messages, QStringList{expected});
        // The release has to come after failures too, or the page would stay busy.
        QCOMPARE(probe.busy, (QList<bool>{true, false}));
        QCOMPARE(int(host.office.server->store().collection("areas").size()), before);
    }

    void droppedConnectionShowsTheClientsMessage()
    {
        SettingsAreaHost host;
        // The failure is registered on the route pattern, so it applies whatever the table id, and
        // with Always it is not used up by the first request.
        host.office.server->fail(QStringLiteral("DELETE"), QStringLiteral("/api/table/:id"), testing::Failure::drop(),
                                 testing::FakeBackOffice::Always);
        AreaTableRequestProbe probe;
        QVERIFY(!wait(sendAreaTableWrite(*host.office.container, AreaTableWrite::deleteTable(QStringLiteral("1")),
                                         probe.hooks())));
        QCOMPARE(probe.messages.size(), 1);
        // "Lỗi: " is five characters long, so a size above 5 proves that a reason follows the
        // prefix; the wording of the reason is left open.
        QVERIFY2(probe.messages[0].startsWith(QStringLiteral("Lỗi: ")) && probe.messages[0].size() > 5,
                 qPrintable(probe.messages[0]));
    }

    // A query matches a table by its own name or by its area's name. "BÀN" finds "Bàn 1" because
    // case is ignored, "ban" finds nothing because accents count, and "sân vườn" finds both tables
    // of that area though neither has it in its name.
    void filtersAreCaseBlindWithoutFolding_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("tables");
        QTest::newRow("blanks show all") << "   " << QStringList{"Bàn 1", "VIP 2", "Quầy"};
        QTest::newRow("case-blind") << "vip" << QStringList{"VIP 2"};
        QTest::newRow("upper-case accented query") << "BÀN" << QStringList{"Bàn 1"};
        QTest::newRow("no accent folding") << "ban" << QStringList{};
        QTest::newRow("area name lists all its tables") << "sân vườn" << QStringList{"VIP 2", "Quầy"};
    }
    void filtersAreCaseBlindWithoutFolding()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, tables);
        const QList<PosTableWithArea> rows{
            areaTableRow("1", "Bàn 1", "1", "Tầng trệt"),
            areaTableRow("2", "VIP 2", "2", "Sân vườn"),
            areaTableRow("3", "Quầy", "2", "Sân vườn"),
        };
        QStringList found;
        for (const auto& row : filterTableRows(rows, areaTableQuery(typed)))
            found << row.table.tableName;
        // The lists are compared in order, so the filter must also keep the rows in the order they
        // were given.
        QCOMPARE(found, tables);
        // Areas follow the same rule on their names.
        const QList<PosArea> areas{{"1", "Tầng trệt", 1}, {"2", "Sân vườn", 2}};
        QStringList areaNames;
        for (const auto& area : filterAreas(areas, areaTableQuery(typed)))
            areaNames << area.areaName;
        // The expected areas are worked out here from the same typed text: blanks keep both, "sân
        // vườn" keeps one, and the other three queries match no area name.
        QStringList expectedAreas;
        for (const auto& area : areas)
            if (areaTableQuery(typed).isEmpty() || area.areaName.toLower().contains(areaTableQuery(typed)))
                expectedAreas << area.areaName;
        QCOMPARE(areaNames, expectedAreas);
    }

    // The rows sit around the step at 24 tables: up to 23 the layout stays at 24 cells, while 24
    // tables give 28 and 30 give 34, four more than the tables in both cases.
    void layoutCellCount_data()
    {
        QTest::addColumn<int>("tables");
        QTest::addColumn<int>("cells");
        QTest::newRow("none") << 0 << 24;
        QTest::newRow("23") << 23 << 24;
        QTest::newRow("24") << 24 << 28;
        QTest::newRow("30") << 30 << 34;
    }
    void layoutCellCount()
    {
        QFETCH(int, tables);
        QFETCH(int, cells);
        QCOMPARE(tableLayoutCellCount(tables), cells);
    }

    void tableEditorFillsOncePerId_data()
    {
        QTest::addColumn<QString>("tableId");
        QTest::addColumn<QString>("selected");  // "" for none
        QTest::addColumn<QString>("name");
        // Both areas are called "Sân", so selecting by name would pick "a"; only the area id leads
        // to "b".
        QTest::newRow("second of two same-named areas") << "2" << "b" << "Bàn 2";
        // Table 3 points to the area id "gone", which is not in the list, so the first area is
        // selected instead.
        QTest::newRow("unknown area: the first") << "3" << "a" << "Bàn 3";
        QTest::newRow("unknown table") << "9" << "" << "";
    }
    void tableEditorFillsOncePerId()
    {
        QFETCH(QString, tableId);
        QFETCH(QString, selected);
        QFETCH(QString, name);
        SettingsAreaHost host;
        RecordingEditorView view;
        // Declared after the host and the view it is given, the controller is destroyed before
        // both.
        EditTableController controller(*host.office.container, view, tableId);
        const QList<PosArea> areas{{"a", "Sân", 1}, {"b", "Sân", 2}};
        const QList<PosTableWithArea> rows{areaTableRow("1", "Bàn 1", "a", "Sân"), areaTableRow("2", "Bàn 2", "b", "Sân"),
                                           areaTableRow("3", "Bàn 3", "gone", "Cũ")};
        const auto body = controller.update(AsyncValue<QList<PosTableWithArea>>::data(rows),
                                            AsyncValue<QList<PosArea>>::data(areas));
        QCOMPARE(controller.selectedAreaId().value_or(QString()), selected);
        if (name.isEmpty()) {
            QCOMPARE(body.kind, AreaTableBody::Kind::notFound);
            QCOMPARE(body.text, QStringLiteral("Không tìm thấy kết quả"));
            // Even with a name that is not blank, saving stops at the required-field message, as
            // no area is selected, and no request leaves.
            wait(controller.save(QStringLiteral("Bàn mới")));
            QCOMPARE(view.messages, QStringList{QStringLiteral("Trường này là bắt buộc")});
            QCOMPARE(host.office.requestsTo(QStringLiteral("/api/table/9")), 0);
            // The remaining checks expect a loaded table, so the row for the unknown id has to end
            // here.
            return;
        }
        QCOMPARE(body.kind, AreaTableBody::Kind::content);
        QCOMPARE(view.filled, QStringList{name});
        // A later build (a reload) does not fill again over what was typed or chosen.
        controller.selectArea(QStringLiteral("a"));
        // The same data arrives again after the choice of "a". For table 2 this would expose a
        // reset, which would bring back "b"; for table 3 the selection is "a" either way, so there
        // only the fill count can reveal a second fill.
        controller.update(AsyncValue<QList<PosTableWithArea>>::data(rows), AsyncValue<QList<PosArea>>::data(areas));
        QCOMPARE(view.filled.size(), 1);
        QCOMPARE(controller.selectedAreaId().value_or(QString()), QStringLiteral("a"));
    }

    // One controller goes through loading, error and data in turn, so each body must depend on the
    // latest state and not on what came before.
    void editorBodiesFollowTheLoads()
    {
        SettingsAreaHost host;
        RecordingEditorView view;
        EditAreaController areas(*host.office.container, view, QStringLiteral("7"));
        using Areas = AsyncValue<QList<PosArea>>;
        QCOMPARE(areas.update(Areas::loading()).kind, AreaTableBody::Kind::progress);
        // The exception says "offline", yet the body must show the prepared sentence for a lost
        // connection, not the exception's text.
        const auto failed = areas.update(Areas::error(std::make_exception_ptr(NetworkException(QStringLiteral("offline")))));
        QCOMPARE(failed.kind, AreaTableBody::Kind::error);
        QCOMPARE(failed.text, QStringLiteral("Không có kết nối tới máy chủ. Kiểm tra mạng rồi thử lại."));
        // The load succeeds but holds only area 1, so area 7 is reported as not found and no name
        // is filled in.
        const auto missing = areas.update(Areas::data({{"1", "Tầng trệt", 1}}));
        QCOMPARE(missing, (AreaTableBody{AreaTableBody::Kind::notFound, QStringLiteral("Không tìm thấy khu vực.")}));
        QVERIFY(view.filled.isEmpty());
        wait(areas.save(QStringLiteral("   ")));
        // Comparing the whole list also shows that the loading, error and not-found states sent no
        // message to the view; only the blank name did.
        QCOMPARE(view.messages, QStringList{QStringLiteral("Trường này là bắt buộc")});
    }
};

// The class uses Q_OBJECT inside a .cpp, so its moc code must be included below, after the class
// definition it refers to; without it the meta-object would be missing when linking.
BRIX_TEST_CLASS(AreaTableRequestsTest)

#include "area_table_requests_test.moc"
