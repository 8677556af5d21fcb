// The checkout's offline product search on 30,000 product documents of about 1 KB with
// Vietnamese names, all in one store, each kept with its folded names and codes:
//   - storing them, a page of 500 to a transaction as a pull does, with and without the
//     folded text kept (what keeping it costs a pull);
//   - folding them once in a database written without it (a database of an older version);
//   - searches as a cashier types them ("c", "cà", "ca phe", "đào", a code part, no hit),
//     through the checkout's repository (read, decoded to products) and against the floor:
//     the same test on texts folded ahead in memory. Goal: every search under 20 ms, a
//     wait a cashier does not notice between two keys, whatever it finds.
// Every figure is the median of 5 runs. Run it pinned to one core (taskset -c N).
//
//   cmake --preset bench && cmake --build --preset bench --target offline_product_search_bench
//   build/bench/bench/offline_product_search_bench
#include "core/offline/document_store.h"
#include "core/offline/index_store.h"
#include "core/offline/offline_module.h"
#include "sales/data/repositories/offline_repositories.h"
#include "sales/domain/product_search.h"
#include "platform/storage/app_paths.h"
#include "platform/storage/document_database.h"
#include "offline_bench_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace brix;

namespace {

constexpr int kProducts = 30000;
constexpr int kPage = 500;
constexpr qint64 kStore = 5;
constexpr qint64 kNow = 1735693200;  // 2025-01-01 08:00 at UTC+7

OfflineDocument makeProduct(int i)
{
    const int combo = i % 2000;
    const std::string name = bench::productName(combo);
    const int price = 15000 + (i % 40) * 1000;
    const std::string id = std::to_string(100000 + i);
    Json data = {{"product_id", id},
                 {"product_code", "SP" + id},
                 {"product_name", name},
                 {"barcode", "893" + std::to_string(6000000000LL + i)},
                 {"location_id", kStore},
                 {"category_name", bench::productBase(combo)},
                 {"price", price},
                 {"cost_price", price * 0.6},
                 {"vat_rate", 8},
                 {"disp_status", "1"},
                 {"description", "Món " + name + " pha theo công thức riêng của quán, dùng nóng hoặc lạnh, "
                                 "có thể thêm topping theo yêu cầu của khách."},
                 {"image_url", "https://cdn.example.vn/products/" + id + ".jpg"},
                 {"product_unit_products",
                  Json::array({{{"unit", {{"product_unit_id", "U1"}, {"unit_name", "Ly nhỏ"}}}, {"price", price}},
                               {{"unit", {{"product_unit_id", "U2"}, {"unit_name", "Ly lớn"}}}, {"price", price + 6000}}})},
                 {"reg_dttm", "2024-11-20 09:15:00"},
                 {"upd_dttm", "2025-01-01 07:30:00"}};
    return bench::syncedProduct(std::move(data), QStringLiteral("42"), kNow);
}

const std::vector<OfflineDocument>& products()
{
    static const auto all = bench::documentsOf(kProducts, makeProduct);
    return all;
}

using bench::medianOf;
using bench::secondsOf;

// A page of 500 to a transaction, as a pull writes them.
void storeAll(OfflineModule& module)
{
    const auto documents = module.documentStore();
    const auto database = module.indexStore()->database();
    for (int start = 0; start < kProducts; start += kPage) {
        database->transaction([&] {
            for (int i = start; i < std::min(start + kPage, kProducts); ++i)
                documents->upsert(products()[size_t(i)]);
        });
    }
}

// The floor: the rule on texts folded ahead, in memory; the hits sorted by name, 100 kept.
size_t searchInMemory(const std::vector<std::pair<QString, QString>>& folded, const QString& typed)
{
    const QString part = product_search::foldedText(typed);
    std::vector<const std::pair<QString, QString>*> hits;
    for (const auto& product : folded) {
        if (product.second.contains(part))
            hits.push_back(&product);
    }
    const size_t kept = std::min<size_t>(hits.size(), DocumentStore::maxSearchResults);
    std::partial_sort(hits.begin(), hits.begin() + qsizetype(kept), hits.end(),
                      [](const auto* a, const auto* b) { return a->first < b->first; });
    return kept;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    products();
    QTemporaryDir dir;
    AppPaths::setOverrideRoot(dir.path());
    auto module = std::make_shared<OfflineModule>();
    int accounts = 0;
    const auto openNew = [&] { module->openForAccount(QString::number(++accounts)); };

    // Stored without the folded text, then folded once by the checkout's repository; stored
    // with it kept from the start.
    std::vector<double> plainRuns, migrationRuns, keptRuns;
    for (int run = 0; run < 5; ++run) {
        auto bare = std::make_shared<OfflineModule>();
        bare->openForAccount(QStringLiteral("bare%1").arg(run));
        plainRuns.push_back(secondsOf([&] { storeAll(*bare); }));
        migrationRuns.push_back(secondsOf([&] { OfflineProductRepositoryImpl folding(bare); }));
        bare->dispose();
    }
    OfflineProductRepositoryImpl repository(module);
    for (int run = 0; run < 5; ++run) {
        openNew();
        keptRuns.push_back(secondsOf([&] { storeAll(*module); }));
    }
    // What every opening of an account pays once its products carry their texts: the search
    // is set up again and finds none to fold.
    std::vector<double> setUpRuns;
    for (int run = 0; run < 5; ++run)
        setUpRuns.push_back(secondsOf([&] { OfflineProductRepositoryImpl again(module); }));
    const auto median = [](std::vector<double> times) {
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };

    std::vector<std::pair<QString, QString>> folded;
    folded.reserve(products().size());
    for (const OfflineDocument& document : products()) {
        const QString name = jsonString(document.data, "product_name");
        folded.emplace_back(name, product_search::searchField({name, jsonString(document.data, "product_code")}));
    }

    std::printf("\n%d product documents (%zu bytes on average) in one store\n", kProducts,
                size_t(jsonToBytes(products()[kProducts / 2].toJson()).size()));
    std::printf("  %-36s %10.1f ms\n", "store, no folded text", median(plainRuns) * 1000);
    std::printf("  %-36s %10.1f ms   %.2f times the above\n", "store, folded text kept", median(keptRuns) * 1000,
                median(keptRuns) / median(plainRuns));
    std::printf("  %-36s %10.1f ms   once, for a database of an older version\n", "fold a database stored without",
                median(migrationRuns) * 1000);
    std::printf("  %-36s %10.1f ms   each opening, nothing left to fold\n", "set up on a folded database",
                median(setUpRuns) * 1000);
    std::printf("\n  %-36s %10s  %10s  %7s   %s\n", "search", "offline", "in memory", "ratio", "goal");
    for (const char* typed : {"c", "cà", "ca phe", "đào", "sp1012", "xyz"}) {
        const QString text = QString::fromUtf8(typed);
        size_t hits = 0;
        const double ours = medianOf(5, [&] {
            return secondsOf([&] { hits = size_t(QCoro::waitFor(repository.searchProducts(QString(), kStore, text)).size()); });
        });
        size_t floorHits = 0;
        const double floor = medianOf(5, [&] { return secondsOf([&] { floorHits = searchInMemory(folded, text); }); });
        if (hits != floorHits)
            qFatal("the two searches disagree on \"%s\": %zu and %zu hits", typed, hits, floorHits);
        std::printf("  %-36s %7.2f ms  %7.2f ms  %7.2f   under 20 ms\n",
                    qPrintable(QStringLiteral("\"%1\" (%2 hits)").arg(text).arg(hits)), ours * 1000, floor * 1000,
                    ours / floor);
    }
    std::printf("\n");
    module->dispose();
    AppPaths::clearOverrideRoot();
    return 0;
}
