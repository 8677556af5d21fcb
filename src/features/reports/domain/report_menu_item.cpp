#include "features/reports/domain/report_menu_item.h"

namespace brix {

namespace {

ReportMenuItem entry(const char* id, const char* title)
{
    const QString key = QString::fromUtf8(id);
    return {key, QString::fromUtf8(title), QStringLiteral("/reports/") + key, QString()};
}

}  // namespace

const QList<ReportMenuItem>& ReportMenuItem::items()
{
    static const QList<ReportMenuItem> menu{
        entry("unpaid-orders", "Đơn hàng chưa thanh toán"),
        entry("invoices", "Hóa đơn"),
        entry("products", "Sản phẩm"),
        entry("topping", "Topping"),
        entry("staff", "Nhân viên"),
        entry("customers", "Khách hàng"),
        entry("tax", "Thuế"),
        entry("payment-methods", "Phương thức thanh toán"),
    };
    return menu;
}

std::optional<ReportMenuItem> ReportMenuItem::forRoute(const QString& path)
{
    for (const ReportMenuItem& item : items())
        if (item.route == path)
            return item;
    return std::nullopt;
}

}  // namespace brix
