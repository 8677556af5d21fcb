/*
 * Checks the custom title bar and the caption buttons against a fake window manager, which records
 * each request by name and can be set to fail. The tests send mouse events to the widgets, then
 * compare the recorded calls and the state the buttons show. The last test uses the real
 * widget-based manager on a live window instead, and waits for its state changes.
 */
#include "fake_window_manager.h"
#include "platform/desktop/custom_title_bar.h"
#include "platform/desktop/desktop_window_caption_buttons.h"
#include "platform/desktop/widget_window_manager.h"
#include "test_registry.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace brix;
using brix::testing::FakeWindowManager;

class DesktopWindowChromeWidgetsTest : public QObject {
    Q_OBJECT
private slots:
    void doubleClickMaximisesAndRestores()
    {
        // Declared before the window so that it outlives the bar and the buttons, which hold a
        // pointer to it.
        FakeWindowManager wm;
        QWidget window;
        auto* title = new QLabel(QStringLiteral("Tổng quan"));
        auto* bar = new CustomTitleBar(title, &wm, &window);
        bar->setGeometry(0, 0, 600, 48);
        auto* buttons = new DesktopWindowCaptionButtons(&wm, false, &window);
        window.resize(600, 400);
        window.show();
        auto* middle = buttons->findChild<QAbstractButton*>(QStringLiteral("captionMaximizeButton"));
        QCOMPARE(middle->property("restore").toBool(), false);

        // On the title text, which passes the click to the bar.
        QTest::mouseDClick(title, Qt::LeftButton);
        QCOMPARE(wm.calls, QStringList{"maximize"});
        // Only the title was clicked. The buttons share nothing with the bar but the manager and
        // the parent window, yet they follow the new state.
        QVERIFY(buttons->isMaximized());
        QCOMPARE(middle->property("restore").toBool(), true);

        // Hits the bar itself this time. The window is now maximised, so the same gesture asks for
        // the reverse.
        QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(100, 20));
        QCOMPARE(wm.calls, (QStringList{"maximize", "unmaximize"}));
        QCOMPARE(middle->property("restore").toBool(), false);
    }

    void buttonsOnTheBarStayButtonsAndDraggingMovesTheWindow()
    {
        FakeWindowManager wm;
        auto* content = new QWidget;
        auto* button = new QToolButton(content);
        button->setGeometry(0, 0, 40, 40);
        QSignalSpy clicked(button, &QToolButton::clicked);
        CustomTitleBar bar(content, &wm);
        bar.resize(600, 48);
        bar.show();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        // The click stayed with the button: the bar did not take it for a drag or a double click.
        QVERIFY(wm.calls.isEmpty());

        QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(200, 20));
        // Built by hand to carry what Qt gives a move during a drag: no button as the cause, the
        // left one as held. It lies 40 pixels right of the press and 2 below.
        QMouseEvent move(QEvent::MouseMove, QPointF(240, 22), bar.mapToGlobal(QPointF(240, 22)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&bar, &move);
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(240, 22));
        QCOMPARE(wm.calls, QStringList{"startDragging"});
        // The caption buttons' strip at the right end.
        QCOMPARE(bar.findChild<QWidget*>(QStringLiteral("captionButtonsStrip"))->width(), 138);
    }

    void captionButtonsAskTheWindowManager()
    {
        FakeWindowManager wm;
        // Set before the buttons are built, since they read the state while being set up. That is
        // why the middle button then asks for "unmaximize".
        wm.maximizedState = true;
        DesktopWindowCaptionButtons buttons(&wm, true);
        buttons.show();
        QVERIFY(buttons.isMaximized());  // asked at set-up
        QCOMPARE(buttons.width(), 3 * 46);
        QTest::mouseClick(buttons.findChild<QAbstractButton*>(QStringLiteral("captionMinimizeButton")), Qt::LeftButton);
        QTest::mouseClick(buttons.findChild<QAbstractButton*>(QStringLiteral("captionMaximizeButton")), Qt::LeftButton);
        QTest::mouseClick(buttons.findChild<QAbstractButton*>(QStringLiteral("captionCloseButton")), Qt::LeftButton);
        QCOMPARE(wm.calls, (QStringList{"minimize", "unmaximize", "close"}));
    }

    void failuresAreIgnored()
    {
        FakeWindowManager wm;
        wm.failing = true;
        DesktopWindowCaptionButtons buttons(&wm, false);
        // The bar is also built without a title widget here.
        CustomTitleBar bar(nullptr, &wm);
        bar.resize(400, 48);
        bar.show();
        buttons.show();
        QVERIFY(!buttons.isMaximized());
        QTest::mouseClick(buttons.findChild<QAbstractButton*>(QStringLiteral("captionCloseButton")), Qt::LeftButton);
        QTest::mouseDClick(&bar, Qt::LeftButton, {}, QPoint(50, 20));
        // The close request is recorded although it fails, while the double click adds neither
        // "maximize" nor "unmaximize".
        QCOMPARE(wm.calls, QStringList{"close"});
    }

    void widgetWindowManagerFollowsTheWindow()
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        WidgetWindowManager wm(&window);
        QSignalSpy maximized(&wm, &WindowManager::maximized);
        QSignalSpy restored(&wm, &WindowManager::unmaximized);
        wm.setTitleBarStyleHidden(false);
        QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        // Changing the flags of a visible QWidget hides it, so the manager has to show the window
        // again.
        QVERIFY(window.isVisible());
        wm.setBackgroundColor(QColor(0x12, 0x34, 0x56));
        QCOMPARE(window.palette().color(QPalette::Window), QColor(0x12, 0x34, 0x56));
        wm.maximize();
        // The window system may apply the new state later, so it is waited for. The signal must
        // then have come exactly once.
        QTRY_VERIFY(wm.isMaximized());
        QCOMPARE(maximized.count(), 1);
        wm.unmaximize();
        // Waits for the signal first; by then the state has to read as restored.
        QTRY_COMPARE(restored.count(), 1);
        QVERIFY(!wm.isMaximized());
    }
};

BRIX_TEST_CLASS(DesktopWindowChromeWidgetsTest)
#include "desktop_window_chrome_widgets_test.moc"
