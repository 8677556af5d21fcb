#include "app_test_support.h"
#include "common_widgets/desktop_window_chrome.h"
#include "core/account/app_close_logout_guard.h"
#include "platform/desktop/desktop_window_caption_buttons.h"
#include "platform/desktop/widget_desktop_window.h"
#include "platform/desktop/widget_window_manager.h"
#include "test_registry.h"

#include <QAbstractButton>
#include <QVBoxLayout>

using namespace brix;
using brix::testing::Person;
using brix::testing::ShellFixture;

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
