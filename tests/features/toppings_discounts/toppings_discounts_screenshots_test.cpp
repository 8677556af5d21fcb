/*
 * Walks one signed-in window through the topping routes and then the discount routes, saving a
 * picture at each stop. Each stop goes the same way: change the route or click a button, wait
 * until a named widget shows, then grab the window and check its labels. The stops share one
 * window, so each starts from where the one before left it, and their order matters. The whole
 * walk runs again for each row of theme and size.
 */
#include "core/theme/active_theme.h"
#include "core/theme/theme_registry.h"
#include "test_registry.h"
#include "toppings_discounts_router_window.h"
#include "screenshot_cases.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QTest>

using namespace brix;
using brix::testing::SignedInBackOffice;
using brix::testing::ToppingsDiscountsRouterWindow;
using brix::testing::settleToppingsDiscounts;

// Saves the topping and discount screens in a light and a dark theme at the desktop and
// phone sizes, for people to look at (build/<preset>/tests/screenshots/toppings_discounts),
// and checks that no single-line text is cut.
class ToppingsDiscountsScreenshotsTest : public QObject {
    Q_OBJECT

    static void checkNoClippedLabels(QWidget& window)
    {
        for (QLabel* label : window.findChildren<QLabel*>()) {
            // Hidden and empty labels have nothing to cut, and a word-wrapped label may be
            // narrower than its size hint because the text goes on to the next line.
            if (!label->isVisible() || label->wordWrap() || label->text().isEmpty())
                continue;
            // One pixel of slack is allowed: a label 100 wide passes with a hint of 101 and fails
            // with 102. The first cut label ends the check for that picture.
            QVERIFY2(label->sizeHint().width() <= label->width() + 1,
                     qPrintable(label->objectName() + QStringLiteral(" clipped: ") + label->text()));
        }
    }

private slots:
    // Qt Test runs this after each data row, even a failed one, so clearing the theme does not
    // depend on the walk reaching its end.
    void cleanup() { ActiveTheme::instance().apply(nullptr); }

    void screenshots_data() { brix::testing::addThemeAndSizeRows({QSize(1366, 800), QSize(400, 860)}); }
    void screenshots()
    {
        QFETCH(QString, theme);
        QFETCH(QSize, size);
        brix::testing::applyBuiltInTheme(theme);
        // Declared before the window, which is given its container, and so destroyed after it.
        SignedInBackOffice office;
        office.signIn();
        const QString stem = brix::testing::screenshotStem(QStringLiteral("toppings_discounts"), theme, size);
        // By default a failed check in here leaves only the lambda: a picture that cannot be saved
        // skips its own label check and fails the row, but the walk goes on to the next screen.
        const auto shoot = [&](ToppingsDiscountsRouterWindow& w, const QString& name) {
            settleToppingsDiscounts();
            settleToppingsDiscounts();
            QVERIFY(w.window.grab().save(stem + name + QStringLiteral(".png")));
            checkNoClippedLabels(w.window);
        };

        ToppingsDiscountsRouterWindow w(*office.container, size, QStringLiteral("/products/toppings"));
        QTRY_VERIFY(w.visible<QListView>(QStringLiteral("toppingListList")));
        // The list can be on show before its rows have arrived, so the rows are waited for
        // separately; otherwise the picture could show an empty list.
        QTRY_VERIFY(w.visibleRowCount(QStringLiteral("toppingListList")) > 0);
        shoot(w, QStringLiteral("toppings"));

        w.router->go(QStringLiteral("/products/toppings/T1"));
        QTRY_VERIFY(w.visible(QStringLiteral("toppingEditName")));
        shoot(w, QStringLiteral("topping_edit"));

        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("toppingEditApplied")), Qt::LeftButton);
        QTRY_VERIFY(w.visible<QListView>(QStringLiteral("toppingPickerList")));
        QTRY_VERIFY(w.visibleRowCount(QStringLiteral("toppingPickerList")) > 0);
        shoot(w, QStringLiteral("topping_picker"));
        // Leaves the picker by its own Back button and lets that settle before the router is sent
        // elsewhere.
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("toppingPickerBack")), Qt::LeftButton);
        settleToppingsDiscounts();

        w.router->go(QStringLiteral("/products/toppings/T1/linked"));
        // Only the list itself is waited for, so this stop does not need T1 to have linked rows.
        QTRY_VERIFY(w.visible<QListView>(QStringLiteral("toppingLinkedList")));
        shoot(w, QStringLiteral("topping_linked"));

        w.router->go(QStringLiteral("/products/toppings"));
        QTRY_VERIFY(w.visible(QStringLiteral("toppingListList")));
        // Two buttons can offer the add action. The lookup gives null when the first is not on
        // show, and the icon button is used then.
        QAbstractButton* add = w.visible<QAbstractButton>(QStringLiteral("catalogueAddButton"));
        if (!add)
            add = w.visible<QAbstractButton>(QStringLiteral("catalogueAddIconButton"));
        QTest::mouseClick(add, Qt::LeftButton);
        QTRY_VERIFY(w.visible(QStringLiteral("toppingCreateName")));
        shoot(w, QStringLiteral("topping_create"));
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("toppingCreateBack")), Qt::LeftButton);
        settleToppingsDiscounts();

        w.router->go(QStringLiteral("/products/discounts"));
        QTRY_VERIFY(w.visible<QListView>(QStringLiteral("discountListList")));
        QTRY_VERIFY(w.visibleRowCount(QStringLiteral("discountListList")) > 0);
        shoot(w, QStringLiteral("discounts"));

        // Looked up afresh, because the pointer from before belongs to the toppings page.
        add = w.visible<QAbstractButton>(QStringLiteral("catalogueAddButton"));
        if (!add)
            add = w.visible<QAbstractButton>(QStringLiteral("catalogueAddIconButton"));
        QTest::mouseClick(add, Qt::LeftButton);
        QTRY_VERIFY(w.visible(QStringLiteral("discountCreateName")));
        shoot(w, QStringLiteral("discount_create"));
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("discountCreateBack")), Qt::LeftButton);
        settleToppingsDiscounts();

        w.router->go(QStringLiteral("/products/discounts/D2"));
        QTRY_VERIFY(w.visible(QStringLiteral("discountEditValue")));
        shoot(w, QStringLiteral("discount_edit"));
        // Opens the confirmation but never confirms, so D2 is not deleted. The dialog stays open,
        // which is why this stop comes last.
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("discountEditDelete")), Qt::LeftButton);
        QTRY_VERIFY(w.visible(QStringLiteral("discountDeleteDialogConfirm")));
        shoot(w, QStringLiteral("discount_delete"));
    }
};

BRIX_TEST_CLASS(ToppingsDiscountsScreenshotsTest)
#include "toppings_discounts_screenshots_test.moc"
