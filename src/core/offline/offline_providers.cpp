/*
 * Creates the application's shared OfflineModule and reads from it the figures shown for the open
 * offline database. The stats provider watches the module provider and passes the module to
 * countDocuments, which asks the document and outbox stores in turn. A closed database or a failed
 * read ends as empty stats, so whoever watches gets a value instead of an error.
 */
#include "core/offline/offline_providers.h"

#include "core/offline/document_store.h"
#include "core/offline/outbox_store.h"

#include <QDebug>

namespace brix {

const Provider<std::shared_ptr<OfflineModule>> offlineModuleProvider{
    QStringLiteral("offlineModuleProvider"), [](Ref& ref) {
        auto module = std::make_shared<OfflineModule>();
        // The callback keeps its own shared pointer, so the module still exists when it is
        // disposed.
        ref.onDispose([module] { module->dispose(); });
        return module;
    }};

namespace {

QCoro::Task<OfflineDataStats> countDocuments(std::shared_ptr<OfflineModule> module)
{
    if (!module->isOpen())
        co_return OfflineDataStats{};
    try {
        const auto documents = module->documentStore();
        OfflineDataStats stats{documents->count(QStringLiteral("product")),
                               documents->count(QStringLiteral("customer"))};
        if (const auto& account = module->currentAccountId()) {
            const auto outbox = module->outboxStore();
            stats.unsentSaleCount = outbox->countUnsent(*account, QStringLiteral("invoice"));
            stats.refusedSales = outbox->refused(*account, QStringLiteral("invoice"));
        }
        co_return stats;
    } catch (const std::exception& e) {
        qDebug() << "offlineDataStatsProvider: cannot count documents:" << e.what();
        co_return OfflineDataStats{};
    }
}

}  // namespace

const FutureProvider<OfflineDataStats> offlineDataStatsProvider{
    QStringLiteral("offlineDataStatsProvider"),
    [](Ref& ref) { return countDocuments(ref.watch(offlineModuleProvider)); }};

}  // namespace brix
