#pragma once

#include "features/sales_history/presentation/controllers/invoice_detail_controller.h"
#include "features/sales_history/presentation/shared/invoice_detail_receipt.h"
#include "platform/state/state.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace brix {

class ProgressRing;
class Router;

namespace sales_history {

// One invoice as its receipt, in a dialog: the store header, the invoice's information,
// lines and totals, with "In hóa đơn", "Chia sẻ" and, for owners, "Sửa hóa đơn" (hands the
// invoice to the selling screen). Loads the invoice after its first frame; "Thử lại" loads
// again after a failure. Texts are Vietnamese. Object names: "invoiceDetailScreen",
// "invoiceDetailClose", "invoiceDetailLoading", "invoiceDetailError",
// "invoiceDetailErrorText", "invoiceDetailRetry", "invoiceDetailNotFound",
// "invoiceDetailReceipt", "invoiceDetailTitle" (the document title), "invoiceDetailCancelled",
// "invoiceDetailInfo<key>", "invoiceDetailItem<n>", "invoiceDetailNoItems",
// "invoiceDetailSummary<key>", "invoiceDetailNote", "invoiceDetailFooter",
// "invoiceDetailPrint", "invoiceDetailShare", "invoiceDetailEdit".
class InvoiceDetailScreen : public QWidget {
    Q_OBJECT
public:
    InvoiceDetailScreen(ProviderContainer& container, Router* router, QString accountKey, qint64 locationId,
                        QString invoiceId, QWidget* parent = nullptr);
    ~InvoiceDetailScreen() override;

    bool isPrinting() const { return m_printing; }
    bool isSharing() const { return m_sharing; }
    // The receipt shown now (none until the opened invoice is loaded).
    const std::optional<InvoiceDetailReceipt>& receipt() const { return m_receipt; }

    // The buttons' work; each tells what it shows through snack bars on the window.
    QCoro::Task<> print();
    QCoro::Task<> share();
    void edit();
    void retry();

    // Its own height, not its texts' (the receipt scrolls inside it).
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

signals:
    void closeRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void showReceipt(const Invoice& invoice, const InvoiceDetailReceipt& receipt);
    void updateActions();
    // The receipt on screen is the invoice this dialog was opened for.
    bool showsOpenedInvoice() const;
    void showMessage(const QString& text, std::chrono::milliseconds duration);

    ProviderContainer& m_container;
    QPointer<Router> m_router;
    InvoiceDetailParams m_params;
    QString m_invoiceId;
    bool m_started = false;
    bool m_printing = false;
    bool m_sharing = false;
    bool m_canEdit = false;
    std::optional<InvoiceDetailReceipt> m_receipt;
    std::optional<Invoice> m_shownInvoice;
    QStackedWidget* m_body = nullptr;
    ProgressRing* m_loading = nullptr;
    QWidget* m_errorPage = nullptr;
    QLabel* m_errorIcon = nullptr;
    QLabel* m_errorText = nullptr;
    QPushButton* m_retry = nullptr;
    QLabel* m_notFound = nullptr;
    QWidget* m_receiptPage = nullptr;
    QWidget* m_sheetHolder = nullptr;
    QVBoxLayout* m_sheetLayout = nullptr;
    QWidget* m_sheet = nullptr;
    QPushButton* m_printButton = nullptr;
    QPushButton* m_shareButton = nullptr;
    QPushButton* m_editButton = nullptr;
    ProgressRing* m_printProgress = nullptr;
    ProgressRing* m_shareProgress = nullptr;
    ProviderConsumer m_consumer;
};

// Opens the detail over `host`'s window (a press beside it, Esc or its close button close
// it) and completes once it is closed.
QCoro::Task<> showInvoiceDetailScreen(QWidget* host, ProviderContainer& container, Router* router, QString accountKey,
                                      qint64 locationId, QString invoiceId);

}  // namespace sales_history
}  // namespace brix
