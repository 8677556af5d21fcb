#pragma once

#include "core/model/user_account.h"
#include "platform/async/reentrancy_guard.h"
#include "platform/state/state.h"
#include "platform/time/clock.h"

#include <QColor>
#include <QCoroTask>
#include <QDateTime>
#include <QObject>

#include <chrono>
#include <optional>

namespace brix {

// "Vừa xong" / "Just now", "<n> phút trước" / "<n> minutes ago", hours, days (whole units,
// truncated; the same words for one), from 7 days on "d/M/yyyy", in the active language. A
// moment in the future is "just now".
QString accountRelativeTime(const QDateTime& moment, const QDateTime& now);

// The confirmation of a full resynchronisation, with how many unsent sales are kept.
QString fullResyncQuestion(int unsentCount);

// One message of the account management page.
struct AccountSnack {
    enum class Leading { none, progress, check, error };
    QString text;
    QColor background;  // invalid: the default
    Leading leading = Leading::none;
    std::optional<std::chrono::milliseconds> duration;  // none: the usual
};

class AccountManagementView {
public:
    virtual ~AccountManagementView() = default;
    virtual void showSnackBar(const AccountSnack& snack) = 0;
    virtual void hideSnackBar() = 0;
    virtual QCoro::Task<bool> confirmRemove(UserAccount account, bool isActive) = 0;
    virtual QCoro::Task<bool> confirmFullResync(int unsentCount) = 0;
    // Replaces the page with the sign-in page.
    virtual void goToLogin() = 0;
};

// The account management page's logic: the signed-in accounts (switch, remove), the
// offline-data switch and the synchronisation of the current account's offline database.
// Owned by its page; nothing reaches the page once it is gone.
class AccountManagementController : public QObject {
    Q_OBJECT
public:
    static QColor primaryColor() { return QColor::fromRgba(0xFF2196F3u); }
    static QColor successColor() { return QColor::fromRgba(0xFF4CAF50u); }
    static QColor failureColor() { return QColor::fromRgba(0xFFF44336u); }
    static QColor warningColor() { return QColor::fromRgba(0xFFFF9800u); }

    AccountManagementController(ProviderContainer& container, AccountManagementView& view,
                                const Clock& clock = SystemClock::instance(), QObject* parent = nullptr);

    bool isManualSyncRunning() const { return m_manualSync; }
    bool isFullResyncRunning() const { return m_fullResync; }
    const std::optional<bool>& useOfflineData() const { return m_useOfflineData; }

    // The current session's account key; none without a session.
    std::optional<QString> accountKey() const;
    // The offline database is open for the current account.
    bool isOpenForCurrentAccount() const;
    // Its scheduler runs (false when anything about it cannot be read).
    bool isSchedulerRunning() const;
    QDateTime now() const { return m_clock.now(); }

    // After the first frame: opens the current account's database (and starts its
    // scheduler) when another or none is open, then loads the switch. Failures are
    // printed only.
    void initialize();
    void setUseOfflineData(bool value);
    QCoro::Task<> switchTo(UserAccount account);
    // Asks first.
    QCoro::Task<> remove(UserAccount account, bool isActive);
    QCoro::Task<> syncNow();
    // Asks first, telling how many unsent sales are kept.
    QCoro::Task<> fullResync();
    // The current account's refused sales queued again (after what the server refused was
    // put right), then pushed.
    QCoro::Task<> sendRefusedSalesAgain();

signals:
    void changed();

private:
    void ensureOfflineOpen();
    bool reportClosedDatabase();

    ProviderContainer& m_container;
    AccountManagementView& m_view;
    const Clock& m_clock;
    bool m_manualSync = false;
    bool m_fullResync = false;
    std::optional<bool> m_useOfflineData;
    async::ReentrancyGuard m_offlineOpening;
};

}  // namespace brix
