// The store record's update body: typed texts trimmed, blank ones null, the loaded record's
// own values for what the page does not edit, and the logo's nulls.

#include "sales/store/store_location_bodies.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

namespace {

// Keys are decoded as Latin-1 and values as UTF-8, so Vietnamese text may stand in a value but not
// in a key.
StoreLocationTexts storeLocationTexts(std::initializer_list<std::pair<const char*, const char*>> values)
{
    StoreLocationTexts texts;
    for (const auto& [key, value] : values)
        texts.insert(QString::fromLatin1(key), QString::fromUtf8(value));
    return texts;
}

// The store page's texts, each member by its key.
const std::vector<std::pair<const char*, QString StoreLocationRecord::*>>& storeLocationRecordTexts()
{
    // Both the data rows and the check of the record test walk this table, so a member added here
    // is covered by both. Its 12 entries give 72 rows, six for each key. The table is static
    // because callers receive a reference to it.
    static const std::vector<std::pair<const char*, QString StoreLocationRecord::*>> texts{
        {"location_name", &StoreLocationRecord::locationName},
        {"address", &StoreLocationRecord::address},
        {"phone", &StoreLocationRecord::phone},
        {"mobile", &StoreLocationRecord::mobile},
        {"email", &StoreLocationRecord::email},
        {"facebook", &StoreLocationRecord::facebook},
        {"zalo", &StoreLocationRecord::zalo},
        {"website", &StoreLocationRecord::website},
        {"thank_message", &StoreLocationRecord::thankMessage},
        {"note", &StoreLocationRecord::note},
        {"supply_message", &StoreLocationRecord::supplyMessage},
        {"logo_image_path", &StoreLocationRecord::logoImagePath},
    };
    return texts;
}

}  // namespace

// Needs no server or session: the functions under test turn a record and texts into JSON, or JSON
// into a record.
class StoreLocationBodiesTest : public QObject {
    Q_OBJECT

private slots:
    void payloadKeepsTheRecordsOwnValues()
    {
        // The two extensions differ in type on purpose: "01" must stay text with its leading zero
        // and 7 must stay a number in the update body.
        const Json record = Json::parse(R"({"location_type": "1", "mobile_ext1": "01", "phone_ext2": 7})");
        // Covers a padded text, a blank one and an unfinished address. "  Brix  " is sent as
        // "Brix", the blank phone as null and "a@" as typed, since the body builder does not
        // validate. Keys left out here, such as the address, are also sent as null.
        const StoreLocationTexts form =
            storeLocationTexts({{"location_name", "  Brix  "}, {"phone", "  "}, {"email", "a@"}});
        const Json payload = storeLocationUpdateBody(record, 1, form, false, false);
        // Comparing the whole dump pins the key order and the absence of both logo keys when the
        // logo is neither removed nor picked. The extensions missing from the record appear as
        // null and are not left out.
        QCOMPARE(QString::fromStdString(payload.dump()),
                 QStringLiteral(R"({"location_id":1,"location_name":"Brix","location_type":"1","address":null,)"
                                R"("email":"a@","mobile":null,"mobile_ext1":"01","mobile_ext2":null,"phone":null,)"
                                R"("phone_ext1":null,"phone_ext2":7,"facebook":null,"zalo":null,"website":null,)"
                                R"("thank_message":null,"note":null,"supply_message":null})"));
        // The fourth argument removes the logo: both logo keys must be present and null.
        // contains() is asked first because indexing a constant JSON object by a missing key is
        // not allowed.
        const Json removed = storeLocationUpdateBody(record, 1, form, true, false);
        QVERIFY(removed.contains("logo_image_path") && removed["logo_image_path"].is_null());
        QVERIFY(removed.contains("logo_image_content") && removed["logo_image_content"].is_null());
        // The last argument marks a newly picked logo: the path key is sent but the content key is
        // not. Without a loaded record the values that would come from it are null.
        const Json picked = storeLocationUpdateBody(std::nullopt, 1, form, false, true);
        QVERIFY(picked.contains("logo_image_path") && !picked.contains("logo_image_content"));
        QVERIFY(picked["location_type"].is_null());
    }

    // The record as the store page shows it: every text as sent, null and missing ones
    // empty, other values as their JSON text; the whole record kept for the update.
    void theRecordIsReadIntoItsTexts_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");  // JSON text; "" leaves the member out
        QTest::addColumn<QString>("text");
        for (const auto& [key, member] : storeLocationRecordTexts()) {
            const QString name = QString::fromLatin1(key);
            // The outer blanks stay when reading; trimming belongs to the update body.
            QTest::addRow("%s text", key) << name << R"(" Lê Lợi ")" << " Lê Lợi ";
            QTest::addRow("%s number", key) << name << "909" << "909";
            QTest::addRow("%s fraction", key) << name << "1.5" << "1.5";
            // False must become the text "false" and not count as empty.
            QTest::addRow("%s truth", key) << name << "false" << "false";
            QTest::addRow("%s null", key) << name << "null" << "";
            QTest::addRow("%s missing", key) << name << "" << "";
        }
    }
    void theRecordIsReadIntoItsTexts()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, text);
        Json record = Json::parse(R"({"location_type": "1", "mobile_ext1": 7})");
        // The value is parsed as JSON, so 909 enters the record as a number and a quoted text as a
        // string. An empty value leaves the key out, which is a different case from null.
        if (!value.isEmpty())
            record[key.toStdString()] = Json::parse(value.toStdString());
        const StoreLocationRecord read = readStoreLocationRecord(record);
        // The kept record must equal the input in full, including the type and extension that have
        // no text in the table.
        QCOMPARE(read.record, record);
        // Every other text has to stay empty, so a member filled from the wrong key fails here as
        // well.
        for (const auto& [name, member] : storeLocationRecordTexts())
            QCOMPARE(read.*member, QLatin1String(name) == key ? text : QString());
    }
};

BRIX_TEST_CLASS(StoreLocationBodiesTest)
#include "store_location_bodies_test.moc"
