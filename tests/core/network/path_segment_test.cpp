/*
 * Checks that encodePathSegment turns one id into one URL path segment: each row pairs an id with
 * its percent-encoded form.
 */
#include "core/network/path_segment.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

class PathSegmentTest : public QObject {
    Q_OBJECT
private slots:
    void encodesOneSegment_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("segment");
        QTest::newRow("plain") << "U101S" << "U101S";
        QTest::newRow("unreserved kept") << "a-b_c.d~e" << "a-b_c.d~e";
        // Dots are unreserved and stay; encoding the slash is what keeps "../admin" a single
        // segment.
        QTest::newRow("slash and dots") << "../admin" << "..%2Fadmin";
        QTest::newRow("query and fragment") << "1?x=2#y" << "1%3Fx%3D2%23y";
        // Encoding works on UTF-8 bytes, so "à" gives two escapes, %C3%A0.
        QTest::newRow("blank and accents") << "Cà phê" << "C%C3%A0%20ph%C3%AA";
        QTest::newRow("percent") << "50%" << "50%25";
    }
    void encodesOneSegment()
    {
        QFETCH(QString, id);
        QFETCH(QString, segment);
        QCOMPARE(encodePathSegment(id), segment);
    }
};

BRIX_TEST_CLASS(PathSegmentTest)
#include "path_segment_test.moc"
