/*
 * Drives six customer routes through a real router window for each theme and size row, saves a
 * picture of each, and fails on a label narrower than its text. Each row signs in its own back
 * office, and each route gets a fresh window on that office's container. The list and detail pages
 * are then clicked one step further for an extra picture. The theme lives outside the test object,
 * so it is put back after each row.
 */
#include "core/theme/active_theme.h"
#include "core/theme/theme_registry.h"
#include "signed_in_back_office.h"
#include "test_registry.h"
#include "typing.h"
#include "screenshot_cases.h"

#include "customers_router_window.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QTabBar>
#include <QTest>

using namespace brix;
using brix::testing::CustomersRouterWindow;
using brix::testing::SignedInBackOffice;
using brix::testing::settleCustomersFrame;

// Saves the customer screens in a light and a dark theme at the desktop, tablet and phone
// sizes, for people to look at (build/<preset>/tests/screenshots/customers), and checks
// that no one-line label is cut.
class CustomerScreenshotsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after each data row, passed or failed. The theme sits in a process-wide singleton, so
    // without this it would carry over into the next test.
    void cleanup() { ActiveTheme::instance().apply(nullptr); }

    void screenshots_data() { brix::testing::addThemeAndSizeRows(); }
    void screenshots()
    {
        QFETCH(QString, theme);
        QFETCH(QSize, size);
        brix::testing::applyBuiltInTheme(theme);
        SignedInBackOffice office;
        office.signIn();
        const QString stem = brix::testing::screenshotStem(QStringLiteral("customers"), theme, size);
        // Returns the first cut label as "objectName: text" for the failure message, or an empty
        // string when all fit.
        const auto noClippedLabels = [](QWidget& window) {
            for (QLabel* label : window.findChildren<QLabel*>()) {
                // A label whose tooltip repeats its text may be cut, since the full text can still
                // be read there.
                if (!label->isVisible() || label->wordWrap() || label->text().isEmpty() || label->toolTip() == label->text())
                    continue;
                // One pixel of slack: at a width of 100, a hint of 101 passes and 102 fails.
                if (label->sizeHint().width() > label->width() + 1)
                    return label->objectName() + QStringLiteral(": ") + label->text();
            }
            return QString();
        };

        // The second value names the picture and also selects the extra steps below, so renaming
        // "detail" or "list" here alone would silently drop their extra pictures.
        const QList<std::pair<QString, QString>> pages{{QStringLiteral("/customers"), QStringLiteral("hub")},
                                                       {QStringLiteral("/customers/all"), QStringLiteral("list")},
                                                       {QStringLiteral("/customers/groups"), QStringLiteral("groups")},
                                                       {QStringLiteral("/customers/all/KH002"), QStringLiteral("detail")},
                                                       {QStringLiteral("/customers/all/KH002/edit"), QStringLiteral("edit")},
                                                       {QStringLiteral("/customers/groups/3/edit"), QStringLiteral("group_form")}};
        for (const auto& [location, name] : pages) {
            CustomersRouterWindow w(*office.container, size, location);
            QTest::qWait(300);
            settleCustomersFrame();
            // Saved before the label check, so a page that fails it still leaves its picture
            // behind.
            QVERIFY(w.window.grab().save(stem + name + QStringLiteral(".png")));
            const QString clipped = noClippedLabels(w.window);
            QVERIFY2(clipped.isEmpty(), qPrintable(name + QStringLiteral(" ") + clipped));
            if (name == QStringLiteral("detail")) {
                QVERIFY(brix::testing::clickTab(w.visible<QTabBar>(QStringLiteral("customerDetailTabs")), 1));
                QTest::qWait(300);
                settleCustomersFrame();
                QVERIFY(w.window.grab().save(stem + QStringLiteral("detail_invoices.png")));
            }
            if (name == QStringLiteral("list")) {
                // The add button has another name on narrow windows: a width of 499 looks up the
                // icon button, 500 the full one.
                QTest::mouseClick(w.visible<QAbstractButton>(size.width() < 500 ? QStringLiteral("catalogueAddIconButton")
                                                                                 : QStringLiteral("catalogueAddButton")),
                                  Qt::LeftButton);
                QTest::qWait(300);
                settleCustomersFrame();
                QVERIFY(w.window.grab().save(stem + QStringLiteral("create.png")));
            }
        }
    }
};

BRIX_TEST_CLASS(CustomerScreenshotsTest)
#include "customer_screenshots_test.moc"
