/*
 * Holds the fixed list of reports and answers two lookups over it, one by id and one by route. The
 * list is built from string literals on first use, and both lookups walk it from the front,
 * returning a copy of the matching entry or nothing.
 */
#include "features/reports/domain/report_menu_item.h"

namespace brix {

namespace {

ReportMenuItem entry(const char* id, const char* title, const char* description)
{
    const QString key = QString::fromUtf8(id);
    // The route is derived from the id, so the two can't drift apart: "tax" gives "/reports/tax".
    return {key, QString::fromUtf8(title), QStringLiteral("/reports/") + key, QString::fromUtf8(description)};
}

}  // namespace

const QList<ReportMenuItem>& ReportMenuItem::items()
{
    // Lives until the program ends, so the returned reference and references to its entries stay
    // valid.
    static const QList<ReportMenuItem> menu{
        entry("unpaid-orders", "Đơn hàng chưa thanh toán",
              "Theo dõi các đơn chưa hoàn tất thanh toán và trạng thái xử lý."),
        entry("invoices", "Hóa đơn", "Xem doanh số, số lượng hóa đơn và tra cứu chi tiết theo ngày."),
        entry("products", "Sản phẩm", "Báo cáo doanh thu và số lượng bán theo sản phẩm."),
        entry("topping", "Topping", "Báo cáo doanh thu và số lượng bán theo topping."),
        entry("staff", "Nhân viên", "Tổng hợp hiệu suất bán hàng và hoạt động của từng nhân viên."),
        entry("customers", "Khách hàng", "Phân tích tần suất mua, doanh thu và nhóm khách hàng."),
        entry("tax", "Thuế", "Tổng hợp số liệu thuế phát sinh theo khoảng thời gian."),
        entry("payment-methods", "Phương thức thanh toán",
              "So sánh doanh thu theo tiền mặt, chuyển khoản và ví/voucher."),
    };
    return menu;
}

std::optional<ReportMenuItem> findReportMenuItem(const QString& reportId)
{
    for (const ReportMenuItem& item : ReportMenuItem::items())
        if (item.id == reportId)
            return item;
    return std::nullopt;
}

std::optional<ReportMenuItem> ReportMenuItem::forRoute(const QString& path)
{
    // Whole-string comparison: "/reports/tax?from=2024-01-01" finds nothing, the bare path does.
    for (const ReportMenuItem& item : items())
        if (item.route == path)
            return item;
    return std::nullopt;
}

}  // namespace brix
