/*
 * Reads a topping or a discount through its remote data source against a fake back office and
 * compares the text a screen would show. A row may plant an answer for the route; shown() then
 * builds the matching source, waits for the record and turns its name or the thrown failure into
 * one string. Both kinds of record run through the same six answers, so a difference in their
 * handling shows as a failing row.
 */
#include "common_widgets/load_failure.h"
#include "features/products/data/datasources/discount_remote_data_source.h"
#include "features/products/data/datasources/topping_remote_data_source.h"
#include "remote_source_fixture.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::Failure;

namespace {

// What the edit screens make of a topping's or a discount's answer: the record's name, or
// the short text they show for the failure.
template <class Record>
QString catalogueRecordShown(QCoro::Task<Record> reading)
{
    try {
        return QStringLiteral("record ") + brix::testing::wait(std::move(reading)).name;
    } catch (...) {
        // std::current_exception() is set only while the exception is being handled, so the
        // failure is classified here, inside the handler.
        return loadFailureMessage(loadFailureKind(std::current_exception()));
    }
}

}  // namespace

// A topping's and a discount's record as their edit screens read it: a bare {} is no word of
// the back office, so it is said as an answer that could not be read, never as a refusal.
class CatalogueRecordAnswersTest : public QObject {
    Q_OBJECT

    brix::testing::SignedInOwnerBackOffice office;

    // The source is a local object. catalogueRecordShown waits for the task before it returns, so
    // the reading has ended while the source still lives. The two reads take the id and the store
    // in opposite order.
    QString shown(const QString& record)
    {
        const QString key = brix::testing::SignedInOwnerBackOffice::kAccountKey;
        const qint64 store = brix::testing::SignedInOwnerBackOffice::kLocationId;
        if (record == QLatin1String("topping")) {
            ToppingRemoteDataSource source(office.registry());
            return catalogueRecordShown(source.getTopping(key, store, QStringLiteral("T1")));
        }
        DiscountRemoteDataSource source(office.registry());
        return catalogueRecordShown(source.getDiscount(key, QStringLiteral("D1"), store));
    }

private slots:
    void init() { QVERIFY(office.start()); }
    void cleanup() { office.stop(); }

    void answersAreSaidForWhatTheyAre_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("answer");  // empty: the fake back office's own
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("shown");
        const QString unreadable = QStringLiteral("Không đọc được dữ liệu máy chủ trả về.");
        const QString refused = QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.");
        const struct {
            const char* record;
            const char* path;
            const char* name;
        } records[] = {{"topping", "/api/topping/:id", "Thêm topping"},
                       {"discount", "/api/discount/:id", "Giảm 10% giờ vàng"}};
        for (const auto& r : records) {
            // The return type is spelled out because << has to fill the row that QTest keeps; a
            // plain lambda would try to return a copy.
            const auto row = [&r](const char* what) -> QTestData& {
                return QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(r.record), QLatin1String(what))));
            };
            row("{}") << r.record << r.path << QByteArray("{}") << 200 << unreadable;
            row("words only") << r.record << r.path << QByteArray(R"({"message": "OK"})") << 200 << unreadable;
            row("refused") << r.record << r.path << QByteArray(R"({"success": false})") << 200 << refused;
            row("no record") << r.record << r.path << QByteArray(R"({"success": true, "data": null})") << 200
                             << refused;
            // The server's own words are not shown: a 404 with a message reads the same as a bare
            // refusal.
            row("gone") << r.record << r.path << QByteArray(R"({"success": false, "message": "Không tìm thấy"})")
                        << 404 << refused;
            row("the record") << r.record << r.path << QByteArray() << 200
                              << QStringLiteral("record ") + QString::fromUtf8(r.name);
        }
    }
    void answersAreSaidForWhatTheyAre()
    {
        QFETCH(QString, record);
        QFETCH(QString, path);
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(QString, shown);
        // An empty text is no JSON and would make the parse throw, so the row without an answer
        // plants nothing.
        if (!answer.isEmpty())
            office.server->fail(QStringLiteral("GET"), path, Failure::body(Json::parse(answer.toStdString()), status));
        // this-> picks the method, since the fetched column of the same name hides it here.
        QCOMPARE(this->shown(record), shown);
    }
};

BRIX_TEST_CLASS(CatalogueRecordAnswersTest)
#include "catalogue_record_answers_test.moc"
