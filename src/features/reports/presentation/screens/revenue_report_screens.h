#pragma once

// The staff, tax, customers and payment-methods reports on the report view frame.

#include "features/reports/presentation/shared/report_view_frame.h"

namespace brix {

struct StaffReportData {
    QList<ReportTableRow> ranked;  // name, invoices, amount; highest amount first
    double revenue = 0;
    double employees = 0;
    double average = 0;
};
StaffReportData computeStaffReport(const ReportApiResult& result);

struct TaxReportData {
    QList<ReportTableRow> groups;  // label, taxable amount (count column), tax amount
    double taxable = 0;
    double tax = 0;
    double revenue = 0;
};
TaxReportData computeTaxReport(const ReportApiResult& result);
// "Thuế suất <rate>%" or "Thuế không tính" for a reply row.
QString taxReportLabel(const Json& row);

struct CustomersReportData {
    QList<ReportTableRow> ranked;
    double revenue = 0;
    double customers = 0;
    double average = 0;
};
CustomersReportData computeCustomersReport(const ReportApiResult& result);

// "cash", "card", "voucher" or "" for a payment record.
QString paymentReportMethodId(const Json& record);
// Always three lines: "Tiền mặt", "Thanh toán thẻ", "Thanh toán voucher".
QList<ReportTableRow> computePaymentMethodsReport(const ReportApiResult& result);

class StaffReportScreen final : public ReportViewScreen {
public:
    StaffReportScreen(ProviderContainer& container, Router* router, QString accountKey, qint64 locationId, QDate from,
                      QDate to, ReportDeviceFilterScope scope, QWidget* parent = nullptr);
};

class TaxReportScreen final : public ReportViewScreen {
public:
    TaxReportScreen(ProviderContainer& container, Router* router, QString accountKey, qint64 locationId, QDate from,
                    QDate to, ReportDeviceFilterScope scope, QWidget* parent = nullptr);
};

class CustomersReportScreen final : public ReportViewScreen {
public:
    CustomersReportScreen(ProviderContainer& container, Router* router, QString accountKey, qint64 locationId,
                          QDate from, QDate to, ReportDeviceFilterScope scope, QWidget* parent = nullptr);
};

class PaymentMethodsReportScreen final : public ReportViewScreen {
public:
    PaymentMethodsReportScreen(ProviderContainer& container, Router* router, QString accountKey, qint64 locationId,
                               QDate from, QDate to, ReportDeviceFilterScope scope, QWidget* parent = nullptr);
};

}  // namespace brix
