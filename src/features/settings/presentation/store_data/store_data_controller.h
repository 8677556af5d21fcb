#pragma once

#include "common_widgets/load_failure.h"
#include "platform/state/state.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <exception>

namespace brix {

struct StoreDataCountRow {
    QString label;
    qint64 count = 0;
    bool operator==(const StoreDataCountRow&) const = default;
};

// Which counts a page asks for.
struct StoreDataCountKinds {
    bool products = false;
    bool customers = false;
    bool orders = false;
    bool invoices = false;
};

// What the page's delete button does.
enum class StoreDataAction { deleteProducts, deleteCustomers, deleteTransactions, deleteWholeStore };

// The counts of the current session's store, asked one after another in the order
// products, customers, orders, invoices; empty without an account key, numeric account id
// or store id. Any failing request fails the whole list.
QCoro::Task<QList<StoreDataCountRow>> loadStoreDataCounts(ProviderContainer& container, StoreDataCountKinds kinds);

// The text a store data page shows for a failed action: the page's own message of a state
// error, else the failure in the shop's words.
QString storeDataFailureText(const std::exception_ptr& error);

class StoreDataView {
public:
    virtual ~StoreDataView() = default;
    virtual void showSnackBar(const QString& text) = 0;
    // Asked before a deletion; true only when confirmed.
    virtual QCoro::Task<bool> confirmDeletion(const QString& title, const QString& text) = 0;
};

// One store data page: its counts and its delete action. Owned by its page; nothing
// reaches the page once it is gone.
class StoreDataActionController : public QObject {
    Q_OBJECT
public:
    StoreDataActionController(ProviderContainer& container, StoreDataView& view, StoreDataCountKinds kinds,
                              StoreDataAction action, QObject* parent = nullptr);

    const QList<StoreDataCountRow>& rows() const { return m_rows; }
    StoreDataAction action() const { return m_action; }

    // The kind of the last failed load of the counts; none while loading or after a success.
    const std::optional<LoadFailure>& loadFailure() const { return m_loadFailure; }
    bool isLoading() const { return m_loading; }

    // Replaces the rows; no rows while loading or after a failure, which loadFailure() says.
    QCoro::Task<> loadCounts();
    // Runs the action after a confirmation when it deletes; shows the outcome. The counts
    // stay as they were loaded.
    QCoro::Task<> runAction();

signals:
    void changed();

private:
    ProviderContainer& m_container;
    StoreDataView& m_view;
    StoreDataCountKinds m_kinds;
    StoreDataAction m_action;
    QList<StoreDataCountRow> m_rows;
    std::optional<LoadFailure> m_loadFailure;
    bool m_loading = false;
    bool m_running = false;
};

}  // namespace brix
