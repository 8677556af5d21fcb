// Every screen that loads from the back office, opened in the whole application as a person
// reaches it while the back office fails those loads in each way: the window says the kind
// of failure, never zeros, an empty list or developer words in its place.

#include "app/brix_app.h"
#include "app/routing/app_router.h"
#include "core/account/session_providers.h"
#include "core/network/api_client_registry.h"
#include "core/sync/sync_lock.h"
#include "core/sync/sync_providers.h"
#include "features/reports/domain/report_menu_item.h"
#include "platform/routing/router.h"
#include "load_failure_cases.h"
#include "sign_in_back_office.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

using namespace brix;
using brix::testing::SignInBackOffice;

namespace {

using namespace std::chrono_literals;

// A screen of the tour: where a person reaches it and, when it has one, the failure text it
// shows instead of the kind's short text with "Thử lại".
struct TourScreen {
    const char* name;
    QString location;
    bool storeChosen = true;  // false: the owner has not picked a store yet
    bool atStart = false;     // the application opens on it
    QString ownFailureText = {};
};

// Every screen that loads from the back office. A screen that loads and is missing here
// fails everyRouteThatLoadsIsToured.
const std::vector<TourScreen>& tourScreens()
{
    static const std::vector<TourScreen> screens{
        {"store chooser", QStringLiteral("/initialization"), false, true},
        {"home", QStringLiteral("/home"), true, true},
        {"table pos", QStringLiteral("/table-pos")},
        {"report products", QStringLiteral("/reports/products")},
        {"report topping", QStringLiteral("/reports/topping")},
        {"report staff", QStringLiteral("/reports/staff")},
        {"report customers", QStringLiteral("/reports/customers")},
        {"report tax", QStringLiteral("/reports/tax")},
        {"report payment methods", QStringLiteral("/reports/payment-methods")},
        {"report unpaid orders", QStringLiteral("/reports/unpaid-orders")},
        {"report invoices", QStringLiteral("/reports/invoices")},
        {"sales history", QStringLiteral("/sales-history")},
        {"unpaid orders", QStringLiteral("/unpaid-orders")},
        {"products menu", QStringLiteral("/products")},
        {"product list", QStringLiteral("/products/all")},
        {"topping list", QStringLiteral("/products/toppings")},
        {"topping edit", QStringLiteral("/products/toppings/T1")},
        {"topping linked products", QStringLiteral("/products/toppings/T1/linked")},
        {"discount list", QStringLiteral("/products/discounts")},
        {"discount edit", QStringLiteral("/products/discounts/D1")},
        {"customers menu", QStringLiteral("/customers")},
        {"customer list", QStringLiteral("/customers/all")},
        {"customer detail", QStringLiteral("/customers/all/KH001")},
        {"customer edit", QStringLiteral("/customers/all/KH001/edit")},
        {"customer groups", QStringLiteral("/customers/groups")},
        {"customer group new", QStringLiteral("/customers/groups/new")},
        {"customer group edit", QStringLiteral("/customers/groups/2/edit")},
        {"settings store info", QStringLiteral("/home/settings/store-info")},
        {"settings login account", QStringLiteral("/home/settings/login-account")},
        {"settings table layout", QStringLiteral("/home/settings/store-setup/table-layout")},
        {"settings menu config", QStringLiteral("/home/settings/store-setup/menu-config")},
        {"settings staff list", QStringLiteral("/home/settings/staff")},
        {"settings staff edit", QStringLiteral("/home/settings/staff/2")},
        {"settings tax", QStringLiteral("/home/settings/tax-management")},
        {"settings all tables", QStringLiteral("/home/settings/table-management/all-tables")},
        {"settings table edit", QStringLiteral("/home/settings/table-management/all-tables/1")},
        {"settings areas", QStringLiteral("/home/settings/table-management/areas")},
        {"settings area edit", QStringLiteral("/home/settings/table-management/areas/1")},
        {"settings store data products", QStringLiteral("/home/settings/store-data/products")},
        {"settings store data customers", QStringLiteral("/home/settings/store-data/customers")},
        {"settings store data transactions", QStringLiteral("/home/settings/store-data/transactions")},
        {"settings store data all", QStringLiteral("/home/settings/store-data/all")},
    };
    return screens;
}

// Screens being mended on other branches, skipped for every kind until those are merged.
const QSet<QString> fixedElsewhere{};

// Demo records the parameter routes open with.
const QMap<QString, QString> kDemoParameters{
    {QStringLiteral(":toppingId"), QStringLiteral("T1")},  {QStringLiteral(":discountId"), QStringLiteral("D1")},
    {QStringLiteral(":customerId"), QStringLiteral("KH001")}, {QStringLiteral(":categoryId"), QStringLiteral("2")},
    {QStringLiteral(":userId"), QStringLiteral("2")},      {QStringLiteral(":tableId"), QStringLiteral("1")},
    {QStringLiteral(":areaId"), QStringLiteral("1")},
};

// A page that loads nothing from the back office, shown between screens.
const QString kQuietPage = QStringLiteral("/home/settings/login-account/change-password");

constexpr std::chrono::milliseconds kGenerousTimeout = 30s;
// Short enough for a quick tour: every request fails then, none has to beat it.
constexpr std::chrono::milliseconds kTourTimeout = 1s;
constexpr int kTimeOutCase = 4;

// The whole application over the fake back office, the owner of the demo shop signed in,
// store 1 chosen (with tables) or no store chosen yet.
struct TourApp {
    bool storeChosen;
    std::chrono::milliseconds timeout;
    std::unique_ptr<SignInBackOffice> office;
    std::unique_ptr<BrixApp> app;

    TourApp(bool chosen, std::chrono::milliseconds clientTimeout) : storeChosen(chosen), timeout(clientTimeout)
    {
        office = std::make_unique<SignInBackOffice>(std::vector<Override>{
            rootContainerProvider.overrideWith([this](Ref&) { return office->container.get(); }),
            apiClientRegistryProvider.overrideWith([this](Ref& ref) {
                return std::make_shared<ApiClientRegistry>(ref.watch(sessionManagerProvider), [](const QString&) {},
                                                           BrixApiTimeouts{timeout, timeout, timeout * 2});
            })});
        const QString token = office->server->tokenFor(SignInBackOffice::kOwner);
        UserAccount owner;
        owner.id = QStringLiteral("1");
        owner.name = QStringLiteral("Nguyễn Minh Chủ");
        owner.token = token;
        owner.refreshToken = token;
        testing::wait(office->manager()->addAccount(owner));
        AccountConfigUpdate values;
        values.accountIdValue = 1001;
        values.userType = QStringLiteral("1");
        if (storeChosen) {
            values.locationId = 1;
            values.locationName = QStringLiteral("Brix Coffee Lê Lợi");
            values.systemParameters = Json{{"SP_POS_TABLE_MANAGEMENT_OPTION", "1"}, {"SP_POS_SALES_INTERFACE", ""}};
        }
        testing::wait(office->manager()->saveAccountConfig(owner.id, values));
        testing::wait(office->manager()->setActiveAccount(owner.id));
    }
    ~TourApp()
    {
        app.reset();
        testing::settle();
        office.reset();
    }

    // The application shown on the page it opens with.
    void start()
    {
        app = std::make_unique<BrixApp>(*office->container);
        app->resize(1280, 800);
        app->show();
        testing::settle();
    }

    // Started with a store chosen, the first synchronisation done, then a page that loads
    // nothing shown and the clients' time-out set to `clientTimeout`.
    bool startSynchronised(std::chrono::milliseconds clientTimeout)
    {
        start();
        const auto lock = office->container->read(syncModuleProvider)->lock();
        const auto synchronised = [&] {
            return office->requestsTo(QStringLiteral("/api/product")) > 0 && !lock->isHeld(QStringLiteral("1"));
        };
        if (!QTest::qWaitFor(synchronised, 60000))
            return false;
        go(kQuietPage);
        if (clientTimeout != timeout) {
            timeout = clientTimeout;
            office->container->invalidate(apiClientRegistryProvider);
            testing::settle();
        }
        return true;
    }

    void go(const QString& location)
    {
        app->router()->go(location);
        testing::settle();
    }
};

// The plain text of a label's (maybe rich) text.
QString plainText(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

void addItemTexts(const QAbstractItemModel* model, const QModelIndex& parent, QStringList& texts, int& budget)
{
    for (int row = 0; row < model->rowCount(parent) && budget > 0; ++row) {
        for (int column = 0; column < model->columnCount(parent); ++column, --budget) {
            const QModelIndex index = model->index(row, column, parent);
            const QString text = index.data(Qt::DisplayRole).toString();
            if (!text.isEmpty())
                texts << text;
            if (column == 0 && model->hasChildren(index))
                addItemTexts(model, index, texts, budget);
        }
    }
}

// Every text a person reads on the visible windows: labels, buttons, tabs, fields, lists.
QStringList windowTexts()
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
            if (auto* label = qobject_cast<QLabel*>(w))
                texts << plainText(label->text());
            else if (auto* button = qobject_cast<QAbstractButton*>(w))
                texts << button->text();
            else if (auto* tabs = qobject_cast<QTabBar*>(w))
                for (int i = 0; i < tabs->count(); ++i)
                    texts << tabs->tabText(i);
            else if (auto* field = qobject_cast<QLineEdit*>(w))
                texts << field->text();
            else if (auto* combo = qobject_cast<QComboBox*>(w))
                texts << combo->currentText();
            else if (auto* group = qobject_cast<QGroupBox*>(w))
                texts << group->title();
            else if (auto* edit = qobject_cast<QTextEdit*>(w))
                texts << edit->toPlainText();
            else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
                texts << plain->toPlainText();
            else if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
                int budget = 2000;
                addItemTexts(view->model(), view->rootIndex(), texts, budget);
            }
        }
    }
    texts.removeAll(QString());
    return texts;
}

// What breaks the rules of a failed load on the texts shown: the failure missing, a zero,
// an empty list or "nothing configured" in its place, a developer's word.
QStringList brokenRules(const QStringList& texts, int failure, const QString& ownFailureText)
{
    const QString kindMessage = testing::loadFailureCaseMessage(failure);
    const QString reason = testing::loadFailureCaseReason(failure);
    const auto anyContains = [&texts](const QString& part) {
        return !part.isEmpty() && std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.contains(part); });
    };
    QStringList broken;
    const bool kindShown = (anyContains(kindMessage) || anyContains(reason)) && texts.contains(QStringLiteral("Thử lại"));
    if (!kindShown && !anyContains(ownFailureText))
        broken << QStringLiteral("no \"%1\" with \"Thử lại\"").arg(kindMessage);
    static const QRegularExpression zero(QStringLiteral(R"((^|\s)0\s*(đ|₫|%|$|\s))"));
    static const QRegularExpression nothing(
        QStringLiteral("Chưa có|Không có|Không tìm thấy|Chưa cấu hình|Chưa thiết lập|Trống"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression developer(
        QStringLiteral(R"(Exception|Code:|Bad state|Connection error|Invalid|Error|timeout|HTTP|null)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList failureTexts{reason};
    for (int index = 0; index < testing::kLoadFailureCaseCount; ++index)
        failureTexts << testing::loadFailureCaseMessage(index);
    for (const QString& text : texts) {
        // The failure's own words ("Không có kết nối…") are no empty list.
        QString rest = text;
        for (const QString& failureText : failureTexts)
            if (!failureText.isEmpty())
                rest.remove(failureText);
        if (zero.match(rest).hasMatch())
            broken << QStringLiteral("a zero: \"%1\"").arg(text);
        if (nothing.match(rest).hasMatch())
            broken << QStringLiteral("nothing in its place: \"%1\"").arg(text);
        if (developer.match(rest).hasMatch())
            broken << QStringLiteral("developer words: \"%1\"").arg(text);
    }
    return broken;
}

// The method and route (or path) of every request the fake got.
QList<QPair<QString, QString>> requestsOf(const testing::FakeBackOffice& server)
{
    QList<QPair<QString, QString>> requests;
    for (const testing::RecordedRequest& request : server.requests()) {
        const QPair<QString, QString> key{request.method, request.route.isEmpty() ? request.path : request.route};
        if (!requests.contains(key))
            requests << key;
    }
    return requests;
}

// Every location of the route table, parameters filled with demo records, reports by id.
QStringList everyLocation(const std::vector<RouteNode>& nodes, const QString& parent = {})
{
    QStringList locations;
    for (const RouteNode& node : nodes) {
        if (const auto* shell = std::get_if<ShellRouteDef>(&node)) {
            locations << everyLocation(shell->routes, parent);
            continue;
        }
        const RouteDef& def = std::get<RouteDef>(node);
        QString path = def.path.startsWith(u'/') ? def.path : parent + u'/' + def.path;
        if (path.contains(QStringLiteral(":reportId"))) {
            for (const ReportMenuItem& item : ReportMenuItem::items())
                locations << item.route;
            continue;
        }
        for (auto it = kDemoParameters.begin(); it != kDemoParameters.end(); ++it)
            path.replace(it.key(), it.value());
        locations << path << everyLocation(def.routes, path);
    }
    return locations;
}

}  // namespace

class BackOfficeFailureTourTest : public QObject {
    Q_OBJECT

    // Shared by the rows of one kind of failure (they come in a row): signed in,
    // synchronised, then every request failing that way.
    std::unique_ptr<TourApp> m_failing;
    int m_failingKind = -1;

    TourApp* failingApp(int failure)
    {
        if (m_failingKind == failure)
            return m_failing.get();
        m_failing.reset();
        m_failingKind = -1;
        auto run = std::make_unique<TourApp>(true, kGenerousTimeout);
        if (!run->startSynchronised(clientTimeoutFor(failure)))
            return nullptr;
        const testing::LoadFailureCase failing = testing::loadFailureCase(failure, run->timeout);
        run->office->server->fail(failing.failure, testing::FakeBackOffice::Always);
        m_failing = std::move(run);
        m_failingKind = failure;
        return m_failing.get();
    }

    static std::chrono::milliseconds clientTimeoutFor(int failure)
    {
        return failure == kTimeOutCase ? kTourTimeout : kGenerousTimeout;
    }

private slots:
    void cleanupTestCase() { m_failing.reset(); }

    // Each screen, every request failing in each way, says the failure as a failure.
    void everyScreenSaysAFailedLoad_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("failure");
        for (int f = 0; f < testing::kLoadFailureCaseCount; ++f)
            for (int s = 0; s < int(tourScreens().size()); ++s)
                QTest::newRow(qPrintable(testing::loadFailureCaseName(f) + QStringLiteral(": ") +
                                         QString::fromLatin1(tourScreens()[s].name)))
                    << s << f;
    }
    void everyScreenSaysAFailedLoad()
    {
        QFETCH(int, screen);
        QFETCH(int, failure);
        const TourScreen& tour = tourScreens()[screen];
        if (fixedElsewhere.contains(QString::fromLatin1(tour.name)))
            QSKIP("being mended on another branch");

        // The page the application opens with fails from the start.
        std::unique_ptr<TourApp> fresh;
        TourApp* run = nullptr;
        if (tour.atStart) {
            m_failing.reset();
            m_failingKind = -1;
            fresh = std::make_unique<TourApp>(tour.storeChosen, clientTimeoutFor(failure));
            const testing::LoadFailureCase failing = testing::loadFailureCase(failure, fresh->timeout);
            fresh->office->server->fail(failing.failure, testing::FakeBackOffice::Always);
            fresh->start();
            run = fresh.get();
        } else {
            run = failingApp(failure);
            QVERIFY(run);
            run->go(kQuietPage);
            run->go(tour.location);
        }

        const auto shown = [&] { return brokenRules(windowTexts(), failure, tour.ownFailureText).isEmpty(); };
        // Until the failure shows, or long after every load has failed.
        const auto late = (failure == kTimeOutCase ? run->timeout * 3 : 0ms) + 15s;
        (void)QTest::qWaitFor(shown, int(late.count()));
        // What follows the failure (a late render) has its turn before the texts are read.
        QTest::qWait(100);
        const QStringList texts = windowTexts();
        const QStringList broken = brokenRules(texts, failure, tour.ownFailureText);
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QStringLiteral("; ")) + QStringLiteral("\n  shown: ") +
                                              texts.join(QStringLiteral(" | "))));
    }

    // A location of the route table that is not on the tour loads nothing from the back office.
    void everyRouteThatLoadsIsToured()
    {
        m_failing.reset();
        m_failingKind = -1;
        QSet<QString> toured;
        for (const TourScreen& screen : tourScreens())
            toured << screen.location;
        TourApp run(true, kGenerousTimeout);
        QVERIFY(run.startSynchronised(kGenerousTimeout));
        // Nothing is kept from a load that fails, so every screen asks anew.
        run.office->server->fail(testing::Failure::status(500), testing::FakeBackOffice::Always);
        const QStringList locations = everyLocation(appRoutes(*run.office->container));
        QVERIFY(locations.contains(QStringLiteral("/products/toppings/T1/linked")));
        QStringList untouredLoads;
        for (const QString& location : locations) {
            if (toured.contains(location) || location == QStringLiteral("/login"))
                continue;
            run.go(kQuietPage);
            QTest::qWait(200);
            run.office->server->clearRequests();
            run.go(location);
            QTest::qWait(500);
            if (toured.contains(run.app->router()->location()))
                continue;  // sent on to a toured screen
            for (const auto& [method, path] : requestsOf(*run.office->server))
                untouredLoads << QStringLiteral("%1 loads %2 %3").arg(location, method, path);
        }
        QVERIFY2(untouredLoads.isEmpty(), qPrintable(untouredLoads.join(u'\n')));
    }
};

BRIX_TEST_CLASS(BackOfficeFailureTourTest)
#include "back_office_failure_tour_test.moc"
