#pragma once

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace brix {

// Secrets (tokens, passwords) by key. Operations are asynchronous because the system
// keychain answers asynchronously; failures throw StorageError. A secret never reaches the
// disk in the clear: without a keychain, secrets live in memory only.
class SecureStore {
public:
    virtual ~SecureStore() = default;

    // Nothing when the key is not stored.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    // Removing a missing key succeeds.
    virtual QCoro::Task<> remove(QString key) = 0;

    // The keychain store when a keychain service answers within probeTimeout, otherwise an
    // in-memory store (one warning is logged). service defaults to the application name.
    static QCoro::Task<std::shared_ptr<SecureStore>> createDefault(
        QString service = {}, std::chrono::milliseconds probeTimeout = std::chrono::seconds(5));
};

// Secrets kept for the life of the object only.
class InMemorySecureStore final : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    QHash<QString, QString> m_values;
};

// The operating system's credential store through QtKeychain, entries under one service name.
class KeychainSecureStore final : public SecureStore {
public:
    explicit KeychainSecureStore(QString service);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    // Whether a keychain service answers (a read of a probe key ends without a back-end
    // error) within timeout.
    static QCoro::Task<bool> probe(QString service, std::chrono::milliseconds timeout);

private:
    QString m_service;
};

}  // namespace brix
