#pragma once

#include "sales/domain/models/customer.h"
#include "sales/domain/models/product.h"
#include "features/pos/presentation/checkout/checkout_search.h"
#include "features/pos/presentation/table_pos/dialogs/selling_dialog_frame.h"
#include "platform/state/state.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QDialog>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;

namespace brix {

class ProgressRing;

// One row of a checkout search list.
struct CheckoutSearchRow {
    QString title;
    QString subtitle;
    QString trailing;        // right aligned, semi-bold (a price)
    QString chip;            // a chip at the right (a loyalty tier); "" for none
    std::optional<QString> avatar;  // a round avatar with this letter; none for no avatar

    bool operator==(const CheckoutSearchRow&) const = default;
};

// The rows of a search dialog's result list.
class CheckoutSearchRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { SubtitleRole = Qt::UserRole + 1, TrailingRole, ChipRole, AvatarRole };

    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<CheckoutSearchRow> rows);
    const QList<CheckoutSearchRow>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<CheckoutSearchRow> m_rows;
};

// Paints a search row: avatar, title over subtitle, then the trailing text or chip.
class CheckoutSearchRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The rows the dialogs show for their results.
CheckoutSearchRow checkoutProductRow(const Product& product);
CheckoutSearchRow checkoutCustomerRow(const Customer& customer);

// The frame both search dialogs share: a search field focused at opening, under it a
// progress indicator, a hint or the result list. A row tapped (or Enter on it) is chosen;
// a press beside the card closes it with nothing.
class CheckoutSearchDialogBase : public SellingDialogFrame {
    Q_OBJECT
public:
    struct Texts {
        QString hint;
        QString noResults;
    };

    QLineEdit* field() const { return m_field; }
    QListView* list() const { return m_list; }

protected:
    CheckoutSearchDialogBase(const QString& name, const Texts& texts, QSize size, QWidget* parent);

    // Shows the search's state.
    void showState(bool searching, const QString& text, QList<CheckoutSearchRow> rows);
    void showFailure(const std::exception_ptr& error);
    virtual void searchFor(const QString& text) = 0;
    virtual void choose(int row) = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Texts m_texts;
    QLineEdit* m_field;
    QStackedWidget* m_body;
    ProgressRing* m_progress;
    QLabel* m_message;
    QListView* m_list;
    CheckoutSearchRowsModel* m_model;
};

// Products by name or code, through the offline-aware product repository.
class ProductSearchDialog : public CheckoutSearchDialogBase {
    Q_OBJECT
public:
    ProductSearchDialog(ProviderContainer& container, QString accountId, qint64 locationId,
                        std::function<void(const Product&)> onProductSelected, QWidget* parent = nullptr);

    // Opens the dialog and gives the product chosen, none when it was closed.
    static QCoro::Task<std::optional<Product>> pick(ProviderContainer& container, QString accountId,
                                                    qint64 locationId, QWidget* parent);

private:
    void searchFor(const QString& text) override;
    void choose(int row) override;

    std::function<void(const Product&)> m_onProductSelected;
    std::unique_ptr<CheckoutSearch<Product>> m_search;
};

// Customers by name or phone, through the offline-aware customer repository.
class CustomerSearchDialog : public CheckoutSearchDialogBase {
    Q_OBJECT
public:
    CustomerSearchDialog(ProviderContainer& container, QString accountId, qint64 locationId,
                         std::function<void(const Customer&)> onCustomerSelected, QWidget* parent = nullptr);

    static QCoro::Task<std::optional<Customer>> pick(ProviderContainer& container, QString accountId,
                                                     qint64 locationId, QWidget* parent);

private:
    void searchFor(const QString& text) override;
    void choose(int row) override;

    std::function<void(const Customer&)> m_onCustomerSelected;
    std::unique_ptr<CheckoutSearch<Customer>> m_search;
};

}  // namespace brix
