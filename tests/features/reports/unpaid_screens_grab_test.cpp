#include "core/theme/active_theme.h"
#include "core/theme/theme_registry.h"
#include "features/reports/presentation/unpaid_orders/unpaid_order_report_screen.h"
#include "features/reports/presentation/unpaid_orders/unpaid_orders_hub_screen.h"
#include "platform/routing/router.h"
#include "signed_in_owner_back_office.h"
#include "test_registry.h"

#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

using namespace brix;
using brix::testing::settle;
using brix::testing::SignedInOwnerBackOffice;
using brix::testing::wait;

class UnpaidScreensGrabTest : public QObject {
    Q_OBJECT

private slots:
    // Not a check: with BRIX_GRAB_DIR set, the hub and the report are drawn into PNGs to be
    // looked at.
    void grabScreens()
    {
        const QString dir = qEnvironmentVariable("BRIX_GRAB_DIR");
        if (dir.isEmpty())
            QSKIP("BRIX_GRAB_DIR not set");
        ThemeRegistry::initialize();
        for (const QString& theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
            ActiveTheme::instance().apply(ThemeRegistry::getThemeByStringId(theme)->themeData());
            for (const QSize size : {QSize(1366, 800), QSize(400, 760)}) {
                for (const QString& screen : {QStringLiteral("hub"), QStringLiteral("report")}) {
                    for (int tab = 0; tab < 2; ++tab) {
                        SignedInOwnerBackOffice office;
                        QVERIFY(office.start());
                        AccountConfigUpdate store;
                        store.locationId = SignedInOwnerBackOffice::kLocationId;
                        wait(office.container->read(sessionManagerProvider)->saveAccountConfig(SignedInOwnerBackOffice::kAccountKey, store));
                        ProviderContainer& c = *office.container;
                        std::vector<RouteNode> routes{
                            RouteDef{QStringLiteral("/unpaid-orders"),
                                     [&c](const RouterState& s) -> QWidget* { return new UnpaidOrdersScreen(c, s.router); }},
                            RouteDef{QStringLiteral("/reports/unpaid-orders"), [&c](const RouterState& s) -> QWidget* {
                                         return new UnpaidOrderReportScreen(c, s.router, SignedInOwnerBackOffice::kAccountKey, 1);
                                     }},
                        };
                        RouterOptions options;
                        options.initialLocation = screen == QStringLiteral("hub") ? QStringLiteral("/unpaid-orders")
                                                                                  : QStringLiteral("/reports/unpaid-orders");
                        Router router(std::move(routes), options);
                        QWidget window;
                        auto* layout = new QVBoxLayout(&window);
                        layout->setContentsMargins(0, 0, 0, 0);
                        layout->addWidget(router.widget());
                        window.resize(size);
                        window.show();
                        for (int i = 0; i < 40; ++i) {
                            settle();
                            QTest::qWait(20);
                        }
                        for (QTabBar* tabs : window.findChildren<QTabBar*>()) {
                            if (tabs->isVisible())
                                tabs->setCurrentIndex(tab);
                        }
                        settle();
                        window.grab().save(QStringLiteral("%1/unpaid_%2_%3_tab%4_%5x%6.png")
                                               .arg(dir, screen, theme)
                                               .arg(tab)
                                               .arg(size.width())
                                               .arg(size.height()));
                        office.stop();
                    }
                }
            }
        }
        ActiveTheme::instance().apply(nullptr);
    }
};

BRIX_TEST_CLASS(UnpaidScreensGrabTest)
#include "unpaid_screens_grab_test.moc"
