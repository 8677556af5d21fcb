// The store record's update body: typed texts trimmed, blank ones null, the loaded record's
// own values for what the page does not edit, and the logo's nulls.

#include "sales/store/store_location_bodies.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

namespace {

StoreLocationTexts storeLocationTexts(std::initializer_list<std::pair<const char*, const char*>> values)
{
    StoreLocationTexts texts;
    for (const auto& [key, value] : values)
        texts.insert(QString::fromLatin1(key), QString::fromUtf8(value));
    return texts;
}

}  // namespace

class StoreLocationBodiesTest : public QObject {
    Q_OBJECT

private slots:
    void payloadKeepsTheRecordsOwnValues()
    {
        const Json record = Json::parse(R"({"location_type": "1", "mobile_ext1": "01", "phone_ext2": 7})");
        const StoreLocationTexts form =
            storeLocationTexts({{"location_name", "  Brix  "}, {"phone", "  "}, {"email", "a@"}});
        const Json payload = storeLocationUpdateBody(record, 1, form, false, false);
        QCOMPARE(QString::fromStdString(payload.dump()),
                 QStringLiteral(R"({"location_id":1,"location_name":"Brix","location_type":"1","address":null,)"
                                R"("email":"a@","mobile":null,"mobile_ext1":"01","mobile_ext2":null,"phone":null,)"
                                R"("phone_ext1":null,"phone_ext2":7,"facebook":null,"zalo":null,"website":null,)"
                                R"("thank_message":null,"note":null,"supply_message":null})"));
        const Json removed = storeLocationUpdateBody(record, 1, form, true, false);
        QVERIFY(removed.contains("logo_image_path") && removed["logo_image_path"].is_null());
        QVERIFY(removed.contains("logo_image_content") && removed["logo_image_content"].is_null());
        const Json picked = storeLocationUpdateBody(std::nullopt, 1, form, false, true);
        QVERIFY(picked.contains("logo_image_path") && !picked.contains("logo_image_content"));
        QVERIFY(picked["location_type"].is_null());
    }
};

BRIX_TEST_CLASS(StoreLocationBodiesTest)
#include "store_location_bodies_test.moc"
