#pragma once

#include "features/reports/presentation/shared/report_view_frame.h"

namespace brix {

// The product report's figures, worked out from a reply.
struct ProductReportData {
    struct Row {
        QString name;
        double quantity = 0;
        double amount = 0;
    };
    QList<Row> rows;          // reply order, rows without a name dropped
    double revenue = 0;       // "Doanh so"
    double quantity = 0;      // "So luong ban"
    int soldProducts = 0;     // "SP co hoa don": quantity above 0
    int slowProducts = 0;     // "SP ban cham": quantity of 1 or less
    QStringList top;          // up to five names by amount
    QStringList dayCategories;
    QList<ReportLineSeries> daySeries;
    QList<ReportLineSeries> hourSeries;
};
ProductReportData computeProductReport(const ReportApiResult& result, const QDate& from, const QDate& to);
// Blue, yellow, green, red, violet.
QList<QColor> productReportPalette();
QStringList productReportHourCategories();

// "/reports/products". Object name "productReportScreen".
class ProductReportScreen final : public ReportViewScreen {
public:
    ProductReportScreen(ProviderContainer& container, Router* router, QString accountKey, qint64 locationId, QDate from,
                        QDate to, ReportDeviceFilterScope scope, QWidget* parent = nullptr);
};

}  // namespace brix
