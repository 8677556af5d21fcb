#pragma once

#include "platform/storage/secure_store.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace brix {

// Thin wrapper over the platform's secure store (tokens, remembered credentials).
// Failures of the store propagate as StorageError.
class SecureStorage {
public:
    explicit SecureStorage(std::shared_ptr<SecureStore> store);

    QCoro::Task<std::optional<QString>> read(QString key);
    QCoro::Task<> write(QString key, QString value);
    QCoro::Task<> remove(QString key);

private:
    std::shared_ptr<SecureStore> m_store;
};

}  // namespace brix
