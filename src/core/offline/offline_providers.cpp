#include "core/offline/offline_providers.h"

#include "core/offline/document_store.h"

#include <QDebug>

namespace brix {

const Provider<std::shared_ptr<OfflineModule>> offlineModuleProvider{
    QStringLiteral("offlineModuleProvider"), [](Ref& ref) {
        auto module = std::make_shared<OfflineModule>();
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
        co_return OfflineDataStats{documents->count(QStringLiteral("product")),
                                   documents->count(QStringLiteral("customer"))};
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
