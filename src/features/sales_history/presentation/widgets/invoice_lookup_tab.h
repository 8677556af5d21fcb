#pragma once

#include "sales/history/domain/models/invoice.h"
#include "features/sales_history/presentation/controllers/invoice_hub_logic.h"
#include "localization/app_localizations.h"

#include <QAbstractListModel>
#include <QDate>
#include <QList>
#include <QLocale>
#include <QStyledItemDelegate>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;

namespace brix {

class LoadFailureView;
class ProgressRing;

namespace sales_history {

// The lookup rows: one per invoice, newest first. The invoices of a day sit under that
// day: a row whose day differs from the row above carries the new day's title
// (DayHeaderRole), drawn above it; the first day is the band's above the list.
class InvoiceLookupListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { TotalRole = Qt::UserRole + 1, CustomerRole, TimeRole, IconKindRole, InvoiceIdRole, DayHeaderRole };

    using QAbstractListModel::QAbstractListModel;

    // Replaced only when the rows differ, so the current row survives a repaint. A day's
    // title is written in `locale`.
    void setRows(const InvoiceHubRows& rows, const QString& walkInName, const QLocale& locale);
    const InvoiceHubRows& rows() const { return m_rows; }
    // How a day's title reads.
    static QString dayTitle(const QLocale& locale, const QDate& day);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    InvoiceHubRows m_rows;
    QString m_walkInName;
    QLocale m_locale;
};

// A row: the payment badge, the total over the customer, the time and a chevron; below a
// day's title band when the row starts a new day.
class InvoiceLookupRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The hub's second tab: the search field (Enter searches), the range's start date, then the
// invoices, a spinner, the error or "Không tìm thấy kết quả". A row (click or Enter) opens
// the invoice. Object names: "invoiceLookupTab", "invoiceLookupSearch", "invoiceLookupDate",
// "invoiceLookupLoading", "invoiceLookupMessage", "invoiceLookupFailure" (with
// "invoiceLookupFailureRetry"), "invoiceLookupList".
class InvoiceLookupTab : public QWidget {
    Q_OBJECT
public:
    explicit InvoiceLookupTab(QWidget* parent = nullptr);

    void setData(bool loading, const std::optional<QString>& error, const InvoiceHubRows& rows,
                 const QDate& rangeStart, const AppLocalizations& l10n);

    QLineEdit* searchField() const { return m_search; }
    QListView* list() const { return m_list; }
    InvoiceLookupListModel* model() const { return m_model; }

signals:
    void searchSubmitted(const QString& text);
    void invoiceOpened(const QString& invoiceId);
    // "Thử lại" on a failed load.
    void retryRequested();

private:
    void applyTheme();

    QLineEdit* m_search = nullptr;
    QWidget* m_band = nullptr;
    QLabel* m_date = nullptr;
    QStackedWidget* m_stack = nullptr;
    ProgressRing* m_loading = nullptr;
    QLabel* m_message = nullptr;
    LoadFailureView* m_failure = nullptr;
    QListView* m_list = nullptr;
    InvoiceLookupListModel* m_model = nullptr;
    QWidget* m_divider = nullptr;
};

}  // namespace sales_history
}  // namespace brix
