/*
 * Checks which of its faces an account picture widget settles on: initials when there is no
 * address, when loading throws or when the reply is over the byte cap, and the picture otherwise.
 * The first test hands the widget loader coroutines of its own, so no network is touched. The
 * second leaves the loader out and serves padded PNG bodies from an in-process server. Loading
 * ends asynchronously, so states that depend on it are polled while the event loop runs.
 */
#include "backoffice/fake_back_office.h"
#include "common_widgets/account_avatar.h"
#include "small_picture.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QTest>
#include <QUuid>

#include <stdexcept>

using namespace brix;

namespace {

// A missing avatar (std::nullopt) and a present but empty one are different inputs, so the
// parameter stays optional. The name is decoded as UTF-8 because the callers pass Vietnamese
// literals.
UserAccount account(const char* name, std::optional<QString> avatar)
{
    UserAccount user;
    user.id = QStringLiteral("3");
    user.name = QString::fromUtf8(name);
    user.avatar = std::move(avatar);
    return user;
}

QCoro::Task<QImage> failingLoader(QUrl)
{
    // The co_return after the throw is never reached, but it makes this function a coroutine.
    // Without it the exception would leave the call itself instead of being carried by the
    // returned task.
    throw std::runtime_error("404");
    co_return QImage();
}

QCoro::Task<QImage> redSquare(QUrl)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    co_return image;
}

}  // namespace

class AccountAvatarTest : public QObject {
    Q_OBJECT
private slots:
    void whatItShows()
    {
        AccountAvatar none(account("Phạm Minh Khoa", std::nullopt));
        QCOMPARE(none.shown(), AccountAvatar::Shown::initials);
        QCOMPARE(none.size(), QSize(56, 56));

        // Neither source of content is there: the avatar is set but empty, and the name has no
        // letters. The state must still be initials, at once and without polling.
        AccountAvatar empty(account("", QString()));
        QCOMPARE(empty.shown(), AccountAvatar::Shown::initials);

        AccountAvatar failed(account("Phạm Minh Khoa", QStringLiteral("https://x/a.png")), 56, true, nullptr,
                             failingLoader);
        QTRY_COMPARE(failed.shown(), AccountAvatar::Shown::initials);

        AccountAvatar loaded(account("Phạm Minh Khoa", QStringLiteral("https://x/a.png")), 56, false, nullptr,
                             redSquare);
        QTRY_COMPARE(loaded.shown(), AccountAvatar::Shown::picture);
        const QImage drawn = loaded.grab().toImage();
        QCOMPARE(drawn.pixelColor(28, 28), QColor(Qt::red));
        // In a 56 px widget the point (1, 1) is about 38 px from the centre, outside a circle of
        // radius 28, so the picture's opaque red must not reach it.
        QCOMPARE(drawn.pixelColor(1, 1).alpha() == 255 && drawn.pixelColor(1, 1) == QColor(Qt::red), false);
    }

    // A picture is read up to the cap: a bigger one (here a real picture with bytes after
    // it) is cut off and the initials show.
    void picturesOverTheCapShowTheInitials_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<int>("shown");
        QTest::newRow("small") << qint64(0) << int(AccountAvatar::Shown::picture);
        QTest::newRow("at the cap") << accountAvatarMaxBytes << int(AccountAvatar::Shown::picture);
        QTest::newRow("a byte over") << accountAvatarMaxBytes + 1 << int(AccountAvatar::Shown::initials);
        QTest::newRow("far over") << 40 * accountAvatarMaxBytes << int(AccountAvatar::Shown::initials);
    }
    void picturesOverTheCapShowTheInitials()
    {
        QFETCH(qint64, bytes);
        QFETCH(int, shown);
        brix::testing::FakeBackOffice office;
        QVERIFY(office.listen() != 0);
        QByteArray body = brix::testing::smallPngPicture();
        // Padding only lengthens the body. The "small" row passes 0, so the picture goes out as it
        // is; the other rows get zero bytes after it until the body has exactly the asked length.
        if (bytes > body.size())
            body.append(QByteArray(qsizetype(bytes - body.size()), '\0'));
        // A fresh path for each row keeps anything remembered by address from answering for an
        // earlier row, which the request count of 1 below relies on.
        const QString path = QStringLiteral("/avatar-%1.png").arg(QUuid::createUuid().toString(QUuid::Id128));
        office.route(QStringLiteral("GET"), path,
                     [body](const brix::testing::RecordedRequest&, brix::testing::FakeDataStore&) {
                         return brix::testing::FakeReply::raw(body, "image/png");
                     }, brix::testing::FakeBackOffice::Auth::None);
        AccountAvatar avatar(account("Phạm Minh Khoa", office.baseUrl() + path));
        // Waits for loading to end rather than for the expected state, so a wrong result fails at
        // the comparison with both values instead of running out the time.
        QTRY_VERIFY_WITH_TIMEOUT(avatar.shown() != AccountAvatar::Shown::loading, 20000);
        QCOMPARE(int(avatar.shown()), shown);
        QCOMPARE(office.requestCount(), 1);
    }
};

BRIX_TEST_CLASS(AccountAvatarTest)
#include "account_avatar_test.moc"
