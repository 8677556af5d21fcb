#include "app_test_support.h"
#include "common_widgets/desktop_window_chrome.h"
#include "core/account/app_close_logout_guard.h"
#include "platform/desktop/desktop_window_caption_buttons.h"
#include "platform/desktop/widget_desktop_window.h"
#include "platform/desktop/widget_window_manager.h"
#include "test_registry.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QVBoxLayout>

#include <array>
#include <cstring>

using namespace brix;
using brix::testing::Person;
using brix::testing::ShellFixture;

namespace {

// Made-up atoms standing for the X server's WM_PROTOCOLS, WM_DELETE_WINDOW and WM_TAKE_FOCUS.
constexpr quint32 kProtocols = 301;
constexpr quint32 kDeleteWindow = 302;
constexpr quint32 kTakeFocus = 303;

// What the X11 platform hands to native event filters for a WM_PROTOCOLS message.
bool deliverProtocolMessage(quint32 window, quint32 protocol)
{
    std::array<quint32, 9> event{};  // an xcb event: 32 bytes and the full sequence
    const quint8 head[4] = {33, 32, 0, 0};  // ClientMessage, 32-bit data
    std::memcpy(event.data(), head, sizeof head);
    event[1] = window;
    event[2] = kProtocols;
    event[3] = protocol;
    qintptr result = 0;
    return QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", event.data(), &result);
}

}  // namespace

class WindowCloseTest : public QObject {
    Q_OBJECT
private slots:
    // The caption close button goes through the sign-out guard: every account is signed out
    // before the window goes.
    void closeButtonSignsEveryAccountOutFirst()
    {
        ShellFixture f(Person::owner);
        auto manager = f.container->read(sessionManagerProvider);
        brix::testing::wait(manager->addAccount(*f.account));
        auto storage = f.container->read(accountStorageProvider);
        QCOMPARE(brix::testing::wait(storage->getAllAccounts()).size(), std::size_t(1));

        QWidget window;
        auto windowManager = std::make_shared<WidgetWindowManager>(&window);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto* overlay = new DesktopWindowCaptionOverlay(new QWidget, windowManager);
        column->addWidget(overlay);
        window.resize(1000, 700);
        window.show();
        WidgetDesktopWindow desktopWindow(&window);
        AppCloseLogoutGuard guard(*f.container);
        bool quit = false;
        guard.setQuitHandler([&quit] { quit = true; });
        guard.bindWindow(&desktopWindow);

        std::optional<std::size_t> accountsWhenClosed;
        window.installEventFilter(this);
        m_onHide = [&] { accountsWhenClosed = brix::testing::wait(storage->getAllAccounts()).size(); };

        QTest::mouseClick(overlay->captionButtons()->findChild<QAbstractButton*>(QStringLiteral("captionCloseButton")),
                          Qt::LeftButton);
        QTRY_VERIFY(quit);
        QVERIFY(!window.isVisible());
        QCOMPARE(accountsWhenClosed, std::optional<std::size_t>(0));
        guard.bindWindow(nullptr);
        m_onHide = {};
    }

    // Asked through the window system (a taskbar, a pager) while a dialog blocks the window,
    // the close goes through the sign-out guard as the close button's does; Qt itself drops
    // such a request.
    void closeRequestToAWindowADialogBlocksSignsOutAndCloses()
    {
        ShellFixture f(Person::owner);
        auto manager = f.container->read(sessionManagerProvider);
        brix::testing::wait(manager->addAccount(*f.account));
        auto storage = f.container->read(accountStorageProvider);

        QWidget window;
        window.resize(1000, 700);
        window.show();
        WidgetDesktopWindow desktopWindow(&window, WindowCloseRequestFilter::Atoms{kProtocols, kDeleteWindow});
        AppCloseLogoutGuard guard(*f.container);
        bool quit = false;
        guard.setQuitHandler([&quit] { quit = true; });
        guard.bindWindow(&desktopWindow);
        auto* dialog = new QDialog(&window);
        dialog->setObjectName(QStringLiteral("blockingDialog"));
        dialog->setModal(true);
        dialog->show();
        QCOMPARE(QApplication::activeModalWidget(), dialog);

        QVERIFY(!deliverProtocolMessage(quint32(window.winId()), kDeleteWindow));  // Qt still sees it
        QTRY_VERIFY(quit);
        QVERIFY(!window.isVisible());
        QCOMPARE(brix::testing::wait(storage->getAllAccounts()).size(), std::size_t(0));
        guard.bindWindow(nullptr);
    }

    // Only a close request to this window while a dialog blocks it is taken: other messages,
    // other windows and a window nothing blocks (Qt delivers that one itself) are left alone.
    void otherWindowSystemMessagesAreLeftAlone_data()
    {
        QTest::addColumn<bool>("dialogShown");
        QTest::addColumn<bool>("toThisWindow");
        QTest::addColumn<quint32>("protocol");
        QTest::newRow("take focus, dialog shown") << true << true << kTakeFocus;
        QTest::newRow("close of another window, dialog shown") << true << false << kDeleteWindow;
        QTest::newRow("close, nothing blocking") << false << true << kDeleteWindow;
    }
    void otherWindowSystemMessagesAreLeftAlone()
    {
        QFETCH(bool, dialogShown);
        QFETCH(bool, toThisWindow);
        QFETCH(quint32, protocol);
        QWidget window;
        window.resize(800, 600);
        window.show();
        WidgetDesktopWindow desktopWindow(&window, WindowCloseRequestFilter::Atoms{kProtocols, kDeleteWindow});
        desktopWindow.setPreventClose(true);
        int requests = 0;
        desktopWindow.setCloseRequestedHandler([&requests] { ++requests; });
        QDialog dialog(&window);
        dialog.setModal(true);
        if (dialogShown)
            dialog.show();

        const quint32 target = toThisWindow ? quint32(window.winId()) : quint32(window.winId()) + 1000;
        QVERIFY(!deliverProtocolMessage(target, protocol));
        brix::testing::settle();
        QCOMPARE(requests, 0);
        QVERIFY(window.isVisible());
        dialog.hide();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && m_onHide)
            m_onHide();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onHide;
};

BRIX_TEST_CLASS(WindowCloseTest)
#include "window_close_test.moc"
