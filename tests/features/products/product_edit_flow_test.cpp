/*
 * Drives the product edit controller against a fake back office server and checks what the form
 * shows, which write requests reach the server and in what order, and what the host is told. A
 * test builds its own ProductEditRig, so server data, recorded requests and messages start fresh.
 * The usual path is listRow to fetch the product as a search returns it, open to build the
 * controller and load the rest, setters to type into it, then save or deleteProduct. Row index -1
 * means the primary size row, while 0 and up count the extra rows. Failures are planted on the
 * server before the step that has to meet them.
 */
#include "sales/data/datasources/product_remote_data_source.h"
#include "sales/providers/repository_providers.h"
#include "features/products/presentation/product_forms/product_create_controller.h"
#include "features/products/presentation/product_forms/product_edit_controller.h"
#include "localization/app_localizations.h"
#include "product_form_fixture.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::ChosenFileDialog;
using brix::testing::Failure;
using brix::testing::RecordingProductFormHost;
using brix::testing::SignedInBackOffice;


namespace {

// Adds the editor to the shared rig. The controller is handed the office's container and the host,
// both held by the base struct; as a member of the derived struct it is destroyed before them.
struct ProductEditRig : brix::testing::ProductFormRig {
    std::unique_ptr<ProductEditController> form;

    // Signs in before a test can search or open anything, since both go through the office's
    // container.
    ProductEditRig() { office.signIn(); }

    // The list row as the product list has it.
    ProductDto listRow(const QString& name)
    {
        const auto source = office.container->read(productRemoteDataSourceProvider);
        const QList<ProductDto> found = brix::testing::wait(source->searchProductsCatalog(QStringLiteral("1"), 1001, 1, name));
        // A search without a hit gives a default ProductDto instead of calling first() on an empty
        // list. createFindEditDelete leans on this after its delete, when the search may find
        // nothing.
        return found.isEmpty() ? ProductDto() : found.first();
    }

    // With load false the controller stays as built from the list row alone, which lets loads()
    // look at the state before the load. Calling open again replaces the earlier controller, so
    // typed text and loaded rows of the old one are gone.
    void open(ProductDto product, bool load = true)
    {
        form = std::make_unique<ProductEditController>(*office.container, host, std::move(product), files);
        if (load)
            brix::testing::wait(form->loadExtraData());
    }
};

// Puts the primary row first and the extra rows after it, as "size/price" with the price as the
// form shows it: "S/20.000", "L/25.000". If there is no primary row it is left out, and the list
// starts with the extras.
QStringList editRowNames(const ProductEditController& form)
{
    QStringList names;
    if (form.primaryRow())
        names << form.primaryRow()->text.sizeName + QLatin1Char('/') + form.primaryRow()->text.price;
    for (const auto& row : form.extraRows())
        names << row.text.sizeName + QLatin1Char('/') + row.text.price;
    return names;
}

}  // namespace

// The product editor against the fake back office.
class ProductEditFlowTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init() before each test function and again for each data row. The messages
    // compared below are Vietnamese text, so the language has to be set before a rig makes any of
    // them.
    void init() { AppLocalizations::activate({QStringLiteral("vi"), {}}); }

    // Looks at the form twice, before and after loadExtraData(). The list row alone gives one
    // size; the load brings the second size, the toppings and the menu switches.
    void loads()
    {
        ProductEditRig rig;
        ProductDto row = rig.listRow(QStringLiteral("Cà phê đen"));
        QCOMPARE(row.id, std::optional<QString>(QStringLiteral("101")));
        rig.open(row, false);
        // Before the load: the list row, its size's name and its price as typed money.
        QCOMPARE(editRowNames(*rig.form), QStringList{QStringLiteral("S/20.000")});
        QVERIFY(!rig.form->loaded());
        brix::testing::wait(rig.form->loadExtraData());
        QVERIFY(rig.form->loaded());
        QCOMPARE(rig.form->loadError(), std::nullopt);
        // Size rows named like their unit keep that name.
        QCOMPARE(editRowNames(*rig.form), (QStringList{QStringLiteral("S/20.000"), QStringLiteral("L/25.000")}));
        QCOMPARE(rig.form->primaryRow()->text.code, QStringLiteral("CF01"));
        // Both toppings of the store appear whether linked or not, and the switch carries the
        // link. Index 0 is T1 and index 1 is T2, which the request bodies in savesEverything
        // confirm.
        QCOMPARE(rig.form->toppings().size(), 2);
        QVERIFY(!rig.form->toppings().at(0).enabled);
        QVERIFY(rig.form->toppings().at(1).enabled);  // "Độ ngọt" is linked to it
        // The product does sit in favourite "F1", but that one has no menu switch, so the switches
        // that are shown start off.
        for (const auto& menu : rig.form->menus())
            QVERIFY(!menu.enabled);
    }

    // Fails one of the reads a complete load depends on: the product detail, its sizes or the
    // store's topping list. Two rows use an HTTP status and one a refusal made with
    // successFalse(), and the test expects the same message for all three.
    void failedLoadKeepsTheListRow_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Failure>("failure");
        QTest::newRow("detail 500") << "GET" << "/api/product/101" << Failure::status(500, QStringLiteral("Lỗi"));
        QTest::newRow("sizes 500") << "GET" << "/api/product/101/units" << Failure::status(500, QStringLiteral("Lỗi"));
        QTest::newRow("topping list refused") << "POST" << "/api/topping/search" << Failure::successFalse();
    }
    void failedLoadKeepsTheListRow()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(Failure, failure);
        ProductEditRig rig;
        // Has to come before open(), which loads at once. The planted paths are not the product
        // search, so listRow still finds its row.
        rig.office.server->fail(method, path, failure);
        rig.open(rig.listRow(QStringLiteral("Cà phê đen")));
        // The kind of failure, never the exception's text.
        QCOMPARE(rig.form->loadError(), std::optional<QString>(QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.")));
        QVERIFY(rig.form->toppings().isEmpty());
        // The size keeps its name: nothing to type again before a save.
        QCOMPARE(editRowNames(*rig.form), QStringList{QStringLiteral("S/20.000")});
        // Nothing is saved from a product that did not load whole: the one size of the list
        // row would be written back over sizes that were never read.
        brix::testing::wait(rig.form->save());
        // Comparing the whole list also proves that no success message followed the refusal.
        QCOMPARE(rig.host.messages, QStringList{QStringLiteral("Chưa tải đủ thông tin sản phẩm nên chưa lưu được. "
                                                               "Bấm \"Thử lại\" để tải lại.")});
        // writes() skips GET requests and paths ending in "/search", so the POST that reads the
        // topping list does not count as a write.
        QVERIFY(rig.writes().isEmpty());
        // close() was not called, so the form stays open for another load.
        QCOMPARE(rig.host.closedWith, std::nullopt);
        // Reads the links back from the server through the data source: T2 is still linked, so the
        // refused save left them alone.
        const auto source = rig.office.container->read(productRemoteDataSourceProvider);
        QCOMPARE(brix::testing::wait(source->readProductToppingIds(QStringLiteral("1"), 1, QStringLiteral("101"))),
                 std::optional<QStringList>(QStringList{QStringLiteral("T2")}));
    }

    // Changes both loaded sizes, adds one new size and one nameless row, links a topping, then
    // follows a full save request by request. The prices are typed with and without the thousands
    // dot, and both ways have to arrive as plain numbers.
    void savesEverything()
    {
        ProductEditRig rig;
        rig.open(rig.listRow(QStringLiteral("Cà phê đen")));
        rig.form->setName(QStringLiteral("Cà phê đen đá"));
        rig.form->setRowSizeName(-1, QStringLiteral("S"));
        rig.form->setRowPrice(-1, QStringLiteral("22.000"));
        rig.form->setRowSizeName(0, QStringLiteral("L"));
        rig.form->setRowPrice(0, QStringLiteral("27.000"));
        // The loaded "L" is extra row 0, so the row added here becomes index 1 and the nameless
        // one below becomes index 2.
        rig.form->addPriceRow();
        rig.form->setRowSizeName(1, QStringLiteral("XL"));
        rig.form->setRowPrice(1, QStringLiteral("30000"));
        rig.form->addPriceRow();  // left without a name: not sent
        rig.form->setToppingEnabled(0, true);
        brix::testing::wait(rig.form->save());
        QCOMPARE(rig.host.messages, QStringList{QStringLiteral("Cập nhật sản phẩm thành công")});
        // The order matters to the checks below and to the failure tests. First goes the product,
        // then the changed size "L" as PUT, the new "XL" as POST, the default size "S" as PUT, and
        // the toppings and favourites at the end. The nameless row adds no request.
        QCOMPARE(rig.writes(), (QStringList{QStringLiteral("PUT /api/product/101"), QStringLiteral("PUT /api/product/101/units"),
                                            QStringLiteral("POST /api/product/101/units"), QStringLiteral("PUT /api/product/101/units"),
                                            QStringLiteral("POST /api/product/101/toppings"),
                                            QStringLiteral("POST /api/favourite/product/101/favourites")}));
        const Json product = rig.lastBody(QStringLiteral("PUT"), QStringLiteral("/api/product/101"));
        // The product's own price follows the primary row: "22.000" typed there arrives as
        // 22000.0.
        QCOMPARE(product["price"], Json(22000.0));
        QCOMPARE(product["product_name"], Json("Cà phê đen đá"));
        QCOMPARE(product["default_product_unit_id"], Json("U101S"));
        QCOMPARE(product["default_product_category_id"], Json("1"));
        QCOMPARE(product["default_tax_category_id"], Json(3));
        QCOMPARE(product["avatar"], Json(nullptr));
        // Two PUTs go to the same path. The first is the extra size U101L and the last is the
        // default size U101S, so first() and last() tell them apart.
        const auto unitWrites = rig.office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/product/101/units"));
        QCOMPARE(unitWrites.first().jsonBody()["params"]["product_unit_id"], Json("U101L"));
        QCOMPARE(unitWrites.first().jsonBody()["params"]["price"], Json(27000.0));
        const Json created = rig.lastBody(QStringLiteral("POST"), QStringLiteral("/api/product/101/units"))["params"];
        // A size the server has not seen carries no id, and its quantity falls back to 1.
        QVERIFY(!created.contains("product_unit_id"));
        QCOMPARE(created["quantity"], Json(1));
        const Json defaultRow = unitWrites.last().jsonBody()["params"];
        QCOMPARE(defaultRow["product_unit_id"], Json("U101S"));
        // The primary row's code field shows the product code "CF01", yet the barcode sent is the
        // long number: it is not taken from that field.
        QCOMPARE(defaultRow["barcode"], Json("8930000000101"));
        // The body holds the full list of linked toppings, not just the change. T1 was switched on
        // above and T2 was linked already, so both are sent.
        QCOMPARE(rig.lastBody(QStringLiteral("POST"), QStringLiteral("/api/product/101/toppings"))["toppings"],
                 Json::parse(R"([{"topping_id": "T1"}, {"topping_id": "T2"}])"));
        // "F1" holds the product but is no menu switch: kept.
        QCOMPARE(rig.lastBody(QStringLiteral("POST"), QStringLiteral("/api/favourite/product/101/favourites"))["favourites"],
                 Json::parse(R"([{"favourite_id": "F1"}])"));
    }

    // Links that were not read are not written.
    void unreadLinksNotSent_data()
    {
        // Unlike the reads in failedLoadKeepsTheListRow, a refused read of the links does not
        // block the save. Just the write of that one list is dropped, since a full list built
        // without knowing the present links could lose some of them.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("sent");  // the one list that was read
        QTest::newRow("toppings refused") << "/api/product/101/toppings" << "POST /api/favourite/product/101/favourites";
        QTest::newRow("favourites refused") << "/api/favourite/product/101/favourites"
                                            << "POST /api/product/101/toppings";
    }
    void unreadLinksNotSent()
    {
        QFETCH(QString, path);
        QFETCH(QString, sent);
        ProductEditRig rig;
        rig.office.server->fail(QStringLiteral("GET"), path, Failure::successFalse());
        rig.open(rig.listRow(QStringLiteral("Cà phê đen")));
        // Types the name that is already there, so the save writes the sizes back as they were
        // loaded.
        rig.form->setRowSizeName(-1, QStringLiteral("S"));
        brix::testing::wait(rig.form->save());
        // Closing with true shows that the save counts as complete although one list was left out.
        QCOMPARE(rig.host.closedWith, std::optional<bool>(true));
        // The product, its other size "L", its default size and the one list that was read.
        QCOMPARE(rig.writes(), (QStringList{QStringLiteral("PUT /api/product/101"), QStringLiteral("PUT /api/product/101/units"),
                                            QStringLiteral("PUT /api/product/101/units"), sent}));
    }

    // A linked topping that the store's list does not show stays linked.
    void hiddenToppingsKept()
    {
        // The store's reply is stripped of T2 while the product stays linked to it. The form then
        // has no switch for T2, and the save still has to send it.
        ProductEditRig rig;
        Failure withoutT2;
        // A Failure with a reshape edits the reply and lets it through, which is why loadError()
        // stays empty below.
        withoutT2.reshape = [](Json& body) {
            Json& rows = body["data"]["data"];
            // The loop header has no step on purpose. erase() returns the element after the
            // removed one, so moving on after an erase would skip a row.
            for (auto it = rows.begin(); it != rows.end();)
                it = (*it)["topping_id"] == Json("T2") ? rows.erase(it) : it + 1;
        };
        rig.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/topping/search"), withoutT2);
        rig.open(rig.listRow(QStringLiteral("Cà phê đen")));
        QCOMPARE(rig.form->loadError(), std::nullopt);
        QCOMPARE(rig.form->toppings().size(), 1);
        // With T2 gone from the list, index 0 is T1, the one switch left.
        rig.form->setToppingEnabled(0, true);
        brix::testing::wait(rig.form->save());
        // T1 comes from the switch and T2 from the links that were read. Building this list from
        // the switches alone would unlink T2.
        QCOMPARE(rig.lastBody(QStringLiteral("POST"), QStringLiteral("/api/product/101/toppings"))["toppings"],
                 Json::parse(R"([{"topping_id": "T1"}, {"topping_id": "T2"}])"));
    }

    // The stored picture address goes back as stored; a removed picture as null.
    void avatar_data()
    {
        QTest::addColumn<bool>("removed");
        QTest::newRow("kept") << false;
        QTest::newRow("removed") << true;
    }
    // The address is put into the server's store first, so that both the list row and the detail
    // are read with it in place.
    void avatar()
    {
        QFETCH(bool, removed);
        ProductEditRig rig;
        (*rig.office.server->store().find("products", "product_id", "101"))["image_url"] = "https://cdn.example.vn/cf01.png";
        rig.open(rig.listRow(QStringLiteral("Cà phê đen")));
        // The form shows the picture with its path kept but another host, as logoUrl() rebases it.
        // That shown address is not what may go back in the save.
        QVERIFY(rig.form->logoUrl()->endsWith(QLatin1String("/cf01.png")));
        QVERIFY(!rig.form->logoUrl()->startsWith(QLatin1String("https://cdn.example.vn")));
        if (removed)
            rig.form->removeAvatar();
        rig.form->setRowSizeName(-1, QStringLiteral("S"));
        brix::testing::wait(rig.form->save());
        // The kept case sends the stored address with its first host, not the rebased one that
        // logoUrl() shows.
        QCOMPARE(rig.lastBody(QStringLiteral("PUT"), QStringLiteral("/api/product/101"))["avatar"],
                 removed ? Json(nullptr) : Json("https://cdn.example.vn/cf01.png"));
        // No new picture was picked, so nothing is uploaded in either case.
        QVERIFY(rig.office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/product/update-image/101")).isEmpty());
    }

    // Plants the failure on the topping write, which comes after the product and the sizes and
    // before the favourites. Steps already done are not checked here; the test is about what must
    // not follow.
    void stopsAtFirstFailure()
    {
        ProductEditRig rig;
        rig.open(rig.listRow(QStringLiteral("Cà phê đen")));
        rig.form->setRowSizeName(-1, QStringLiteral("S"));
        rig.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/101/toppings"),
                                Failure::successFalse(QStringLiteral("update_product_toppings_failed")));
        brix::testing::wait(rig.form->save());
        // The form stays open and saving() goes back to false, so the user can press save again.
        QCOMPARE(rig.host.closedWith, std::nullopt);
        QCOMPARE(rig.host.messages.size(), 1);
        // Compares the fixed start of the message and leaves the reason after it open.
        QVERIFY(rig.host.messages.first().startsWith(QStringLiteral("Lưu sản phẩm thất bại: ")));
        QVERIFY(rig.office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/favourite/product/101/favourites")).isEmpty());
        QVERIFY(!rig.form->saving());
    }

    // A size created by a save that failed later is updated, not created again, next time.
    void retryDoesNotDuplicateSizes()
    {
        ProductEditRig rig;
        rig.open(rig.listRow(QStringLiteral("Cà phê đen")));
        rig.form->setRowSizeName(-1, QStringLiteral("S"));
        rig.form->addPriceRow();
        rig.form->setRowSizeName(1, QStringLiteral("XL"));
        rig.form->setRowPrice(1, QStringLiteral("30.000"));
        // The topping write comes after the sizes, so by the time it fails "XL" exists on the
        // server. Nothing clears this failure before the second save, which must pass, so it has
        // to be spent by the first request that meets it.
        rig.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/101/toppings"), Failure::status(502));
        brix::testing::wait(rig.form->save());
        QCOMPARE(rig.host.closedWith, std::nullopt);
        // The failed save has to mark the row as no longer new; otherwise the next save would
        // create "XL" once more.
        QVERIFY(!rig.form->extraRows().at(1).isNew);
        QCOMPARE(rig.form->extraRows().at(1).text.price, QStringLiteral("30.000"));  // typed text kept
        brix::testing::wait(rig.form->save());
        QCOMPARE(rig.host.closedWith, std::optional<bool>(true));
        // Counted over both saves: one POST creates "XL", and the second save updates it with a
        // PUT.
        QCOMPARE(rig.office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/product/101/units")).size(), 1);
    }

    // The checks run in the order name, first size, price, and the first one that fails stops the
    // save with a single message. A name or size of blanks counts as empty.
    void checks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("message");
        // All three fields are wrong here, and the name message alone is expected, which fixes the
        // order of the checks.
        QTest::newRow("name first") << " " << "" << "x" << "Tên sản phẩm là bắt buộc";
        QTest::newRow("first size") << "Cà phê" << " " << "1" << "Vui lòng nhập tên size ở dòng đầu tiên";
        QTest::newRow("price letters") << "Cà phê" << "S" << "abc" << "Giá bán không hợp lệ";
        QTest::newRow("price negative") << "Cà phê" << "S" << "-5" << "Giá bán không hợp lệ";
    }
    void checks()
    {
        QFETCH(QString, name);
        QFETCH(QString, size);
        QFETCH(QString, price);
        QFETCH(QString, message);
        ProductEditRig rig;
        rig.open(rig.listRow(QStringLiteral("Cà phê đen")));
        rig.form->setName(name);
        rig.form->setRowSizeName(-1, size);
        rig.form->setRowPrice(-1, price);
        brix::testing::wait(rig.form->save());
        QCOMPARE(rig.host.messages, QStringList{message});
        // The checks come before the first request, so a refused form leaves the product
        // untouched.
        QVERIFY(rig.writes().isEmpty());
    }

    // A reset means two things. A loaded row goes back to its loaded size and price, while a row
    // added in the form has nothing to go back to and is removed.
    void rowResets()
    {
        ProductEditRig rig;
        rig.open(rig.listRow(QStringLiteral("Cà phê đen")));
        rig.form->setRowSizeName(0, QStringLiteral("XL"));
        rig.form->setRowPrice(0, QStringLiteral("1"));
        rig.form->resetExtraPriceRow(0);
        QCOMPARE(rig.form->extraRows().at(0).text.sizeName, QStringLiteral("L"));
        // Shown as loading showed it.
        QCOMPARE(rig.form->extraRows().at(0).text.price, QStringLiteral("25.000"));
        rig.form->addPriceRow();
        // Index 1 is the row just added. Its reset takes the count from two back to one, and the
        // loaded "L" remains.
        rig.form->resetExtraPriceRow(1);
        QCOMPARE(rig.form->extraRows().size(), 1);
        rig.form->setRowPrice(-1, QStringLiteral("9"));
        rig.form->resetPrimaryPriceRow();
        QCOMPARE(rig.form->primaryRow()->text.price, QStringLiteral("20.000"));
    }

    void deletes_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }
    // Runs the same steps with the host answering yes and no. The question is asked in both cases,
    // with the product's name, and the request, the close and the message follow a yes.
    void deletes()
    {
        QFETCH(bool, confirmed);
        ProductEditRig rig;
        rig.open(rig.listRow(QStringLiteral("Cà phê đen")));
        rig.host.confirmAnswer = confirmed;
        brix::testing::wait(rig.form->deleteProduct());
        QCOMPARE(rig.host.confirmations, QStringList{QStringLiteral("Cà phê đen")});
        QCOMPARE(rig.writes(), confirmed ? QStringList{QStringLiteral("DELETE /api/product/101")} : QStringList{});
        QCOMPARE(rig.host.closedWith, confirmed ? std::optional<bool>(true) : std::nullopt);
        // find() gives a null pointer once the product is gone, so "is null" has to equal the
        // answer given.
        QCOMPARE(rig.office.server->store().find("products", "product_id", "101") == nullptr, confirmed);
        if (confirmed) {
            QCOMPARE(rig.host.messages, QStringList{QStringLiteral("Xoá sản phẩm thành công")});
            // The delete keeps the other products' links clean.
            for (const Json& topping : rig.office.server->store().collection("toppings"))
                for (const Json& linked : topping.value("product_ids", Json::array()))
                    QVERIFY(linked != Json("101"));
        }
    }

    // The whole road: create "Trà sữa", find it, edit a price and a size, delete it.
    void createFindEditDelete()
    {
        ProductEditRig rig;
        // The create form gets a host of its own. Sharing rig.host would mix its close and
        // messages with those of the editor.
        RecordingProductFormHost createHost;
        ProductCreateController create(*rig.office.container, createHost, rig.files);
        brix::testing::wait(create.loadMeta());
        brix::testing::wait(create.loadExtraData());
        create.setName(QStringLiteral("Trà sữa"));
        // The create form counts its first row as 0, where the editor uses -1 for the primary row
        // and 0 for the first extra.
        create.setRowSizeName(0, QStringLiteral("Nhỏ"));
        create.setRowPrice(0, QStringLiteral("25.000"));
        create.addPriceRow();
        create.setRowSizeName(1, QStringLiteral("Lớn"));
        create.setRowPrice(1, QStringLiteral("32.000"));
        create.setToppingEnabled(0, true);
        create.setToppingEnabled(1, true);
        create.setMenuEnabled(0, true);
        // The dialog hands back whatever is in file when it is asked, so the picture has to be set
        // before pickAvatar().
        rig.files->file = OpenedFile{QStringLiteral("tra-sua.png"), brix::testing::productFormPicture()};
        brix::testing::wait(create.pickAvatar());
        brix::testing::wait(create.save(false));
        QCOMPARE(createHost.closedWith, std::optional<bool>(true));

        ProductDto row = rig.listRow(QStringLiteral("Trà sữa"));
        QCOMPARE(row.name, std::optional<QString>(QStringLiteral("Trà sữa")));
        // The product's price is that of the first row, "25.000", and not the 32000 of the second.
        QCOMPARE(row.price, 25000.0);
        rig.open(row);
        QCOMPARE(rig.form->toppings().at(0).enabled && rig.form->toppings().at(1).enabled, true);
        QVERIFY(rig.form->menus().at(0).enabled);
        QVERIFY(rig.form->logoUrl().has_value());
        rig.form->setRowSizeName(-1, QStringLiteral("Nhỏ"));
        rig.form->setRowPrice(-1, QStringLiteral("26.000"));
        // Guards the next line, which addresses extra row 0.
        QVERIFY(!rig.form->extraRows().isEmpty());
        rig.form->setRowSizeName(0, QStringLiteral("Lớn vừa"));
        brix::testing::wait(rig.form->save());
        QCOMPARE(rig.host.closedWith, std::optional<bool>(true));
        const ProductDto edited = rig.listRow(QStringLiteral("Trà sữa"));
        QCOMPARE(edited.price, 26000.0);

        // The save above left true in closedWith. Without the reset, the check after the delete
        // would pass even if the delete never closed the form.
        rig.host.closedWith.reset();
        // Opens a new controller from the row as it is after the edit, so the menu check below
        // reads what the server kept through the save.
        rig.open(edited);
        QCOMPARE(rig.form->menus().at(0).enabled, true);
        brix::testing::wait(rig.form->deleteProduct());
        QCOMPARE(rig.host.closedWith, std::optional<bool>(true));
        // Holds both when the search finds nothing, which gives a default row, and when it finds
        // some other product.
        QVERIFY(rig.listRow(QStringLiteral("Trà sữa")).id != edited.id);
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so its moc output has to be included after
// it, as the next line does.
BRIX_TEST_CLASS(ProductEditFlowTest)
#include "product_edit_flow_test.moc"
