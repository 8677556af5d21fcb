#include "common_widgets/account_avatar.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QTest>

#include <stdexcept>

using namespace brix;

namespace {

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
        QCOMPARE(drawn.pixelColor(1, 1).alpha() == 255 && drawn.pixelColor(1, 1) == QColor(Qt::red), false);
    }
};

BRIX_TEST_CLASS(AccountAvatarTest)
#include "account_avatar_test.moc"
