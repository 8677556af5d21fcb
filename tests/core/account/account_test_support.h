/*
 * Gives account tests stores they can fill, inspect and disturb. AccountFixture puts one
 * preferences store and one fake secure store behind both its own AccountStorage and the provider
 * overrides, so data seeded by a test is what the code under test reads. The fake store and
 * TestGate park coroutines in a list until the test resumes them, which makes the moment of each
 * step the test's choice.
 */
#pragma once

#include "core/model/user_account.h"
#include "core/storage/account_storage.h"
#include "core/storage/storage_providers.h"
#include "platform/storage/preferences_store.h"
#include "platform/storage/secure_store.h"
#include "platform/storage/storage_error.h"
#include "task_wait.h"

#include <QCoroTask>
#include <QHash>

#include <coroutine>
#include <memory>
#include <vector>

namespace brix::testing {

// A secure store that can fail or hang on demand.
class FakeSecureStore final : public SecureStore {
public:
    // Open to tests, which can seed and check tokens without passing the gate or raising the
    // operation count.
    QHash<QString, QString> values;
    // Looked at when an operation leaves the gate, so setting it also fails operations that are
    // already waiting.
    bool failing = false;
    bool stuck = false;  // operations wait until release()
    // Counts an operation when it reaches the gate, even if it then waits or fails.
    int operations = 0;

    void release()
    {
        stuck = false;
        // The list is emptied before anything resumes, since a resumed coroutine may wait again
        // and add to it during the loop.
        for (auto handle : std::exchange(m_waiting, {}))
            handle.resume();
    }

    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        co_await gate();
        if (values.contains(key))
            co_return values.value(key);
        co_return std::nullopt;
    }
    // The value changes only after the gate, so a failed or waiting write leaves the store as it
    // was.
    QCoro::Task<> write(QString key, QString value) override
    {
        co_await gate();
        values.insert(key, value);
    }
    QCoro::Task<> remove(QString key) override
    {
        co_await gate();
        values.remove(key);
    }

private:
    struct Gate {
        FakeSecureStore& store;
        bool await_ready() const noexcept { return !store.stuck; }
        void await_suspend(std::coroutine_handle<> h) { store.m_waiting.push_back(h); }
        // Throws inside the waiting coroutine, so the error reaches the caller through the task,
        // as with a real asynchronous failure.
        void await_resume() const
        {
            if (store.failing)
                throw StorageError(QStringLiteral("keychain unavailable"));
        }
    };
    Gate gate()
    {
        ++operations;
        return Gate{*this};
    }
    // Handles do not own their coroutines, so a test that sets stuck has to call release() before
    // the store goes.
    std::vector<std::coroutine_handle<>> m_waiting;
};

// A gate that coroutines wait at until the test opens it.
class TestGate {
public:
    // Opening is for good: later waits pass straight through without suspending.
    void open()
    {
        m_open = true;
        for (auto handle : std::exchange(m_waiting, {}))
            handle.resume();
    }
    bool isOpen() const { return m_open; }
    int waiting() const { return int(m_waiting.size()); }

    auto operator co_await()
    {
        struct Awaiter {
            TestGate& gate;
            bool await_ready() const noexcept { return gate.m_open; }
            void await_suspend(std::coroutine_handle<> h) { gate.m_waiting.push_back(h); }
            void await_resume() const noexcept {}
        };
        return Awaiter{*this};
    }

private:
    bool m_open = false;
    std::vector<std::coroutine_handle<>> m_waiting;
};

// Tokens follow from the id, so account "A" gets "token-A" and "refresh-A" and no two ids share
// one.
inline UserAccount makeAccount(const QString& id, const QString& name = QStringLiteral("User"),
                               std::optional<QString> mail = std::nullopt)
{
    UserAccount account;
    account.id = id;
    account.name = name;
    account.mail = std::move(mail);
    account.token = QStringLiteral("token-") + id;
    account.refreshToken = QStringLiteral("refresh-") + id;
    return account;
}

struct AccountFixture {
    std::shared_ptr<PreferencesStore> preferences = std::make_shared<PreferencesStore>();
    std::shared_ptr<FakeSecureStore> secure = std::make_shared<FakeSecureStore>();
    std::shared_ptr<AccountStorage> storage = std::make_shared<AccountStorage>(
        std::make_shared<SharedPreferencesStorage>(preferences), std::make_shared<SecureStorage>(secure));

    std::vector<Override> overrides() const
    {
        return {sharedPreferencesProvider.overrideWithValue(preferences),
                secureStorageProvider.overrideWithValue(std::static_pointer_cast<SecureStore>(secure))};
    }

    // Writes the list directly: JSON form in the preferences, tokens in the secure store.
    void storeAccounts(const std::vector<UserAccount>& accounts)
    {
        Json list = Json::array();
        for (const UserAccount& account : accounts) {
            list.push_back(account.toJson());
            secure->values.insert(AccountStorage::tokenKey(account.id), account.token);
            secure->values.insert(AccountStorage::refreshTokenKey(account.id), account.refreshToken);
        }
        preferences->setString(QStringLiteral("user_accounts"), jsonToQString(list));
    }

    // Gives a null Json when nothing is stored under the key; stored text must be valid JSON.
    Json config(const QString& key) const
    {
        const auto text = preferences->getString(AccountStorage::configKey(key));
        return text ? *tryParseJson(*text) : Json();
    }
};

}  // namespace brix::testing
