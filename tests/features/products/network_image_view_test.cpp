/*
 * Checks which state a NetworkImageView ends in after a test gives it an address or an image. Two
 * of the tests pass in a coroutine as the loader, so a reply can be a picture, an error or an
 * empty image without a server. Loads may end after the call that starts them, so QTRY_COMPARE
 * runs the event loop until shown() matches or time runs out. The last test uses the view's
 * default loader against a fake server.
 */
#include "common_widgets/network_image_view.h"
#include "signed_in_back_office.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using namespace brix;

namespace {

QImage networkViewPicture()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

}  // namespace

// The picture box of the product forms: placeholder, loading, picture, broken picture.
class NetworkImageViewTest : public QObject {
    Q_OBJECT
private slots:
    void states_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("shown");
        // Two spaces count as no address, so a blank text must be trimmed before the view decides
        // to load.
        QTest::newRow("no address: placeholder") << "  " << int(NetworkImageView::Shown::placeholder);
        QTest::newRow("a picture") << "http://h/ok.png" << int(NetworkImageView::Shown::picture);
        QTest::newRow("a failed load: broken") << "http://h/missing.png" << int(NetworkImageView::Shown::broken);
        QTest::newRow("not a picture: broken") << "http://h/empty.png" << int(NetworkImageView::Shown::broken);
    }
    void states()
    {
        QFETCH(QString, url);
        QFETCH(int, shown);
        QStringList asked;
        NetworkImageView view(nullptr, [&asked](QUrl address) -> QCoro::Task<QImage> {
            asked << address.toString();
            if (address.path() == QLatin1String("/missing.png"))
                throw std::runtime_error("404");
            // A load can end without an error and still give a null QImage; /empty.png covers
            // that, and it must show as broken.
            co_return address.path() == QLatin1String("/ok.png") ? networkViewPicture() : QImage();
        });
        view.resize(120, 120);
        view.setUrl(url);
        QTRY_COMPARE(int(view.shown()), shown);
        // A blank address must not reach the loader, and the others reach it once, so a retry
        // after a failure would fail here.
        QCOMPARE(asked.size(), url.trimmed().isEmpty() ? 0 : 1);
        QVERIFY(!view.grab().isNull());
    }

    // A newer address wins over a load still running; a picture in memory over both.
    void newestWins()
    {
        NetworkImageView view(nullptr, [](QUrl address) -> QCoro::Task<QImage> {
            // The older address fails instead of loading, so a stale result would show as broken
            // and could not pass for the new picture.
            if (address.path() == QLatin1String("/slow.png"))
                throw std::runtime_error("late and failed");
            co_return networkViewPicture();
        });
        view.setUrl(QStringLiteral("http://h/slow.png"));
        view.setUrl(QStringLiteral("http://h/fast.png"));
        QTRY_COMPARE(view.shown(), NetworkImageView::Shown::picture);
        // The state is checked again after a pause, because the stale failure may arrive after the
        // picture.
        brix::testing::settle();
        QCOMPARE(view.shown(), NetworkImageView::Shown::picture);
        view.setUrl(QStringLiteral("http://h/slow.png"));
        view.setImage(networkViewPicture());
        brix::testing::settle();
        QTest::qWait(20);
        QCOMPARE(view.shown(), NetworkImageView::Shown::picture);
        view.clear();
        QCOMPARE(view.shown(), NetworkImageView::Shown::placeholder);
    }

    // Through the on-disk cache, from the fake back office.
    void loadsFromTheBackOffice()
    {
        brix::testing::SignedInBackOffice office;
        NetworkImageView view;
        view.setUrl(office.server->baseUrl() + QStringLiteral("/api/product/101/image"));
        QTRY_COMPARE(view.shown(), NetworkImageView::Shown::picture);
        view.setUrl(office.server->baseUrl() + QStringLiteral("/api/product/nope/image"));
        QTRY_COMPARE(view.shown(), NetworkImageView::Shown::broken);
    }
};

BRIX_TEST_CLASS(NetworkImageViewTest)
#include "network_image_view_test.moc"
