#pragma once

// A paid invoice reopened on the selling screen for editing: which invoice, its raw record,
// the invoice discount and tax given while editing, and its deletion. While an invoice is
// edited its discount pair, not the order's, is the one in force.

#include "features/pos/presentation/table_pos/table_pos_selling_context.h"

#include <QCoroTask>
#include <QObject>

#include <optional>

namespace brix {

class TablePosInvoiceEditing : public QObject {
    Q_OBJECT
public:
    explicit TablePosInvoiceEditing(TablePosSellingContext& context) : m_ctx(context) {}

    bool isEditing() const { return m_invoiceId.has_value(); }
    const std::optional<QString>& invoiceId() const { return m_invoiceId; }
    const std::optional<Json>& rawInvoice() const { return m_rawInvoice; }
    double discountAmount() const { return m_discountAmount; }
    double discountPercent() const { return m_discountPercent; }
    double taxPercent() const { return m_taxPercent; }

    // The invoice discount in force: the edit pair's while editing, else the order's.
    double activeInvoiceLevelDiscount() const;
    double activeInvoiceDiscountPercent() const;
    // The discount pair in force set; whether the order's (a server order carries it).
    bool setInvoiceDiscount(double amount, double percent);
    // An amount taken when the order was larger would otherwise come back whole when lines
    // are added again, and would be sent beyond what the order costs.
    void capInvoiceDiscount();
    void setTaxPercent(double percent);

    // The invoice handed over by the sales history opened for editing (owners only) into
    // the order and table; true when it was, the change not yet told.
    QCoro::Task<bool> consumePendingEditInvoice();
    // The edit state forgotten; the order and table are the caller's.
    void end();
    // The edited invoice deleted on the back office and forgotten by the sales history's
    // lookup; false (edit kept, the refusal said) when refused or not reached.
    QCoro::Task<bool> deleteInvoice();
    QCoro::Task<> showTaxDialog();

private:
    TablePosSellingContext& m_ctx;
    std::optional<QString> m_invoiceId;
    std::optional<Json> m_rawInvoice;
    double m_discountAmount = 0;
    double m_discountPercent = 0;
    double m_taxPercent = 0;
};

}  // namespace brix
