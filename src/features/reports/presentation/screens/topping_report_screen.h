#pragma once

#include "features/reports/presentation/shared/report_view_frame.h"

namespace brix {

struct ToppingReportData {
    struct Row {
        int number = 0;
        QString key;         // "<topping_id>-<topping_option_id>"
        QString tableName;
        QString legendName;
        double quantity = 0;
        double amount = 0;
    };
    QList<Row> rows;  // reply order
    double value = 0;
    double toppingCount = 0;
    double quantity = 0;
    QList<Row> top;   // up to five by quantity
    QList<ReportLineSeries> hourSeries;
};
ToppingReportData computeToppingReport(const ReportApiResult& result);
// "00:00" … "23:00" for an integer hour 0..23, else "".
QString toppingReportHourLabel(const Json& value);

// "/reports/topping": no tabs; the shell's trailing button opens the date filter.
// Object name "toppingReportScreen".
class ToppingReportScreen final : public ReportViewScreen {
public:
    ToppingReportScreen(ProviderContainer& container, Router* router, QString accountKey, qint64 locationId, QDate from,
                        QDate to, ReportDeviceFilterScope scope, QWidget* parent = nullptr);
};

}  // namespace brix
