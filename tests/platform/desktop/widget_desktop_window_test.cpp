/*
 * Shows real widgets under brix::WidgetDesktopWindow and checks when a close goes through, when it
 * is held and when it becomes a call of the close-requested handler. The wrapper has to be made
 * and set up before the close, because holding is decided while the close event is delivered. The
 * handler may be called after close() has returned, so the tests let the event loop run before
 * they count calls. One group closes a dialog in front instead and watches what reaches the window
 * behind it.
 */
#include "platform/desktop/widget_desktop_window.h"
#include "test_registry.h"

#include <QCloseEvent>
#include <QDialog>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <memory>

namespace {

// A progress dialog that cannot be dismissed while its work runs.
class BusyDialog : public QDialog {
public:
    using QDialog::QDialog;
    // QDialog answers a close event by calling reject() and ignores the event if it is still
    // visible afterwards, so doing nothing here refuses the close.
    void reject() override {}
};

// How the window manager's close (Alt+F4) reaches a window.
void closeAsTheWindowManagerDoes(QWidget& window, bool spontaneousEvent)
{
    // windowHandle() is null until the widget has a native window, so the window must have been
    // shown before either way is used.
    if (!spontaneousEvent) {
        window.windowHandle()->close();
        return;
    }
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    QCoreApplication::sendEvent(window.windowHandle(), &close);
}

}  // namespace

class WidgetDesktopWindowTest : public QObject {
    Q_OBJECT
private slots:
    void closesNormallyWithoutPreventClose()
    {
        QWidget widget;
        widget.show();
        brix::WidgetDesktopWindow window(&widget);
        int requests = 0;
        window.setCloseRequestedHandler([&] { ++requests; });
        QVERIFY(widget.close());
        QVERIFY(!widget.isVisible());
        // Runs a handler call that might be queued, so that zero means none was made and not that
        // it is still to come.
        QCoreApplication::processEvents();
        QCOMPARE(requests, 0);
    }

    void preventCloseHoldsTheWindowAndAsksTheHandler()
    {
        QWidget widget;
        widget.show();
        brix::WidgetDesktopWindow window(&widget);
        window.setPreventClose(true);
        int requests = 0;
        window.setCloseRequestedHandler([&] { ++requests; });
        QVERIFY(!widget.close());
        QVERIFY(widget.isVisible());
        QTRY_COMPARE(requests, 1);
    }

    void destroyClosesDespitePreventClose()
    {
        QWidget widget;
        widget.show();
        brix::WidgetDesktopWindow window(&widget);
        window.setPreventClose(true);
        int requests = 0;
        window.setCloseRequestedHandler([&] { ++requests; });
        window.destroy();
        QVERIFY(!widget.isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(requests, 0);
    }

    // Alt+F4 goes to the window in front. A modal window over ours that refuses the close
    // leaves the request to ours, closed as its own close button closes it; a window in
    // front that closes, or one that blocks nothing, is no request of ours.
    void aCloseRefusedByTheWindowInFrontClosesOurs_data()
    {
        QTest::addColumn<bool>("refuses");
        QTest::addColumn<bool>("modal");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("requests");
        QTest::newRow("refusing modal dialog, window close") << true << true << QStringLiteral("window") << 1;
        QTest::newRow("refusing modal dialog, spontaneous event") << true << true << QStringLiteral("event") << 1;
        QTest::newRow("modal dialog that closes") << false << true << QStringLiteral("window") << 0;
        QTest::newRow("refusing window that blocks nothing") << true << false << QStringLiteral("window") << 0;
    }
    void aCloseRefusedByTheWindowInFrontClosesOurs()
    {
        QFETCH(bool, refuses);
        QFETCH(bool, modal);
        QFETCH(QString, how);
        QFETCH(int, requests);
        QWidget widget;
        widget.resize(600, 400);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        brix::WidgetDesktopWindow window(&widget);
        window.setPreventClose(true);
        int asked = 0;
        window.setCloseRequestedHandler([&] { ++asked; });
        // The dialog is a child of widget but is owned here: declared later, it goes first and
        // takes itself off its parent, so it is not deleted twice.
        std::unique_ptr<QDialog> front(refuses ? new BusyDialog(&widget) : new QDialog(&widget));
        // Modality takes effect only when set before the dialog is shown.
        front->setModal(modal);
        front->show();
        QVERIFY(QTest::qWaitForWindowExposed(front.get()));

        closeAsTheWindowManagerDoes(*front, how == QLatin1String("event"));
        // A second pass gives work queued during the first its turn before the count is read.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(front->isVisible(), refuses);
        QCOMPARE(asked, requests);
        QVERIFY(widget.isVisible());
    }

    void handlerMayDestroyTheWindow()
    {
        QWidget widget;
        widget.show();
        brix::WidgetDesktopWindow window(&widget);
        window.setPreventClose(true);
        window.setCloseRequestedHandler([&] { window.destroy(); });
        widget.close();
        QTRY_VERIFY(!widget.isVisible());
    }
};

BRIX_TEST_CLASS(WidgetDesktopWindowTest)
#include "widget_desktop_window_test.moc"
