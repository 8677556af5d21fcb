#pragma once

#include "sales/data/models/customer_directory_row.h"
#include "platform/state/state.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QListView;
class QStackedWidget;

namespace brix {

class LoadFailureView;
class ProgressRing;
class PullToRefresh;

// The directory's rows. Display role: the shown name.
class CustomerDirectoryModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { SubtitleRole = Qt::UserRole + 1, CategoryRole, SelectedRole };

    using QAbstractListModel::QAbstractListModel;

    void setRows(const QList<CustomerDirectoryRow>& rows, const std::optional<QString>& selectedCustomerId);
    const QList<CustomerDirectoryRow>& rows() const { return m_rows; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<CustomerDirectoryRow> m_rows;
    std::optional<QString> m_selected;
};

// One customer per line: the name and, under it, the phone and e-mail in small muted text;
// the group at the right (at most 120 wide); a divider under every line but the last; the
// chosen customer tinted.
class CustomerDirectoryDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The list of one directory entry (the search text `query`): a spinner on the first load,
// the error's text, "Không có khách hàng", or the rows (pull down, or F5, to load the entry
// again). A click, or Enter on a row, runs `onCustomerTap`.
// Object names: "customerDirectoryListBody", "customerDirectoryLoading",
// "customerDirectoryMessage", "customerDirectoryList".
class CustomerDirectoryListBody : public QWidget {
    Q_OBJECT
public:
    CustomerDirectoryListBody(ProviderContainer& container, QString query,
                              std::function<void(const CustomerDirectoryRow&)> onCustomerTap,
                              std::optional<QString> selectedCustomerId = std::nullopt, QWidget* parent = nullptr);

    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    QListView* listView() const { return m_list; }
    CustomerDirectoryModel* model() const { return m_model; }

private:
    void render();
    void tap(int row);

    QString m_query;
    std::function<void(const CustomerDirectoryRow&)> m_onCustomerTap;
    std::optional<QString> m_selected;
    QStackedWidget* m_stack = nullptr;
    ProgressRing* m_loading = nullptr;
    QLabel* m_message = nullptr;
    LoadFailureView* m_failure = nullptr;
    QListView* m_list = nullptr;
    CustomerDirectoryModel* m_model = nullptr;
    PullToRefresh* m_pull = nullptr;
    ProviderConsumer m_consumer;
};

}  // namespace brix
