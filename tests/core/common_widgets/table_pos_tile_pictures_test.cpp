#include "common_widgets/table_pos_tile_pictures.h"
#include "test_registry.h"

#include <QCoroTimer>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using namespace brix;

namespace {

QCoro::Task<QImage> tilePicturesLater(QUrl url, QStringList* asked)
{
    asked->append(url.toString());
    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    if (url.path().endsWith(QStringLiteral("missing.png")))
        throw std::runtime_error("404");
    QImage image(800, 400, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    co_return image;
}

}  // namespace

class TablePosTilePicturesTest : public QObject {
    Q_OBJECT
private slots:
    // Painting asks many times: one load per address, the placeholder until it arrives.
    void loadsOnceAndTellsWhenItArrives()
    {
        QStringList asked;
        TablePosTilePictures pictures([&asked](QUrl url) { return tilePicturesLater(url, &asked); });
        QSignalSpy arrived(&pictures, &TablePosTilePictures::arrived);
        const QString url = QStringLiteral("https://img.demo.vn/ca-phe-den.png");
        QVERIFY(!pictures.picture(url));
        QVERIFY(!pictures.picture(url));
        QVERIFY(pictures.isLoading(url));
        QVERIFY(QTest::qWaitFor([&] { return arrived.count() == 1; }, 2000));
        QCOMPARE(arrived.first().first().toString(), url);
        const QImage* image = pictures.picture(url);
        QVERIFY(image);
        // Kept scaled down, the proportions whole.
        QCOMPARE(image->size(), QSize(TablePosTilePictures::kMaxSide, TablePosTilePictures::kMaxSide / 2));
        QCOMPARE(asked.size(), 1);
    }

    void failedOrBlankAddressesAreNotAskedAgain()
    {
        QStringList asked;
        TablePosTilePictures pictures([&asked](QUrl url) { return tilePicturesLater(url, &asked); });
        QSignalSpy arrived(&pictures, &TablePosTilePictures::arrived);
        QVERIFY(!pictures.picture(QStringLiteral("  ")));
        QVERIFY(asked.isEmpty());
        const QString url = QStringLiteral("https://img.demo.vn/missing.png");
        QVERIFY(!pictures.picture(url));
        QVERIFY(QTest::qWaitFor([&] { return !pictures.isLoading(url); }, 2000));
        QVERIFY(!pictures.picture(url));
        QTest::qWait(20);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(arrived.count(), 0);
    }
};

BRIX_TEST_CLASS(TablePosTilePicturesTest)

#include "table_pos_tile_pictures_test.moc"
