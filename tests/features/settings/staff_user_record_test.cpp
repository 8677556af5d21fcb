// A user record read for the staff pages: each text as the back office sends it, the roles
// in any of their forms, and the whole record kept for the update.

#include "features/settings/data/staff_user_record.h"
#include "json_text.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

namespace {

// Joins the ids in list order, so one comparison covers values, order and count: 5 then 8 gives
// "5,8", and an empty list gives "".
QString staffRoleIdsText(const QList<qint64>& ids)
{
    QStringList parts;
    for (const qint64 id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

// The record's texts, each member by its key.
const std::vector<std::pair<const char*, std::optional<QString> StaffUser::*>>& staffUserTexts()
{
    // Pairing each key with a pointer to its member lets the row builder and the check walk the
    // same table, so a text field added here gets both its rows and its check.
    static const std::vector<std::pair<const char*, std::optional<QString> StaffUser::*>> texts{
        {"user_id", &StaffUser::userId},
        {"user_type", &StaffUser::userType},
        {"user_full_name", &StaffUser::fullName},
        {"contact_phone", &StaffUser::contactPhone},
        {"email", &StaffUser::email},
        {"location_id", &StaffUser::locationId},
    };
    return texts;
}

}  // namespace

// Qt Test calls each slot ending in _data first, then runs the slot of the same name once per row,
// so column names and types must match the QFETCH lines.
class StaffUserRecordTest : public QObject {
    Q_OBJECT

private slots:
    void eachTextIsReadAsSent_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");  // JSON text; "" leaves the member out
        QTest::addColumn<QString>("text");   // "<none>" for none
        // Six keys with seven rows each make 42 runs.
        for (const auto& [key, member] : staffUserTexts()) {
            const QString name = QString::fromLatin1(key);
            QTest::addRow("%s text", key) << name << R"(" 12 Bình ")" << " 12 Bình ";
            // This value is two quote characters, a JSON empty string, and so not empty itself. It
            // must be read as a present but empty text, unlike the null and missing rows, which
            // give none.
            QTest::addRow("%s empty text", key) << name << R"("")" << "";
            QTest::addRow("%s number", key) << name << "12" << "12";
            QTest::addRow("%s fraction", key) << name << "1.5" << "1.5";
            QTest::addRow("%s truth", key) << name << "true" << "true";
            QTest::addRow("%s null", key) << name << "null" << "<none>";
            QTest::addRow("%s missing", key) << name << "" << "<none>";
        }
    }
    void eachTextIsReadAsSent()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, text);
        Json record = Json::object();
        // A member with no field of its own in the table shows that the record is kept whole,
        // beyond the texts that are read.
        record["other"] = "kept";
        if (!value.isEmpty())
            record[key.toStdString()] = testing::parseJson(value.toUtf8().constData());
        const StaffUser user = readStaffUser(record);
        QCOMPARE(user.record, record);
        for (const auto& [name, member] : staffUserTexts()) {
            // All six fields are checked on every run: the one named by the row must hold its text
            // and the other five must be none, so a key read into the wrong member fails.
            const std::optional<QString>& read = user.*member;
            const QString shown = read ? *read : QStringLiteral("<none>");
            QCOMPARE(shown, QLatin1String(name) == key ? text : QStringLiteral("<none>"));
        }
    }

    void theOwnerIsUserTypeOne_data()
    {
        // Both the text "1" and the whole number 1 make an owner. The match is exact: 1.0 and " 1"
        // do not count, and a value that is no object still has to give a user, one who is not the
        // owner.
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("owner");
        QTest::newRow("text") << R"({"user_type":"1"})" << true;
        QTest::newRow("number") << R"({"user_type":1})" << true;
        QTest::newRow("staff") << R"({"user_type":"2"})" << false;
        QTest::newRow("fraction") << R"({"user_type":1.0})" << false;
        QTest::newRow("padded text") << R"({"user_type":" 1"})" << false;
        QTest::newRow("null") << R"({"user_type":null})" << false;
        QTest::newRow("missing") << R"({})" << false;
        QTest::newRow("not a record") << R"([1])" << false;
    }
    void theOwnerIsUserTypeOne()
    {
        QFETCH(QString, record);
        QFETCH(bool, owner);
        QCOMPARE(readStaffUser(testing::parseJson(record.toUtf8().constData())).isOwner(), owner);
    }

    void roleIdsAreReadFromAnyForm_data()
    {
        QTest::addColumn<QString>("roles");
        QTest::addColumn<QString>("ids");
        // One list may mix plain numbers, numeric texts and objects, and the ids keep the order of
        // the list.
        QTest::newRow("every form") << R"([3, "8", {"role_id": 1}, {"roleId": "4"}, {"id": 5}])" << "3,8,1,4,5";
        QTest::newRow("pivot") << R"([{"pivot": {"role_id": 4}}])" << "4";
        QTest::newRow("pivot roleId") << R"([{"pivot": {"roleId": " 7 "}}])" << "7";
        // A null role_id doesn't end the search: id is used instead, giving 2.
        QTest::newRow("null role_id, id") << R"([{"role_id": null, "id": 2}])" << "2";
        // With several keys present, role_id on the object wins over both id and pivot, so the
        // result is 5 and neither 9 nor 1.
        QTest::newRow("role_id before id") << R"([{"role_id": 5, "id": 9, "pivot": {"role_id": 1}}])" << "5";
        QTest::newRow("codes only") << R"([{"role_code": "QLCH"}])" << "";
        // Entries without a usable id are skipped without an error, and true is not taken as 1.
        QTest::newRow("word and truth") << R"(["abc", true, null, [1]])" << "";
        QTest::newRow("not a list") << R"({"role_id": 3})" << "";
        QTest::newRow("absent") << "null" << "";
        // A JSON number loses its fraction, so 3.9 gives 3, while the same digits as text are
        // dropped in the next row, even "2.0".
        QTest::newRow("fraction") << "[3.9]" << "3";
        QTest::newRow("fraction text") << R"(["3.9", {"role_id": "2.0"}])" << "";
        // Duplicates are found by the id and not by its form: the first three entries all mean 5,
        // which stays at its first place, before 8.
        QTest::newRow("each id once") << R"([5, "5", {"role_id": 5}, 8])" << "5,8";
        // Texts are trimmed and may carry a sign; a negative id is kept, not filtered out.
        QTest::newRow("blanks and sign") << R"([" 8 ", "+1", "-2"])" << "8,1,-2";
    }
    void roleIdsAreReadFromAnyForm()
    {
        QFETCH(QString, roles);
        QFETCH(QString, ids);
        // The "absent" row arrives here as a JSON null, which must give an empty list.
        const Json value = testing::parseJson(roles.toUtf8().constData());
        QCOMPARE(staffRoleIdsText(readStaffRoleIds(value)), ids);
        // A user's roles are read the same way; a record without them has none.
        Json record = Json::object();
        // The same value goes through the whole record, so the two readers can't drift apart. A
        // null under "roles" differs from having no such key, which is why the last check uses an
        // empty object.
        record["roles"] = value;
        QCOMPARE(staffRoleIdsText(readStaffUser(record).roleIds), ids);
        QVERIFY(readStaffUser(Json::object()).roleIds.isEmpty());
    }
};

BRIX_TEST_CLASS(StaffUserRecordTest)

#include "staff_user_record_test.moc"
