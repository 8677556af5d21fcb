/*
 * Checks how date-times become API text in local time, both as they are and moved to the start or
 * end of their day. The expected text depends on the zone of the process, so each row carries one
 * result for UTC+7 and one for UTC. Both table-driven tests share compareForZone(), which picks
 * the column from the detected zone and the formatter function from the row's name.
 */
#include "core/utils/date_formatter.h"
#include "test_registry.h"

#include <QTest>
#include <QTimeZone>

using brix::DateFormatter;

namespace {

// The tests run under TZ=Asia/Ho_Chi_Minh (UTC+7, no daylight saving) and TZ=UTC.
enum class Zone { HoChiMinh, Utc, Other };

// Compares the offsets in January and July; a difference means daylight saving, which neither
// expected column allows for. The zone's name is not looked at, so another zone that shows +7
// hours (25200 seconds) on both dates is treated like Ho Chi Minh.
Zone localZone()
{
    const int offset = QDateTime(QDate(2025, 1, 15), QTime(12, 0)).offsetFromUtc();
    const int summerOffset = QDateTime(QDate(2025, 7, 15), QTime(12, 0)).offsetFromUtc();
    if (offset != summerOffset)
        return Zone::Other;
    if (offset == 7 * 3600)
        return Zone::HoChiMinh;
    if (offset == 0)
        return Zone::Utc;
    return Zone::Other;
}

QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

// Without a zone argument QDateTime means local time, so the same call names a different instant
// under each TZ.
QDateTime local(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

}  // namespace

class DateFormatterTest : public QObject {
    Q_OBJECT
private:
    void addRows()
    {
        QTest::addColumn<QDateTime>("input");
        QTest::addColumn<QString>("expectedHcm");
        QTest::addColumn<QString>("expectedUtc");
    }
    // The row name decides what is called: names beginning with "start" or "end" go to the
    // day-bound functions, and the rest go to toApiDateTime. A new row must be named accordingly.
    void compareForZone()
    {
        QFETCH(QDateTime, input);
        QFETCH(QString, expectedHcm);
        QFETCH(QString, expectedUtc);
        const Zone zone = localZone();
        if (zone == Zone::Other)
            QSKIP("needs TZ=Asia/Ho_Chi_Minh or TZ=UTC");
        const QString expected = zone == Zone::HoChiMinh ? expectedHcm : expectedUtc;
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        if (tag.startsWith(QLatin1String("start")))
            QCOMPARE(DateFormatter::toApiDateStartOfDay(input), expected);
        else if (tag.startsWith(QLatin1String("end")))
            QCOMPARE(DateFormatter::toApiDateEndOfDay(input), expected);
        else
            QCOMPARE(DateFormatter::toApiDateTime(input), expected);
    }

private slots:
    void toApiDateTime_data()
    {
        addRows();
        // Local input keeps its clock reading, so both columns agree.
        QTest::newRow("local as is") << local(2025, 3, 14, 9, 5, 7)
                                     << "2025-03-14 09:05:07" << "2025-03-14 09:05:07";
        // Rounding 7.999 seconds would give 08; the expected text stays at 07.
        QTest::newRow("millis dropped, not rounded") << local(2025, 3, 14, 9, 5, 7, 999)
                                                     << "2025-03-14 09:05:07"
                                                     << "2025-03-14 09:05:07";
        QTest::newRow("utc becomes local wall clock") << utc(2025, 3, 14, 2, 5, 7)
                                                      << "2025-03-14 09:05:07"
                                                      << "2025-03-14 02:05:07";
        // 20:30 plus 7 hours is 03:30 the next day, which here also changes the month and the
        // year.
        QTest::newRow("utc evening is next local day") << utc(2024, 12, 31, 20, 30, 0)
                                                       << "2025-01-01 03:30:00"
                                                       << "2024-12-31 20:30:00";
        QTest::newRow("year padded") << local(987, 1, 2, 3, 4, 5) << "0987-01-02 03:04:05"
                                     << "0987-01-02 03:04:05";
        // The zone is one hour ahead of UTC, so 12:00 there is 11:00 UTC and 18:00 at UTC+7.
        QTest::newRow("offset value converted")
            << QDateTime(QDate(2025, 6, 1), QTime(12, 0), QTimeZone(3600))
            << "2025-06-01 18:00:00" << "2025-06-01 11:00:00";
    }
    void toApiDateTime() { compareForZone(); }

    void dayBounds_data()
    {
        addRows();
        QTest::newRow("start of local day") << local(2025, 3, 14, 9, 5, 7)
                                            << "2025-03-14 00:00:00" << "2025-03-14 00:00:00";
        // Midnight belongs to the day it begins, so the end is 23:59:59 of the same date, not of
        // the day before.
        QTest::newRow("end of local midnight") << local(2025, 3, 14, 0, 0, 0)
                                               << "2025-03-14 23:59:59" << "2025-03-14 23:59:59";
        // The conversion to local time comes before the day is chosen: 22:00 UTC is 05:00 on the
        // 15th at UTC+7, so the bound falls on the 15th there and on the 14th under UTC.
        QTest::newRow("end of late utc evening") << utc(2025, 3, 14, 22, 0, 0)
                                                 << "2025-03-15 23:59:59"
                                                 << "2025-03-14 23:59:59";
        QTest::newRow("start of late utc evening") << utc(2025, 3, 14, 22, 0, 0)
                                                   << "2025-03-15 00:00:00"
                                                   << "2025-03-14 00:00:00";
    }
    void dayBounds() { compareForZone(); }

    // A default-constructed QDateTime is invalid and yields an empty string, not a made-up date.
    void invalidGivesEmpty()
    {
        QVERIFY(DateFormatter::toApiDateTime(QDateTime()).isEmpty());
        QVERIFY(DateFormatter::toApiDateEndOfDay(QDateTime()).isEmpty());
    }
};

BRIX_TEST_CLASS(DateFormatterTest)
#include "date_formatter_test.moc"
