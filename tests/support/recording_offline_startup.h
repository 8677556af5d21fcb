#pragma once

// A recording stand-in for the offline module and synchronisation as the offline start-up
// sees them: every step is written down ("open 1", "sync account 1", "rebuild engine",
// "start 1"); the opening can be held until the test lets it go, or fail.

#include "core/exceptions/app_exception.h"
#include "core/sync/offline_startup.h"
#include "platform/async/completion.h"

#include <QStringList>

#include <optional>

namespace brix::testing {

class RecordingOfflineStartup final : public OfflineStartupModules {
public:
    QStringList steps;
    std::optional<QString> openAccount;
    // The next openings fail with this message (a file that cannot be opened).
    std::optional<QString> openFailure;
    // While set, an opening waits for it after recording its step.
    std::optional<async::Completion<>> hold;

    bool isOpenFor(const QString& accountKey) const override { return openAccount == accountKey; }

    QCoro::Task<> openForAccount(QString accountKey) override
    {
        steps << QStringLiteral("open ") + accountKey;
        if (hold) {
            const async::Completion<> waiting = *hold;
            co_await waiting;
        }
        if (openFailure)
            throw StateError(*openFailure);
        openAccount = accountKey;
    }
    void setSyncAccount(const QString& accountKey) override { steps << QStringLiteral("sync account ") + accountKey; }
    void rebuildSyncEngine() override { steps << QStringLiteral("rebuild engine"); }
    QCoro::Task<> startSyncForAccount(QString accountKey) override
    {
        steps << QStringLiteral("start ") + accountKey;
        co_return;
    }
};

}  // namespace brix::testing
