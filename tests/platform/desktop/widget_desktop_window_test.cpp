#include "platform/desktop/widget_desktop_window.h"
#include "test_registry.h"

#include <QTest>
#include <QWidget>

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
