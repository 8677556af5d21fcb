/*
 * Runs the topping and discount form controllers against a fake back office, with a recording view
 * in place of the screen. A typical test signs in, builds a controller on the office's container,
 * loads an edit form, sets fields and waits for the save or delete. The result is read from the
 * controller's state, from the messages and closing kept by the view, and from the requests
 * recorded by the server. Planted replies and the view's answers to the picker or the confirm
 * question have to be in place before the call that needs them.
 */
#include "localization/app_localizations.h"
#include "toppings_discounts_fixture.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::RecordingCatalogueFormView;
using brix::testing::SignedInBackOffice;

namespace {

// Writes a line as id:name=price, with "-" for a line that has no id yet. Stored and new lines can
// be told apart this way, as in "TO1:Trân châu đen=5.000" and "-:mặc định=0".
QStringList formLineTexts(const ToppingFormController& form)
{
    QStringList lines;
    for (const ToppingOptionLine& line : form.lines())
        lines << line.id.value_or(QStringLiteral("-")) + QLatin1Char(':') + line.name + QLatin1Char('=') + line.price;
    return lines;
}

// Dumps the body as text, so the expected strings also fix which keys are sent, their order and
// doubles such as 12500.0.
QString formBody(const brix::testing::RecordedRequest& request)
{
    return QString::fromStdString(request.jsonBody().dump());
}

}  // namespace

class ToppingDiscountFormControllersTest : public QObject {
    Q_OBJECT
private slots:
    // An activated language outlasts the test that set it.
    // aToppingWithoutOptionsGetsTheDefaultLine switches to English, and without this reset later
    // tests would get "Default" where they expect "mặc định". QTest runs cleanup after a failed
    // test too.
    void cleanup() { AppLocalizations::activate({QStringLiteral("vi"), {}}); }

    void toppingPageLoadsOptionsAndLinks()
    {
        SignedInBackOffice office;
        office.signIn();
        RecordingCatalogueFormView view;
        ToppingEditController form(*office.container, view, QStringLiteral("T1"));
        brix::testing::wait(form.load());
        QCOMPARE(form.failure(), ToppingEditController::Failure::none);
        QCOMPARE(form.name(), QStringLiteral("Thêm topping"));
        QCOMPARE(formLineTexts(form), (QStringList{"TO1:Trân châu đen=5.000", "TO2:Thạch cà phê=7.000", "TO3:Kem cheese=10.000"}));
        // After a load both lists are the same. The picker changes the selection later, and a save
        // then sends link requests for the products that differ from the loaded links.
        QCOMPARE(form.selectedProductIds(), (QStringList{"103", "104"}));
        QCOMPARE(form.initialProductIds(), (QStringList{"103", "104"}));
    }

    void aToppingWithoutOptionsGetsTheDefaultLine_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        QTest::newRow("vi") << "vi" << "mặc định";
        QTest::newRow("en") << "en" << "Default";
    }
    void aToppingWithoutOptionsGetsTheDefaultLine()
    {
        QFETCH(QString, language);
        QFETCH(QString, name);
        // The language has to be active before load(), since the default option gets its name when
        // the lines are filled.
        AppLocalizations::activate({language, {}});
        SignedInBackOffice office;
        office.signIn();
        // fail() plants whatever answer it is given, here a successful one with an empty option
        // list.
        office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/topping/T9"),
                            Failure::body(Json{{"success", true}, {"data", Json{{"topping_name", "Size"}, {"options", Json::array()}}}}));
        RecordingCatalogueFormView view;
        ToppingEditController form(*office.container, view, QStringLiteral("T9"));
        brix::testing::wait(form.load());
        // An empty option list is replaced by one line with price 0 and no id. This gives the save
        // a named option, without which toppingOptionEntries refuses the lines.
        QCOMPARE(formLineTexts(form), QStringList{"-:" + name + "=0"});
        QVERIFY(form.selectedProductIds().isEmpty());
        office.server->fail(QStringLiteral("PUT"), QStringLiteral("/api/topping/T9"), Failure::body(Json{{"success", true}}));
        brix::testing::wait(form.save());
        const auto put = office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/topping/T9"));
        // With no id in the entry, the default line reaches the server as a new option under the
        // name of the active language.
        QCOMPARE(QString::fromStdString(put.first().jsonBody()["options"].dump()),
                 QStringLiteral(R"([{"topping_option_name":"%1","price":0.0}])").arg(name));
    }

    // A missing session and a failed read are kept apart: the first leaves errorText empty, the
    // second fills it with the text for the failure.
    void toppingPageFailures_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("text");
        QTest::newRow("no session") << false << int(ToppingEditController::Failure::session) << "";
        QTest::newRow("unknown topping") << true << int(ToppingEditController::Failure::load)
                                         << "Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.";
    }
    void toppingPageFailures()
    {
        QFETCH(bool, signedIn);
        QFETCH(int, failure);
        QFETCH(QString, text);
        SignedInBackOffice office;
        if (signedIn)
            office.signIn();
        RecordingCatalogueFormView view;
        ToppingEditController form(*office.container, view, QStringLiteral("T404"));
        brix::testing::wait(form.load());
        QCOMPARE(int(form.failure()), failure);
        QCOMPARE(form.errorText(), text);
    }

    // The blank-name row also has the bad price "abc", yet one message is expected: the name is
    // looked at first and ends the save.
    void toppingSaveChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank name") << "  " << "abc" << "Vui lòng nhập tên topping";
        QTest::newRow("letters in a price") << "Size" << "abc" << "Giá không hợp lệ";
    }
    void toppingSaveChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, price);
        QFETCH(QString, message);
        SignedInBackOffice office;
        office.signIn();
        RecordingCatalogueFormView view;
        ToppingEditController form(*office.container, view, QStringLiteral("T1"));
        brix::testing::wait(form.load());
        form.setName(name);
        // Index 1 is the second loaded line, TO2. A bad price on a stored line stops the save
        // before the PUT goes out.
        form.setLinePrice(1, price);
        brix::testing::wait(form.save());
        QCOMPARE(view.messages, QStringList{message});
        QCOMPARE(office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/topping/T1")).size(), 0);
    }

    // Follows one edit from load to reload. The lines go from TO1, TO2, TO3 to TO1, TO2, Pudding
    // and a nameless one, of which three are sent; the links go from 103 and 104 to 103 and 105.
    void toppingSaveSendsOptionsThenLinksThenReloads()
    {
        SignedInBackOffice office;
        office.signIn();
        RecordingCatalogueFormView view;
        ToppingEditController form(*office.container, view, QStringLiteral("T1"));
        brix::testing::wait(form.load());
        QVERIFY(form.canRemoveLines());
        // Removing index 2 first lets the line added next take that index, which the two setters
        // for Pudding rely on.
        form.removeLine(2);
        form.setLinePrice(0, QStringLiteral("12.500"));
        form.addLine();
        form.setLineName(2, QStringLiteral(" Pudding "));
        form.setLinePrice(2, QStringLiteral("8,5"));
        form.addLine();  // stays nameless: skipped
        // The picker: 104 out, 105 in.
        view.pickAnswer = QStringList{"103", "105"};
        brix::testing::wait(form.openAppliedProductsPicker());
        // The picker is opened with the current selection, and its answer then replaces the
        // selection as a whole.
        QCOMPARE(view.picks, (QList<QStringList>{QStringList{"103", "104"}}));
        QCOMPARE(form.selectedProductIds(), (QStringList{"103", "105"}));
        // Drops the requests made so far, so the positions compared below count from the save.
        office.server->clearRequests();
        brix::testing::wait(form.save());
        QCOMPARE(view.messages, QStringList{"Đã lưu"});
        const QStringList lines = brix::testing::toppingDiscountRequestLines(*office.server);
        // The topping is written first, then the links, added before removed. A link changes by
        // reading the product's toppings and posting to the same path, so a changed product costs
        // two requests; 103 stays linked and costs none.
        QCOMPARE(lines.mid(0, 5), (QStringList{"PUT /api/topping/T1", "GET /api/product/105/toppings",
                                               "POST /api/product/105/toppings", "GET /api/product/104/toppings",
                                               "POST /api/product/104/toppings"}));
        // The typed prices are resolved here: "12.500" is 12500.0 and "8,5" is 8.5. Pudding is
        // trimmed and has no id. The empty description is sent, whereas a creation leaves a blank
        // one out.
        QCOMPARE(formBody(office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/topping/T1")).first()),
                 QStringLiteral(R"({"topping_name":"Thêm topping","description":"","options":[{"topping_option_name":"Trân châu đen","price":12500.0,"topping_option_id":"TO1"},{"topping_option_name":"Thạch cà phê","price":7000.0,"topping_option_id":"TO2"},{"topping_option_name":"Pudding","price":8.5}],"accountId":1001,"locationId":1})"));
        // Reloaded: the server's ids and links.
        QCOMPARE(lines.mid(5), (QStringList{"GET /api/topping/T1", "GET /api/topping/T1/linked-products"}));
        QCOMPARE(form.selectedProductIds(), (QStringList{"103", "105"}));
        QCOMPARE(form.lines().size(), 3);
        // Pudding was added without an id, so an id on it shows that the lines were replaced by
        // what the reload read.
        QVERIFY(form.lines().at(2).id.has_value());
        QVERIFY(!form.isSaving());
    }

    // The link writes come after the topping's own PUT, so the options have already been sent when
    // the link to 106 fails. The form reports the failure in place of "Đã lưu" and keeps 106
    // selected, so the user's choice is not lost.
    void aFailedLinkReportsCouldNotSave()
    {
        SignedInBackOffice office;
        office.signIn();
        RecordingCatalogueFormView view;
        ToppingEditController form(*office.container, view, QStringLiteral("T1"));
        brix::testing::wait(form.load());
        view.pickAnswer = QStringList{"103", "104", "106"};
        brix::testing::wait(form.openAppliedProductsPicker());
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/106/toppings"), Failure::status(500));
        brix::testing::wait(form.save());
        QCOMPARE(view.messages, QStringList{"Không lưu được: Máy chủ từ chối yêu cầu. Vui lòng thử lại sau."});
        QCOMPARE(form.selectedProductIds(), (QStringList{"103", "104", "106"}));
    }

    // removeLine itself keeps the last line and does not rely on the caller asking canRemoveLines
    // first. The form can be built and edited without a sign-in.
    void onlyOneLineCannotBeRemoved()
    {
        SignedInBackOffice office;
        RecordingCatalogueFormView view;
        ToppingCreateController form(*office.container, view);
        QVERIFY(!form.canRemoveLines());
        form.removeLine(0);
        QCOMPARE(form.lines().size(), 1);
        form.addLine();
        QVERIFY(form.canRemoveLines());
    }

    // The count of deletes tells a refused delete from a cancelled one: both leave the form open,
    // but the refused one was sent.
    void toppingDelete_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("deletes");
        QTest::newRow("cancelled") << false << "" << QStringList{} << false << 0;
        QTest::newRow("deleted") << true << "" << QStringList{"Đã xoá topping"} << true << 1;
        QTest::newRow("refused") << true << "refused" << QStringList{"Không thể xoá topping: Máy chủ từ chối yêu cầu. Vui lòng thử lại sau."} << false << 1;
    }
    void toppingDelete()
    {
        QFETCH(bool, confirm);
        QFETCH(QString, failure);
        QFETCH(QStringList, messages);
        QFETCH(bool, closed);
        QFETCH(int, deletes);
        SignedInBackOffice office;
        office.signIn();
        RecordingCatalogueFormView view;
        view.confirmAnswer = confirm;
        // The form is not loaded first: a delete works from the id alone.
        ToppingEditController form(*office.container, view, QStringLiteral("T2"));
        if (!failure.isEmpty())
            office.server->fail(QStringLiteral("DELETE"), QStringLiteral("/api/topping/T2"), Failure::successFalse());
        brix::testing::wait(form.deleteTopping());
        // The question comes once in every row; a refused delete does not ask again.
        QCOMPARE(view.questions, 1);
        QCOMPARE(view.messages, messages);
        QCOMPARE(view.closed.value_or(false), closed);
        QCOMPARE(office.server->requests(QStringLiteral("DELETE"), QStringLiteral("/api/topping/T2")).size(), deletes);
    }

    void creationStartsWithTheDefaultOptionAndSaves()
    {
        SignedInBackOffice office;
        office.signIn();
        RecordingCatalogueFormView view;
        ToppingCreateController form(*office.container, view);
        // The default line is there from construction, without a load() call.
        QCOMPARE(formLineTexts(form), QStringList{"-:mặc định=0"});
        form.setName(QStringLiteral(" Size ly "));
        // A description of blanks is left out of the body altogether, as the expected text below
        // shows.
        form.setDescription(QStringLiteral("   "));
        brix::testing::wait(form.save());
        QCOMPARE(view.messages, QStringList{"Đã thêm topping"});
        QCOMPARE(view.closed, std::optional<bool>(true));
        const auto posts = office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/topping"));
        QCOMPARE(formBody(posts.first()),
                 QStringLiteral(R"({"topping_name":"Size ly","options":[{"topping_option_name":"mặc định","price":0.0}],"accountId":1001,"locationId":1})"));
        // No products chosen: no search and no link request.
        QCOMPARE(office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/topping/search")).size(), 0);
    }

    // The rows fail in the name, the options and the session in turn, with the other two inputs
    // valid, so the message can come from one cause alone.
    void creationChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank name") << " " << "A" << true << "Vui lòng nhập tên topping";
        QTest::newRow("default option cleared") << "Size" << " " << true << "Cần ít nhất một tuỳ chọn có tên";
        QTest::newRow("no store") << "Size" << "A" << false << "Cần đăng nhập và chọn cửa hàng.";
    }
    void creationChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, option);
        QFETCH(bool, signedIn);
        QFETCH(QString, message);
        SignedInBackOffice office;
        if (signedIn)
            office.signIn();
        RecordingCatalogueFormView view;
        ToppingCreateController form(*office.container, view);
        form.setName(name);
        form.setLineName(0, option);
        brix::testing::wait(form.save());
        QCOMPARE(view.messages, QStringList{message});
        QVERIFY(!view.closed);
        QCOMPARE(office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/topping")).size(), 0);
    }

    // Linking needs the new topping's id, which is looked for in turn in the creation's answer, in
    // a search row with the same name and in the first row. The name match ignores case and outer
    // blanks, so " size " wins over "Size L" for the typed "Size". With no row at all the topping
    // exists but cannot be linked: the form reports the failed link, then the creation, and
    // closes.
    void creationLinksTheChosenProducts_data()
    {
        QTest::addColumn<QByteArray>("created");  // the creation's answer
        QTest::addColumn<QByteArray>("search");   // the name search's answer; empty: none sent
        QTest::addColumn<QString>("linkedTo");    // the topping id written on product 105, or "" for none
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("id in the answer") << QByteArray(R"({"success": true, "data": {"topping_id": "T1"}})") << QByteArray()
                                          << "T1" << QStringList{"Đã thêm topping"};
        QTest::newRow("found by exact name") << QByteArray(R"({"success": true})")
            << QByteArray(R"({"data": [{"topping_id": "T2", "topping_name": "Size L"}, {"topping_id": "T1", "topping_name": " size "}]})")
            << "T1" << QStringList{"Đã thêm topping"};
        QTest::newRow("else the first row") << QByteArray(R"({"success": true})")
            << QByteArray(R"({"data": [{"topping_id": "T2", "topping_name": "Size L"}]})") << "T2" << QStringList{"Đã thêm topping"};
        QTest::newRow("no row at all") << QByteArray(R"({"success": true})") << QByteArray(R"({"data": []})") << ""
                                       << QStringList{"Không lưu được: Không đọc được dữ liệu máy chủ trả về.", "Đã thêm topping"};
    }
    void creationLinksTheChosenProducts()
    {
        QFETCH(QByteArray, created);
        QFETCH(QByteArray, search);
        QFETCH(QString, linkedTo);
        QFETCH(QStringList, messages);
        SignedInBackOffice office;
        office.signIn();
        RecordingCatalogueFormView view;
        ToppingCreateController form(*office.container, view);
        form.setName(QStringLiteral("Size"));
        view.pickAnswer = QStringList{"105"};
        brix::testing::wait(form.openAppliedProductsPicker());
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/topping"), Failure::body(*tryParseJson(created)));
        if (!search.isEmpty())
            office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/topping/search"), Failure::body(*tryParseJson(search)));
        brix::testing::wait(form.save());
        QCOMPARE(view.messages, messages);
        QCOMPARE(view.closed, std::optional<bool>(true));
        const auto searches = office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/topping/search"));
        QCOMPARE(searches.size(), search.isEmpty() ? 0 : 1);
        if (!searches.isEmpty())
            QCOMPARE(searches.first().jsonBody()["params"]["items_per_page"], Json(50));
        const auto writes = office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/product/105/toppings"));
        if (linkedTo.isEmpty()) {
            QCOMPARE(writes.size(), 0);
        } else {
            QCOMPARE(writes.size(), 1);
            // The new link is expected as the last entry of the posted list, after whatever
            // toppings the product already has.
            QCOMPARE(writes.first().jsonBody()["toppings"].back()["topping_id"], Json(linkedTo.toStdString()));
        }
    }

    // Nothing was created, so the sheet stays open with its input, unlike a creation whose links
    // failed, which closes. isSaving has to be false again after a failure too.
    void aFailedCreationKeepsTheSheetOpen()
    {
        SignedInBackOffice office;
        office.signIn();
        RecordingCatalogueFormView view;
        ToppingCreateController form(*office.container, view);
        form.setName(QStringLiteral("Size"));
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/topping"), Failure::successFalse());
        brix::testing::wait(form.save());
        QCOMPARE(view.messages, QStringList{"Không thể thêm topping: Máy chủ từ chối yêu cầu. Vui lòng thử lại sau."});
        QVERIFY(!view.closed);
        QVERIFY(!form.isSaving());
    }

    void discountPageLoadsAndToggles_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("percent");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("toggled");
        QTest::newRow("amount") << "D2" << false << "5.000" << "5000";
        QTest::newRow("percent") << "D1" << true << "10" << "10";
    }
    // Toggling reads the text and writes it again in the style of the new type: "5.000" is 5000,
    // shown as "5000" for a percent, and toggling back gives "5.000" again. A text that is no
    // number, such as "abc", cannot be reformatted and stays as typed.
    void discountPageLoadsAndToggles()
    {
        QFETCH(QString, id);
        QFETCH(bool, percent);
        QFETCH(QString, value);
        QFETCH(QString, toggled);
        SignedInBackOffice office;
        office.signIn();
        RecordingCatalogueFormView view;
        DiscountEditController form(*office.container, view, id);
        brix::testing::wait(form.load());
        QCOMPARE(form.isPercent(), percent);
        QCOMPARE(form.valueText(), value);
        form.toggleType(!percent);
        QCOMPARE(form.valueText(), toggled);
        form.toggleType(percent);
        QCOMPARE(form.valueText(), value);
        form.setValueText(QStringLiteral("abc"));
        form.toggleType(!percent);
        QCOMPARE(form.valueText(), QStringLiteral("abc"));
    }

    // The form knows two states, percent or not. A type that is not PERCENT is edited as an
    // amount, so the save sends AMOUNT in its place.
    void anotherTypeIsEditedAsAnAmount()
    {
        SignedInBackOffice office;
        office.signIn(2);
        RecordingCatalogueFormView view;
        DiscountEditController form(*office.container, view, QStringLiteral("D3"));
        brix::testing::wait(form.load());
        QVERIFY(!form.isPercent());
        QCOMPARE(form.valueText(), QStringLiteral("20"));
        brix::testing::wait(form.save());
        QCOMPARE(office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/discount/D3")).first().jsonBody()["discount_type"],
                 Json("AMOUNT"));
    }

    // The value rule applies before anything is sent: 100,5 is over the limit for a percent, while
    // "12.5" as an amount is 125 because the dot groups. In the last row both name and value are
    // bad, and the name's message wins.
    void discountSaves_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("percent");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("sent");  // the PUT body, or "" for none
        QTest::newRow("grouped with decimals") << "Giảm" << "1.234,5" << false << QStringList{"Đã lưu"}
                                               << R"({"discount_name":"Giảm","discount_value":1234.5,"discount_type":"AMOUNT"})";
        QTest::newRow("dot groups") << "Giảm" << "12.5" << false << QStringList{"Đã lưu"}
                                    << R"({"discount_name":"Giảm","discount_value":125.0,"discount_type":"AMOUNT"})";
        QTest::newRow("exactly 100 %") << " Giảm " << "100" << true << QStringList{"Đã lưu"}
                                       << R"({"discount_name":"Giảm","discount_value":100.0,"discount_type":"PERCENT"})";
        QTest::newRow("over 100 %") << "Giảm" << "100,5" << true << QStringList{"Giảm theo % không được quá 100"} << "";
        QTest::newRow("negative") << "Giảm" << "-5" << false << QStringList{"Giá trị không hợp lệ"} << "";
        QTest::newRow("blank name first") << " " << "abc" << false << QStringList{"Vui lòng nhập tên giảm giá"} << "";
    }
    void discountSaves()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(bool, percent);
        QFETCH(QStringList, messages);
        QFETCH(QString, sent);
        SignedInBackOffice office;
        office.signIn();
        RecordingCatalogueFormView view;
        DiscountEditController form(*office.container, view, QStringLiteral("D1"));
        brix::testing::wait(form.load());
        // The type is set before the value because toggleType rewrites the text in the field. D1
        // loads as a percent, so with the order reversed a typed "12.5" would be read as 125 and
        // replaced during the toggle.
        form.toggleType(percent);
        form.setName(name);
        form.setValueText(value);
        brix::testing::wait(form.save());
        QCOMPARE(view.messages, messages);
        const auto puts = office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/discount/D1"));
        QCOMPARE(puts.size(), sent.isEmpty() ? 0 : 1);
        if (!sent.isEmpty()) {
            QCOMPARE(formBody(puts.first()), sent);
            // Reloaded from the server.
            QCOMPARE(form.name(), name.trimmed());
        }
    }

    // Three deletes on one form: the first meets the planted 500, which is used up by one request,
    // the second succeeds, and the third is cancelled at the question. The server therefore sees
    // two.
    void discountDeleteAndFailures()
    {
        SignedInBackOffice office;
        office.signIn();
        RecordingCatalogueFormView view;
        DiscountEditController form(*office.container, view, QStringLiteral("D2"));
        office.server->fail(QStringLiteral("DELETE"), QStringLiteral("/api/discount/D2"), Failure::status(500));
        brix::testing::wait(form.deleteDiscount());
        QCOMPARE(view.messages, QStringList{"Không thể xoá giảm giá: Máy chủ từ chối yêu cầu. Vui lòng thử lại sau."});
        QVERIFY(!view.closed);
        brix::testing::wait(form.deleteDiscount());
        QCOMPARE(view.messages.last(), QStringLiteral("Đã xoá giảm giá"));
        QCOMPARE(view.closed, std::optional<bool>(true));
        view.confirmAnswer = false;
        // closed still holds true from the second delete; without the reset the cancelled one
        // would seem to have closed the view.
        view.closed.reset();
        brix::testing::wait(form.deleteDiscount());
        QVERIFY(!view.closed);
        QCOMPARE(office.server->requests(QStringLiteral("DELETE"), QStringLiteral("/api/discount/D2")).size(), 2);
    }

    // Without a session load() ends before it asks the server, so not a single request may be
    // recorded.
    void discountPageWithoutStore()
    {
        SignedInBackOffice office;
        RecordingCatalogueFormView view;
        DiscountEditController form(*office.container, view, QStringLiteral("D1"));
        brix::testing::wait(form.load());
        QCOMPARE(form.failure(), DiscountEditController::Failure::session);
        QCOMPARE(office.server->requestCount(), 0);
    }

    // A percent of 0 is accepted, an empty text is not. The body of a creation also carries the
    // account and location ids, which the edit form's PUT does not have.
    void discountCreation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("percent");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("sent");
        QTest::newRow("0 % at once") << "Khai trương" << "0" << true << QStringList{"Đã thêm giảm giá"}
            << R"({"discount_name":"Khai trương","discount_value":0.0,"discount_type":"PERCENT","accountId":1001,"locationId":1})";
        QTest::newRow("amount 10.000") << "Khách quen" << "10.000" << false << QStringList{"Đã thêm giảm giá"}
            << R"({"discount_name":"Khách quen","discount_value":10000.0,"discount_type":"AMOUNT","accountId":1001,"locationId":1})";
        QTest::newRow("12,5 %") << "Giờ vàng" << "12,5" << true << QStringList{"Đã thêm giảm giá"}
            << R"({"discount_name":"Giờ vàng","discount_value":12.5,"discount_type":"PERCENT","accountId":1001,"locationId":1})";
        QTest::newRow("12.5 % is 125") << "Giờ vàng" << "12.5" << true << QStringList{"Giảm theo % không được quá 100"} << "";
        QTest::newRow("empty value") << "Giờ vàng" << "" << true << QStringList{"Giá trị không hợp lệ"} << "";
    }
    void discountCreation()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(bool, percent);
        QFETCH(QStringList, messages);
        QFETCH(QString, sent);
        SignedInBackOffice office;
        office.signIn();
        RecordingCatalogueFormView view;
        DiscountCreateController form(*office.container, view);
        QCOMPARE(form.valueText(), QStringLiteral("0"));
        form.setName(name);
        form.setValueText(value);
        // setPercent leaves the typed text alone, in contrast to toggleType on the edit form, so
        // the field still shows what was typed. "12.5" stays "12.5" and is refused on submit as
        // 125 percent.
        form.setPercent(percent);
        QCOMPARE(form.valueText(), value);
        brix::testing::wait(form.submit());
        QCOMPARE(view.messages, messages);
        const auto posts = office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/discount"));
        QCOMPARE(posts.size(), sent.isEmpty() ? 0 : 1);
        if (!sent.isEmpty()) {
            QCOMPARE(formBody(posts.first()), sent);
            QCOMPARE(view.closed, std::optional<bool>(true));
        } else {
            QVERIFY(!view.closed);
        }
    }

    // The session is there but its config lacks the account id, which a creation body has to
    // carry. The form answers as if nobody were signed in and sends nothing. The value keeps its
    // starting "0", so the account id is all that is wanting.
    void discountCreationNeedsTheAccountId()
    {
        SignedInBackOffice office;
        AccountSession session = office.signIn();
        AccountConfig config = session.config;
        config.accountId.reset();
        office.container->read(sessionManagerProvider)->setSession(session.withConfig(config));
        RecordingCatalogueFormView view;
        DiscountCreateController form(*office.container, view);
        form.setName(QStringLiteral("Giảm"));
        brix::testing::wait(form.submit());
        QCOMPARE(view.messages, QStringList{"Cần đăng nhập và chọn cửa hàng."});
        QCOMPARE(office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/discount")).size(), 0);
    }

    // submit() ends like a topping's failed save(): one message, the sheet still open and the
    // saving flag cleared, so the name and value remain on screen after the refusal.
    void aFailedDiscountCreationKeepsTheSheet()
    {
        SignedInBackOffice office;
        office.signIn();
        RecordingCatalogueFormView view;
        DiscountCreateController form(*office.container, view);
        form.setName(QStringLiteral("Giảm"));
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/discount"), Failure::successFalse());
        brix::testing::wait(form.submit());
        QCOMPARE(view.messages, QStringList{"Không thể thêm giảm giá: Máy chủ từ chối yêu cầu. Vui lòng thử lại sau."});
        QVERIFY(!view.closed);
        QVERIFY(!form.isSaving());
    }
};

BRIX_TEST_CLASS(ToppingDiscountFormControllersTest)
#include "topping_discount_form_controllers_test.moc"
