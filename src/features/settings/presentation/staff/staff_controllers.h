#pragma once

// The logic of the staff pages, without widgets: each page shows its controller's state
// and forwards input; messages, dialogs and navigation go through the page's view.

#include "core/model/account_config.h"
#include "features/settings/data/staff_users_remote_data_source.h"
#include "localization/app_localizations.h"
#include "platform/async/latest_only.h"
#include "platform/json/json.h"
#include "platform/state/state.h"
#include "platform/time/timer_factory.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <set>

namespace brix {

inline constexpr const char* kStaffListLocation = "/home/settings/staff";
inline constexpr const char* kStaffNewLocation = "/home/settings/staff/new";

// "/home/settings/staff/<id>" with the id encoded.
QString staffEditorLocation(const QString& userId);
// A list row's title: the name ("—" when empty), or for the owner the name and " (Chủ)".
QString staffDisplayName(const StaffUser& row, const AppLocalizations& l10n);
class StaffFeedback {
public:
    virtual ~StaffFeedback() = default;
    virtual void showMessage(const QString& text) = 0;
};

// ---- List -------------------------------------------------------------------------------

class StaffListView : public StaffFeedback {
public:
    // Pushes a page; `extra` goes with the navigation when given.
    virtual void open(const QString& location, std::optional<Json> extra) = 0;
};

class StaffListController : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds searchDelay{350};

    StaffListController(ProviderContainer& container, StaffListView& view, TimerFactory& timers,
                        QObject* parent = nullptr);
    ~StaffListController() override;

    bool isLoading() const { return m_loading; }
    const std::optional<QString>& error() const { return m_error; }
    const QList<StaffUser>& rows() const { return m_rows; }
    const std::optional<QString>& userType() const { return m_userType; }
    bool isOwner() const { return m_userType == QStringLiteral("1"); }

    // Once the page is first shown: asks who is signed in (a failure counts as not the
    // owner), then loads.
    QCoro::Task<> bootstrap();
    // Loads the users matching the search text (trimmed); the newest load wins.
    QCoro::Task<> load();
    // The field's text changed: loads 350 ms after the last change.
    void searchChanged(const QString& text);
    void openUser(int row);
    void addUser();

signals:
    void changed();

private:
    ProviderContainer& m_container;
    StaffListView& m_view;
    TimerFactory& m_timers;
    std::unique_ptr<Timer> m_debounce;
    async::LatestOnly m_loads;
    QString m_searchText;
    bool m_loading = true;
    std::optional<QString> m_error;
    QList<StaffUser> m_rows;
    std::optional<QString> m_userType;
};

// ---- Creation ---------------------------------------------------------------------------

// The first failing check of the creation form, or none.
std::optional<TextPair> validateStaffNewInput(const StaffNewInput& input, const std::set<qint64>& roles);
class StaffPageView : public StaffFeedback {
public:
    virtual void closePage() = 0;
};

class StaffNewController : public QObject {
    Q_OBJECT
public:
    StaffNewController(ProviderContainer& container, StaffPageView& view, QObject* parent = nullptr);

    bool isSaving() const { return m_saving; }
    const std::set<qint64>& roles() const { return m_roles; }
    void setRole(qint64 roleId, bool selected);

    QCoro::Task<> save(StaffNewInput input);

signals:
    void changed();

private:
    ProviderContainer& m_container;
    StaffPageView& m_view;
    bool m_saving = false;
    std::set<qint64> m_roles;
};

// ---- Editing ----------------------------------------------------------------------------

class StaffEditView : public StaffPageView {
public:
    virtual void fillFields(const QString& fullName, const QString& phone, const QString& email) = 0;
    virtual QCoro::Task<bool> confirmDelete() = 0;
};

class StaffEditController : public QObject {
    Q_OBJECT
public:
    // `listRow`: the list's record of the user, handed on by the navigation; its roles stand
    // in when the user's own record names none.
    StaffEditController(ProviderContainer& container, StaffEditView& view, QString userId,
                        std::optional<Json> listRow, QObject* parent = nullptr);

    const QString& userId() const { return m_userId; }
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    bool isDeleting() const { return m_deleting; }
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<StaffUser>& record() const { return m_record; }
    const std::optional<QString>& signedInUserType() const { return m_meUserType; }
    const std::set<qint64>& roles() const { return m_roles; }
    void setRole(qint64 roleId, bool selected);

    // The loaded record is the store owner's: shown read-only.
    bool isOwnerUser() const;
    // A staff record of the current store, and the signed-in user is the owner.
    bool canShowDelete() const;

    QCoro::Task<> load();
    QCoro::Task<> save(StaffEditInput input);
    QCoro::Task<> confirmAndDelete();

signals:
    void changed();

private:
    bool belongsToCurrentStore(const AccountConfig& config) const;

    ProviderContainer& m_container;
    StaffEditView& m_view;
    QString m_userId;
    std::optional<StaffUser> m_listRow;
    bool m_loading = true;
    bool m_saving = false;
    bool m_deleting = false;
    std::optional<QString> m_error;
    std::optional<StaffUser> m_record;
    std::optional<QString> m_meUserType;
    std::set<qint64> m_roles;
};

}  // namespace brix
