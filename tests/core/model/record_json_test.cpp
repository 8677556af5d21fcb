/*
 * Checks that memberText turns a record's member into display text. Strings stay untouched,
 * numbers and booleans are written out, and a null or absent member gives empty text.
 */
#include "core/model/record_json.h"
#include "test_registry.h"

#include <QTest>

using brix::Json;

class RecordJsonTest : public QObject {
    Q_OBJECT
private slots:
    // What a record's member reads as on a screen: never the text "null".
    void memberText_data()
    {
        QTest::addColumn<Json>("record");
        QTest::addColumn<QString>("text");
        QTest::newRow("text kept as sent") << Json{{"name", " Trà đào "}} << " Trà đào ";
        QTest::newRow("whole number") << Json{{"name", 35000}} << "35000";
        QTest::newRow("fraction") << Json{{"name", 1.5}} << "1.5";
        QTest::newRow("boolean") << Json{{"name", true}} << "true";
        QTest::newRow("null") << Json{{"name", nullptr}} << "";
        QTest::newRow("missing") << Json{{"other", "x"}} << "";
        // The array contains the text name, but as an element. Having no members to look up, it
        // must give empty text and not throw.
        QTest::newRow("not an object") << Json::array({"name"}) << "";
    }
    void memberText()
    {
        QFETCH(Json, record);
        QFETCH(QString, text);
        QCOMPARE(brix::record_json::memberText(record, "name"), text);
    }
};

BRIX_TEST_CLASS(RecordJsonTest)
#include "record_json_test.moc"
