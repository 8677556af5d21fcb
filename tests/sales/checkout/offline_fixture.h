#pragma once

#include "core/offline/document_store.h"
#include "core/offline/index_store.h"
#include "core/offline/offline_module.h"
#include "platform/storage/app_paths.h"

#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace brix::testing {

constexpr qint64 kOfflineStart = 1775350000;  // early April 2026

// An offline database of account "1" under a temporary application folder.
struct OfflineFixture {
    QTemporaryDir root;
    std::shared_ptr<OfflineModule> module;
    qint64 nextUpdate = kOfflineStart;

    OfflineFixture()
    {
        AppPaths::setOverrideRoot(root.path());
        module = std::make_shared<OfflineModule>();
        module->openForAccount(QStringLiteral("1"));
    }
    ~OfflineFixture()
    {
        module->dispose();
        AppPaths::clearOverrideRoot();
    }

    // Stored later than everything stored before, so lists show it first.
    void store(const QString& entity, const QString& id, const Json& data, bool deleted = false)
    {
        OfflineDocument document;
        document.id = id;
        document.entity = entity;
        document.data = data;
        ++nextUpdate;
        document.meta = {QStringLiteral("1"), nextUpdate, nextUpdate, deleted};
        document.sync.state = SyncState::synced;
        module->documentStore()->upsert(document);
        try {
            module->indexStore()->indexDocument(data, entity, id);
        } catch (const std::invalid_argument&) {
            // stored unindexed, as a pull does with a record it cannot index
        }
    }

    void customer(const QString& id, const QString& name, const QString& phone, bool deleted = false,
                  bool isDefault = false)
    {
        store(QStringLiteral("customer"), id,
              Json{{"customer_id", id.toStdString()}, {"customer_full_name", name.toStdString()},
                   {"name", name.toStdString()}, {"mobile", phone.toStdString()}, {"is_default", isDefault}},
              deleted);
    }

    void product(const QString& id, const Json& fields)
    {
        Json data{{"product_id", id.toStdString()}, {"product_name", "Trà đào"}, {"price", 35000}};
        data.update(fields);
        store(QStringLiteral("product"), id, data);
    }
};

// The ids of products or customers, in their order.
template <typename Record>
QStringList idsOf(const QList<Record>& records)
{
    QStringList ids;
    for (const Record& record : records)
        ids << record.id;
    return ids;
}

}  // namespace brix::testing
