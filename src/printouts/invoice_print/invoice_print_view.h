#pragma once

#include "printouts/invoice_print/invoice_paper_size.h"
#include "printouts/invoice_print/printable_invoice.h"
#include "printouts/invoice_print/printable_invoice.h"

#include <QCoroTask>
#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace brix {

// Fetches the on-screen logo; the view sends no token with it.
using InvoiceViewLogoLoader = std::function<QCoro::Task<std::optional<QImage>>(QString url)>;

// The receipt on screen as a wide sheet: header, two-column information block, ruled item
// table and right-aligned totals. Read-only; texts are Vietnamese.
class InvoicePrintA5 : public QWidget {
    Q_OBJECT
public:
    // An empty `logoLoader` downloads the logo without any token.
    InvoicePrintA5(PrintableInvoice invoice, InvoicePrintConfig config, InvoiceViewLogoLoader logoLoader = {},
                   QWidget* parent = nullptr);

    const PrintableInvoice& invoice() const { return m_invoice; }

private:
    QWidget* buildHeader();
    QWidget* buildInformation();
    QWidget* buildItemTable();
    QWidget* buildSummary();
    QCoro::Task<> loadLogo(InvoiceViewLogoLoader loader);

    PrintableInvoice m_invoice;
    InvoicePrintConfig m_config;
    QLabel* m_logo = nullptr;
};

// The receipt preview: the wide sheet whatever the paper and the number of copies, taking
// only the height it needs.
class InvoicePrint : public QWidget {
    Q_OBJECT
public:
    InvoicePrint(PrintableInvoice invoice, InvoicePrintConfig config, InvoicePaperSize paperSize, int copies,
                 InvoiceViewLogoLoader logoLoader = {}, QWidget* parent = nullptr);

    InvoicePaperSize paperSize() const { return m_paperSize; }
    int copies() const { return m_copies; }

private:
    InvoicePaperSize m_paperSize;
    int m_copies;
};

}  // namespace brix
