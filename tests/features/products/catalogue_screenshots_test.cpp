/*
 * Saves pictures of the catalogue's hub, product list and add options for each row of theme and
 * size, and checks on the way that no label of the list is cut off. Each row applies its theme
 * before the window is built, then walks one router window through the three states and grabs each
 * after it has settled.
 */
#include "core/theme/active_theme.h"
#include "core/theme/theme_registry.h"
#include "features/products/presentation/screens/products_screens.h"
#include "signed_in_back_office.h"
#include "test_registry.h"
#include "screenshot_cases.h"

#include "catalogue_router_window.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QTest>

using namespace brix;
using brix::testing::CatalogueRouterWindow;
using brix::testing::SignedInBackOffice;
using brix::testing::settleCatalogueFrame;

// Saves the catalogue's screens in a light and a dark theme at the desktop, tablet and
// phone sizes, for people to look at (build/<preset>/tests/screenshots/catalogue).
class CatalogueScreenshotsTest : public QObject {
    Q_OBJECT
private slots:
    // The active theme is a shared instance that outlives the test, so it is reset after each row
    // and a dark theme does not leak into what runs next.
    void cleanup() { ActiveTheme::instance().apply(nullptr); }

    void screenshots_data() { brix::testing::addThemeAndSizeRows(); }
    void screenshots()
    {
        QFETCH(QString, theme);
        QFETCH(QSize, size);
        brix::testing::applyBuiltInTheme(theme);
        SignedInBackOffice office;
        office.signIn();
        const QString stem = brix::testing::screenshotStem(QStringLiteral("catalogue"), theme, size);

        CatalogueRouterWindow w(*office.container, size, QStringLiteral("/products"));
        QVERIFY(w.window.grab().save(stem + QStringLiteral("products.png")));

        w.router->go(QStringLiteral("/products/all"));
        settleCatalogueFrame();
        QTRY_VERIFY(w.visible(QStringLiteral("productList")));
        QTest::qWait(100);
        settleCatalogueFrame();
        QVERIFY(w.window.grab().save(stem + QStringLiteral("list.png")));
        for (QLabel* label : w.window.findChildren<QLabel*>()) {
            // Wrapping labels are left out because they may be narrower than their hint and break
            // onto another line instead.
            if (!label->isVisible() || label->wordWrap() || label->text().isEmpty())
                continue;
            // One pixel of slack is allowed: a label wanting 120 passes at a width of 119 and
            // fails at 118.
            QVERIFY2(label->sizeHint().width() <= label->width() + 1,
                     qPrintable(label->objectName() + QStringLiteral(" clipped")));
        }

        // Below a width of 500 the header offers the icon button in place of the one with text.
        QTest::mouseClick(w.visible<QAbstractButton>(size.width() < 500 ? QStringLiteral("catalogueAddIconButton")
                                                                         : QStringLiteral("catalogueAddButton")),
                          Qt::LeftButton);
        settleCatalogueFrame();
        QTRY_VERIFY(w.visible(QStringLiteral("productAddOptionsSheet")));
        settleCatalogueFrame();
        QVERIFY(w.window.grab().save(stem + QStringLiteral("add_options.png")));
        QTest::keyClick(w.visible(QStringLiteral("productAddOptionsSheet")), Qt::Key_Escape);
        settleCatalogueFrame();
    }
};

BRIX_TEST_CLASS(CatalogueScreenshotsTest)
#include "catalogue_screenshots_test.moc"
