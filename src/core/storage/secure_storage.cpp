#include "core/storage/secure_storage.h"

namespace brix {

SecureStorage::SecureStorage(std::shared_ptr<SecureStore> store) : m_store(std::move(store)) {}

// Each operation keeps the store alive until it has finished.
QCoro::Task<std::optional<QString>> SecureStorage::read(QString key)
{
    auto store = m_store;
    co_return co_await store->read(std::move(key));
}

QCoro::Task<> SecureStorage::write(QString key, QString value)
{
    auto store = m_store;
    co_await store->write(std::move(key), std::move(value));
}

QCoro::Task<> SecureStorage::remove(QString key)
{
    auto store = m_store;
    co_await store->remove(std::move(key));
}

}  // namespace brix
