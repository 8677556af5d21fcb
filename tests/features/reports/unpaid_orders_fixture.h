#pragma once

// What the tests of the unpaid orders (the hub and the report) set up alike: the owner
// signed in to the fake back office, the store chosen, and a window with the screen pushed
// over the page it is opened from.

#include "features/reports/presentation/unpaid_orders/unpaid_order_report_screen.h"
#include "features/reports/presentation/unpaid_orders/unpaid_orders_hub_screen.h"
#include "load_failure_cases.h"
#include "router_window.h"
#include "signed_in_owner_back_office.h"
#include "task_wait.h"

#include <QLabel>
#include <QTest>

namespace brix::testing {

// `screen` pushed at `path` over the plain page `from` (named after it: "/home" is
// "homePage"), with a plain selling page to open orders on.
struct UnpaidScreenWindow : RouterWindow {
    UnpaidScreenWindow(const QString& from, const QString& path, PageBuilder screen, const QSize& size)
        : RouterWindow({RouteDef{from, plainPage(QString(from).remove(0, 1) + QStringLiteral("Page"))},
                        RouteDef{path, std::move(screen)},
                        RouteDef{QStringLiteral("/table-pos"), plainPage(QStringLiteral("tablePosPage"))}},
                       from, size)
    {
        settle();
        auto pushing = router->push(path);
        Q_UNUSED(pushing);
        settle();
    }

    // The shown label's text, or "<hidden>".
    QString text(const QString& name)
    {
        QLabel* label = visible<QLabel>(name);
        return label ? label->text() : QStringLiteral("<hidden>");
    }
};

// The hub over "/home".
struct UnpaidHubWindow : UnpaidScreenWindow {
    explicit UnpaidHubWindow(ProviderContainer& container, const QSize& size = QSize(1366, 800))
        : UnpaidScreenWindow(QStringLiteral("/home"), QStringLiteral("/unpaid-orders"),
                             [&container](const RouterState& s) -> QWidget* { return new UnpaidOrdersScreen(container, s.router); },
                             size)
    {
    }
};

// The report over "/reports", for the store `locationId`.
struct UnpaidReportWindow : UnpaidScreenWindow {
    UnpaidReportWindow(ProviderContainer& container, const QSize& size, qint64 locationId = 1)
        : UnpaidScreenWindow(QStringLiteral("/reports"), QStringLiteral("/reports/unpaid-orders"),
                             [&container, locationId](const RouterState& s) -> QWidget* {
                                 return new UnpaidOrderReportScreen(container, s.router,
                                                                    SignedInOwnerBackOffice::kAccountKey, locationId);
                             },
                             size)
    {
    }
};

class UnpaidOrdersFixture {
protected:
    SignedInOwnerBackOffice office;

    // Clients that give up after a short time-out, where a time-out is the failure.
    void restartWithShortTimeouts()
    {
        office.stop();
        QVERIFY(office.start({shortTimeoutApiClients()}));
    }
    // The searches of the open orders the back office got.
    int searches() const
    {
        return int(office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/order/search-pending")).size());
    }
};

}  // namespace brix::testing
