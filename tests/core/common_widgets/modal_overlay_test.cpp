#include "common_widgets/modal_overlay.h"
#include "core/theme/app_theme_data.h"
#include "test_registry.h"
#include "typing.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <optional>

using namespace brix;

namespace {

// A sheet whose panel is as high as it says, as the printer sheets' are.
class FixedHeightSheet : public ModalOverlay {
public:
    FixedHeightSheet(QWidget* window, int height)
        : ModalOverlay(window, Placement::bottomSheet, 640, QStringLiteral("fixedSheet")), m_height(height)
    {
    }

protected:
    int panelHeight(int, int windowHeight) const override { return std::min(m_height, windowHeight); }

private:
    int m_height;
};

// A window with a bottom sheet holding one button; counts closes and clicks.
struct SheetWindow {
    QWidget window;
    QPointer<ModalOverlay> sheet;
    QPushButton* button;
    int clicks = 0;
    int closes = 0;
    std::optional<bool> dismissed;

    SheetWindow()
    {
        window.resize(800, 600);
        window.show();
        sheet = new ModalOverlay(&window, ModalOverlay::Placement::bottomSheet, 640, QStringLiteral("sheet"));
        auto* column = new QVBoxLayout(sheet->panel());
        column->setContentsMargins(16, 28, 16, 20);
        button = new QPushButton(QStringLiteral("Chọn"), sheet->panel());
        column->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        sheet->onClosed = [this](bool wasDismissed) {
            ++closes;
            dismissed = wasDismissed;
        };
        sheet->open();
        QCoreApplication::processEvents();
    }

    void pressInWindow(QPoint at) { QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at); }
};

QColor pixelOf(QWidget* widget, QPoint at)
{
    return widget->grab().toImage().pixelColor(at * widget->devicePixelRatioF());
}

}  // namespace

// The layer under every sheet and dialog: how a person dismisses it, and what a sheet may
// change of its panel.
class ModalOverlayTest : public QObject {
    Q_OBJECT

private slots:
    void escAndTheScrimDismiss_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("closes");
        QTest::addColumn<int>("clicks");
        QTest::newRow("escape") << "escape" << 1 << 0;
        QTest::newRow("scrim") << "scrim" << 1 << 0;
        QTest::newRow("panel") << "panel" << 0 << 0;
        QTest::newRow("enter on the focused button") << "enter" << 0 << 1;
    }
    void escAndTheScrimDismiss()
    {
        QFETCH(QString, press);
        QFETCH(int, closes);
        QFETCH(int, clicks);
        SheetWindow w;
        QVERIFY(w.sheet->isVisible());
        QCOMPARE(QApplication::focusWidget(), w.button);  // the panel's first focusable child
        const QRect panel = w.sheet->panel()->geometry();
        QCOMPARE(panel.bottom(), w.window.height() - 1);
        QCOMPARE(panel.width(), 640);
        if (press == QLatin1String("escape"))
            brix::testing::typeKey(Qt::Key_Escape);
        else if (press == QLatin1String("scrim"))
            w.pressInWindow(QPoint(10, 10));
        else if (press == QLatin1String("panel"))
            w.pressInWindow(panel.topLeft() + QPoint(4, 4));
        else
            brix::testing::typeKey(Qt::Key_Return);
        QCOMPARE(w.closes, closes);
        QCOMPARE(w.clicks, clicks);
        QCOMPARE(w.sheet && w.sheet->isVisible(), closes == 0);
        if (closes)
            QCOMPARE(w.dismissed, std::optional<bool>(true));
        // Closing again, by Esc or by the sheet itself, runs nothing more.
        if (w.sheet) {
            w.sheet->finish();
            w.sheet->finish(true);
        }
        QCOMPARE(w.closes, 1);
    }

    void aSheetSetsItsHeightColourAndHandle()
    {
        QWidget window;
        window.resize(500, 700);
        window.show();
        auto* sheet = new FixedHeightSheet(&window, 300);
        sheet->open();
        QCoreApplication::processEvents();
        QCOMPARE(sheet->panel()->geometry(), QRect(0, 400, 500, 300));
        window.resize(1000, 250);
        QCoreApplication::processEvents();
        QCOMPARE(sheet->panel()->geometry(), QRect(180, 0, 640, 250));

        // The drag handle is drawn at the panel's top middle unless the sheet hides it.
        const QPoint handle(sheet->panel()->width() / 2, 12);
        QCOMPARE(pixelOf(sheet->panel(), handle), AppThemeData::current().colors().border);
        sheet->setPanelColor([] { return QColor(200, 10, 10); });
        QCOMPARE(pixelOf(sheet->panel(), handle), AppThemeData::current().colors().border);
        QCOMPARE(pixelOf(sheet->panel(), QPoint(40, 40)), QColor(200, 10, 10));
        sheet->setHandleShown(false);
        QCOMPARE(pixelOf(sheet->panel(), handle), QColor(200, 10, 10));
    }
};

BRIX_TEST_CLASS(ModalOverlayTest)
#include "modal_overlay_test.moc"
