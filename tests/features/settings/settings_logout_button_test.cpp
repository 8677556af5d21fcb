/*
 * Drives the logout button of the settings page in a hosted app and checks what remains afterwards
 * in the router, the stored accounts and the session manager. The page tests each build their own
 * host, open /home/settings, click the button and then answer the confirmation dialog, so the
 * click has to come before the answer. They cover cancelling, confirming while a second account is
 * stored, and confirming when the preferences cannot be written. The last test needs no host and
 * pins the text names of two button styles.
 */
#include "account_settings_fixture.h"
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

using namespace brix;
using brix::testing::AccountPagesHost;

class SettingsLogoutButtonTest : public QObject {
    Q_OBJECT

private slots:
    void cancellingChangesNothing()
    {
        AccountPagesHost host;
        host.open(QStringLiteral("/home/settings"));
        QCOMPARE(host.find<QPushButton>(QStringLiteral("settingsLogoutButton"))->text(), QStringLiteral("Đăng xuất"));
        host.click(QStringLiteral("settingsLogoutButton"));
        QDialog* dialog = nullptr;
        // QTRY_VERIFY evaluates the assignment again until it yields a non-null pointer, so dialog
        // is set by the time its label is read.
        QTRY_VERIFY((dialog = AccountPagesHost::dialog(QStringLiteral("logoutDialog"))));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("logoutDialogText"))->text(),
                 QStringLiteral("Bạn có chắc chắn muốn đăng xuất?"));
        AccountPagesHost::answer(QStringLiteral("logoutDialog"), QStringLiteral("CancelButton"));
        QCOMPARE(host.router->location(), QStringLiteral("/home/settings"));
        QCOMPARE(host.office.storedAccounts().size(), std::size_t(1));
        QVERIFY(host.office.manager()->currentSession().has_value());
    }

    void signingOutForgetsOnlyTheActiveAccount()
    {
        AccountPagesHost host(1, true);
        host.open(QStringLiteral("/home/settings"));
        // Kept from before the click, because only a comparison with the earlier manager can show
        // that signing out replaced it.
        const auto managerBefore = host.office.manager();
        host.click(QStringLiteral("settingsLogoutButton"));
        AccountPagesHost::answer(QStringLiteral("logoutDialog"), QStringLiteral("ConfirmButton"));
        QTRY_COMPARE(host.router->location(), QStringLiteral("/login"));
        QCOMPARE(host.snackText(), QStringLiteral("Đăng xuất thành công!"));
        const auto remaining = host.office.storedAccounts();
        QCOMPARE(remaining.size(), std::size_t(1));
        QCOMPARE(remaining.front().id, AccountPagesHost::kStaffKey);
        // A new session manager, whose active account is the one left.
        QVERIFY(host.office.manager() != managerBefore);
        const auto active = testing::wait(host.office.manager()->getActiveAccount());
        QVERIFY(active.has_value());
        QCOMPARE(active->id, AccountPagesHost::kStaffKey);
    }

    void aStorageFailureIsShownAndTheUserStays()
    {
        AccountPagesHost host;
        host.open(QStringLiteral("/home/settings"));
        // The preferences file can no longer be written.
        const QString prefs = host.office.dir.filePath(QStringLiteral("prefs.json"));
        // mkpath cannot create a directory where a file stands, so the file goes first. The
        // directory that takes its path has a child in it, and neither a write nor a rename can
        // put a file in its place.
        QFile::remove(prefs);
        QVERIFY(QDir().mkpath(prefs + QStringLiteral("/blocked")));
        host.click(QStringLiteral("settingsLogoutButton"));
        AccountPagesHost::answer(QStringLiteral("logoutDialog"), QStringLiteral("ConfirmButton"));
        QTRY_VERIFY(host.snackText().startsWith(QStringLiteral("Lỗi: ")));
        QCOMPARE(host.router->location(), QStringLiteral("/home/settings"));
        QDir(prefs).removeRecursively();
    }

    void theStylesHaveTheirNames()
    {
        QCOMPARE(settingsLogoutButtonStyleName(SettingsLogoutButtonStyle::sidebar),
                 QStringLiteral("SettingsLogoutButtonStyle.sidebar"));
        QCOMPARE(settingsLogoutButtonStyleName(SettingsLogoutButtonStyle::footer),
                 QStringLiteral("SettingsLogoutButtonStyle.footer"));
    }
};

BRIX_TEST_CLASS(SettingsLogoutButtonTest)

#include "settings_logout_button_test.moc"
