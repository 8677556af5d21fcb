// Large replies of the fake back office, read by the real HTTP client of a signed-in account
// (its limits and time-outs, as the application has them) and shown on the screens that ask
// for them, each beside a plain floor: a QListView over a QStringListModel given the names of
// the same rows, fetched with a bare QNetworkAccessManager and decoded plainly on the loop.
// Cases: the product list, the invoice report with the invoice list beside it (100,000
// invoices, and a year of 110,000, read in the client's pages), the customers list, 100,000
// areas, 100,000 tables, 10 MB texts on the store chooser and on the tables page, and a
// customers reply that trickles in. A reply the client would refuse as a whole (over its size
// limit) is grown only as far as fits. Then the hostile back office that grows every list a
// screen reads: the unpaid-orders report and the all-tables page under 100,000 areas of
// 100,000 tables each, the favourite menus under 100,000 menus of 100,000 items, and the
// product editor under 100,000 toppings, menu groups and sizes. And the single answers a
// hostile back office grows as far as the client takes them: the invoice answered on a
// payment, the product's own detail in its editor, the product and staff reports, and the
// products of the selling screen's "Chọn sản phẩm" tab; their floors replay the requests the
// screen made and list the rows of each answer's largest list.
// Reported for each: the longest stall of the event loop (the largest gap between the ticks
// of a 5 ms timer, from the start until the rows are laid out and painted) and the peak
// memory of the process. Goals: no stall longer than 50 ms; peak memory within 1.5 times the
// floor's.
//
// The fake back office runs in this process; each case runs in a process of its own that
// signs in to it, so that neither the server's work nor another case's memory is counted.
//
//   cmake --preset bench && cmake --build --preset bench -j3 --target large_reply_bench
//   QT_QPA_PLATFORM=offscreen build/bench/bench/large_reply_bench [rows] [case ...]
#include "backoffice/fake_back_office.h"
#include "core/account/session_providers.h"
#include "core/constants/api_constants.h"
#include "core/model/record_json.h"
#include "features/customers/presentation/providers/customer_directory_providers.h"
#include "features/customers/presentation/widgets/customer_directory_list_body.h"
#include "features/initialization/presentation/screens/initialization_screen.h"
#include "features/products/presentation/widgets/product_list_rows.h"
#include "features/sales_history/presentation/widgets/invoice_lookup_tab.h"
#include "features/sales_history/presentation/widgets/invoice_report_tab.h"
#include "features/products/presentation/product_forms/product_edit_screen.h"
#include "features/reports/presentation/providers/report_providers.h"
#include "features/reports/presentation/unpaid_orders/unpaid_order_report_screen.h"
#include "features/settings/presentation/menu_config/store_menu_config_screen.h"
#include "features/settings/presentation/tables/all_tables_screen.h"
#include "features/settings/presentation/tables/areas_list_screen.h"
#include "features/pos/presentation/table_pos/order_summary_panel.h"
#include "features/pos/presentation/table_pos/payment/order_panel_payment.h"
#include "features/pos/presentation/table_pos/table_pos_area_tables_view.h"
#include "features/pos/presentation/table_pos/table_pos_products_grid.h"
#include "features/pos/presentation/table_pos/table_pos_screen.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "features/pos/presentation/table_pos/table_pos_tiles.h"
#include "features/reports/presentation/screens/product_report_screen.h"
#include "features/reports/presentation/screens/revenue_report_screens.h"
#include "core/sync/offline_startup.h"
#include "core/sync/sync_lock.h"
#include "core/sync/sync_module.h"
#include "core/sync/sync_providers.h"
#include "platform/async/reentrancy_guard.h"
#include "platform/storage/app_paths.h"
#include "sales/state/providers/pos_table_providers.h"
#include "pos_order_lines.h"
#include "localization/app_localizations.h"
#include "platform/async/detach.h"
#include "platform/async/off_the_loop.h"
#include "sales/data/datasources/product_remote_data_source.h"
#include "sales/history/data/datasources/invoice_remote_data_source.h"
#include "sales/history/domain/repositories/invoice_repository.h"
#include "sales/history/providers/invoice_providers.h"
#include "sales/providers/repository_providers.h"
#include "signed_in_owner_back_office.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QHash>
#include <QImageReader>
#include <QLabel>
#include <QListView>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QStringListModel>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

using namespace brix;
using brix::testing::Failure;
using brix::testing::FakeBackOffice;
using brix::testing::RecordedRequest;
using brix::testing::SignedInOwnerBackOffice;

namespace {

constexpr qint64 kLocationId = SignedInOwnerBackOffice::kLocationId;
constexpr qint64 kAccountId = SignedInOwnerBackOffice::kAccountId;
constexpr int kYearOfInvoices = 110000;

// What a case's process shows, and what its floor lists.
enum class Screen {
    products, customers, invoices, areas, tables, stores, unpaid, menus, productEditor,
    payment, productDetail, productReport, staffReport, posProducts, posOpening
};

struct Case {
    const char* name;
    const char* label;
    Screen screen;
    // Rows of the list the case grows: the run's rows, or a fixed number (a year of invoices).
    int fixedRows = 0;
    bool longTexts = false;
    bool trickle = false;
    // Every list the screen reads grown to the run's rows, as a hostile back office answers.
    bool everyList = false;
    // The grown answers are single answers grown as far as the client's limit takes them;
    // the floor replays the screen's requests.
    bool replayed = false;
};

const Case kCases[] = {
    {"products", "product list", Screen::products},
    {"invoices", "invoice report and list", Screen::invoices},
    {"invoices-year", "invoices, a year", Screen::invoices, kYearOfInvoices},
    {"customers", "customers list", Screen::customers},
    {"areas", "areas", Screen::areas},
    {"tables", "all tables", Screen::tables},
    {"stores-texts", "store chooser, 10 MB texts", Screen::stores, 0, true},
    {"tables-texts", "all tables, 10 MB texts", Screen::tables, 0, true},
    {"customers-trickle", "customers, trickling in", Screen::customers, 0, false, true},
    {"unpaid-areas", "unpaid orders, hostile areas", Screen::unpaid, 0, false, false, true},
    {"tables-areas", "all tables, hostile areas", Screen::tables, 0, false, false, true},
    {"menus", "favourite menus, hostile", Screen::menus, 0, false, false, true},
    {"product-editor", "product editor, hostile", Screen::productEditor, 0, false, false, true},
    {"payment", "invoice answer on payment", Screen::payment, 0, false, false, false, true},
    {"product-detail", "product editor, grown detail", Screen::productDetail, 0, false, false, false, true},
    {"product-report", "product report", Screen::productReport, 0, false, false, false, true},
    {"staff-report", "staff report", Screen::staffReport, 0, false, false, false, true},
    {"pos-products", "Chọn sản phẩm", Screen::posProducts, 0, false, false, false, true},
    // Not grown: the demo's store, the selling screen opened as "Đồng bộ ngay" starts a sync.
    {"pos-opening", "Bán hàng opened while syncing", Screen::posOpening},
};

qint64 peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// Ticks every 5 ms and keeps the largest gap between two ticks.
class StallWatch : public QObject {
public:
    StallWatch()
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 gap = m_clock.restart();
            if (gap > m_longest) {
                m_longest = gap;
                m_longestEnd = m_since.elapsed();
            }
        });
    }
    void start()
    {
        m_since.start();
        m_clock.start();
        m_timer.start();
    }
    qint64 longestGapMs() const { return m_longest; }
    // When the longest gap began, from the start.
    qint64 longestGapStartMs() const { return m_longestEnd - m_longest; }
    qint64 sinceStartMs() const { return m_since.elapsed(); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
    qint64 m_longestEnd = 0;
};

// What an application that has shown its first screens has done already: the fonts found
// and loaded in the weights the screens use, the image readers looked up. Without it the
// first screen a case shows pays for them (some hundreds of milliseconds).
void warmUpLikeARunningApplication()
{
    QWidget texts;
    auto* column = new QVBoxLayout(&texts);
    for (const QFont::Weight weight : {QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold}) {
        auto* label = new QLabel(QStringLiteral("Bán hàng — Chọn bàn, Chọn sản phẩm 0123456789"));
        QFont font = label->font();
        font.setWeight(weight);
        label->setFont(font);
        column->addWidget(label);
    }
    texts.grab();
    QImageReader::supportedImageFormats();
}

// When the rows reached the screen's model, from the start (-1: not told).
qint64 g_rowsInMs = -1;
// The case grows every list its screen reads.
bool g_everyList = false;
StallWatch* g_watch = nullptr;

void rowsArrived()
{
    g_rowsInMs = g_watch ? g_watch->sinceStartMs() : -1;
}

// Runs the loop until `done` holds (checked every 20 ms) or `limitMs` passed.
void runUntil(const std::function<bool()>& done, int limitMs = 120000)
{
    QEventLoop loop;
    QTimer check;
    check.setInterval(20);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    check.start();
    loop.exec();
}

// A list laid out to its end: its rows came and the scroll range stopped growing for a few
// checks.
std::function<bool()> laidOut(const std::function<QListView*()>& find)
{
    auto last = std::make_shared<int>(-1);
    auto still = std::make_shared<int>(0);
    return [find, last, still] {
        QListView* list = find();
        if (!list || !list->model() || list->model()->rowCount() == 0)
            return false;
        const int range = list->verticalScrollBar()->maximum();
        *still = range == *last ? *still + 1 : 0;
        *last = range;
        return *still >= 5;
    };
}

void configureLikeTheScreens(QListView* list)
{
    // As the product and customer lists set theirs up.
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setResizeMode(QListView::Adjust);
    list->setLayoutMode(QListView::Batched);
    list->setBatchSize(200);
}

QDateTime yearStart()
{
    return QDateTime(QDate::currentDate().addDays(-364), QTime(0, 0));
}

QDateTime yearEnd()
{
    return QDateTime(QDate::currentDate(), QTime(23, 59, 59));
}

// ---------------------------------------------------------------------------------------
// The floor: the same requests with a bare QNetworkAccessManager, decoded on the loop.

struct Plain {
    QByteArray method;
    QString path;
    QByteArray body;
};

QByteArray plainBody(const Json& params)
{
    Json body = Json::object();
    body["params"] = params;
    body["accountId"] = kAccountId;
    body["locationId"] = kLocationId;
    return QByteArray::fromStdString(body.dump());
}

// The first request of a screen's list.
Plain plainRequest(Screen screen)
{
    const QString store = QStringLiteral("?locationId=%1").arg(kLocationId);
    const Json page = Json{{"pageNumber", 1}, {"pageSize", 500}};
    switch (screen) {
    case Screen::products:
        return {"POST", QStringLiteral("/api/product/search") + store, plainBody(Json{{"paging", page}})};
    case Screen::customers:
        return {"POST", QStringLiteral("/api/customer/search") + store, plainBody(Json{{"paging", page}})};
    case Screen::invoices:
        return {"POST", QStringLiteral("/api/invoice/search") + store, {}};
    case Screen::areas:
    case Screen::tables:
        return {"POST", QStringLiteral("/api/area/search") + store, plainBody(Json::object())};
    case Screen::stores:
        return {"GET", QStringLiteral("/api/auth/my-locations"), {}};
    case Screen::unpaid:
        return {"POST", QStringLiteral("/api/area/search") + store, plainBody(Json::object())};
    case Screen::menus:
        return {"GET", QStringLiteral("/api/favourite?accountId=%1&locationId=%2").arg(kAccountId).arg(kLocationId), {}};
    case Screen::productEditor:
        return {"POST", QStringLiteral("/api/topping/search") + store, plainBody(Json{{"paging", page}})};
    case Screen::payment:
    case Screen::productDetail:
    case Screen::productReport:
    case Screen::staffReport:
    case Screen::posProducts: break;  // the screen's own requests, replayed
    case Screen::posOpening:
        return {"POST", QStringLiteral("/api/product/search-for-pos"),
                plainBody(Json{{"paging", Json{{"pageNumber", 1}, {"pageSize", 50}}}})};
    }
    return {};
}

const char* nameKey(Screen screen)
{
    switch (screen) {
    case Screen::products: return "product_name";
    case Screen::customers: return "customer_full_name";
    case Screen::invoices: return "invoice_code";
    case Screen::areas: return "area_name";
    case Screen::tables: return "table_name";
    case Screen::stores: return "location_name";
    case Screen::unpaid: return "area_name";
    case Screen::menus: return "favourite_name";
    case Screen::productEditor: return "topping_name";
    case Screen::payment:
    case Screen::productDetail:
    case Screen::productReport:
    case Screen::staffReport:
    case Screen::posProducts: break;
    case Screen::posOpening: return "product_name";
    }
    return "";
}

// The largest list among an object's members (what a hostile back office grows in an
// answer whose data is one record).
Json* largestList(Json& data)
{
    Json* largest = nullptr;
    if (!data.is_object())
        return nullptr;
    for (auto& [key, value] : data.items()) {
        if (value.is_array() && (!largest || value.size() > largest->size()))
            largest = &value;
    }
    return largest;
}

// What a floor lists of a row: its first name, else its id.
QString rowName(const Json& row)
{
    if (!row.is_object())
        return record_json::valueText(row);
    for (const auto& [key, value] : row.items()) {
        if (key.size() >= 4 && key.compare(key.size() - 4, 4, "name") == 0)
            return record_json::valueText(value);
    }
    for (const auto& [key, value] : row.items()) {
        if (key.size() >= 2 && key.compare(key.size() - 2, 2, "id") == 0)
            return record_json::valueText(value);
    }
    return {};
}

class PlainFetch {
public:
    PlainFetch(QString baseUrl, QString token) : m_base(std::move(baseUrl)), m_token(std::move(token)) {}

    // The reply's list rows, the body freed before returning.
    Json rows(const Plain& request)
    {
        QNetworkRequest http(QUrl(m_base + request.path));
        http.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        http.setRawHeader("Authorization", "Bearer " + m_token.toUtf8());
        QNetworkReply* reply = m_nam.sendCustomRequest(http, request.method, request.body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        Json list = Json::array();
        {
            const QByteArray bytes = reply->readAll();
            m_bytes += bytes.size();
            reply->deleteLater();
            std::optional<Json> body = tryParseJson(bytes);
            if (body) {
                Json& data = (*body)["data"];
                if (data.is_array())
                    list = std::move(data);
                else if (data.is_object() && data.contains("data") && data["data"].is_array())
                    list = std::move(data["data"]);
                else if (Json* largest = largestList(data))
                    list = std::move(*largest);
            }
        }
        return list;
    }
    qint64 bytes() const { return m_bytes; }

private:
    QNetworkAccessManager m_nam;
    QString m_base;
    QString m_token;
    qint64 m_bytes = 0;
};

// Fills `names` with what the screen lists, as plainly as it goes.
void fetchPlainly(Screen screen, PlainFetch& fetch, QStringList& names)
{
    auto take = [&](const Json& list, const char* key) {
        for (const Json& row : list)
            names << record_json::valueText(record_json::member(row, key));
    };
    if (qEnvironmentVariableIsSet("BRIX_BENCH_REPLAY")) {
        // The requests the screen made for the grown answers, in order.
        QFile file(qEnvironmentVariable("BRIX_BENCH_REPLAY"));
        const std::optional<Json> replay = file.open(QIODevice::ReadOnly) ? tryParseJson(file.readAll()) : std::nullopt;
        for (const Json& request : replay.value_or(Json::array())) {
            const Json list = fetch.rows({QByteArray::fromStdString(request.value("method", std::string())),
                                          QString::fromStdString(request.value("path", std::string())),
                                          QByteArray::fromStdString(request.value("body", std::string()))});
            for (const Json& row : list)
                names << rowName(row);
        }
        return;
    }
    if (screen == Screen::invoices) {
        const qint64 pageSize = InvoiceRemoteDataSource::kSearchPageSize;
        for (qint64 page = 1;; ++page) {
            Plain request = plainRequest(screen);
            request.body = QByteArray::fromStdString(
                InvoiceRemoteDataSource::searchBody(yearStart(), yearEnd(), std::nullopt, page, pageSize).dump());
            const Json list = fetch.rows(request);
            take(list, nameKey(screen));
            if (qint64(list.size()) < pageSize)
                break;
        }
        return;
    }
    const Json list = fetch.rows(plainRequest(screen));
    const QString store = QStringLiteral("locationId=%1").arg(kLocationId);
    if (screen == Screen::unpaid || (screen == Screen::tables && g_everyList)) {
        // The areas, and the tables of the first one: past a floor's worth of tables no
        // further area is asked.
        take(list, "area_name");
        if (!list.empty()) {
            const QString id = record_json::valueText(record_json::member(list.front(), "area_id"));
            take(fetch.rows({"GET", QStringLiteral("/api/area/%1/tables?%2").arg(id, store), {}}), "table_name");
        }
        return;
    }
    if (screen == Screen::menus) {
        take(list, "favourite_name");
        if (!list.empty()) {
            const QString id = record_json::valueText(record_json::member(list.front(), "favourite_id"));
            take(fetch.rows({"GET", QStringLiteral("/api/favourite/%1/items?accountId=%2&%3").arg(id).arg(kAccountId).arg(store),
                             {}}),
                 "item_name");
        }
        return;
    }
    if (screen == Screen::productEditor) {
        take(list, "topping_name");
        take(fetch.rows({"POST", QStringLiteral("/api/catalog/product-category/search?") + store,
                         plainBody(Json{{"paging", Json{{"pageNumber", 1}, {"pageSize", 1000}}}})}),
             "category_name");
        take(fetch.rows({"GET", QStringLiteral("/api/product/101/units?") + store, {}}), "unit_name");
        return;
    }
    if (screen != Screen::tables) {
        take(list, nameKey(screen));
        return;
    }
    // Each area's tables, as the page asks for them.
    for (const Json& area : list) {
        const QString id = record_json::valueText(record_json::member(area, "area_id"));
        take(fetch.rows({"GET", QStringLiteral("/api/area/%1/tables?locationId=%2").arg(id).arg(kLocationId), {}}),
             "table_name");
    }
}

// ---------------------------------------------------------------------------------------
// One case in its own process: prints "<stall ms> <peak kB> <ms until laid out> <rows>
// <bytes> <ms when the longest stall began> <ms when the rows reached the model>".

int runCase(const Case& kase, bool floor, const QString& baseUrl, const QString& token)
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    SignedInOwnerBackOffice account;
    if (!floor) {
        account.signInTo(baseUrl, token);
        AccountConfigUpdate values;
        values.accountIdValue = kAccountId;
        values.locationId = kLocationId;
        values.userType = QStringLiteral("1");
        brix::testing::wait(account.container->read(sessionManagerProvider)
                                ->saveAccountConfig(SignedInOwnerBackOffice::kAccountKey, values));
    }
    ProviderContainer* container = account.container.get();
    const QString accountKey = SignedInOwnerBackOffice::kAccountKey;
    g_everyList = kase.everyList;
    // What the screen shows when it has no list view of its own to count.
    std::function<qsizetype()> rowsShown;

    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    window.resize(1366, 800);
    std::function<QListView*()> list;
    std::function<bool()> done;
    std::function<void()> start;
    // Run before the watch starts: what the case needs in place first.
    std::function<void()> setUp;
    auto plain = std::make_shared<PlainFetch>(baseUrl, token);

    if (floor) {
        auto* model = new QStringListModel(&window);
        auto* view = new QListView;
        view->setModel(model);
        layout->addWidget(view);
        list = [view] { return view; };
        start = [model, plain, screen = kase.screen] {
            QStringList names;
            fetchPlainly(screen, *plain, names);
            rowsArrived();
            model->setStringList(names);
        };
    } else if (kase.screen == Screen::products) {
        auto* model = new ProductListModel(&window);
        auto* view = new QListView;
        view->setModel(model);
        view->setItemDelegate(new ProductRowDelegate(view));
        configureLikeTheScreens(view);
        layout->addWidget(view);
        list = [view] { return view; };
        start = [model, container, accountKey] {
            async::detach([](std::shared_ptr<ProductRemoteDataSource> source, QString key,
                             QPointer<ProductListModel> model) -> QCoro::Task<> {
                auto searching = source->searchProductsCatalog(key, kAccountId, kLocationId, QString());
                const QList<ProductDto> products = co_await searching;
                rowsArrived();
                if (model)
                    model->setProducts(products);
            }(container->read(productRemoteDataSourceProvider), accountKey, model));
        };
    } else if (kase.screen == Screen::customers) {
        auto* model = new CustomerDirectoryModel(&window);
        auto* view = new QListView;
        view->setModel(model);
        view->setItemDelegate(new CustomerDirectoryDelegate(view));
        configureLikeTheScreens(view);
        layout->addWidget(view);
        list = [view] { return view; };
        start = [model, container] {
            async::detach([](ProviderContainer* container, QPointer<CustomerDirectoryModel> model) -> QCoro::Task<> {
                auto loading = container->readFuture(customerDirectorySearchProvider(QString()));
                const QList<CustomerDirectoryRow> rows = co_await loading;
                rowsArrived();
                if (model)
                    model->setRows(rows, std::nullopt);
            }(container, model));
        };
    } else if (kase.screen == Screen::invoices) {
        auto* report = new sales_history::InvoiceReportTab;
        auto* lookup = new sales_history::InvoiceLookupTab;
        layout->addWidget(report, 1);
        layout->addWidget(lookup, 1);
        list = [lookup] { return lookup->list(); };
        start = [report, lookup, container, accountKey] {
            async::detach([](std::shared_ptr<sales_history::InvoiceRepository> invoices, QString key,
                             QPointer<sales_history::InvoiceReportTab> report,
                             QPointer<sales_history::InvoiceLookupTab> lookup) -> QCoro::Task<> {
                auto searching = invoices->searchInvoices(key, kLocationId, yearStart(), yearEnd(), std::nullopt, {});
                QList<sales_history::InvoiceSummary> found = co_await searching;
                rowsArrived();
                // As the screen does.
                auto building = async::runOffTheLoop(
                    [found = std::move(found)] { return sales_history::invoiceHubRows(found); });
                const sales_history::InvoiceHubRows rows = co_await building;
                if (!report || !lookup)
                    co_return;
                const QDate day = QDate::currentDate();
                report->setData(false, std::nullopt, rows.figures, day, AppLocalizations::of(),
                                sales_history::SalesHistoryDeviceType::desktop);
                lookup->setData(false, std::nullopt, rows, day, AppLocalizations::of());
            }(container->read(invoiceRepositoryProvider), accountKey, report, lookup));
        };
    } else if (kase.screen == Screen::unpaid) {
        start = [layout, container, accountKey] {
            layout->addWidget(new UnpaidOrderReportScreen(*container, nullptr, accountKey, kLocationId));
        };
        // Laid out once the orders are placed under the names of the areas and tables.
        done = [&window, container] {
            const AsyncValue<UnpaidOrderCatalog> catalog = container->read(unpaidOrderCatalogProvider);
            auto* shown = window.findChild<QWidget*>(QStringLiteral("unpaidReportLoadedView"));
            return catalog.hasValue() && !catalog.isLoading() && shown && shown->isVisible();
        };
        rowsShown = [container] {
            const AsyncValue<UnpaidOrderCatalog> catalog = container->read(unpaidOrderCatalogProvider);
            return catalog.hasValue() ? qsizetype(catalog.value().areaNameById().size() + catalog.value().tableNameById().size())
                                      : qsizetype(0);
        };
    } else if (kase.screen == Screen::menus) {
        start = [layout, container] { layout->addWidget(new StoreMenuConfigScreen(*container, nullptr)); };
        done = [&window] {
            auto* screen = window.findChild<StoreMenuConfigScreen*>();
            if (!screen)
                return false;
            const StoreMenuConfigController& c = screen->controller();
            return !c.loadingMenus() && !c.loadingItems() && !c.menus().isEmpty() && !c.items().isEmpty();
        };
        rowsShown = [&window] {
            auto* screen = window.findChild<StoreMenuConfigScreen*>();
            return screen ? screen->controller().menus().size() + screen->controller().items().size() : qsizetype(0);
        };
    } else if (kase.screen == Screen::productEditor || kase.screen == Screen::productDetail) {
        ProductDto product;
        product.id = QStringLiteral("101");
        product.name = QStringLiteral("Cà phê đen");
        product.code = QStringLiteral("CF01");
        product.unit = QStringLiteral("S");
        product.price = 20000;
        start = [&window, container, product] {
            async::detach([](QWidget* host, ProviderContainer* container, ProductDto product) -> QCoro::Task<> {
                auto editing = showProductEditScreen(host, *container, std::move(product), nullptr);
                co_await editing;
            }(&window, container, product),
                          QStringLiteral("large reply bench: product editor"));
        };
        done = [&window] {
            auto* toppings = window.findChild<QListView*>(QStringLiteral("productToppingList"));
            auto* sizes = window.findChild<QAbstractItemView*>(QStringLiteral("productSizeTable"));
            return toppings && toppings->isVisible() && toppings->model()->rowCount() > 0 && sizes && sizes->isVisible()
                   && sizes->model()->rowCount() > 1;
        };
        rowsShown = [&window] {
            qsizetype shown = 0;
            for (const char* name : {"productSizeTable", "productToppingList", "productMenuList"}) {
                if (auto* lines = window.findChild<QAbstractItemView*>(QLatin1String(name)); lines && lines->model())
                    shown += lines->model()->rowCount();
            }
            return shown;
        };
    } else if (kase.screen == Screen::payment) {
        // The selling screen with its offline database (where the sale is recorded first).
        auto* data = new QTemporaryDir;
        AppPaths::setOverrideRoot(data->path());
        auto* screen = new TablePosScreen(*container, nullptr);
        layout->addWidget(screen);
        auto paid = std::make_shared<bool>(false);
        setUp = [screen, container] {
            // A table with a line, its order saved on the back office.
            const QList<PosArea> areas = brix::testing::wait(container->readFuture(posAreasProvider));
            const QList<PosTable> tables = brix::testing::wait(container->readFuture(posTablesProvider(areas.first().areaId)));
            brix::testing::wait(
                screen->controller().handleTableSelected(areas.first().areaId, areas.first().areaName, tables.first()));
            brix::testing::wait(screen->controller().handleProductAdded(brix::testing::posOrderLine(
                QStringLiteral("101"), QStringLiteral("Cà phê đen"), QStringLiteral("CF01"), QStringLiteral("S"),
                QStringLiteral("U101S"), 20000)));
            runUntil([] { return false; }, 1500);
        };
        start = [screen, paid] {
            async::detach([](QPointer<TablePosScreen> screen, std::shared_ptr<bool> paid) -> QCoro::Task<> {
                auto* panel = screen ? screen->findChild<OrderSummaryPanel*>() : nullptr;
                if (!panel)
                    co_return;
                // As the payment sheet's pay button does.
                OrderPanelPayment* payment = panel->payment();
                auto paying = payment->handlePayment(OrderPaymentMethod::cash, payment->amountDue(), std::nullopt);
                co_await paying;
                rowsArrived();
                *paid = true;
            }(screen, paid),
                          QStringLiteral("large reply bench: payment"));
        };
        done = [paid] { return *paid; };
        rowsShown = [paid] { return qsizetype(*paid ? 1 : 0); };
    } else if (kase.screen == Screen::posOpening) {
        auto* data = new QTemporaryDir;
        AppPaths::setOverrideRoot(data->path());
        auto synced = std::make_shared<bool>(false);
        setUp = [container] {
            // The account's database open and synced once, as after a sign-in.
            async::ReentrancyGuard opening;
            brix::testing::wait(ensureOfflineModuleOpen(container->read(offlineStartupModulesProvider),
                                                        SignedInOwnerBackOffice::kAccountKey, opening));
            runUntil([container] { return !container->read(syncModuleProvider)->lock()->isHeld(SignedInOwnerBackOffice::kAccountKey); });
            runUntil([] { return false; }, 1000);
        };
        start = [layout, container, synced] {
            // "Đồng bộ ngay", then "Bán hàng" as soon as the sync runs.
            async::detach([](std::shared_ptr<SyncModule> sync, std::shared_ptr<bool> synced) -> QCoro::Task<> {
                auto syncing = sync->syncNow();
                co_await syncing;
                *synced = true;
            }(container->read(syncModuleProvider), synced),
                          QStringLiteral("large reply bench: sync now"));
            QTimer::singleShot(20, layout, [layout, container] {
                layout->addWidget(new TablePosScreen(*container, nullptr));
                rowsArrived();
            });
        };
        done = [&window, synced] {
            auto* screen = window.findChild<TablePosScreen*>();
            auto* tables = window.findChild<TablePosAreaTablesView*>(QStringLiteral("areaTablesView_1"));
            return *synced && screen && screen->isVisible() && tables && tables->tablesModel()->rowCount() > 0;
        };
        rowsShown = [&window] {
            auto* tables = window.findChild<TablePosAreaTablesView*>(QStringLiteral("areaTablesView_1"));
            return qsizetype(tables ? tables->tablesModel()->rowCount() : 0);
        };
    } else if (kase.screen == Screen::posProducts) {
        auto* screen = new TablePosScreen(*container, nullptr);
        layout->addWidget(screen);
        start = [screen] {
            // "Chọn sản phẩm", as a click on the tab does.
            if (auto* tabs = screen->findChild<QTabBar*>(QStringLiteral("mainTabs")))
                tabs->setCurrentIndex(1);
        };
        done = [screen] {
            TablePosProductsGrid* grid = screen->productsGrid();
            return grid && grid->isVisible() && grid->tileModel()->rowCount() > 0;
        };
        rowsShown = [screen] { return qsizetype(screen->productsGrid() ? screen->productsGrid()->tileModel()->rowCount() : 0); };
    } else if (kase.screen == Screen::productReport || kase.screen == Screen::staffReport) {
        const bool products = kase.screen == Screen::productReport;
        start = [layout, container, accountKey, products] {
            const QDate today = QDate::currentDate();
            if (products)
                layout->addWidget(new ProductReportScreen(*container, nullptr, accountKey, kLocationId, today.addDays(-29),
                                                          today, ReportDeviceFilterScope::allSalesDevices));
            else
                layout->addWidget(new StaffReportScreen(*container, nullptr, accountKey, kLocationId, today.addDays(-29),
                                                        today, ReportDeviceFilterScope::allSalesDevices));
        };
        done = [&window] {
            auto* shown = window.findChild<QWidget*>(QStringLiteral("reportLoadedView"));
            auto* failed = window.findChild<QWidget*>(QStringLiteral("reportError"));
            return (shown && shown->isVisible()) || (failed && failed->isVisible());
        };
        rowsShown = [&window] {
            qsizetype shown = 0;
            for (auto* table : window.findChildren<QAbstractItemView*>())
                shown += table->model() ? table->model()->rowCount() : 0;
            return shown;
        };
    } else if (kase.screen == Screen::stores) {
        start = [layout, container] { layout->addWidget(new InitializationScreen(*container)); };
        done = [&window] {
            auto* tile = window.findChild<QWidget*>(QStringLiteral("storeTile_0"));
            return tile && tile->isVisible();
        };
    } else {
        const bool areas = kase.screen == Screen::areas;
        const QString name = areas ? QStringLiteral("areasList") : QStringLiteral("allTablesList");
        start = [layout, container, areas] {
            if (areas)
                layout->addWidget(new AreasListScreen(*container, nullptr));
            else
                layout->addWidget(new AllTablesScreen(*container, nullptr));
        };
        list = [&window, name] { return window.findChild<QListView*>(name); };
    }
    if (!done)
        done = laidOut(list);
    window.show();
    QCoreApplication::processEvents();
    if (kase.replayed || kase.screen == Screen::posOpening)
        warmUpLikeARunningApplication();
    if (setUp)
        setUp();

    StallWatch watch;
    g_watch = &watch;
    watch.start();
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(0, &window, start);
    runUntil(done);
    window.repaint();
    const qint64 laidOutMs = clock.elapsed();
    const QListView* shown = list ? list() : nullptr;
    const qsizetype rows = rowsShown ? rowsShown()
                           : shown && shown->model()
                               ? shown->model()->rowCount()
                               : window.findChildren<QWidget*>(QRegularExpression(QStringLiteral("^storeTile_\\d+$"))).size();
    std::printf("%lld %lld %lld %lld %lld %lld %lld\n", static_cast<long long>(watch.longestGapMs()),
                static_cast<long long>(peakKb()), static_cast<long long>(laidOutMs), static_cast<long long>(rows),
                static_cast<long long>(plain->bytes()), static_cast<long long>(watch.longestGapStartMs()),
                static_cast<long long>(g_rowsInMs));
    std::fflush(stdout);
    std::_Exit(0);  // the process's memory goes with it; tearing down would only take time
}

// ---------------------------------------------------------------------------------------
// The back office side.

// The invoices of the signed-in owner's store made `count`, one a few minutes apart back
// from now over a year, each a copy of a demo invoice (not a cancelled one: the lists leave
// those out) with its own id and code.
void seedInvoices(testing::FakeDataStore& store, int count)
{
    Json& invoices = store.collection("invoices");
    Json samples = Json::array();
    for (const Json& invoice : invoices) {
        if (testing::FakeDataStore::keyText(invoice.value("location_id", Json())) == "1"
            && testing::FakeDataStore::keyText(invoice.value("account_id", Json())) == "1001"
            && testing::FakeDataStore::keyText(invoice.value("disp_status", Json())) != "3")
            samples.push_back(invoice);
    }
    Json grown = Json::array();
    const QDateTime newest = yearEnd().addSecs(-3600);
    const qint64 span = yearStart().secsTo(newest);
    for (int i = 0; i < count; ++i) {
        Json invoice = samples[size_t(i) % samples.size()];
        const std::string date = newest.addSecs(-span * i / std::max(1, count))
                                     .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                     .toStdString();
        invoice["invoice_id"] = 500000 + i;
        invoice["invoice_code"] = QStringLiteral("HD%1").arg(500000 + i, 7, 10, QLatin1Char('0')).toStdString();
        invoice["invoice_date"] = date;
        invoice["reg_dttm"] = date;
        invoice["upd_dttm"] = date;
        grown.push_back(std::move(invoice));
    }
    invoices = std::move(grown);
}

struct Route {
    const char* method;
    const char* path;
};

Route grownRoute(Screen screen)
{
    switch (screen) {
    case Screen::products: return {"POST", "/api/product/search"};
    case Screen::customers: return {"POST", "/api/customer/search"};
    case Screen::areas: return {"POST", "/api/area/search"};
    case Screen::tables: return {"GET", "/api/area/:id/tables"};
    case Screen::stores: return {"GET", "/api/auth/my-locations"};
    case Screen::invoices:
    case Screen::unpaid:
    case Screen::menus:
    case Screen::productEditor:
    case Screen::payment:
    case Screen::productDetail:
    case Screen::productReport:
    case Screen::staffReport:
    case Screen::posProducts:
    case Screen::posOpening: break;
    }
    return {"", ""};
}

// Every list route a screen reads, for a back office that grows them all.
QList<Route> everyListRoute(Screen screen)
{
    switch (screen) {
    case Screen::unpaid:
    case Screen::tables: return {{"POST", "/api/area/search"}, {"GET", "/api/area/:id/tables"}};
    case Screen::menus: return {{"GET", "/api/favourite"}, {"GET", "/api/favourite/:id/items"}};
    case Screen::productEditor:
        return {{"POST", "/api/topping/search"},
                {"POST", "/api/catalog/product-category/search"},
                {"GET", "/api/product/:id/units"},
                {"GET", "/api/product/:id/toppings"},
                {"GET", "/api/favourite/product/:id/favourites"}};
    case Screen::payment: return {{"POST", "/api/invoice"}};
    case Screen::productDetail: return {{"GET", "/api/product/:id"}};
    case Screen::productReport:
        return {{"POST", "/api/report/revenue/report2-product"}, {"POST", "/api/report/revenue/report2-product-lookup"}};
    case Screen::staffReport:
        return {{"POST", "/api/report/revenue/report2-employee"}, {"POST", "/api/report/revenue/report2-employee-lookup"}};
    case Screen::posProducts:
        return {{"POST", "/api/product/search-for-pos"}, {"GET", "/api/favourite"}, {"GET", "/api/favourite/:id/items"}};
    default: return {};
    }
}

// Rows of a huge-list reply of `screen` that stay within the client's reply limit, with a
// twentieth spare: measured on a reply of 2,000 rows.
int rowsWithinLimit(FakeBackOffice& office, Screen screen, int wanted)
{
    const Route route = grownRoute(screen);
    const int probe = 2000;
    office.fail(QString::fromLatin1(route.method), QString::fromLatin1(route.path), Failure::hugeList(probe));
    PlainFetch fetch(office.baseUrl(), office.tokenFor(QStringLiteral("owner@demo.vn")));
    Plain request = plainRequest(screen);
    if (screen == Screen::tables) {
        PlainFetch areas(office.baseUrl(), office.tokenFor(QStringLiteral("owner@demo.vn")));
        const Json list = areas.rows(request);
        const QString id = list.empty() ? QString() : record_json::valueText(record_json::member(list.front(), "area_id"));
        request = {"GET", QStringLiteral("/api/area/%1/tables?locationId=%2").arg(id).arg(kLocationId), {}};
    }
    fetch.rows(request);
    office.clearFailures();
    const double perRow = double(fetch.bytes()) / probe;
    const int fits = perRow > 0 ? int(ApiConstants::maxResponseBytes * 0.95 / perRow) : wanted;
    return std::min(wanted, fits);
}

struct Result {
    long long stall = 0, peakKb = 0, laidOutMs = 0, rows = 0, bytes = 0, stallAtMs = 0, rowsInMs = -1;
};

Result runChild(FakeBackOffice& office, const Case& kase, bool floor, const QString& replay = {})
{
    QProcess child;
    child.setStandardErrorFile(QProcess::nullDevice());
    if (!replay.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BRIX_BENCH_REPLAY"), replay);
        child.setProcessEnvironment(environment);
    }
    QEventLoop loop;
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&child, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--case"), QString::fromLatin1(kase.name), floor ? QStringLiteral("floor") : QStringLiteral("brix"),
                 office.baseUrl(), office.tokenFor(QStringLiteral("owner@demo.vn"))});
    QTimer::singleShot(300000, &loop, &QEventLoop::quit);
    loop.exec();  // the back office answers meanwhile
    const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
    Result r;
    long long* fields[] = {&r.stall, &r.peakKb, &r.laidOutMs, &r.rows, &r.bytes, &r.stallAtMs, &r.rowsInMs};
    for (int i = 0; i < 7 && i < parts.size(); ++i)
        *fields[i] = parts.at(i).toLongLong();
    return r;
}

// Scripts the back office for a case; returns the rows the case's list is grown to.
int prepare(FakeBackOffice& office, const Case& kase, int rows)
{
    office.clearFailures();
    office.resetData();
    if (kase.screen == Screen::invoices) {
        rows = kase.fixedRows ? kase.fixedRows : rows;
        seedInvoices(office.store(), rows);
        return rows;
    }
    if (kase.replayed) {
        // Each answer grown as far as the client takes it: measured on answers of 2,000 rows
        // to one run of the screen, with a twentieth spare.
        const int probe = 2000;
        QHash<QString, qint64> bytes;
        const auto sent = QObject::connect(&office, &FakeBackOffice::answerSent, &office,
                                           [&bytes](const QString&, const QString& path, qint64 size) {
                                               bytes[path] = std::max(bytes.value(path), size);
                                           });
        for (const Route& route : everyListRoute(kase.screen))
            office.fail(QString::fromLatin1(route.method), QString::fromLatin1(route.path), Failure::hugeList(probe),
                        FakeBackOffice::Always);
        runChild(office, kase, false);
        QObject::disconnect(sent);
        qint64 largest = 0;
        for (const qint64 size : std::as_const(bytes))
            largest = std::max(largest, size);
        office.clearFailures();
        office.resetData();
        const double perRow = double(largest) / probe;
        rows = perRow > 0 ? std::min(rows, int(ApiConstants::maxResponseBytes * 0.95 / perRow)) : rows;
        for (const Route& route : everyListRoute(kase.screen))
            office.fail(QString::fromLatin1(route.method), QString::fromLatin1(route.path), Failure::hugeList(rows),
                        FakeBackOffice::Always);
        office.clearRequests();
        return rows;
    }
    if (kase.everyList) {
        for (const Route& route : everyListRoute(kase.screen))
            office.fail(QString::fromLatin1(route.method), QString::fromLatin1(route.path), Failure::hugeList(rows),
                        FakeBackOffice::Always);
        return rows;
    }
    const Route route = grownRoute(kase.screen);
    const QString method = QString::fromLatin1(route.method);
    const QString path = QString::fromLatin1(route.path);
    if (kase.longTexts) {
        office.fail(method, path, Failure::longStrings(), FakeBackOffice::Always);
        if (kase.screen == Screen::tables)
            office.fail(QStringLiteral("POST"), QStringLiteral("/api/area/search"), Failure::longStrings(),
                        FakeBackOffice::Always);
        return 0;
    }
    rows = rowsWithinLimit(office, kase.screen, rows);
    Failure grow = Failure::hugeList(rows);
    if (kase.trickle) {
        // 32 KB every 4 ms: some 8 MB a second, as over a slow shop line.
        grow.trickleIntervalMs = 4;
        grow.trickleChunkBytes = 32 * 1024;
    }
    // The tables of the first area asked for: one area of that many tables.
    office.fail(method, path, grow, kase.screen == Screen::tables ? 1 : FakeBackOffice::Always);
    return rows;
}

}  // namespace

int main(int argc, char** argv)
{
    async::tuneAllocatorForWorkers();  // as the application does
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 6 && args.at(1) == QLatin1String("--case")) {
        for (const Case& kase : kCases) {
            if (args.at(2) == QLatin1String(kase.name))
                return runCase(kase, args.at(3) == QLatin1String("floor"), args.at(4), args.at(5));
        }
        return 2;
    }
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    const int rows = args.size() > 1 ? std::max(1000, args.at(1).toInt()) : 100000;
    const QStringList only = args.mid(2);

    FakeBackOffice office;
    if (!office.listen()) {
        std::fprintf(stderr, "the fake back office could not listen\n");
        return 1;
    }
    std::printf("%d rows per reply where they fit the client's %lld MB limit; stall = longest gap of a 5 ms "
                "timer; peak = VmHWM of the case's process\n\n",
                rows, static_cast<long long>(ApiConstants::maxResponseBytes / 1048576));
    std::printf("%-28s %-6s %8s %9s %9s %9s %9s %12s %9s %9s\n", "case", "", "rows", "reply MB", "stall ms",
                "stall at", "rows in", "laid out ms", "peak MB", "vs floor");
    for (const Case& kase : kCases) {
        if (!only.isEmpty() && !only.contains(QLatin1String(kase.name)))
            continue;
        prepare(office, kase, rows);
        const Result brix = runChild(office, kase, false);
        if (kase.screen == Screen::tables && !kase.longTexts && !kase.everyList)
            prepare(office, kase, rows);  // the one grown reply again, for the floor
        QTemporaryFile replay;
        if (kase.replayed) {
            // The first request of each grown route, as the screen made it.
            Json requests = Json::array();
            QSet<QString> seen;
            QStringList grown;
            for (const Route& route : everyListRoute(kase.screen))
                grown << QString::fromLatin1(route.method) + QLatin1Char(' ') + QString::fromLatin1(route.path);
            for (const RecordedRequest& request : office.requests()) {
                const QString key = request.method + QLatin1Char(' ') + request.route;
                if (!grown.contains(key) || seen.contains(key))
                    continue;
                seen.insert(key);
                requests.push_back(Json{{"method", request.method.toStdString()},
                                        {"path", request.rawPath.toStdString()},
                                        {"body", request.body.toStdString()}});
            }
            if (replay.open()) {
                replay.write(QByteArray::fromStdString(requests.dump()));
                replay.flush();
            }
        }
        const Result floor = runChild(office, kase, true, kase.replayed ? replay.fileName() : QString());
        for (const Result* r : {&brix, &floor}) {
            const bool isFloor = r == &floor;
            std::printf("%-28s %-6s %8lld %9.1f %9lld %9lld %9lld %12lld %9.0f", isFloor ? "" : kase.label,
                        isFloor ? "floor" : "brix", r->rows, floor.bytes / 1048576.0, r->stall, r->stallAtMs,
                        r->rowsInMs, r->laidOutMs, r->peakKb / 1024.0);
            if (!isFloor && floor.peakKb > 0)
                std::printf(" %8.2fx", double(brix.peakKb) / double(floor.peakKb));
            std::printf("\n");
        }
        std::fflush(stdout);
    }
    std::printf("\ngoals: stall at most 50 ms; peak memory at most 1.5x the floor\n");
    return 0;
}
