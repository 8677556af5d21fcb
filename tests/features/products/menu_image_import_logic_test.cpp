/*
 * Checks importing products from menu photos without opening the import screen. Analysis JSON
 * becomes editable rows, a row becomes an add-product payload or a refusal message, and a list of
 * rows is imported one after another with progress and collected errors. ImportRig signs in to a
 * test server and runs the coroutines to their end, so tests can compare results with the requests
 * the server recorded. The unit list travels by reference through these calls, so a unit created
 * for one row is known to the next. Further tests cover photo size, format and file name, and the
 * messages a failing picker leads to.
 */
#include "common_widgets/snack_bar.h"
#include "core/exceptions/app_exception.h"
#include "sales/providers/repository_providers.h"
#include "features/products/presentation/menu_image_import/menu_image_import_logic.h"
#include "features/products/presentation/menu_image_import/menu_image_upload_prepare.h"
#include "features/products/presentation/utils/product_menu_image_picker.h"
#include "signed_in_back_office.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::SignedInBackOffice;

namespace {

// Builds the unit list from id, name and default flag. The flag is text, not a bool: nullptr
// leaves it unset, while "0" is a set flag that says no. The fields go through fromUtf8 because
// unit names may hold Vietnamese letters.
QList<CatalogPickerItem> units(std::initializer_list<std::tuple<const char*, const char*, const char*>> rows)
{
    QList<CatalogPickerItem> list;
    for (const auto& [id, name, isDefault] : rows)
        list.append(CatalogPickerItem(QString::fromUtf8(id), QString::fromUtf8(name),
                                      isDefault ? std::optional(QString::fromUtf8(isDefault)) : std::nullopt));
    return list;
}

// Starts from createEmptyRow so that fields not set here keep their normal defaults. The price
// list is replaced, not appended to, so passing {} really gives a row without price lines.
MenuImageImportRow row(const QString& name, QList<MenuImagePriceRow> prices)
{
    MenuImageImportRow r = MenuImageImportLogic::createEmptyRow();
    r.productName = name;
    r.prices = std::move(prices);
    return r;
}

// Gives real image bytes of the wanted size and format, because the preparation under test decodes
// its input. One flat colour is enough, as only format and dimensions are compared.
QByteArray encoded(QSize size, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Turns both outcomes of prepare into one string, so a single table can list refusals and a
// success. Only ValidationException is caught; another exception type escapes and fails the test.
// The number 1 only has to be there, since the prepared result is dropped.
QString validationKey(const PickedMenuImage& picked)
{
    try {
        menu_image_upload::prepare(picked, 1);
    } catch (const ValidationException& e) {
        return e.message();
    }
    return QStringLiteral("(prepared)");
}

// A picker that answers as it is told.
class ScriptedPicker final : public ImagePicker {
public:
    // Governs the camera alone; the gallery counts as supported whatever this holds.
    bool camera = true;
    // Answers like a user who cancelled until a test replaces it. It may also throw, to play a
    // failing platform picker.
    std::function<std::optional<PickedMenuImage>()> answer = [] { return std::nullopt; };
    // Tells a cancelled pick from one that was never asked for, since both end without a photo.
    int picks = 0;

    bool supportsSource(MenuPhotoSource source) const override { return source == MenuPhotoSource::gallery || camera; }
    // The answer is called inside the coroutine body, so an exception it throws is kept in the
    // task and comes out where the task is awaited.
    QCoro::Task<std::optional<PickedMenuImage>> pickImage(QWidget*, MenuPhotoSource, int) override
    {
        ++picks;
        co_return answer();
    }
    QCoro::Task<QList<PickedMenuImage>> pickMultiImage(QWidget*, int) override { co_return {}; }
};

// A signed-in session with the data source that the payload and import calls need. The office is
// declared first and so destroyed last, after the data source read from its container.
struct ImportRig {
    SignedInBackOffice office;
    std::shared_ptr<ProductRemoteDataSource> products;
    QString key;

    ImportRig()
    {
        // Signing in comes first because the session it returns supplies the key that the later
        // calls pass on.
        const AccountSession session = office.signIn(1);
        key = session.config.id;
        products = office.container->read(productRemoteDataSourceProvider);
    }

    // Waits for the coroutine so that tests read as plain calls. The list is a non-const reference
    // on purpose: units created while building are appended to it, and the caller can look at them
    // or pass the list to the next build.
    MenuImageBuildPayloadResult build(QList<CatalogPickerItem>& list, const MenuImageImportRow& r)
    {
        return brix::testing::wait(
            MenuImageImportLogic::buildAddProductPayload(key, 1001, *products, 1, list, r));
    }

    // Counts the requests that reached the server, not the units made, so a refused POST counts as
    // well. The count runs for the life of the rig, so a test with several builds sees their sum.
    int unitCreations() const { return int(office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/catalog/product-unit")).size()); }
    int productCreations() const { return int(office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/product")).size()); }
};

}  // namespace

// The menu-photo import without its screen: rows, payloads, the import, the photo
// preparation and the picker's messages.
class MenuImageImportLogicTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and each data row. The expected messages below
    // are Vietnamese and would not match under another language.
    void init() { AppLocalizations::activate({QStringLiteral("vi"), {}}); }

    void rowsFromTheAnalysis_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QStringList>("prices");  // "size=price" per price row
        // A lone "price" becomes one price line with no size name, shown as "=35000".
        QTest::newRow("one price") << R"({"product_name":"Trà đào","price":35000})" << QStringList{"=35000"};
        // Prices may come as text or as numbers; "30000" and 35000 both end up as text in the row.
        QTest::newRow("sized prices") << R"({"product_name":"Cà phê","prices":[{"unit_name":"S","price":"30000"},{"unit_name":"M","price":35000}]})"
                                      << QStringList{"S=30000", "M=35000"};
        // An empty list still gives one blank price line, so the row has a line to fill in.
        QTest::newRow("empty list, no price") << R"({"product_name":"Bánh","prices":[]})" << QStringList{"="};
        QTest::newRow("blank price") << R"({"product_name":"Bánh","price":"  "})" << QStringList{"="};
        // The 7 is not an object, yet it keeps its place as a blank line instead of being dropped
        // or failing the parse. The missing product name is tolerated too.
        QTest::newRow("element not an object") << R"({"prices":[7,{"price":1}]})" << QStringList{"=", "=1"};
    }
    void rowsFromTheAnalysis()
    {
        QFETCH(QString, product);
        QFETCH(QStringList, prices);
        // The parsed object is wrapped in a list of one, so exactly one row must come back
        // whatever its prices look like.
        const auto rows = MenuImageImportLogic::rowsFromApiProducts({Json::parse(product.toStdString())});
        QCOMPARE(rows.size(), 1);
        QStringList shown;
        for (const MenuImagePriceRow& price : rows.first().prices)
            shown << price.unitName + QLatin1Char('=') + price.price;
        QCOMPARE(shown, prices);
        QVERIFY(rows.first().id.startsWith(QLatin1String("row-")));
    }

    void rowsHaveTheirOwnIdsAndCopiesAreApart()
    {
        MenuImageImportRow source = row(QStringLiteral("Cà phê"), {{QStringLiteral("S"), QStringLiteral("1")}});
        MenuImageImportRow copy = MenuImageImportLogic::cloneRow(source);
        // A copy needs an id of its own, because two rows sharing one could not be told apart.
        QVERIFY(copy.id != source.id);
        // Changing the copy after cloning shows that the two price lists are separate values; the
        // source must still read "1".
        copy.prices[0].price = QStringLiteral("2");
        QCOMPARE(source.prices[0].price, QStringLiteral("1"));
        QVERIFY(!MenuImageImportLogic::createEmptyRow().hasValidName());
        // A name of blanks alone is as invalid as an empty one.
        QVERIFY(!row(QStringLiteral("   "), {}).hasValidName());
    }

    void prices_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");  // NaN: not a price
        const double none = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("comma decimal") << "25,5" << 25.5;
        // A comma is read as the decimal sign even before three digits, so "25,000" is 25 and not
        // twenty-five thousand.
        QTest::newRow("comma thousands read as decimal") << "25,000" << 25.0;
        // A dot before a group of three digits separates thousands, giving 25000. Compare
        // "25000.00" below, where two digits follow the dot and it is read as a decimal point.
        QTest::newRow("dot thousands") << "25.000" << 25000.0;
        // Both dots are dropped, and the blank and currency sign after the number are ignored.
        QTest::newRow("dot thousands twice") << "1.250.000 đ" << 1250000.0;
        QTest::newRow("dot decimal") << "25000.00" << 25000.0;
        // An ordinary text-to-double conversion accepts "inf", "nan" and "2e4", so these cases
        // hold the parser to refusing them.
        QTest::newRow("infinity") << "inf" << none;
        QTest::newRow("exponent") << "2e4" << none;
        // The parser trims the blanks and lets the minus sign through, so a caller must not take a
        // parsed value to be positive.
        QTest::newRow("negative") << " -5 " << -5.0;
        QTest::newRow("empty") << "" << none;
        QTest::newRow("words") << "ba mươi" << none;
        QTest::newRow("nan") << "nan" << none;
    }
    void prices()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        const auto parsed = MenuImageImportLogic::parsePrice(text);
        // NaN compares unequal even to itself, so the "not a price" cases need their own branch.
        // In the other branch a failed parse falls back to -1e9, which matches no expected value
        // and shows up as a plain mismatch.
        if (std::isnan(value))
            QVERIFY(!parsed);
        else
            QCOMPARE(parsed.value_or(-1e9), value);
    }

    void defaultUnit()
    {
        // The flagged unit wins although it stands second. Without a flagged unit the first in the
        // list is taken, as the next line checks, and an empty list gives nothing.
        QCOMPARE(MenuImageImportLogic::defaultProductUnit(units({{"3", "M", "0"}, {"1", "Ly", "1"}}))->id, QStringLiteral("1"));
        QCOMPARE(MenuImageImportLogic::defaultProductUnit(units({{"3", "M", nullptr}, {"1", "Ly", "0"}}))->id, QStringLiteral("3"));
        QVERIFY(!MenuImageImportLogic::defaultProductUnit({}));
    }

    void singlePricePayload()
    {
        ImportRig rig;
        auto list = units({{"1", "Ly", "1"}});
        // The blanks around the name must be gone from the payload.
        const auto built = rig.build(list, row(QStringLiteral("  Trà đào "), {{QString(), QStringLiteral("35000")}}));
        QVERIFY(built.ok);
        // The whole dump is compared, so key order and number form matter as well: the price is a
        // double, 35000.0, the wholesale price a plain 0, and the unit id a number although the
        // list holds it as text.
        QCOMPARE(built.payload.dump(), std::string(R"({"product_type":"1","product_name":"Trà đào","price":35000.0,)"
                                                   R"("wholesale_price":0,"default_product_unit_id":1,)"
                                                   R"("default_price_row_unit_name":"","extra_product_unit_products":[]})"));
        // A single price without a size belongs to the default unit, so no unit has to be created.
        QCOMPARE(rig.unitCreations(), 0);
    }

    // S is the default unit's size; M is known; XL is made once, found again in any case.
    void sizedPricesCreateMissingSizesOnce()
    {
        ImportRig rig;
        auto list = units({{"1", "Ly", "1"}, {"3", "M", "0"}});
        // Five lines go in. S gives the main price, M, XL and xl become extras, and the last line
        // is left out because it names no size, although its price is valid.
        const auto first = rig.build(list, row(QStringLiteral("Cà phê sữa"), {{QStringLiteral("S"), QStringLiteral("30000")},
                                                                             {QStringLiteral("M"), QStringLiteral("35000")},
                                                                             {QStringLiteral(" XL "), QStringLiteral("40000")},
                                                                             {QStringLiteral("xl"), QStringLiteral("41000")},
                                                                             {QStringLiteral(""), QStringLiteral("1")}}));
        QVERIFY2(first.ok, qPrintable(first.message));
        QCOMPARE(rig.unitCreations(), 1);
        // The created unit was appended to the caller's list, which grew from two to three, and
        // its name was stored without the surrounding blanks.
        QCOMPARE(list.size(), 3);
        QCOMPARE(list.last().name, QStringLiteral("XL"));
        // The list keeps ids as text and the payload carries them as numbers, hence the conversion
        // before comparing.
        const qint64 xl = list.last().id.toLongLong();
        const Json& extras = first.payload["extra_product_unit_products"];
        QCOMPARE(first.payload["price"].get<double>(), 30000.0);
        QCOMPARE(first.payload["default_price_row_unit_name"].get<std::string>(), std::string("S"));
        QCOMPARE(int(extras.size()), 3);
        QCOMPARE(extras[0].dump(), std::string(R"({"default_unit":"0","unit_name":"M","product_unit_id":3,"quantity":1,)"
                                               R"("price":35000.0,"wholesale_price":0,"price_big_sale":0})"));
        // XL and xl stay two extras with the same unit id: the unit is shared, but the price lines
        // are not merged.
        QCOMPARE(extras[1]["product_unit_id"].get<qint64>(), xl);
        QCOMPARE(extras[2]["product_unit_id"].get<qint64>(), xl);

        // The same list goes in again, now holding XL, so "Xl" is found there. The POST count
        // covers both builds and therefore stays at 1.
        const auto second = rig.build(list, row(QStringLiteral("Trà sữa"), {{QStringLiteral("S"), QStringLiteral("1")},
                                                                           {QStringLiteral("Xl"), QStringLiteral("2")}}));
        QVERIFY(second.ok);
        QCOMPARE(rig.unitCreations(), 1);
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("prices");  // "size=price"
        QTest::addColumn<bool>("noUnits");
        QTest::addColumn<QString>("message");
        QTest::newRow("no units") << QStringList{"=1"} << true << "Chưa có đơn vị sản phẩm mặc định.";
        // A blank price and "abc" both fail to parse, so no line is left to take the selling price
        // from.
        QTest::newRow("no valid price") << QStringList{"=", "S=abc"} << false << "Thiếu giá bán.";
        // With several prices the first line supplies the default unit's price, and its size name
        // is needed to label it.
        QTest::newRow("first price without a size") << QStringList{"=1", "M=2"} << false
                                                    << "Cần tên size ở dòng giá đầu tiên khi có nhiều mức giá.";
        // " ly " equals the default unit "Ly" once blanks and case are ignored. This message
        // starts with the product name, unlike the three above.
        QTest::newRow("size named as the default unit") << QStringList{"S=1", " ly =2"} << false
                                                        << "Bánh: Tên size trùng đơn vị mặc định hệ thống.";
    }
    void refusals()
    {
        QFETCH(QStringList, prices);
        QFETCH(bool, noUnits);
        QFETCH(QString, message);
        ImportRig rig;
        auto list = noUnits ? QList<CatalogPickerItem>() : units({{"1", "Ly", "1"}, {"3", "M", "0"}});
        QList<MenuImagePriceRow> rows;
        // Splits at the first "=": the size is what stands before it, the price everything after
        // it. "=1" therefore gives an empty size.
        for (const QString& price : prices)
            rows.append({price.section(QLatin1Char('='), 0, 0), price.section(QLatin1Char('='), 1)});
        const auto built = rig.build(list, row(QStringLiteral("Bánh"), rows));
        QVERIFY(!built.ok);
        QCOMPARE(built.message, message);
        // The refusal comes before the first request, so a refused row cannot leave a newly
        // created unit behind. All requests count here, not just the POSTs.
        QCOMPARE(rig.office.server->requestCount(), 0);
    }

    void importGoesOnAfterAFailedRow()
    {
        ImportRig rig;
        auto list = units({{"1", "Ly", "1"}});
        QList<int> progress;
        // One row that succeeds, one the server will refuse, and one without a price that fails
        // before it is sent.
        const QList<MenuImageImportRow> rows{row(QStringLiteral("Trà đào"), {{QString(), QStringLiteral("35000")}}),
                                             row(QStringLiteral(" Bạc xỉu "), {{QString(), QStringLiteral("29000")}}),
                                             row(QStringLiteral("Bánh"), {{QString(), QString()}})};
        // The second product is refused by the server as a duplicate name.
        auto onProgress = [&](int percent) {
            // Progress reaches 33 once the first of three rows is done, so arming the failure at
            // that point makes it hit the second row's POST and no other.
            progress << percent;
            if (percent == 33)
                rig.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/product"),
                                        Failure::successFalse(QStringLiteral("error_product_name_exists")), 1);
        };
        const MenuImageImportResult result = brix::testing::wait(MenuImageImportLogic::importRows(
            rig.key, 1001, *rig.products, AppLocalizations::of(), 1, onProgress, list, rows));
        // Reported after each row, failed ones included, and rounded to the nearest percent: 1/3
        // gives 33, 2/3 gives 67.
        QCOMPARE(progress, (QList<int>{33, 67, 100}));
        QCOMPARE(result.importedCount, 1);
        QCOMPARE(result.totalCount, 3);
        // The server's key appears as translated text behind the trimmed product name, while the
        // missing price is reported without a name. Errors keep the order of the rows.
        QCOMPARE(result.errors, (QStringList{QStringLiteral("Bạc xỉu: Tên sản phẩm đã tồn tại"), QStringLiteral("Thiếu giá bán.")}));
        // The refused POST counts, the row without a price never sent one: two requests for three
        // rows.
        QCOMPARE(rig.productCreations(), 2);
    }

    void importOfNothing()
    {
        ImportRig rig;
        QList<CatalogPickerItem> list;
        int calls = 0;
        // The unit list is empty too, which would be an error for a real row; with no rows nothing
        // is built, so neither an error nor a progress call results.
        const auto result = brix::testing::wait(MenuImageImportLogic::importRows(
            rig.key, 1001, *rig.products, AppLocalizations::of(), 1, [&](int) { ++calls; }, list, {}));
        QCOMPARE(calls, 0);
        QCOMPARE(result.totalCount, 0);
        QVERIFY(result.errors.isEmpty());
    }

    void photoSizes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("target");
        QTest::newRow("within") << QSize(1600, 1200) << QSize(1600, 1200);
        // The longer side is capped at 1600 and the other follows in proportion: 1200 * 1600 /
        // 1601 is 1199.25, rounded to 1199.
        QTest::newRow("one pixel wide") << QSize(1601, 1200) << QSize(1600, 1199);
        // Here the height is the longer side: 2000 * 1600 / 3000 is 1066.67, rounded to 1067.
        QTest::newRow("tall") << QSize(2000, 3000) << QSize(1067, 1600);
        QTest::newRow("square") << QSize(2000, 2000) << QSize(1600, 1600);
        // A small photo keeps its size; scaling only ever goes down in these cases.
        QTest::newRow("small") << QSize(40, 30) << QSize(40, 30);
    }
    void photoSizes()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, target);
        QCOMPARE(menu_image_upload::targetSize(size), target);
    }

    void preparedPhotoIsJpegOfTheCappedSize()
    {
        const MenuImageUpload upload =
            menu_image_upload::prepare({QString(), QStringLiteral("menu quán.png"), std::nullopt, encoded({2000, 3000}, "PNG")}, 42);
        QCOMPARE(upload.filename, QStringLiteral("menu_qu_n_42.jpg"));
        // FF D8 opens every JPEG stream, so this proves that the PNG was re-encoded and not merely
        // renamed.
        QVERIFY(upload.bytes.startsWith("\xFF\xD8"));
        QCOMPARE(QImage::fromData(upload.bytes).size(), QSize(1067, 1600));
    }

    void refusedPhotos_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mime");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("key");
        // The length 4 must be given, because a constructor taking only the literal would stop at
        // its first zero byte and drop the prefix.
        const QByteArray heic = QByteArray("\0\0\0\x18", 4) + "ftypheic" + QByteArray(20, '\0');
        // The emptiness check comes before the name check; otherwise the .heic name would give the
        // unsupported-format key.
        QTest::newRow("empty, named heic") << "a.heic" << "" << QByteArray() << "menu_image_empty";
        // The bytes are a good JPEG here and in the next row, so the refusal rests on the name
        // alone, in any case, and then on the mime type alone.
        QTest::newRow("jpeg named HEIC") << "a.HEIC" << "" << encoded({8, 8}, "JPEG") << "menu_image_unsupported_format";
        QTest::newRow("heic mime") << "a.jpg" << "image/heif" << encoded({8, 8}, "JPEG") << "menu_image_unsupported_format";
        // Name and mime type give no hint, so the format has to be recognised from the bytes.
        QTest::newRow("heic named jpg") << "a.jpg" << "" << heic << "menu_image_unsupported_format";
        // Four length bytes, "ftyp" and a four-letter brand take twelve bytes. This input is one
        // short, so a look at the brand must check the length first.
        QTest::newRow("eleven bytes") << "a.jpg" << "" << QByteArray("0123456789a") << "menu_image_unsupported_format";
        // A wrong extension is no reason to refuse: what counts is that the bytes decode.
        QTest::newRow("a real png named jpg") << "a.jpg" << "" << encoded({8, 8}, "PNG") << "(prepared)";
    }
    void refusedPhotos()
    {
        QFETCH(QString, name);
        QFETCH(QString, mime);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, key);
        QCOMPARE(validationKey({QString(), name, mime.isEmpty() ? std::nullopt : std::optional(mime), bytes}), key);
    }

    void jpegNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("accents and blanks") << "menu quán.jpg" << "menu_qu_n_7.jpg";
        // Only the last extension is cut off; earlier dots belong to the name.
        QTest::newRow("dots kept") << "a.b.c.png" << "a.b.c_7.jpg";
        // Nothing is left once the extension is gone, so "menu" stands in for the name, as it does
        // for blanks.
        QTest::newRow("only an extension") << ".jpg" << "menu_7.jpg";
        QTest::newRow("blank") << "   " << "menu_7.jpg";
        // Each run of other characters becomes one underscore, so the blank and the two letters
        // before "n" give a single one. The double underscore is the one for ")" followed by the
        // separator before the number.
        QTest::newRow("runs collapsed") << "Thực đơn (1).PNG" << "Th_c_n_1__7.jpg";
    }
    void jpegNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(menu_image_upload::jpegFilename(name, 7), expected);
    }

    void pickerMessages_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("camera");
        QTest::addColumn<QString>("shown");
        const QString cameraDenied = QStringLiteral("Không có quyền camera. Vui lòng bật quyền Camera trong Cài đặt.");
        const QString unsupported = QStringLiteral("Thiết bị không hỗ trợ chụp ảnh. Hãy chọn «Ảnh» từ thư viện.");
        // The code is matched without regard to case.
        QTest::newRow("camera denied") << "CAMERA_ACCESS_DENIED" << "" << true << cameraDenied;
        // The code says nothing, so the message text decides. The pick was for the gallery, yet
        // the answer speaks of the camera: the error's own words outweigh the requested source.
        QTest::newRow("camera denied by message") << "x" << "The Camera was Denied" << false << cameraDenied;
        QTest::newRow("photos restricted") << "photo_access_restricted" << "" << false
                                           << "Không có quyền truy cập thư viện ảnh. Vui lòng bật quyền trong Cài đặt.";
        QTest::newRow("no camera") << "no_available_camera" << "" << true << unsupported;
        QTest::newRow("not available") << "x" << "Source not available" << false << unsupported;
        // Only when neither code nor message is recognised does the requested source choose the
        // wording.
        QTest::newRow("other, gallery") << "x" << "" << false << "Không thể chọn ảnh. Vui lòng thử lại.";
        QTest::newRow("other, camera") << "x" << "" << true << "Không thể chụp ảnh. Vui lòng thử lại.";
    }
    void pickerMessages()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(bool, camera);
        QFETCH(QString, shown);
        // An empty cell in the table stands for a platform error without a message.
        const ImagePickerError error(code, message.isEmpty() ? std::nullopt : std::optional(message));
        QCOMPARE(menu_image_picker::messageForPlatformException(error, AppLocalizations::of(),
                                                                camera ? MenuPhotoSource::camera : MenuPhotoSource::gallery),
                 shown);
    }

    void pickingShowsFailuresAndNotCancels()
    {
        QWidget host;
        host.resize(600, 400);
        host.show();
        // Looks the bars up afresh on each call and gives an empty string when there are none,
        // which is how silence is checked below.
        const auto lastMessage = [&host] {
            const auto bars = host.findChildren<SnackBar*>();
            return bars.isEmpty() ? QString() : bars.last()->text();
        };

        // The desktop's picker has no camera: the message, and no dialog.
        QVERIFY(!brix::testing::wait(pickProductMenuImage(&host, MenuPhotoSource::camera)));
        QCOMPARE(lastMessage(), QStringLiteral("Thiết bị không hỗ trợ chụp ảnh. Hãy chọn «Ảnh» từ thư viện."));
        // The old bar must go, or the later check that a cancel shows nothing would find this
        // message.
        qDeleteAll(host.findChildren<SnackBar*>());

        auto picker = std::make_shared<ScriptedPicker>();
        QVERIFY(!brix::testing::wait(pickProductMenuImage(&host, MenuPhotoSource::gallery, picker)));
        QCOMPARE(picker->picks, 1);
        QVERIFY(lastMessage().isEmpty());  // a cancel says nothing

        // The return type has to be spelled out: a lambda that only throws would be deduced as
        // void and could not be stored as an answer.
        picker->answer = []() -> std::optional<PickedMenuImage> {
            throw ImagePickerError(QStringLiteral("photo_access_denied"), std::nullopt);
        };
        QVERIFY(!brix::testing::wait(pickProductMenuImage(&host, MenuPhotoSource::gallery, picker)));
        QCOMPARE(lastMessage(), QStringLiteral("Không có quyền truy cập thư viện ảnh. Vui lòng bật quyền trong Cài đặt."));

        // The bytes "x" are no picture. Picking hands the photo on as it is; decoding and refusing
        // belong to the preparation.
        picker->answer = [] { return std::optional(PickedMenuImage{QStringLiteral("/tmp/a.jpg"), QStringLiteral("a.jpg"), {}, "x"}); };
        const auto picked = brix::testing::wait(pickProductMenuImage(&host, MenuPhotoSource::gallery, picker));
        QVERIFY(picked);
        QCOMPARE(picked->name, QStringLiteral("a.jpg"));
    }
};

// The class is defined in a .cpp file, so its moc output has to be included below; without it the
// members Q_OBJECT declares would have no definitions.
BRIX_TEST_CLASS(MenuImageImportLogicTest)
#include "menu_image_import_logic_test.moc"
