// The product forms' and the menu-photo import's writes as the back office receives them,
// each against a golden list of requests and bodies: a field's name, value and kind (3
// against 3.0 against "3") are what the server reads.

#include "features/products/presentation/menu_image_import/menu_image_import_logic.h"
#include "features/products/presentation/product_forms/product_create_controller.h"
#include "features/products/presentation/product_forms/product_edit_controller.h"
#include "localization/app_localizations.h"
#include "sales/data/datasources/product_remote_data_source.h"
#include "sales/providers/repository_providers.h"
#include "json_golden.h"
#include "json_text.h"
#include "product_form_fixture.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using namespace brix::testing;

namespace {

// Every write the back office received since `from`, in order: its method and path, and its
// JSON body.
Json writesSince(const FakeBackOffice& server, qsizetype from = 0)
{
    Json writes = Json::array();
    // `from` is the number of requests recorded before the action under test, which is also the
    // index of the first one after it: with 30 recorded before a save, reading starts at index 30.
    // Left at 0, it takes in the set-up traffic as well. With nothing new recorded the result is
    // an empty array, not a null value.
    const auto requests = server.requests();
    for (qsizetype i = from; i < requests.size(); ++i) {
        const RecordedRequest& request = requests.at(i);
        // Reads are dropped so that the golden lists depend on what a form writes and not on what
        // it loads. A path ending in /search is dropped whatever its method, since a search sent
        // as a POST would otherwise count as a write. The reply is not looked at, so a write the
        // server refused stays in the list.
        if (request.method == QLatin1String("GET") || request.path.endsWith(QLatin1String("/search")))
            continue;
        // Method and path are joined into one text, such as "PUT /api/product/111", the form the
        // golden lists use under "request". The braces make a JSON object and not an array because
        // both inner pairs start with a string key.
        writes.push_back(Json{{"request", (request.method + QLatin1Char(' ') + request.path).toStdString()},
                              {"body", request.jsonBody()}});
    }
    return writes;
}

// An empty difference means a match. When QVERIFY2 fails it returns from this helper alone, not
// from the test that called it, so the tests make this call their last step; code placed after it
// would still run on a failed comparison. The message carries the whole received list, which helps
// when a golden list has to be updated.
void compareGolden(const Json& actual, const char* golden)
{
    const QString difference = goldenDifference(actual, parseJson(golden));
    QVERIFY2(difference.isEmpty(), qPrintable(difference + QStringLiteral("\nreceived: ") + jsonToQString(actual)));
}

// A milk tea of three sizes: the own "Nhỏ", the store's "L" typed in lower case with a
// barcode, and a new "Siêu lớn" at a price with a decimal comma; a blank size is left out.
const char* const kCreatedProduct = R"([
  {"request": "POST /api/catalog/product-unit",
   "body": {"unit_name": "Siêu lớn", "description": "", "unit_type": "1", "time_qty": "0",
            "locationId": 1, "accountId": 1001}},
  {"request": "POST /api/product",
   "body": {"product_name": "Trà sữa", "product_code": "TS01", "default_price_row_unit_name": "Nhỏ",
            "product_type": "1", "price": 25000.0, "price_big_sale": 0.0, "wholesale_price": 0.0,
            "default_product_unit_id": 1, "default_product_category_id": 1, "default_tax_category_id": 3,
            "tax_percent": 8.125, "manufacture_id": 0, "average_price": 0,
            "description": "Trà sữa trân châu", "short_description": "", "product_balance_option": "1",
            "min_stock_qty": 5.0, "max_stock_qty": 20.0,
            "extra_product_unit_products": [
              {"default_unit": "0", "unit_name": "l", "product_unit_id": 4, "quantity": 1, "price": 32000.0,
               "price_big_sale": 0.0, "wholesale_price": 0, "barcode": "8930001"},
              {"default_unit": "0", "unit_name": "Siêu lớn", "product_unit_id": 11, "quantity": 1, "price": 40.5,
               "price_big_sale": 0.0, "wholesale_price": 0}],
            "location_id": 1, "account_id": 1001}},
  {"request": "POST /api/product/111/toppings",
   "body": {"accountId": 1001, "accountNo": "1001", "locationId": 1, "toppings": []}},
  {"request": "POST /api/favourite/product/111/favourites",
   "body": {"accountId": 1001, "locationId": 1, "favourites": []}}
])";

// The second "Lưu" after the toppings failed: the product's own fields, its default size, the
// size it has and the one added since (read back from the creation body, still without a
// barcode), then the toppings again.
const char* const kCreatedProductSavedAgain = R"([
  {"request": "POST /api/catalog/product-unit",
   "body": {"unit_name": "Vừa", "description": "", "unit_type": "1", "time_qty": "0",
            "locationId": 1, "accountId": 1001}},
  {"request": "PUT /api/product/111",
   "body": {"product_name": "Trà chanh giã tay", "product_code": "TC01", "product_type": "1", "price": 18000.0,
            "price_big_sale": 0.0, "wholesale_price": 0.0, "default_product_unit_id": 1,
            "default_product_category_id": 1, "default_tax_category_id": 3, "tax_percent": 0.0,
            "manufacture_id": 0, "average_price": 0, "description": "", "short_description": "",
            "product_balance_option": "1", "min_stock_qty": 0.0, "max_stock_qty": 0.0,
            "product_id": "111", "location_id": 1, "account_id": 1001}},
  {"request": "PUT /api/product/111/units",
   "body": {"params": {"product_unit_id": "U111-1",
                       "origin": {"product_unit_id": "U111-1", "unit_name": "Nhỏ", "quantity": 1, "price": 15000.0,
                                  "barcode": null, "default_unit": "1", "product_id": "111", "unit": null},
                       "unit_name": "Nhỏ", "barcode": null, "price": 18000.0, "quantity": 1, "default_unit": "1",
                       "disp_status": "1", "wholesale_price": 0, "average_price": 0, "include_tax_price": 0},
            "accountId": 1001, "locationId": 1}},
  {"request": "PUT /api/product/111/units",
   "body": {"params": {"unit_name": "M", "price": 21000.0, "quantity": 1, "default_unit": "0", "disp_status": "1",
                       "wholesale_price": 0, "average_price": 0, "include_tax_price": 0, "barcode": "8930002",
                       "product_unit_id": "U111-2",
                       "origin": {"product_unit_id": "U111-2", "unit_name": "M", "quantity": 1, "price": 20000.0,
                                  "barcode": "8930002", "default_unit": "0", "product_id": "111",
                                  "unit": {"product_unit_id": 3, "unit_name": "M"}}},
            "accountId": 1001, "locationId": 1}},
  {"request": "POST /api/product/111/units",
   "body": {"params": {"unit_name": "Vừa", "price": 19500.0, "quantity": 1, "default_unit": "0",
                       "disp_status": "1", "wholesale_price": 0, "average_price": 0, "include_tax_price": 0},
            "accountId": 1001, "locationId": 1}},
  {"request": "POST /api/product/111/toppings",
   "body": {"accountId": 1001, "accountNo": "1001", "locationId": 1, "toppings": [{"topping_id": "T1"}]}},
  {"request": "POST /api/favourite/product/111/favourites",
   "body": {"accountId": 1001, "locationId": 1, "favourites": []}}
])";

// "Cà phê đen" renamed and repriced: its other size "L" repriced, a new "XL", the default
// size last, then its links.
const char* const kEditedProduct = R"([
  {"request": "PUT /api/product/101",
   "body": {"product_id": "101", "default_product_category_id": "1", "default_product_industry_id": null,
            "default_product_unit_id": "U101S", "manufacture_id": null, "product_type": "1",
            "product_name": "Cà phê đen đá", "wholesale_price": 0, "average_price": "0.00", "retail_price": null,
            "price": 22000.0, "include_tax_price": null, "min_price": "0.00", "max_price": "0.00",
            "reduction_price": "0.00", "reduction_percent": "0.00", "reduction_from": null, "reduction_to": null,
            "default_tax_category_id": 3, "guarantee_time": null, "guarantee_time_unit": null,
            "min_stock_qty": 0, "max_stock_qty": 0, "short_description": "", "description": "Rang xay",
            "disp_status": "1", "link_rewrite": null, "meta_title": null, "meta_description": null,
            "meta_keywords": null, "lang_id": null, "product_material_option": "0",
            "product_balance_option": "1", "sell_negative_option": null, "wholesale_price_option": null,
            "include_tax_option": null, "color": "", "account_id": 1001, "location_id": 1,
            "product_name_ascii": null, "avatar": null, "price_big_sale": 0,
            "default_category": {"product_category_id": "1", "category_name": ""},
            "default_tax_category": null, "printer": null, "category_name": "", "product_code": "CF01B"}},
  {"request": "PUT /api/product/101/units",
   "body": {"params": {"unit_name": "L", "price": 27000.0, "quantity": 1, "default_unit": "0", "disp_status": "1",
                       "wholesale_price": 0, "average_price": 0, "include_tax_price": 0, "barcode": "8930000000102",
                       "product_unit_id": "U101L",
                       "origin": {"product_unit_id": "U101L", "unit_name": "L", "code": "L", "quantity": 1,
                                  "price": 25000, "barcode": null, "default_unit": "0", "product_id": "101",
                                  "unit": {"product_unit_id": 4, "unit_name": "L"}}},
            "accountId": 1001, "locationId": 1}},
  {"request": "POST /api/product/101/units",
   "body": {"params": {"unit_name": "XL", "price": 30000.0, "quantity": 1, "default_unit": "0", "disp_status": "1",
                       "wholesale_price": 0, "average_price": 0, "include_tax_price": 0},
            "accountId": 1001, "locationId": 1}},
  {"request": "PUT /api/product/101/units",
   "body": {"params": {"product_unit_id": "U101S",
                       "origin": {"product_unit_id": "U101S", "unit_name": "S", "code": "S", "quantity": 1,
                                  "price": 20000, "barcode": "8930000000101", "default_unit": "1",
                                  "product_id": "101", "unit": {"product_unit_id": 2, "unit_name": "S"}},
                       "unit_name": "S", "barcode": "8930000000101", "price": 22000.0, "quantity": 1,
                       "default_unit": "1", "disp_status": "1", "wholesale_price": 0, "average_price": 0,
                       "include_tax_price": 0},
            "accountId": 1001, "locationId": 1}},
  {"request": "POST /api/product/101/toppings",
   "body": {"accountId": 1001, "accountNo": "1001", "locationId": 1, "toppings": [{"topping_id": "T2"}]}},
  {"request": "POST /api/favourite/product/101/favourites",
   "body": {"accountId": 1001, "locationId": 1, "favourites": [{"favourite_id": "F1"}]}}
])";

// Three products read from a menu photo: one price; three sizes, one typed in lower case and
// one new; and an unreadable price before one with a decimal comma.
const char* const kImportedMenu = R"([
  {"request": "POST /api/product",
   "body": {"product_type": "1", "product_name": "Trà đào", "price": 35000.0, "wholesale_price": 0,
            "default_product_unit_id": 1, "default_price_row_unit_name": "", "extra_product_unit_products": [],
            "location_id": 1, "account_id": 1001}},
  {"request": "POST /api/catalog/product-unit",
   "body": {"unit_name": "XL", "description": "", "unit_type": "1", "time_qty": "0",
            "locationId": 1, "accountId": 1001}},
  {"request": "POST /api/product",
   "body": {"product_type": "1", "product_name": "Cà phê sữa", "price": 30000.0, "wholesale_price": 0,
            "default_product_unit_id": 1, "default_price_row_unit_name": "S",
            "extra_product_unit_products": [
              {"default_unit": "0", "unit_name": "m", "product_unit_id": 3, "quantity": 1, "price": 35000.0,
               "wholesale_price": 0, "price_big_sale": 0},
              {"default_unit": "0", "unit_name": "XL", "product_unit_id": 11, "quantity": 1, "price": 40000.0,
               "wholesale_price": 0, "price_big_sale": 0}],
            "location_id": 1, "account_id": 1001}},
  {"request": "POST /api/product",
   "body": {"product_type": "1", "product_name": "Bánh flan", "price": 12.5, "wholesale_price": 0,
            "default_product_unit_id": 1, "default_price_row_unit_name": "", "extra_product_unit_products": [],
            "location_id": 1, "account_id": 1001}}
])";

// Starts from the import's own empty row, so fields other than the name and the prices keep the
// values a fresh row has. The first price becomes the product's own price and the later ones its
// extra sizes, so the order of `prices` matters.
MenuImageImportRow menuRow(const QString& name, QList<MenuImagePriceRow> prices)
{
    MenuImageImportRow row = MenuImageImportLogic::createEmptyRow();
    row.productName = name;
    row.prices = std::move(prices);
    return row;
}

}  // namespace

// The tests share one pattern: fill in a form or a list of rows as a user would type it, wait for
// the save or import to finish, check its outcome, then compare the recorded writes. Order counts
// as much as content, because a new size has to exist before a product body can name its id.
class ProductBodiesGoldenTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() before each test function, so a case starts with Vietnamese active
    // whichever case ran before it.
    void init() { AppLocalizations::activate({QStringLiteral("vi"), {}}); }

    void createdProduct()
    {
        // The settings mix numbers and texts on purpose: "8.125", 5 and "20" must all reach the
        // body as numbers, as tax_percent 8.125, min_stock_qty 5.0 and max_stock_qty 20.0.
        ProductCreateRig rig(Json::parse(R"({"SP_SELL_VAT_VALUE": "8.125", "SP_INVENTORY_PRODUCT_MIN_QTY": 5,
            "SP_INVENTORY_PRODUCT_MAX_QTY": "20"})"));
        rig.load();
        // The first row is the default size: its code is trimmed into product_code "TS01" and its
        // price becomes the product's price. In later rows the code is sent as a barcode, and the
        // key is left out when the code is empty. "l" finds unit 4 without regard to case but
        // keeps its typed name, while "Siêu lớn" is unknown, so it is created first and its new id
        // 11 goes into the product body. A dot groups thousands and a comma marks decimals:
        // "25.000" gives 25000.0 and "40,5" gives 40.5.
        rig.fill(QStringLiteral(" Trà sữa "), {{QStringLiteral("Nhỏ"), QStringLiteral(" TS01 "), QStringLiteral("25.000")},
                                              {QStringLiteral("l"), QStringLiteral(" 8930001 "), QStringLiteral("32.000")},
                                              {QStringLiteral("Siêu lớn"), QString(), QStringLiteral("40,5")},
                                              {QStringLiteral(" "), QStringLiteral("X"), QStringLiteral("1")}});
        rig.form->setDescription(QStringLiteral(" Trà sữa trân châu "));
        brix::testing::wait(rig.form->save(false));
        // The form closes with true once the save is through. That includes the topping and
        // favourite requests, which are sent with empty lists even though nothing was chosen.
        QCOMPARE(rig.host.closedWith, std::optional<bool>(true));
        // No start index is given, so a write made while the rig was set up or loaded would appear
        // at the front of the list and fail the comparison.
        compareGolden(writesSince(*rig.office.server), kCreatedProduct);
    }

    void createdProductSavedAgain()
    {
        ProductCreateRig rig;
        rig.load();
        rig.fill(QStringLiteral("Trà chanh"), {{QStringLiteral("Nhỏ"), QStringLiteral("TC01"), QStringLiteral("15000")},
                                               {QStringLiteral("M"), QStringLiteral("8930002"), QStringLiteral("20.000")}});
        rig.form->setToppingEnabled(0, true);
        // The failure below is tied to a path that holds the product's id, so the id has to be
        // known before save() creates the product. The golden list expects it to be 111.
        const QString nextId = QString::number(rig.office.server->store().nextId("products", "product_id"));
        // The second save posts to this same path and is expected to succeed, so the test relies
        // on the failure being used up by the first request that meets it.
        rig.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/%1/toppings").arg(nextId),
                                Failure::successFalse(QStringLiteral("update_failed")));
        brix::testing::wait(rig.form->save(false));
        // The product exists by now but its toppings were refused, so the form must stay open to
        // let the user save again.
        QCOMPARE(rig.host.closedWith, std::nullopt);
        // Taken after the failed save, so the golden list starts with the first request of the
        // second one and leaves out the original POST of the product.
        const qsizetype firstSave = rig.office.server->requests().size();

        // The second save must update product 111 instead of creating another. "Nhỏ" and "M" are
        // matched to the sizes the server already holds, U111-1 and U111-2, and go out as PUTs
        // whose "origin" keeps the old price: for "M", 20000.0 beside the new 21000.0. "Vừa" has
        // no counterpart there, so its unit is created first and the size is then added with a
        // POST.
        rig.fill(QStringLiteral("Trà chanh giã tay"), {{QStringLiteral("Nhỏ"), QStringLiteral("TC01"), QStringLiteral("18.000")},
                                                       {QStringLiteral("M"), QStringLiteral("8930002"), QStringLiteral("21.000")},
                                                       {QStringLiteral("Vừa"), QString(), QStringLiteral("19.500")}});
        brix::testing::wait(rig.form->save(false));
        QCOMPARE(rig.host.closedWith, std::optional<bool>(true));
        compareGolden(writesSince(*rig.office.server, firstSave), kCreatedProductSavedAgain);
    }

    void editedProduct()
    {
        SignedInBackOffice office;
        office.signIn();
        RecordingProductFormHost host;
        const auto source = office.container->read(productRemoteDataSourceProvider);
        // Account 1001 and location 1 are the same ids the golden bodies carry. The product comes
        // from a search, as the form needs a complete ProductDto: the PUT sends back many fields
        // the test never touches, nulls and texts like "0.00" included.
        const QList<ProductDto> found =
            brix::testing::wait(source->searchProductsCatalog(QStringLiteral("1"), 1001, 1, QStringLiteral("Cà phê đen")));
        // first() on an empty list is undefined, so the test stops here if the search finds
        // nothing.
        QVERIFY(!found.isEmpty());
        ProductEditController form(*office.container, host, found.first(), std::make_shared<ChosenFileDialog>());
        // The extra data has to be in place before the edits: row 0 below is the existing size
        // "L", and the golden update carries its id U101L.
        brix::testing::wait(form.loadExtraData());
        // Counted after the search and the load, so that what is compared begins with the edits'
        // own save.
        const qsizetype loaded = office.server->requests().size();
        form.setName(QStringLiteral(" Cà phê đen đá "));
        form.setDescription(QStringLiteral(" Rang xay "));
        // Row -1 is the default size and rows from 0 up are the others. The default row's code
        // goes into product_code as "CF01B" and leaves the barcode of size "S" at 8930000000101.
        // Its price is sent twice, in the product's PUT and in the PUT for U101S, and both must
        // say 22000.0.
        form.setRowCode(-1, QStringLiteral(" CF01B "));
        form.setRowPrice(-1, QStringLiteral("22.000"));
        // For a row other than the default one the code is the size's barcode. The update sends
        // the new value, while its "origin" still shows null and the old price 25000.
        form.setRowCode(0, QStringLiteral("8930000000102"));
        form.setRowPrice(0, QStringLiteral("27.000"));
        // The new row is appended after "L", which is why it is addressed as row 1. "XL" goes
        // straight to the product's units with a POST; unlike "Vừa" in the saved-again case, no
        // catalog unit is created for it first.
        form.addPriceRow();
        form.setRowSizeName(1, QStringLiteral("XL"));
        form.setRowPrice(1, QStringLiteral("30000"));
        form.addPriceRow();  // left without a name: not sent
        brix::testing::wait(form.save());
        QCOMPARE(host.closedWith, std::optional<bool>(true));
        // No topping or favourite is set in this test, so T2 and F1 in the golden list must come
        // through a save untouched. An edit that lost them would send empty lists and unlink them.
        compareGolden(writesSince(*office.server, loaded), kEditedProduct);
    }

    void importedMenu()
    {
        SignedInBackOffice office;
        const AccountSession session = office.signIn(1);
        const auto products = office.container->read(productRemoteDataSourceProvider);
        // The import matches size names against this list. "m" finds "M" and uses id 3 without a
        // new unit, while "XL" is missing, so it is created first and gets id 11.
        QList<CatalogPickerItem> units{CatalogPickerItem(QStringLiteral("1"), QStringLiteral("Ly"), QStringLiteral("1")),
                                       CatalogPickerItem(QStringLiteral("3"), QStringLiteral("M"), QStringLiteral("0"))};
        // In the second row "S" is the first price, so it is sent as default_price_row_unit_name
        // with unit id 1 and is neither looked up nor created, though the list lacks it. " XL " is
        // trimmed, and the last price is left out because an extra size needs a name. In the third
        // row "x" is passed over and "12,5" becomes the product's price, 12.5.
        const QList<MenuImageImportRow> rows{
            menuRow(QStringLiteral(" Trà đào "), {{QString(), QStringLiteral("35000")}}),
            menuRow(QStringLiteral("Cà phê sữa"), {{QStringLiteral("S"), QStringLiteral("30.000")},
                                                  {QStringLiteral("m"), QStringLiteral("35000")},
                                                  {QStringLiteral(" XL "), QStringLiteral("40000")},
                                                  {QString(), QStringLiteral("1")}}),
            menuRow(QStringLiteral("Bánh flan"), {{QString(), QStringLiteral("x")}, {QString(), QStringLiteral("12,5")}})};
        const MenuImageImportResult result = brix::testing::wait(MenuImageImportLogic::importRows(
            session.config.id, 1001, *products, AppLocalizations::of(), 1, {}, units, rows));
        // The count is of products, not of requests or sizes: three rows give 3, although four
        // writes are sent because of the new "XL" unit.
        QCOMPARE(result.importedCount, 3);
        // Read from index 0, so signing in must not leave a write of its own in the record. The
        // import sends no topping or favourite requests, unlike the forms.
        compareGolden(writesSince(*office.server), kImportedMenu);
    }
};

// The class has Q_OBJECT inside a .cpp file, so its moc output must be included below, after the
// full definition; without it the class's meta-object code would be missing at link time.
BRIX_TEST_CLASS(ProductBodiesGoldenTest)
#include "product_bodies_golden_test.moc"
