#pragma once

#include "core/account/account_session.h"
#include "platform/async/latest_only.h"
#include "platform/state/state.h"
#include "platform/time/timer_factory.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace brix {

// The searching list behind the product, topping, discount and applied-product lists: the
// rows of the current store for a search text typed 350 ms ago (trimmed), a pull to
// refresh, and the body to show. When loads overlap only the newest applies its rows, its loading flag
// and its error. Without a session (or without the ids the list needs) nothing is sent
// and the list is empty.
class CatalogueSearchListController : public QObject {
    Q_OBJECT
public:
    // What the body shows, first matching case.
    enum class Body { loading, error, empty, rows };

    // `logName` names the list's loads and failures in the log.
    CatalogueSearchListController(ProviderContainer& container, TimerFactory& timers, QString logName,
                                  QObject* parent = nullptr);
    ~CatalogueSearchListController() override;

    bool isLoading() const { return m_loading; }
    const std::optional<QString>& error() const { return m_error; }
    QString searchText() const { return m_searchText; }
    // Grows each time the rows are replaced.
    int revision() const { return m_revision; }
    // Loading without rows, an error without rows, no rows, or the rows.
    virtual Body body() const;

    // The first load, with no search text.
    void start();
    // start() once the current event is handled: a page calls it when first shown, so the
    // load begins after its first frame.
    void startAfterThisEvent();
    // The field's text changed: a load of the trimmed text 350 ms after the last change.
    void searchChanged(const QString& text);
    // Loads the rows for `searchText`; never fails outwards.
    QCoro::Task<> load(QString searchText);
    // Loads the field's trimmed text again; ends when that load ends.
    QCoro::Task<> refresh();

signals:
    void changed();

protected:
    // The ids a request needs besides the account key and the store.
    virtual bool needsAccountId() const { return true; }
    virtual int rowCount() const = 0;
    virtual void clearRows() = 0;
    // Asks the back office; the answer is a step that puts the rows in place, run only
    // while this load is the newest.
    virtual QCoro::Task<std::function<void()>> fetch(AccountSession session, QString searchText) = 0;

    ProviderContainer& m_container;

private:
    TimerFactory& m_timers;
    QString m_logName;
    bool m_loading = true;
    std::optional<QString> m_error;
    QString m_searchText;
    int m_revision = 0;
    std::unique_ptr<Timer> m_debounce;
    async::LatestOnly m_loads;
};

// The session of the current account when it has an account key and a store, and the
// numeric account id too when `needsAccountId`.
std::optional<AccountSession> catalogueSession(ProviderContainer& container, bool needsAccountId);

}  // namespace brix
