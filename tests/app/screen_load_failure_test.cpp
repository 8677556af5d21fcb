// Every screen that loads from the back office, opened through the application's router
// against a back office that fails each of its loads in each way: the window says the kind
// of failure with "Thử lại" (or the screen's own failure text), never a zero, an empty
// list or a developer's words in its place.

#include "app/routing/app_router.h"
#include "core/account/account_session.h"
#include "core/account/session_providers.h"
#include "core/sync/offline_startup.h"
#include "localization/app_localizations.h"
#include "platform/routing/router.h"
#include "load_failure_cases.h"
#include "recording_offline_startup.h"
#include "sign_in_back_office.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <memory>
#include <optional>
#include <utility>

using namespace brix;

namespace {

// One screen of the tour: where it is, and the failure texts of its own that stand for the
// kind-and-"Thử lại" view (a figure that says it could not be loaded, for one).
struct TourScreen {
    const char* location;
    QStringList ownFailureTexts = {};
};

// The screens toured: each of their loads, failed in each way, is said as a failure. The
// route patterns of the application that no entry reaches must be in kScreensStillToMend or
// kScreensWithoutLoads.
const TourScreen kTourScreens[] = {
    {"/reports/topping"},
    {"/reports/invoices"},
    {"/sales-history"},
    {"/products"},
    {"/products/toppings"},
    {"/products/toppings/T1/linked"},
    {"/products/discounts"},
};

// Screens that load from the back office and still show some failed load as figures, an
// empty list or nothing (found by this tour): each joins kTourScreens once it says them.
const char* const kScreensStillToMend[] = {
    "/home",
    "/table-pos",
    "/reports",
    "/reports/:reportId",
    "/unpaid-orders",
    "/products/all",
    "/products/toppings/:toppingId",
    "/products/discounts/:discountId",
    "/customers",
    "/customers/all",
    "/customers/all/:customerId",
    "/customers/all/:customerId/edit",
    "/customers/groups",
    "/customers/groups/new",
    "/customers/groups/:categoryId/edit",
    "/home/settings",
    "/home/settings/store-info",
    "/home/settings/store-setup",
    "/home/settings/store-setup/table-layout",
    "/home/settings/store-setup/menu-config",
    "/home/settings/store-setup/sales-interface",
    "/home/settings/login-account",
    "/home/settings/staff",
    "/home/settings/staff/new",
    "/home/settings/staff/:userId",
    "/home/settings/tax-management",
    "/home/settings/topping",
    "/home/settings/print-invoice",
    "/home/settings/print-label",
    "/home/settings/table-management",
    "/home/settings/table-management/all-tables",
    "/home/settings/table-management/all-tables/:tableId",
    "/home/settings/table-management/areas",
    "/home/settings/table-management/areas/:areaId",
    "/home/settings/account-management",
    "/home/settings/store-data",
    "/home/settings/store-data/products",
    "/home/settings/store-data/customers",
    "/home/settings/store-data/transactions",
    "/home/settings/store-data/all",
};

// Route patterns whose screens load nothing from the back office, or are reached only
// through another (the sign-in and the store choice have tours of their own).
const char* const kScreensWithoutLoads[] = {
    "/",
    "/login",
    "/initialization",
    "/pos",
    "/home/settings/login-account/change-password",
    "/home/settings/print-invoice/bluetooth-scan",
    "/home/settings/print-label/add-printer",
};

// Requests that are no screen's load: the shell's own, pictures and synchronisation.
bool isScreenLoad(const testing::RecordedRequest& request)
{
    return request.method == QLatin1String("GET") || request.method == QLatin1String("POST");
}

bool notALoad(const QString& route)
{
    return route.isEmpty() || route.startsWith(QLatin1String("/uploads/")) || route.startsWith(QLatin1String("/api/sync"))
        || route.endsWith(QLatin1String("/image"));
}

// The words a developer reads, never a shop (under Vietnamese).
const char* const kDeveloperWords[] = {"Exception", "Code:", "Bad state", "Connection error", "Invalid", "Error",
                                       "timeout", "Timeout", "success", "null"};

// The owner of the demo shop working in store 1, with the application's router on screen
// and the short time-outs that let a held-back answer be a time-out.
class FailureTour {
public:
    // `failing`: a load (method, route) failed in `way` from the start, before the first
    // screen (the dashboard) loads.
    explicit FailureTour(std::optional<std::pair<QPair<QString, QString>, testing::Failure>> failing = std::nullopt)
        : m_offline(std::make_shared<testing::RecordingOfflineStartup>()),
          office(std::vector<Override>{
              testing::shortTimeoutApiClients(),
              offlineStartupModulesProvider.overrideWithValue(std::shared_ptr<OfflineStartupModules>(m_offline)),
              rootContainerProvider.overrideWith([this](Ref&) { return office.container.get(); })})
    {
        m_offline->openAccount = QStringLiteral("1");
        const QString token = office.server->tokenFor(testing::SignInBackOffice::kOwner);
        UserAccount owner;
        owner.id = QStringLiteral("1");
        owner.mail = testing::SignInBackOffice::kOwner;
        owner.name = QStringLiteral("Nguyễn Minh Chủ");
        owner.token = token;
        owner.refreshToken = token;
        if (failing)
            office.server->fail(failing->first.first, failing->first.second, failing->second,
                                testing::FakeBackOffice::Always);
        testing::wait(office.manager()->addAccount(owner));
        AccountConfigUpdate values;
        values.accountIdValue = 1001;
        values.userType = QStringLiteral("1");
        values.locationId = 1;
        values.locationName = QStringLiteral("Brix Coffee Lê Lợi");
        values.systemParameters = Json{{"SP_POS_TABLE_MANAGEMENT_OPTION", "1"}, {"SP_POS_SALES_INTERFACE", ""}};
        testing::wait(office.manager()->saveAccountConfig(owner.id, values));
        testing::wait(office.manager()->setActiveAccount(owner.id));
        testing::wait(office.container->readFuture(activeAccountProvider));
        router = office.container->read(routerProvider);
        router->widget()->resize(1366, 800);
        router->widget()->show();
        testing::settle();
    }

    ~FailureTour()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != router->widget() && w->isVisible())
                w->close();
        router.reset();
        testing::settle();
    }

    // The loads `location` makes once it is open and has settled.
    QSet<QPair<QString, QString>> loadsOf(const QString& location)
    {
        // The first screen is the dashboard: its loads are those made while the window opened.
        if (location == QLatin1String("/home")) {
            settleRequests();
            return loadsSoFar();
        }
        router->go(QStringLiteral("/home/settings/login-account/change-password"));
        testing::settle();
        settleRequests();
        office.server->clearRequests();
        router->go(location);
        settleRequests();
        return loadsSoFar();
    }

    QSet<QPair<QString, QString>> loadsSoFar() const
    {
        QSet<QPair<QString, QString>> loads;
        for (const testing::RecordedRequest& request : office.server->requests())
            if (isScreenLoad(request) && !notALoad(request.route))
                loads.insert({request.method, request.route});
        return loads;
    }

    // Waits until no request came for a while.
    void settleRequests()
    {
        int seen = -1;
        for (int round = 0; round < 40 && seen != office.server->requestCount(); ++round) {
            seen = office.server->requestCount();
            QTest::qWait(150);
            testing::settle();
        }
    }

    // The texts of every visible label and button of every visible window.
    QStringList shownTexts() const
    {
        QStringList texts;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            QList<QWidget*> widgets = top->findChildren<QWidget*>();
            widgets.prepend(top);
            for (QWidget* w : widgets) {
                if (!w->isVisible())
                    continue;
                if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty())
                    texts << label->text();
                else if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty())
                    texts << button->text();
            }
        }
        return texts;
    }

    // Declared first: the office's overrides hold it.
    std::shared_ptr<testing::RecordingOfflineStartup> m_offline;
    testing::SignInBackOffice office;
    std::shared_ptr<Router> router;
};

// The route patterns of a route tree, children joined to their parents.
void collectRoutePatterns(const std::vector<RouteNode>& nodes, const QString& parent, QStringList& out)
{
    for (const RouteNode& node : nodes) {
        if (const auto* shell = std::get_if<ShellRouteDef>(&node)) {
            collectRoutePatterns(shell->routes, parent, out);
            continue;
        }
        const auto& def = std::get<RouteDef>(node);
        const QString path = def.path.startsWith(QLatin1Char('/'))
                                 ? def.path
                                 : (parent.endsWith(QLatin1Char('/')) ? parent : parent + QLatin1Char('/')) + def.path;
        out << path;
        collectRoutePatterns(def.routes, path, out);
    }
}

bool patternMatches(const QString& pattern, const QString& location)
{
    const QStringList want = pattern.split(QLatin1Char('/'));
    const QStringList have = location.split(QLatin1Char('/'));
    if (want.size() != have.size())
        return false;
    for (qsizetype i = 0; i < want.size(); ++i)
        if (!want[i].startsWith(QLatin1Char(':')) && want[i] != have[i])
            return false;
    return true;
}

}  // namespace

class ScreenLoadFailureTest : public QObject {
    Q_OBJECT

private slots:
    void init() { AppLocalizations::activate(Locale{QStringLiteral("vi"), {}}); }

    // A screen added to the routes is either toured or known to load nothing.
    void everyRouteIsToured()
    {
        FailureTour tour;
        QStringList patterns;
        collectRoutePatterns(appRoutes(*tour.office.container), QString(), patterns);
        QVERIFY(patterns.size() > 40);
        for (const QString& pattern : patterns) {
            bool known = false;
            for (const char* quiet : kScreensWithoutLoads)
                known = known || pattern == QLatin1String(quiet);
            for (const char* pending : kScreensStillToMend)
                known = known || pattern == QLatin1String(pending);
            for (const TourScreen& screen : kTourScreens)
                known = known || patternMatches(pattern, QString::fromLatin1(screen.location));
            QVERIFY2(known, qPrintable(pattern + QStringLiteral(" is neither toured nor known to load nothing")));
        }
    }

    void aFailedLoadSaysItsKind_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("message");
        const QString refused = QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.");
        const QString unreadable = QStringLiteral("Không đọc được dữ liệu máy chủ trả về.");
        const struct {
            const char* name;
            int failure;  // loadFailureCase index, or 6 for an empty 200
            QString message;
        } ways[] = {
            {"no connection", 5, QStringLiteral("Không có kết nối tới máy chủ. Kiểm tra mạng rồi thử lại.")},
            {"time-out", 4, QStringLiteral("Máy chủ không trả lời kịp. Vui lòng thử lại.")},
            {"500", 0, refused},
            {"success false", 1, refused},
            {"HTML with 200", 3, unreadable},
            {"empty 200", 6, unreadable},
        };
        for (int i = 0; i < int(std::size(kTourScreens)); ++i)
            for (const auto& way : ways)
                QTest::addRow("%s %s", kTourScreens[i].location, way.name) << i << way.failure << way.message;
    }

    void aFailedLoadSaysItsKind()
    {
        QFETCH(int, screen);
        QFETCH(int, failure);
        QFETCH(QString, message);
        const TourScreen& tour = kTourScreens[screen];
        const QString location = QString::fromLatin1(tour.location);
        // The loads of a screen are found once, by opening it against a back office that answers.
        static QHash<QString, QSet<QPair<QString, QString>>> found;
        if (!found.contains(location)) {
            FailureTour clean;
            found.insert(location, clean.loadsOf(location));
        }
        const QSet<QPair<QString, QString>> loads = found.value(location);
        const testing::Failure way = failure == 6 ? testing::Failure{testing::FakeReply::raw(QByteArray(), "application/json", 200)}
                                                  : testing::loadFailureCase(failure).failure;
        QVERIFY2(!loads.isEmpty(), qPrintable(location + QStringLiteral(" loads nothing: it belongs with the quiet screens")));
        for (const auto& [method, route] : loads) {
            FailureTour failing(std::make_pair(QPair<QString, QString>(method, route), way));
            if (location != QLatin1String("/home"))
                failing.router->go(location);
            const QString which = method + QLatin1Char(' ') + route + QStringLiteral(" on ") + location;
            const auto saysIt = [&] {
                const QStringList texts = failing.shownTexts();
                for (const QString& own : tour.ownFailureTexts)
                    for (const QString& text : texts)
                        if (text.contains(own))
                            return true;
                bool kind = false;
                bool retry = false;
                for (const QString& text : texts) {
                    kind = kind || text.contains(message);
                    retry = retry || text == QStringLiteral("Thử lại");
                }
                return kind && retry;
            };
            QTRY_VERIFY2_WITH_TIMEOUT(saysIt(), qPrintable(which + QStringLiteral(" shows: ") + failing.shownTexts().join(QStringLiteral(" | "))),
                                      20000);
            static const QRegularExpression zeroFigure(QStringLiteral("^\\s*0\\s*(đ|đơn)?\\s*$"));
            for (const QString& text : failing.shownTexts()) {
                for (const char* word : kDeveloperWords)
                    QVERIFY2(!text.contains(QLatin1String(word)), qPrintable(which + QStringLiteral(": ") + text));
                QVERIFY2(!zeroFigure.match(text).hasMatch(), qPrintable(which + QStringLiteral(": ") + text));
                QVERIFY2(!text.startsWith(QStringLiteral("Không có ")) || text == message,
                         qPrintable(which + QStringLiteral(": ") + text));
            }
        }
    }
};

BRIX_TEST_CLASS(ScreenLoadFailureTest)
#include "screen_load_failure_test.moc"
