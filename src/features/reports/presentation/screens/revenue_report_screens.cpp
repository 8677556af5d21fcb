/*
 * Turns the reply of four reports (staff, tax, customers, payment methods) into figures and lays
 * those out as a summary card above a detail card. In each report the reply's rows feed a compute
 * function that fills the table lines, and the loaded view draws what it returns. Staff, tax and
 * customers take their headline figures from the reply's subtotals instead of adding up the table,
 * while payment methods shows no headline figures. The screen classes keep no state of their own:
 * each constructor hands its lookup tab, figures function and view function to the shared report
 * frame. The figures function's return type has to match the first parameter of its view.
 */
#include "features/reports/presentation/screens/revenue_report_screens.h"

#include "features/reports/data/report_chart_rows.h"
#include "features/reports/presentation/shared/report_grouped_lookup_tab.h"
#include "common_widgets/date_filter/report_style.h"

#include <QLabel>

#include <algorithm>
#include <cmath>

namespace brix {

namespace {

// The fallback applies only when the field does not read as a number. A zero that was sent is
// therefore kept and is not replaced by the fallback.
double revenueReportNumberOr(const Json& object, const char* key, double fallback)
{
    const Json& value = report_json::field(object, key);
    return report_json::readsAsNumber(value) ? report_json::number(value) : fallback;
}

// Sorts by value, highest first, and numbers the lines from 1. The sort is stable, so lines with
// equal values stay in reply order and get different ranks: values 50, 80, 50 become 80, 50, 50
// with ranks 1, 2, 3. Numbering must follow the sort, which is why callers append lines with a
// blank number.
void revenueReportRankByValue(QList<ReportTableRow>& rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const ReportTableRow& a, const ReportTableRow& b) { return a.value > b.value; });
    for (int i = 0; i < rows.size(); ++i)
        rows[i].number = QString::number(i + 1);
}

}  // namespace

// Each named row becomes one ranked line; rows with the same name are not merged. Revenue comes
// from the subtotals, so a row left out of the ranking does not lower it.
StaffReportData computeStaffReport(const ReportApiResult& result)
{
    StaffReportData data;
    for (const Json& row : result.rows) {
        QString name = report_json::text(report_json::field(row, "user_full_name"));
        // The invoice's name stands in when the user's name is blank. A row with neither is
        // dropped, as the ranking and the charts label their entries by name.
        if (name.isEmpty())
            name = report_json::text(report_json::field(row, "invoice_full_name"));
        if (name.isEmpty())
            continue;
        data.ranked.append({QString(), name, report_json::firstNumber(row, {"count", "invoice_count"}),
                            report_json::firstNumber(row, {"amount", "total_amount"})});
    }
    revenueReportRankByValue(data.ranked);
    data.revenue = report_json::firstNumber(result.subTotals, {"amount", "total_amount"});
    // A count in the subtotals wins over the number of ranked lines, even where the two differ.
    // Without one, the named rows are counted, so this must come after the loop.
    data.employees = revenueReportNumberOr(result.subTotals, "count", double(data.ranked.size()));
    // The check avoids dividing by zero for an empty report. With revenue 900 and 3 employees the
    // average is 300; with no employees it is 0.
    data.average = data.employees > 0 ? data.revenue / data.employees : 0;
    return data;
}

// The label is also the grouping key in computeTaxReport, so changing its wording or rounding
// changes which rows are added together.
QString taxReportLabel(const Json& row)
{
    double rate = report_json::firstNumber(row, {"tax_percent", "tax_rate", "vat_rate"});
    // Written as a negated comparison so that NaN takes this branch too, along with zero and
    // negative rates. With no usable rate, a positive tax amount counts as 10 percent and anything
    // else as untaxed.
    if (!(rate > 0))
        rate = report_json::number(report_json::field(row, "tax_amount")) > 0 ? 10 : 0;
    // Rounds half up to a whole percent: 7.5 gives 8 and 8.4 also gives 8, so both rows end up
    // under the same label.
    if (rate > 0)
        return QStringLiteral("Thuế suất ") + QString::number(std::floor(rate + 0.5), 'f', 0) + QLatin1Char('%');
    return QStringLiteral("Thuế không tính");
}

// Adds rows up by label, in one pass. Groups keep the order in which their label first appears in
// the reply; unlike the staff and customer lines they are not sorted by value.
TaxReportData computeTaxReport(const ReportApiResult& result)
{
    TaxReportData data;
    for (const Json& row : result.rows) {
        const QString label = taxReportLabel(row);
        auto it = std::find_if(data.groups.begin(), data.groups.end(), [&label](const ReportTableRow& g) { return g.name == label; });
        if (it == data.groups.end()) {
            // The number is worked out before the line is added, so the first group gets 1. The
            // sums start at zero because the row's amounts are added below for new and existing
            // groups alike.
            data.groups.append({QString::number(data.groups.size() + 1), label, 0, 0});
            // Appending can move the list's storage and invalidate earlier iterators, so the
            // iterator is taken again and points at the new last line.
            it = data.groups.end() - 1;
        }
        it->count += report_json::firstNumber(row, {"pre_tax_amount", "product_amount"});
        it->value += report_json::number(report_json::field(row, "tax_amount"));
    }
    data.taxable = report_json::firstNumber(result.subTotals, {"pre_tax_amount", "product_amount"});
    data.tax = report_json::number(report_json::field(result.subTotals, "tax_amount"));
    const Json& total = report_json::field(result.subTotals, "total_amount");
    const Json& amount = report_json::field(result.subTotals, "amount");
    // Prefers total_amount, then amount, and takes the first that reads as a number, zero
    // included. If neither does, revenue is taxable plus tax: 1000 and 100 give 1100. Both of
    // those must already be set here.
    data.revenue = report_json::readsAsNumber(total)    ? report_json::number(total)
                   : report_json::readsAsNumber(amount) ? report_json::number(amount)
                                                        : data.taxable + data.tax;
    return data;
}

// Works like the staff figures except for blank names: such rows stay in the ranking under a
// general label. Each keeps its own line, so several lines can carry that label.
CustomersReportData computeCustomersReport(const ReportApiResult& result)
{
    CustomersReportData data;
    for (const Json& row : result.rows) {
        QString name = report_json::text(report_json::field(row, "customer_name"));
        if (name.isEmpty())
            name = QStringLiteral("Khách lẻ");
        data.ranked.append({QString(), name, report_json::firstNumber(row, {"count", "invoice_count"}),
                            report_json::firstNumber(row, {"amount", "total_amount"})});
    }
    revenueReportRankByValue(data.ranked);
    data.revenue = report_json::firstNumber(result.subTotals, {"amount", "total_amount"});
    // The fallback counts ranked lines, so every row without a customer name adds one customer to
    // it.
    data.customers = revenueReportNumberOr(result.subTotals, "count", double(data.ranked.size()));
    data.average = data.customers > 0 ? data.revenue / data.customers : 0;
    return data;
}

// Sorts a payment record into one of the three methods by looking for known fragments in its code
// and name. The first code field that is not blank is used, and likewise the first name field.
QString paymentReportMethodId(const Json& record)
{
    QString code = report_json::text(report_json::field(record, "payment_type_id"));
    if (code.isEmpty())
        code = report_json::text(report_json::field(record, "payment_type"));
    if (code.isEmpty())
        code = report_json::text(report_json::field(record, "payment_method_id"));
    QString name = report_json::text(report_json::field(record, "payment_method_name"));
    if (name.isEmpty())
        name = report_json::text(report_json::field(record, "payment_type_name"));
    // Code and name are searched as one text, so either can decide the method. Only the name is
    // lower-cased: a record without a code and named "Tiền Mặt" gives " tiền mặt", which matches
    // cash.
    const QString key = code + QLatin1Char(' ') + name.toLower();
    // True when any fragment occurs anywhere in the key. The fragments hold accented letters,
    // hence the decoding from UTF-8.
    const auto hit = [&key](std::initializer_list<const char*> parts) {
        for (const char* part : parts) {
            if (key.contains(QString::fromUtf8(part)))
                return true;
        }
        return false;
    };
    // The order of the tests matters: cash is tried before card and card before voucher, and the
    // first match decides.
    if (hit({"1", "tiền mặt", "tien mat", "cash"}))
        return QStringLiteral("cash");
    if (hit({"2", "thẻ", "the", "card"}))
        return QStringLiteral("card");
    if (hit({"3", "4", "voucher", "phiếu", "phieu"}))
        return QStringLiteral("voucher");
    // An empty id marks a record that fits none of the methods; computePaymentMethodsReport skips
    // it.
    return {};
}

QList<ReportTableRow> computePaymentMethodsReport(const ReportApiResult& result)
{
    // The lines exist before any row is read, so a method without payments still shows with zeros.
    // Their order and numbers are fixed and are not ranked by value.
    QList<ReportTableRow> lines{{QStringLiteral("1"), QStringLiteral("Tiền mặt"), 0, 0},
                                {QStringLiteral("2"), QStringLiteral("Thanh toán thẻ"), 0, 0},
                                {QStringLiteral("3"), QStringLiteral("Thanh toán voucher"), 0, 0}};
    // Must keep the same order as the lines above, since a position found here is used directly as
    // an index there.
    const QStringList ids{QStringLiteral("cash"), QStringLiteral("card"), QStringLiteral("voucher")};
    for (const Json& row : result.rows) {
        const qsizetype index = ids.indexOf(paymentReportMethodId(row));
        if (index < 0)
            continue;
        // Rows of the same method add up: two card rows of 200 and 300 leave 500 on the second
        // line.
        lines[index].count += report_json::firstNumber(row, {"invoice_count", "count"});
        lines[index].value += report_json::firstNumber(row, {"amount", "total_amount"});
    }
    return lines;
}

namespace {

// The figures with the charts' lines, in ranking order.
struct StaffReportFigures {
    StaffReportData data;
    // The three lists run in parallel: index i in each belongs to ranked line i.
    QStringList names;
    QList<double> amounts;
    QList<double> counts;
};

// Prepares the chart series once along with the figures, so the view only has to pass them on.
StaffReportFigures staffReportFigures(const ReportApiResult& result, const ReportScreenParams&)
{
    StaffReportFigures figures{computeStaffReport(result), {}, {}, {}};
    figures.names.reserve(figures.data.ranked.size());
    figures.amounts.reserve(figures.data.ranked.size());
    figures.counts.reserve(figures.data.ranked.size());
    for (const ReportTableRow& row : figures.data.ranked) {
        figures.names.append(row.name);
        figures.amounts.append(row.value);
        figures.counts.append(row.count);
    }
    return figures;
}

// Shows the summary, then two charts and the ranking table in one card. Both charts share the same
// names in order of amount, so the invoice counts need not fall from left to right.
QWidget* staffReportLoadedView(const StaffReportFigures& figures, const ReportScreenParams&, std::function<void()> onFilter)
{
    const StaffReportData& data = figures.data;
    const QStringList& names = figures.names;
    const ReportsPalette colors = ReportsPalette::current();
    QWidget* summary = report_view::summaryCard(QStringLiteral("Tổng quan"), true, std::move(onFilter), std::nullopt,
                                                {{QStringLiteral("Doanh số"), data.revenue, colors.revenue},
                                                 {QStringLiteral("Số nhân viên"), data.employees, colors.count},
                                                 {QStringLiteral("Doanh số trung bình"), data.average, colors.average}});
    // Used for the amount line and for the legend entry, so the two stay the same colour.
    const QColor blue(0xFF2F80ED);
    const QColor green(0xFF5EBD3E);
    auto* amountChart = new ReportLineChart(QStringLiteral("Doanh số nhân viên theo doanh số"), names,
                                            {{blue, figures.amounts}}, reportChartLabelPositions(int(names.size())));
    amountChart->setObjectName(QStringLiteral("staffAmountChart"));
    auto* countChart = new ReportLineChart(QStringLiteral("Doanh số nhân viên theo số hóa đơn"), names,
                                           {{green, figures.counts}}, reportChartLabelPositions(int(names.size())));
    countChart->setObjectName(QStringLiteral("staffCountChart"));
    // The legend names the top seller, which is the first name because the lines are ranked by
    // amount. The empty check is needed since first() must not be called on an empty list.
    QWidget* detail = report_view::sectionCard(
        {report_view::sectionTitle(QStringLiteral("Top 1 nhân viên bán hàng theo doanh số")),
         report_view::legend({{names.isEmpty() ? QStringLiteral("--") : names.first(), blue}}), amountChart, countChart,
         reportsRule(),
         report_view::rankingTable({QStringLiteral("STT"), QStringLiteral("Tên nhân viên"), QStringLiteral("Số hóa đơn"),
                                    QStringLiteral("Giá trị")},
                                   data.ranked, QStringLiteral("Chưa có nhân viên nào được thống kê"))});
    return report_view::scrollingPage({summary, detail});
}

TaxReportData taxReportFigures(const ReportApiResult& result, const ReportScreenParams&)
{
    return computeTaxReport(result);
}

CustomersReportData customersReportFigures(const ReportApiResult& result, const ReportScreenParams&)
{
    return computeCustomersReport(result);
}

QList<ReportTableRow> paymentMethodsFigures(const ReportApiResult& result, const ReportScreenParams&)
{
    return computePaymentMethodsReport(result);
}

// The groups carry taxable income in their count field, which is why the third column is headed
// with income here and not with a number of invoices.
QWidget* taxReportLoadedView(const TaxReportData& data, const ReportScreenParams&, std::function<void()> onFilter)
{
    const ReportsPalette colors = ReportsPalette::current();
    QWidget* summary = report_view::summaryCard(QStringLiteral("Tổng quan"), false, std::move(onFilter), std::nullopt,
                                                {{QStringLiteral("Thu nhập chịu thuế"), data.taxable, colors.revenue},
                                                 {QStringLiteral("Giá trị thuế"), data.tax, colors.tax},
                                                 {QStringLiteral("Doanh số"), data.revenue, colors.count}});
    QWidget* detail = report_view::sectionCard(
        {report_view::rankingTable({QStringLiteral("STT"), QStringLiteral("Loại thuế"), QStringLiteral("Thu nhập chịu thuế"),
                                    QStringLiteral("Giá trị thuế")},
                                   data.groups, QStringLiteral("Không có dữ liệu"))});
    return report_view::scrollingPage({summary, detail});
}

QWidget* customersReportLoadedView(const CustomersReportData& data, const ReportScreenParams&, std::function<void()> onFilter)
{
    const ReportsPalette colors = ReportsPalette::current();
    QWidget* summary = report_view::summaryCard(QStringLiteral("Tổng quan"), false, std::move(onFilter), std::nullopt,
                                                {{QStringLiteral("Doanh số"), data.revenue, colors.revenue},
                                                 {QStringLiteral("Số khách hàng"), data.customers, colors.count},
                                                 {QStringLiteral("Doanh số trung bình"), data.average, colors.average}});
    QWidget* detail = report_view::sectionCard(
        {report_view::rankingTable({QStringLiteral("STT"), QStringLiteral("Tên khách hàng"), QStringLiteral("Số hóa đơn"),
                                    QStringLiteral("Giá trị")},
                                   data.ranked, QStringLiteral("Chưa có khách hàng nào được thống kê"))});
    return report_view::scrollingPage({summary, detail});
}

// The summary card is given no figures and serves for its title and the filter action. The table
// gets no text for an empty list because its lines are always present.
QWidget* paymentMethodsLoadedView(const QList<ReportTableRow>& lines, const ReportScreenParams&, std::function<void()> onFilter)
{
    QWidget* header = report_view::summaryCard(QStringLiteral("Tổng quan"), false, std::move(onFilter), std::nullopt, {});
    QWidget* table = report_view::rankingTable({QStringLiteral("STT"), QStringLiteral("Phương thức"),
                                                QStringLiteral("Số hóa đơn"), QStringLiteral("Giá trị")},
                                               lines, std::nullopt);
    return report_view::scrollingPage({header, report_view::sectionCard({table})});
}

}  // namespace

// The id, the path segment of the route and the object name all identify this one report and
// should be changed together. The account key is taken by value and moved on to the base class, so
// it must not be read afterwards in this constructor.
StaffReportScreen::StaffReportScreen(ProviderContainer& container, Router* router, QString accountKey, qint64 locationId,
                                     QDate from, QDate to, ReportDeviceFilterScope scope, QWidget* parent)
    : ReportViewScreen(container, router,
                       reportScreenSpec(QStringLiteral("staff"), QStringLiteral("/reports/staff?from="),
                                        QStringLiteral("Nhân viên"),
                                        [](ProviderContainer& c, Router* r, const ReportScreenParams& p) -> QWidget* {
                                            return employeeLookupTab(c, r, p);
                                        },
                                        staffReportFigures, staffReportLoadedView),
                       std::move(accountKey), locationId, from, to, scope, QStringLiteral("staffReportScreen"), parent)
{
}

// Same wiring as the staff screen, with the tax lookup tab and with figures grouped by tax label.
TaxReportScreen::TaxReportScreen(ProviderContainer& container, Router* router, QString accountKey, qint64 locationId,
                                 QDate from, QDate to, ReportDeviceFilterScope scope, QWidget* parent)
    : ReportViewScreen(container, router,
                       reportScreenSpec(QStringLiteral("tax"), QStringLiteral("/reports/tax?from="), QStringLiteral("Thuế"),
                                        [](ProviderContainer& c, Router* r, const ReportScreenParams& p) -> QWidget* {
                                            return taxLookupTab(c, r, p);
                                        },
                                        taxReportFigures, taxReportLoadedView),
                       std::move(accountKey), locationId, from, to, scope, QStringLiteral("taxReportScreen"), parent)
{
}

// Pairs the customer lookup tab with the ranked customer figures; the range and scope go to the
// base class unchanged.
CustomersReportScreen::CustomersReportScreen(ProviderContainer& container, Router* router, QString accountKey,
                                             qint64 locationId, QDate from, QDate to, ReportDeviceFilterScope scope,
                                             QWidget* parent)
    : ReportViewScreen(container, router,
                       reportScreenSpec(QStringLiteral("customers"), QStringLiteral("/reports/customers?from="),
                                        QStringLiteral("Khách hàng"),
                                        [](ProviderContainer& c, Router* r, const ReportScreenParams& p) -> QWidget* {
                                            return customerLookupTab(c, r, p);
                                        },
                                        customersReportFigures, customersReportLoadedView),
                       std::move(accountKey), locationId, from, to, scope, QStringLiteral("customersReportScreen"), parent)
{
}

// The id and route use the hyphenated "payment-methods", while the object name is written in camel
// case.
PaymentMethodsReportScreen::PaymentMethodsReportScreen(ProviderContainer& container, Router* router, QString accountKey,
                                                       qint64 locationId, QDate from, QDate to,
                                                       ReportDeviceFilterScope scope, QWidget* parent)
    : ReportViewScreen(container, router,
                       reportScreenSpec(QStringLiteral("payment-methods"), QStringLiteral("/reports/payment-methods?from="),
                                        QStringLiteral("Phương thức thanh toán"),
                                        [](ProviderContainer& c, Router* r, const ReportScreenParams& p) -> QWidget* {
                                            return paymentLookupTab(c, r, p);
                                        },
                                        paymentMethodsFigures, paymentMethodsLoadedView),
                       std::move(accountKey), locationId, from, to, scope, QStringLiteral("paymentMethodsReportScreen"),
                       parent)
{
}

}  // namespace brix
