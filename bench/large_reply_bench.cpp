// A 100,000-row reply fed to the product list, the invoice report (with the invoice list
// beside it) and the customers list, each beside a plain floor: a QListView over a
// QStringListModel given the names of the same rows, decoded plainly on the event loop.
// Reported for each: the longest stall of the event loop (the largest gap between the
// ticks of a 5 ms timer, from the reply's arrival until the rows are laid out and painted)
// and the peak memory of the process. Goals: no stall longer than 100 ms; peak memory
// within 3 times the floor's.
//
// The replies come from the fake back office's own routes, grown to 100,000 rows, and are
// written to files first; each case then runs in a process of its own, so that its peak
// memory is its own.
//
//   cmake --preset bench && cmake --build --preset bench -j2 --target large_reply_bench
//   QT_QPA_PLATFORM=offscreen build/bench/bench/large_reply_bench [rows]
#include "backoffice/fake_back_office.h"
#include "core/model/record_json.h"
#include "core/network/remote_error_mapper.h"
#include "features/customers/presentation/providers/customer_directory_providers.h"
#include "features/customers/presentation/widgets/customer_directory_list_body.h"
#include "sales/data/datasources/product_rows.h"
#include "features/products/presentation/widgets/product_list_rows.h"
#include "sales/history/data/datasources/invoice_remote_data_source.h"
#include "features/sales_history/presentation/widgets/invoice_lookup_tab.h"
#include "features/sales_history/presentation/widgets/invoice_report_tab.h"
#include "localization/app_localizations.h"
#include "platform/async/detach.h"
#include "platform/async/off_the_loop.h"
#include "platform/network/http_client.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QScrollBar>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using namespace brix;

namespace {

struct Kind {
    const char* name;     // case name
    const char* label;    // shown in the table
    const char* method;
    const char* path;
    const char* nameKey;  // what the floor lists
};

const Kind kKinds[] = {
    {"products", "product list", "POST", "/api/product/search", "product_name"},
    {"invoices", "invoice report", "POST", "/api/invoice/search?locationId=1", "invoice_code"},
    {"customers", "customers list", "POST", "/api/customer/search", "customer_full_name"},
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

// The fake back office's answer to `kind`, grown to `rows` rows.
QByteArray bigReply(const Kind& kind, int rows)
{
    testing::FakeBackOffice office;
    office.listen();
    office.fail(QString::fromLatin1(kind.method), QString::fromLatin1(kind.path).section(QLatin1Char('?'), 0, 0),
                testing::Failure::hugeList(rows));
    QNetworkAccessManager nam;
    QNetworkRequest request(QUrl(office.baseUrl() + QString::fromLatin1(kind.path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    request.setRawHeader("Authorization", "Bearer " + office.tokenFor(QStringLiteral("owner@demo.vn")).toUtf8());
    const QByteArray body = R"({"locationId":1,"accountId":1001,"params":{"paging":{"pageNumber":1,"pageSize":500}}})";
    QNetworkReply* reply = nam.sendCustomRequest(request, kind.method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray bytes = reply->readAll();
    reply->deleteLater();
    return bytes;
}

// Ticks every 5 ms and keeps the largest gap between two ticks.
class StallWatch : public QObject {
public:
    StallWatch()
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_longest = std::max(m_longest, m_clock.restart());
        });
    }
    void start()
    {
        m_clock.start();
        m_timer.start();
    }
    qint64 longestGapMs() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

// Runs the loop until `done` holds (checked every 20 ms) or 60 s passed.
void runUntil(const std::function<bool()>& done)
{
    QEventLoop loop;
    QTimer check;
    check.setInterval(20);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    check.start();
    loop.exec();
}

// A list laid out to its end: its rows came (all at once) and the scroll range stops
// growing for a few checks.
std::function<bool()> laidOut(QListView* list)
{
    auto last = std::make_shared<int>(-1);
    auto still = std::make_shared<int>(0);
    return [list, last, still] {
        if (list->model()->rowCount() == 0)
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

QCoro::Task<Json> decodeLikeTheClient(QByteArray bytes)
{
    auto decoding = async::runOffTheLoop([bytes] { return decodeResponseBody(bytes, 16 * 1024); });
    Json data = co_await decoding;
    co_return data;
}

// The case itself; prints "<stall ms> <peak kB> <ms until laid out>".
int runCase(const QString& caseName, const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return 2;
    QByteArray bytes = in.readAll();
    in.close();
    const bool floor = caseName.endsWith(QLatin1String("-floor"));
    const QString kindName = caseName.section(QLatin1Char('-'), 0, 0);
    const Kind* kind = std::find_if(std::begin(kKinds), std::end(kKinds),
                                    [&](const Kind& k) { return kindName == QLatin1String(k.name); });

    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    window.resize(1366, 800);
    QListView* list = nullptr;
    std::function<void(QByteArray)> feed;

    if (floor) {
        auto* model = new QStringListModel(&window);
        list = new QListView;
        list->setModel(model);
        layout->addWidget(list);
        feed = [model, kind](QByteArray reply) {
            // Plainly, on the loop: decode, take the names, show them.
            QStringList names;
            {
                const std::optional<Json> body = tryParseJson(reply);
                const Json& data = record_json::member(*body, "data");
                const Json& list = data.is_array() ? data : record_json::member(data, "data");
                names.reserve(qsizetype(list.size()));
                for (const Json& row : list)
                    names << record_json::valueText(record_json::member(row, kind->nameKey));
            }
            model->setStringList(names);
        };
    } else if (kindName == QLatin1String("products")) {
        auto* model = new ProductListModel(&window);
        list = new QListView;
        list->setModel(model);
        list->setItemDelegate(new ProductRowDelegate(list));
        configureLikeTheScreens(list);
        layout->addWidget(list);
        feed = [model](QByteArray reply) {
            async::detach([](QByteArray reply, QPointer<ProductListModel> model) -> QCoro::Task<> {
                auto decoding = decodeLikeTheClient(std::move(reply));
                Json body = co_await decoding;
                // As the data source does: the answer goes to the worker, and is freed there.
                auto building = async::runOffTheLoop([body = std::move(body)] {
                    return product_rows::parseProductSearchDataField(record_json::member(body, "data"));
                });
                const QList<ProductDto> products = co_await building;
                if (model)
                    model->setProducts(products);
            }(std::move(reply), model));
        };
    } else if (kindName == QLatin1String("customers")) {
        auto* model = new CustomerDirectoryModel(&window);
        list = new QListView;
        list->setModel(model);
        list->setItemDelegate(new CustomerDirectoryDelegate(list));
        configureLikeTheScreens(list);
        layout->addWidget(list);
        feed = [model](QByteArray reply) {
            async::detach([](QByteArray reply, QPointer<CustomerDirectoryModel> model) -> QCoro::Task<> {
                auto decoding = decodeLikeTheClient(std::move(reply));
                Json body = co_await decoding;
                auto building = async::runOffTheLoop([body = std::move(body)] { return customerDirectoryRowsFrom(body); });
                const QList<CustomerDirectoryRow> rows = co_await building;
                if (model)
                    model->setRows(rows, std::nullopt);
            }(std::move(reply), model));
        };
    } else {
        auto* report = new sales_history::InvoiceReportTab;
        auto* lookup = new sales_history::InvoiceLookupTab;
        layout->addWidget(report, 1);
        layout->addWidget(lookup, 1);
        list = lookup->list();
        feed = [report, lookup](QByteArray reply) {
            async::detach([](QByteArray reply, QPointer<sales_history::InvoiceReportTab> report,
                             QPointer<sales_history::InvoiceLookupTab> lookup) -> QCoro::Task<> {
                auto decoding = decodeLikeTheClient(std::move(reply));
                Json body = co_await decoding;
                // As the data source, the repository and the screen do.
                auto building = async::runOffTheLoop([body = std::move(body)] {
                    QList<sales_history::Invoice> invoices;
                    for (const sales_history::InvoiceDto& row : InvoiceRemoteDataSource::invoicesOfSearchReply(body))
                        invoices.append(row.toDomain());
                    return sales_history::invoiceHubRows(invoices);
                });
                const sales_history::InvoiceHubRows rows = co_await building;
                if (!report || !lookup)
                    co_return;
                const QDate day = QDate::currentDate();
                report->setData(false, std::nullopt, rows.figures, day, AppLocalizations::of(),
                                sales_history::SalesHistoryDeviceType::desktop);
                lookup->setData(false, std::nullopt, rows, day, AppLocalizations::of());
            }(std::move(reply), report, lookup));
        };
    }
    window.show();
    QCoreApplication::processEvents();

    StallWatch watch;
    watch.start();
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(0, &window, [&feed, &bytes] { feed(std::exchange(bytes, {})); });
    runUntil(laidOut(list));
    window.repaint();
    const qint64 laidOutMs = clock.elapsed();
    std::printf("%lld %lld %lld\n", static_cast<long long>(watch.longestGapMs()), static_cast<long long>(peakKb()),
                static_cast<long long>(laidOutMs));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    async::tuneAllocatorForWorkers();  // as the application does
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args.at(1) == QLatin1String("--case"))
        return runCase(args.at(2), args.at(3));

    const int rows = args.size() > 1 ? std::max(1000, args.at(1).toInt()) : 100000;
    // LARGE_REPLY_KEEP=1 keeps the reply files, to run a case alone under a profiler:
    //   large_reply_bench --case products <dir>/products.json
    QTemporaryDir dir;
    if (qEnvironmentVariableIntValue("LARGE_REPLY_KEEP")) {
        dir.setAutoRemove(false);
        std::printf("replies kept in %s\n", qPrintable(dir.path()));
    }
    std::printf("%d rows per reply; stall = longest gap of a 5 ms timer; peak = VmHWM of the case's process\n\n", rows);
    std::printf("%-16s %-6s %9s %9s %12s %10s %10s\n", "screen", "", "reply MB", "stall ms", "laid out ms",
                "peak MB", "vs floor");
    for (const Kind& kind : kKinds) {
        const QString file = dir.filePath(QString::fromLatin1(kind.name) + QStringLiteral(".json"));
        {
            QFile out(file);
            out.open(QIODevice::WriteOnly);
            out.write(bigReply(kind, rows));
        }
        const double replyMb = QFileInfo(file).size() / 1048576.0;
        long long results[2][3] = {};
        for (int floor = 0; floor < 2; ++floor) {
            const QString caseName = QString::fromLatin1(kind.name) + (floor ? QStringLiteral("-floor") : QString());
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--case"), caseName, file});
            child.waitForFinished(180000);
            const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
            for (int i = 0; i < 3 && i < parts.size(); ++i)
                results[floor][i] = parts.at(i).toLongLong();
        }
        for (int floor = 0; floor < 2; ++floor) {
            const double peakMb = results[floor][1] / 1024.0;
            std::printf("%-16s %-6s %9.1f %9lld %12lld %10.0f", floor ? "" : kind.label, floor ? "floor" : "brix",
                        replyMb, results[floor][0], results[floor][2], peakMb);
            if (!floor && results[1][1] > 0)
                std::printf(" %9.2fx", double(results[0][1]) / double(results[1][1]));
            std::printf("\n");
        }
    }
    std::printf("\ngoals: stall at most 100 ms; peak memory at most 3x the floor\n");
    return 0;
}
