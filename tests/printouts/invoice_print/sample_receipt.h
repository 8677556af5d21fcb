/*
 * Builds one fully filled invoice and a print configuration to go with it, both returned by value,
 * so a test can change its own copy without touching another's. The amounts are typed in, not
 * calculated, yet they agree with each other from the line totals down to the change. Whoever
 * edits one figure has to carry the edit through the rest by hand.
 */
#pragma once

// One Vietnamese café order, as every receipt test prints it.

#include "printouts/invoice_print/printable_invoice.h"

#include <QDateTime>

namespace brix::testing {

inline PrintableInvoice sampleVietnameseInvoice()
{
    PrintableInvoice invoice;
    invoice.printNumber = QStringLiteral("No.000123");
    invoice.invoiceDate = QDateTime(QDate(2025, 3, 5), QTime(9, 7, 30));
    invoice.storeName = QStringLiteral("Brix Coffee Lê Lợi");
    invoice.storeAddress = QStringLiteral("12 Lê Lợi, Quận 1, TP.HCM");
    invoice.storePhone = QStringLiteral("02838000001");
    invoice.storeMobile = QStringLiteral("0909123456");
    invoice.storeEmail = QStringLiteral("leloi@brixcoffee.vn");
    invoice.storeWebsite = QStringLiteral("brixcoffee.vn");
    invoice.storeFacebook = QStringLiteral("fb.com/brixcoffee");
    invoice.storeZalo = QStringLiteral("0909123456");
    invoice.tableName = QStringLiteral("5");
    invoice.areaName = QStringLiteral("2");
    invoice.customerName = QStringLiteral("Nguyễn Thị Hồng Nhung");
    invoice.customerPhone = QStringLiteral("0912345678");
    invoice.staffName = QStringLiteral("Trần Thị Thu Ngân");

    PrintableInvoiceDetail coffee;
    coffee.productName = QStringLiteral("Cà phê sữa đá");
    coffee.unitName = QStringLiteral("Lớn");
    coffee.quantity = 2;
    coffee.unitPrice = 35000;
    coffee.toppingLines = std::vector<PrintableInvoiceToppingLine>{{QStringLiteral("Trân châu: Đen x2"), 10000},
                                                                   {QStringLiteral("Kem phô mai"), 8000}};
    // Topping prices count per cup: 2 x (35000 + 10000 + 8000) = 106000. Ten percent of that is
    // 10600, which leaves the line total of 95400.
    coffee.discountAmount = 10600;
    coffee.discountPercent = 10;
    coffee.lineTotal = 95400;
    coffee.note = QStringLiteral("Ít đá, nhiều sữa");

    PrintableInvoiceDetail tea;
    tea.productName = QStringLiteral("Trà đào cam sả");
    tea.unitName = QStringLiteral("Vừa");
    // A fractional quantity: 1.5 x 40000 = 60000, with no topping, discount or note on the line.
    tea.quantity = 1.5;
    tea.unitPrice = 40000;
    tea.lineTotal = 60000;

    PrintableInvoiceDetail cake;
    cake.productName = QStringLiteral("Bánh mì thịt nướng đặc biệt kèm đồ chua và rau thơm");
    cake.quantity = 1;
    cake.unitPrice = 25000;
    cake.lineTotal = 25000;
    // Toppings given as one free text instead of priced topping lines; they add nothing to the
    // 25000.
    cake.toppingsText = QStringLiteral("Thêm trứng ốp la");

    invoice.details = {coffee, tea, cake};
    invoice.totalQuantity = 4.5;
    // 95400 + 60000 + 25000.
    invoice.subtotal = 180400;
    invoice.discount = 18040;
    // 8 % of what remains after the discount: 180400 - 18040 = 162360, giving 12988.8, rounded to
    // 12989.
    invoice.tax = 12989;
    invoice.surcharge = 5000;
    // 162360 + 12989 + 5000 = 180349, so 200000 paid gives 19651 back.
    invoice.total = 180349;
    invoice.customerPaid = 200000;
    invoice.change = 19651;
    // The two payment parts add up to customerPaid.
    invoice.cash = 100000;
    invoice.bank = 100000;
    invoice.note = QStringLiteral("Khách hẹn lấy lúc 10 giờ");
    return invoice;
}

inline InvoicePrintConfig sampleConfig()
{
    InvoicePrintConfig config;
    config.title = QStringLiteral("HÓA ĐƠN THANH TOÁN");
    config.footerText = QStringLiteral("Cảm ơn quý khách, hẹn gặp lại!\nWifi: brixcoffee / mật khẩu: caphesua");
    return config;
}

}  // namespace brix::testing
