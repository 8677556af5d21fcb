#pragma once

#include "features/customers/data/datasources/customer_category_remote_data_source.h"
#include "platform/state/state.h"
#include "platform/time/timer_factory.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include <memory>

class QLabel;
class QListView;
class QStackedWidget;

namespace brix {

class LoadFailureView;

class CustomersCatalogPageScaffold;
class ProgressRing;
class PullToRefresh;
class Router;

// The groups as an indented tree. Display role: the group's name.
class CustomerGroupsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { DepthRole = Qt::UserRole + 1, IdRole };

    using QAbstractListModel::QAbstractListModel;

    void setRows(const QList<CustomerCategoryFlatRow>& rows);
    const QList<CustomerCategoryFlatRow>& rows() const { return m_rows; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<CustomerCategoryFlatRow> m_rows;
};

// A group per line, indented 16 + 20 per level, with a chevron and a divider under it.
class CustomerGroupsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// "/customers/groups": the store's groups searched 350 ms after the last change; a row
// opens the group's form, the add action the form of a new group.
// Object names: "customerGroupsScreen", "customerGroupsLoading", "customerGroupsMessage",
// "customerGroupsList" and those of the page shell.
class CustomerGroupsScreen : public QWidget {
    Q_OBJECT
public:
    CustomerGroupsScreen(ProviderContainer& container, Router* router, bool showBackButton,
                         TimerFactory& timers = QtTimerFactory::instance(), QWidget* parent = nullptr);
    ~CustomerGroupsScreen() override;

    bool showsBackButton() const { return m_showBackButton; }
    QListView* listView() const { return m_list; }

private:
    void render();
    void push(const QString& location);

    ProviderContainer& m_container;
    QPointer<Router> m_router;
    bool m_showBackButton;
    TimerFactory& m_timers;
    std::unique_ptr<Timer> m_debounce;
    CustomersCatalogPageScaffold* m_scaffold = nullptr;
    QStackedWidget* m_stack = nullptr;
    ProgressRing* m_loading = nullptr;
    QLabel* m_message = nullptr;
    LoadFailureView* m_failure = nullptr;
    QListView* m_list = nullptr;
    CustomerGroupsModel* m_model = nullptr;
    PullToRefresh* m_pull = nullptr;
    ProviderConsumer m_consumer;
};

}  // namespace brix
