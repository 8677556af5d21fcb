/*
 * Drives the product creation form through a rig that joins it to a fake back office, a recording
 * host and a file dialog with a preset answer. Tests load the form's look-up data, fill in the
 * name and price rows, save, and then compare the requests the server received with the messages
 * and closing result the host recorded. The order matters: the form cannot save until loading has
 * ended, and a server failure has to be registered before the call that should meet it. Each test
 * builds its own rig, so requests, messages and stored products do not carry over, whereas the
 * active language is global and is set again before every test.
 */
#include "features/products/presentation/product_forms/product_create_controller.h"
#include "features/products/presentation/product_forms/product_form_texts.h"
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

using brix::testing::ProductCreateRig;

// The product creation form against the fake back office.
class ProductCreateFlowTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row. Vietnamese is therefore
    // active again after a test that switched to English, and the Vietnamese messages expected
    // below do not depend on the order the tests run in.
    void init() { AppLocalizations::activate({QStringLiteral("vi"), {}}); }

    // The three parameters arrive in three shapes: an object holding param_value, a text and a
    // plain number. They are shown as 8 -> "8.0", "5" -> "5.0", and the negative -2 -> "0".
    void loadsDefaults()
    {
        ProductCreateRig rig(Json::parse(R"({"SP_SELL_VAT_VALUE": {"param_value": 8},
            "SP_INVENTORY_PRODUCT_MIN_QTY": "5", "SP_INVENTORY_PRODUCT_MAX_QTY": -2})"));
        // Checked before rig.load(): a new form already counts as loading and refuses to save, so
        // a product cannot go out before its default unit, category and tax are known.
        QVERIFY(rig.form->loadingMeta());
        QVERIFY(!rig.form->canSave());
        rig.load();
        QVERIFY(!rig.form->loadingMeta());
        QCOMPARE(rig.form->metaError(), std::nullopt);
        QCOMPARE(rig.form->vatText(), QStringLiteral("8.0"));
        QCOMPARE(rig.form->minQtyText(), QStringLiteral("5.0"));
        QCOMPARE(rig.form->maxQtyText(), QStringLiteral("0"));
        QCOMPARE(rig.form->selectedUnitId(), std::optional<QString>(QStringLiteral("1")));      // "Ly", marked default
        QCOMPARE(rig.form->selectedCategoryId(), std::optional<QString>(QStringLiteral("1")));  // "Cà phê"
        QCOMPARE(rig.form->selectedTaxCategoryId(), std::optional<QString>(QStringLiteral("3")));
        QCOMPARE(rig.form->toppings().size(), 2);
        QCOMPARE(rig.form->menus().size(), 6);
    }

    // Qt Test pairs this with the test of the same name without _data. Each QFETCH there must use
    // a column name and type declared here. A parameter left out of a row is expected to be sent
    // as 0, as with the maximum in the first row.
    void storeParametersAreSentAsNumbers_data()
    {
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<double>("vat");
        QTest::addColumn<double>("minQty");
        QTest::addColumn<double>("maxQty");
        QTest::newRow("fractions of a percent") << R"({"SP_SELL_VAT_VALUE": 1.125, "SP_INVENTORY_PRODUCT_MIN_QTY": 2.5})"
                                                << 1.125 << 2.5 << 0.0;
        QTest::newRow("texts") << R"({"SP_SELL_VAT_VALUE": "8.125", "SP_INVENTORY_PRODUCT_MAX_QTY": "1250.75"})"
                               << 8.125 << 0.0 << 1250.75;
        // Whole thousands matter because a dot in a price groups digits: "25.000" means 25000. A
        // quantity must not pass through that reading, since a text such as "1000.0" would then
        // turn into 10000.
        QTest::newRow("thousands") << R"({"SP_INVENTORY_PRODUCT_MIN_QTY": 1000, "SP_INVENTORY_PRODUCT_MAX_QTY": 25000})"
                                   << 0.0 << 1000.0 << 25000.0;
    }
    void storeParametersAreSentAsNumbers()
    {
        QFETCH(QString, parameters);
        QFETCH(double, vat);
        QFETCH(double, minQty);
        QFETCH(double, maxQty);
        ProductCreateRig rig(Json::parse(parameters.toStdString()));
        rig.load();
        rig.fill(QStringLiteral("Trà"), {{QStringLiteral("Nhỏ"), QString(), QStringLiteral("25.000")}});
        // Saving is asynchronous, so the test has to wait for the task to finish before it looks
        // at the recorded requests. The argument false means save and close; true means save and
        // continue with an empty form.
        brix::testing::wait(rig.form->save(false));
        const Json body = rig.lastBody(QStringLiteral("POST"), QStringLiteral("/api/product"));
        // The typed "25.000" is read with the dot as a thousands separator, giving 25000 and not
        // 25. The parameters below must arrive with all their decimals, for example 8.125 and
        // 1250.75.
        QCOMPARE(body["price"].get<double>(), 25000.0);
        QCOMPARE(body["tax_percent"].get<double>(), vat);
        QCOMPARE(body["min_stock_qty"].get<double>(), minQty);
        QCOMPARE(body["max_stock_qty"].get<double>(), maxQty);
    }

    // With no session, loading ends with the "please sign in again" text in metaError and with
    // empty lists. canSave() is true all the same, because it does not depend on loading having
    // succeeded. The save that follows ends quietly: no message to the host and no write to the
    // server.
    void withoutSession()
    {
        ProductCreateRig rig(std::nullopt, false);
        rig.load();
        QCOMPARE(rig.form->metaError(),
                 std::optional<QString>(QStringLiteral("Phiên đăng nhập đã hết hạn. Vui lòng đăng nhập lại.")));
        QVERIFY(rig.form->canSave());
        QVERIFY(rig.form->toppings().isEmpty());
        rig.fill(QStringLiteral("Trà"), {{QStringLiteral("Nhỏ"), QString(), QStringLiteral("1")}});
        brix::testing::wait(rig.form->save(false));
        QVERIFY(rig.host.messages.isEmpty());
        QVERIFY(rig.writes().isEmpty());
    }

    // Only the category search fails, yet the units and menus come out empty too: one failed
    // look-up leaves the form without the others' results. The form can still save, and the body
    // then carries 0 for the missing unit and category but null for the missing tax category.
    void failedLookUp()
    {
        ProductCreateRig rig;
        // Registered before rig.load(), because the look-ups run during loading. The server's own
        // text, "Lỗi máy chủ", must not reach the user; the form shows its general wording for a
        // refused request instead.
        rig.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/catalog/product-category/search"),
                                Failure::status(500, QStringLiteral("Lỗi máy chủ")));
        rig.load();
        // The kind in the shop's words, never the exception's text form.
        QCOMPARE(rig.form->metaError(), std::optional<QString>(QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.")));
        QVERIFY(rig.form->units().isEmpty());
        QVERIFY(rig.form->menus().isEmpty());
        rig.fill(QStringLiteral("Trà"), {{QStringLiteral("Nhỏ"), QString(), QStringLiteral("1")}});
        brix::testing::wait(rig.form->save(false));
        const Json body = rig.lastBody(QStringLiteral("POST"), QStringLiteral("/api/product"));
        QCOMPARE(body["default_product_unit_id"], Json(0));
        QCOMPARE(body["default_product_category_id"], Json(0));
        QCOMPARE(body["default_tax_category_id"], Json(nullptr));
    }

    // Each of the first three rows leaves the later checks broken as well, so the message shows
    // which check runs first. The first row has an empty name, a blank size and the price "x", and
    // only the size is reported. "1e5" is refused although common number parsers accept it as
    // 100000.
    void checksInOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("message");
        QTest::newRow("first size name first") << "" << " " << "x" << "Vui lòng nhập tên size ở dòng đầu tiên";
        QTest::newRow("then the name") << " " << "Nhỏ" << "x" << "Please enter the product name";
        QTest::newRow("then the price") << "Trà" << "Nhỏ" << "1e5" << "Invalid price";
        QTest::newRow("negative price") << "Trà" << "Nhỏ" << "-1" << "Invalid price";
    }
    void checksInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, size);
        QFETCH(QString, price);
        QFETCH(QString, message);
        // Replaces the Vietnamese that init() has set. The first row expects its Vietnamese text
        // even so, while the other rows expect English.
        AppLocalizations::activate({QStringLiteral("en"), {}});
        ProductCreateRig rig;
        rig.load();
        rig.fill(name, {{size, QString(), price}});
        brix::testing::wait(rig.form->save(false));
        // The whole list is compared, so a second message would fail the test too: checking stops
        // at the first problem. Nothing may have been written by then, and saving() must be false
        // again so that the user can correct the entry and retry.
        QCOMPARE(rig.host.messages, QStringList{message});
        QVERIFY(rig.writes().isEmpty());
        QVERIFY(!rig.form->saving());
    }

    // Extra sizes become catalogue units: found whatever the letter case, created once.
    void unitResolution_data()
    {
        QTest::addColumn<QStringList>("sizes");
        QTest::addColumn<QStringList>("created");
        QTest::addColumn<QString>("message");  // empty: the product is created
        QTest::newRow("L and l: the existing L") << QStringList{"L", "l"} << QStringList{} << "";
        QTest::newRow("Lớn and lớn: one creation") << QStringList{"Lớn", "lớn"} << QStringList{"Lớn"} << "";
        QTest::newRow("ly finds Ly: the default unit") << QStringList{"ly"} << QStringList{}
                                                       << "Tên size «ly» trùng đơn vị mặc định. Đổi tên size hoặc đơn vị mặc định.";
        // A row whose size name is blank is left out without a message and the product is still
        // created, although the same row has a barcode and a price text.
        QTest::newRow("blank name skipped") << QStringList{" "} << QStringList{} << "";
    }
    void unitResolution()
    {
        QFETCH(QStringList, sizes);
        QFETCH(QStringList, created);
        QFETCH(QString, message);
        ProductCreateRig rig;
        rig.load();
        // The first row is the primary one and takes the default unit. The sizes under test follow
        // as extra rows, each with barcode B1 and the unreadable price "abc". In the primary row
        // such a price would stop the save; in an extra row it is sent as 0.
        QList<QStringList> rows{{QStringLiteral("Nhỏ"), QString(), QStringLiteral("20000")}};
        for (const QString& size : sizes)
            rows << QStringList{size, QStringLiteral("B1"), QStringLiteral("abc")};
        rig.fill(QStringLiteral("Trà đào"), rows);
        brix::testing::wait(rig.form->save(false));
        // Collects the unit names in the order they were posted. For "Lớn" and "lớn" the list must
        // hold just "Lớn": the first spelling is created and the second row reuses that unit.
        QStringList names;
        for (const auto& request : rig.office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/catalog/product-unit")))
            names << QString::fromStdString(request.jsonBody()["unit_name"].get<std::string>());
        QCOMPARE(names, created);
        // Unit requests come before the product request, so a clash with the default unit can
        // still stop the save while no product exists. An expected message and a sent product
        // exclude each other.
        const bool productSent = !rig.office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/product")).isEmpty();
        QCOMPARE(productSent, message.isEmpty());
        if (!message.isEmpty()) {
            QCOMPARE(rig.host.messages, QStringList{message});
            // In this case no product request was sent, so there is no body for the checks below
            // to read.
            return;
        }
        const Json extras = rig.lastBody(QStringLiteral("POST"), QStringLiteral("/api/product"))["extra_product_unit_products"];
        // Counts the rows that should survive: {"L", "l"} gives 2, since two rows sharing a unit
        // are both sent, and {" "} gives 0.
        int sent = 0;
        for (const QString& size : sizes)
            sent += size.trimmed().isEmpty() ? 0 : 1;
        QCOMPARE(int(extras.size()), sent);
        for (const Json& extra : extras) {
            // Spellings that differ only in letter case must end up with the same unit id. Reading
            // extras[0] is valid here because the loop body does not run for an empty array.
            QCOMPARE(extra["product_unit_id"], extras[0]["product_unit_id"]);
            QCOMPARE(extra["price"], Json(0.0));  // unreadable price
            QCOMPARE(extra["barcode"], Json("B1"));
        }
    }

    // The whole creation: a new size, a picture, two toppings and a menu, in this order.
    void createsProductWithEverything()
    {
        ProductCreateRig rig(Json::parse(R"({"SP_SELL_VAT_VALUE": "8"})"));
        rig.load();
        // The file has to be in place before pickAvatar(), which takes it as the user's choice.
        // The extensions checked afterwards are the filter the form handed to the dialog.
        rig.files->file = OpenedFile{QStringLiteral("tra-sua.png"), brix::testing::productFormPicture()};
        brix::testing::wait(rig.form->pickAvatar());
        QCOMPARE(rig.files->asked, (QStringList{"png", "jpg", "jpeg", "gif"}));
        QCOMPARE(rig.form->avatarFileName(), std::optional<QString>(QStringLiteral("tra-sua.png")));
        // The spaces around the name and the barcode are deliberate: the body below must contain
        // "Trà sữa" and "TS01" without them. The primary row's barcode becomes the product code.
        rig.fill(QStringLiteral(" Trà sữa "), {{QStringLiteral("Nhỏ"), QStringLiteral(" TS01 "), QStringLiteral("25.000")},
                                              {QStringLiteral("Lớn"), QString(), QStringLiteral("32.000")}});
        rig.form->setDescription(QStringLiteral("Trà sữa trân châu"));
        rig.form->setToppingEnabled(0, true);
        rig.form->setToppingEnabled(1, true);
        rig.form->setMenuEnabled(4, true);  // the sixth category by name: "Trà"
        // The favourites request names a menu by its id and not by its position, so the id behind
        // the switch is noted for the comparison at the end.
        const QString menuId = rig.form->menus().at(4).id;
        brix::testing::wait(rig.form->save(false));

        QCOMPARE(rig.host.messages, QStringList{QStringLiteral("Đã thêm sản phẩm")});
        QCOMPARE(rig.host.closedWith, std::optional<bool>(true));
        const Json body = rig.lastBody(QStringLiteral("POST"), QStringLiteral("/api/product"));
        // The id is assigned by the server on creation. The new product is the last one in the
        // store, and its id is needed to build the paths of the follow-up requests.
        const std::string id = rig.office.server->store().collection("products").back()["product_id"].get<std::string>();
        const QString productId = QString::fromStdString(id);
        // The order follows from the data: the product body needs the id of the new unit, and the
        // picture, toppings and menu paths need the id of the new product.
        QCOMPARE(rig.writes(), (QStringList{QStringLiteral("POST /api/catalog/product-unit"), QStringLiteral("POST /api/product"),
                                            QStringLiteral("POST /api/product/update-image/") + productId,
                                            QStringLiteral("POST /api/product/%1/toppings").arg(productId),
                                            QStringLiteral("POST /api/favourite/product/%1/favourites").arg(productId)}));
        // The bodies are compared as text, which is stricter than comparing values: 25000.0 and
        // 25000 are equal as numbers but differ once written out. The extra size "Lớn" has no
        // barcode, so that key must be absent, and its unit id 11 is the one the server gave to
        // the unit just created.
        QCOMPARE(QString::fromStdString(body.dump()),
                 QString::fromStdString(Json::parse(R"({"product_name": "Trà sữa", "product_code": "TS01",
            "default_price_row_unit_name": "Nhỏ", "product_type": "1", "price": 25000.0, "price_big_sale": 0.0,
            "wholesale_price": 0.0, "default_product_unit_id": 1, "default_product_category_id": 1,
            "default_tax_category_id": 3, "tax_percent": 8.0, "manufacture_id": 0, "average_price": 0,
            "description": "Trà sữa trân châu", "short_description": "", "product_balance_option": "1",
            "min_stock_qty": 0.0, "max_stock_qty": 0.0,
            "extra_product_unit_products": [{"default_unit": "0", "unit_name": "Lớn", "product_unit_id": 11,
                "quantity": 1, "price": 32000.0, "price_big_sale": 0.0, "wholesale_price": 0}],
            "location_id": 1, "account_id": 1001})").dump()));
        QCOMPARE(rig.lastBody(QStringLiteral("POST"), QStringLiteral("/api/product/%1/toppings").arg(productId))["toppings"],
                 Json::parse(R"([{"topping_id": "T1"}, {"topping_id": "T2"}])"));
        QCOMPARE(rig.lastBody(QStringLiteral("POST"), QStringLiteral("/api/favourite/product/%1/favourites").arg(productId))["favourites"],
                 Json::array({Json{{"favourite_id", menuId.toStdString()}}}));
        // The list finds it, with its picture.
        const Json* stored = rig.office.server->store().find("products", "product_id", id);
        QVERIFY(stored);
        QCOMPARE((*stored)["image_url"], Json("/api/product/" + id + "/image"));
    }

    // Save-and-continue keeps the switches, clears the rest, and knows the unit it created.
    void saveAndContinueTwice()
    {
        ProductCreateRig rig;
        rig.load();
        // Switched on once, before the loop. The check at the end of each round therefore shows
        // that the switch outlives both saves.
        rig.form->setToppingEnabled(1, true);
        for (const QString& name : {QStringLiteral("Trà sữa"), QStringLiteral("Trà sữa lớn")}) {
            rig.files->file = OpenedFile{QStringLiteral("a.png"), brix::testing::productFormPicture()};
            brix::testing::wait(rig.form->pickAvatar());
            rig.fill(name, {{QStringLiteral("Nhỏ"), QString(), QStringLiteral("20000")},
                            {QStringLiteral("Lớn"), QString(), QStringLiteral("25000")}});
            brix::testing::wait(rig.form->save(true));
            // With save(true) the host must not be told to close. The name, the extra rows and the
            // picture are cleared, which is why each round picks the picture and fills in the rows
            // again.
            QCOMPARE(rig.host.closedWith, std::nullopt);
            QCOMPARE(rig.form->name(), QString());
            QCOMPARE(rig.form->priceRows().size(), 1);
            QCOMPARE(rig.form->avatarBytes(), std::nullopt);
            QVERIFY(rig.form->toppings().at(1).enabled);
        }
        QCOMPARE(rig.office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/product")).size(), 2);
        // Both products use the size "Lớn", but only the first save creates the unit. The form
        // must remember it, as the look-up data is not loaded a second time.
        QCOMPARE(rig.office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/catalog/product-unit")).size(), 1);
    }

    // A failed follow-up leaves the product; the form says so, and saving again finishes it
    // instead of a second one, with the edits made in between.
    void retryAfterFailedFollowUp_data()
    {
        QTest::addColumn<QString>("failing");  // the step's path after /api/product/<id> or favourites
        QTest::addColumn<QString>("said");
        // Posts of each step over both saves: a step that failed is sent again, one that
        // succeeded is not, one that never ran (behind the failed picture) is sent once.
        QTest::addColumn<int>("picturePosts");
        QTest::addColumn<int>("toppingPosts");
        QTest::addColumn<int>("menuPosts");
        // The last three numbers are the posts for picture, toppings and menus. When the toppings
        // fail they are 1, 2, 1: the picture is not repeated, the toppings are sent twice and the
        // menus once. The menus request goes out although this test switches no menu on.
        QTest::newRow("toppings") << "toppings" << QString::fromUtf8(product_form_texts::createdButToppingsFailed.vi) << 1 << 2 << 1;
        QTest::newRow("menus") << "favourites" << QString::fromUtf8(product_form_texts::createdButMenusFailed.vi) << 1 << 1 << 2;
        QTest::newRow("picture") << "image" << QString::fromUtf8(product_form_texts::createdButPictureFailed.vi) << 2 << 1 << 1;
    }
    void retryAfterFailedFollowUp()
    {
        QFETCH(QString, failing);
        QFETCH(QString, said);
        QFETCH(int, picturePosts);
        QFETCH(int, toppingPosts);
        QFETCH(int, menuPosts);
        ProductCreateRig rig;
        rig.load();
        rig.fill(QStringLiteral("Trà chanh"), {{QStringLiteral("Nhỏ"), QString(), QStringLiteral("15000")}});
        rig.form->setToppingEnabled(0, true);
        rig.files->file = OpenedFile{QStringLiteral("a.png"), brix::testing::productFormPicture()};
        brix::testing::wait(rig.form->pickAvatar());
        // The failure has to be registered under a path containing the product's id before that
        // product exists, so the id the store will assign next is read in advance. Creating
        // another product in between would make these paths wrong.
        const QString nextId = QString::number(rig.office.server->store().nextId("products", "product_id"));
        const QString toppings = QStringLiteral("/api/product/%1/toppings").arg(nextId);
        const QString menus = QStringLiteral("/api/favourite/product/%1/favourites").arg(nextId);
        const QString picture = QStringLiteral("/api/product/update-image/%1").arg(nextId);
        const QString failingPath = failing == QLatin1String("favourites") ? menus
                                    : failing == QLatin1String("image")    ? picture
                                                                           : toppings;
        // The failure is not withdrawn before the second save, which must succeed. The test relies
        // on it being used up by a single request.
        rig.office.server->fail(QStringLiteral("POST"), failingPath,
                                Failure::successFalse(QStringLiteral("update_failed")));
        brix::testing::wait(rig.form->save(false));
        // The product has been created, but the form stays open so that the missing step can be
        // retried. It gives exactly one message, which must not contain the plain success text.
        QCOMPARE(rig.host.closedWith, std::nullopt);
        QCOMPARE(rig.host.messages.size(), 1);
        // Plainly: the product exists, and what is missing.
        QVERIFY2(rig.host.messages.first().startsWith(said), qPrintable(rig.host.messages.first()));
        QVERIFY(!rig.host.messages.first().contains(QString::fromUtf8(product_form_texts::productAdded.vi)));
        QVERIFY(!rig.form->saving());

        // Edits after the failure go to the product with the second "Lưu".
        rig.form->setName(QStringLiteral("Trà chanh giã tay"));
        rig.form->setRowPrice(0, QStringLiteral("18.000"));
        brix::testing::wait(rig.form->save(false));
        QCOMPARE(rig.host.closedWith, std::optional<bool>(true));
        QCOMPARE(rig.host.messages.last(), QString::fromUtf8(product_form_texts::productAdded.vi));
        // Still one creation after two saves: the form remembers the product's id and continues
        // from there. The path must match in full here, as the picture and topping posts begin
        // with the same text.
        QCOMPARE(rig.office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/product")).size(), 1);
        const auto updates = rig.office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/product/%1").arg(nextId));
        QCOMPARE(updates.size(), 1);
        QCOMPARE(updates.first().jsonBody()["product_name"], Json("Trà chanh giã tay"));
        QCOMPARE(updates.first().jsonBody()["price"].get<double>(), 18000.0);
        // The product's own fields; its sizes go through their own requests, as the editor sends them.
        QVERIFY(!updates.first().jsonBody().contains("extra_product_unit_products"));
        const auto sizeWrites =
            rig.office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/product/%1/units").arg(nextId));
        QCOMPARE(sizeWrites.size(), 1);
        const Json* stored = rig.office.server->store().find("products", "product_id", nextId.toStdString());
        QVERIFY(stored);
        QCOMPARE((*stored)["product_name"], Json("Trà chanh giã tay"));
        // Stays false if the stored product has no default size or its price is not a number, so
        // the check after the loop also covers those cases. The type is tested first because
        // reading a non-numeric JSON value as a double throws.
        bool defaultSizeRepriced = false;
        for (const Json& size : (*stored)["product_unit_products"]) {
            const Json& price = size["price"];
            if (size.value("default_unit", Json()) == Json("1") && price.is_number())
                defaultSizeRepriced = price.get<double>() == 18000.0;
        }
        QVERIFY(defaultSizeRepriced);
        QCOMPARE(rig.office.server->requests(QStringLiteral("POST"), picture).size(), picturePosts);
        QCOMPARE(rig.office.server->requests(QStringLiteral("POST"), toppings).size(), toppingPosts);
        QCOMPARE(rig.office.server->requests(QStringLiteral("POST"), menus).size(), menuPosts);
        // The topping chosen before the first save must still be in the last request, so neither
        // the failure nor the edits in between may lose it.
        QCOMPARE(rig.lastBody(QStringLiteral("POST"), toppings)["toppings"], Json::parse(R"([{"topping_id": "T1"}])"));
    }

    // Saved again without edits: no update, only the missing step.
    void retryWithoutEditsSendsNoUpdate()
    {
        ProductCreateRig rig;
        rig.load();
        rig.fill(QStringLiteral("Trà tắc"), {{QStringLiteral("Nhỏ"), QString(), QStringLiteral("12.000")}});
        const QString nextId = QString::number(rig.office.server->store().nextId("products", "product_id"));
        rig.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/%1/toppings").arg(nextId),
                                Failure::status(500, QStringLiteral("Lỗi máy chủ")));
        brix::testing::wait(rig.form->save(false));
        QCOMPARE(rig.host.closedWith, std::nullopt);
        brix::testing::wait(rig.form->save(false));
        QCOMPARE(rig.host.closedWith, std::optional<bool>(true));
        QVERIFY(rig.office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/product/%1").arg(nextId)).isEmpty());
        QCOMPARE(rig.office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/product/%1/toppings").arg(nextId)).size(), 2);
    }

    // An answer without the new product's id: nothing can be attached, and the form says so.
    void answerWithoutId_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::newRow("picture and topping chosen") << true;
        QTest::newRow("nothing chosen") << false;
    }
    void answerWithoutId()
    {
        QFETCH(bool, chosen);
        AppLocalizations::activate({QStringLiteral("en"), {}});
        ProductCreateRig rig;
        rig.load();
        rig.fill(QStringLiteral("Trà"), {{QStringLiteral("Nhỏ"), QString(), QStringLiteral("1")}});
        if (chosen) {
            rig.files->file = OpenedFile{QStringLiteral("a.png"), brix::testing::productFormPicture()};
            brix::testing::wait(rig.form->pickAvatar());
            rig.form->setToppingEnabled(0, true);
        }
        // Despite its name, fail() here supplies an answer that reports success with an empty data
        // object. The form must take the product as added without learning its id.
        rig.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/product"),
                                Failure::body(Json{{"success", true}, {"data", Json::object()}}));
        brix::testing::wait(rig.form->save(false));
        const QString added = QString::fromUtf8(product_form_texts::productAdded.en);
        // The second sentence appears only if something was chosen that could not be attached. In
        // both rows the product request is the only write, and the form closes with true, because
        // without an id there is nothing a retry could continue from.
        QCOMPARE(rig.host.messages, QStringList{chosen ? added + QLatin1Char(' ') + QString::fromUtf8(product_form_texts::extrasNotAttached.en)
                                                       : added});
        QCOMPARE(rig.writes(), QStringList{QStringLiteral("POST /api/product")});
        QCOMPARE(rig.host.closedWith, std::optional<bool>(true));
    }

    // An answer that reports success but has null data gives no unit id, so it counts as a
    // failure. The save stops before the product request, names the size concerned and leaves the
    // form ready for another attempt.
    void unitNotCreated()
    {
        ProductCreateRig rig;
        rig.load();
        rig.fill(QStringLiteral("Trà"), {{QStringLiteral("Nhỏ"), QString(), QStringLiteral("1")},
                                         {QStringLiteral("Siêu lớn"), QString(), QStringLiteral("2")}});
        rig.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/catalog/product-unit"),
                                Failure::body(Json{{"success", true}, {"data", nullptr}}));
        brix::testing::wait(rig.form->save(false));
        QCOMPARE(rig.host.messages, QStringList{QStringLiteral("Không thể thêm sản phẩm: không tạo được đơn vị «Siêu lớn».")});
        QVERIFY(rig.office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/product")).isEmpty());
        QVERIFY(!rig.form->saving());
    }

    void resetKeepsSwitches()
    {
        ProductCreateRig rig(Json::parse(R"({"SP_SELL_VAT_VALUE": "10"})"));
        rig.load();
        rig.form->setToppingEnabled(0, true);
        rig.form->setMenuEnabled(1, true);
        rig.files->file = OpenedFile{QStringLiteral("a.png"), brix::testing::productFormPicture()};
        brix::testing::wait(rig.form->pickAvatar());
        rig.fill(QStringLiteral("Trà"), {{QStringLiteral("Nhỏ"), QStringLiteral("A"), QStringLiteral("1")},
                                         {QStringLiteral("Lớn"), QString(), QStringLiteral("2")},
                                         {QStringLiteral("Vừa"), QString(), QStringLiteral("3")}});
        // Removing row 0 has no effect, so all three rows are still there for the next call.
        // Removing row 1 takes out "Lớn", and "Vừa" moves up from index 2 to index 1.
        rig.form->removePriceRow(0);  // the primary row stays
        rig.form->removePriceRow(1);
        QCOMPARE(rig.form->priceRows().size(), 2);
        QCOMPARE(rig.form->priceRows().at(1).text.sizeName, QStringLiteral("Vừa"));
        rig.form->resetForm();
        QCOMPARE(rig.form->name(), QString());
        QCOMPARE(rig.form->avatarBytes(), std::nullopt);
        QCOMPARE(rig.form->priceRows().size(), 1);
        // Reset leaves one primary row with the price "0" and puts the VAT back to the store's
        // parameter, "10" shown as "10.0", not to zero. The topping and menu switches are left as
        // the user set them.
        QCOMPARE(rig.form->priceRows().first().text.price, QStringLiteral("0"));
        QCOMPARE(rig.form->vatText(), QStringLiteral("10.0"));
        QVERIFY(rig.form->toppings().at(0).enabled);
        QVERIFY(rig.form->menus().at(1).enabled);
    }

    // Covers two answers from the dialog: a file with a name but no bytes, and no file at all.
    // Neither may set a picture or a file name. The form is not loaded here, so picking a picture
    // must not depend on the look-up data.
    void emptyPictureIgnored()
    {
        ProductCreateRig rig;
        rig.files->file = OpenedFile{QStringLiteral("empty.png"), QByteArray()};
        brix::testing::wait(rig.form->pickAvatar());
        QCOMPARE(rig.form->avatarBytes(), std::nullopt);
        rig.files->file.reset();
        brix::testing::wait(rig.form->pickAvatar());
        QCOMPARE(rig.form->avatarFileName(), std::nullopt);
    }
};

BRIX_TEST_CLASS(ProductCreateFlowTest)
#include "product_create_flow_test.moc"
