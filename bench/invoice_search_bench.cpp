// A year of a busy store in one invoice search reply: 20,000 invoices of five lines each
// (toppings, payment lines, numbers as text as the back office sends them). Times parsing
// the reply's bytes into JSON alone (the floor), and the sales history's reading of the
// parsed reply: normalising each row, InvoiceDto::fromJson and toDomain. Goal: the reading
// within 3 times the parse. Medians of 5 runs.
//
//   cmake --preset bench && cmake --build --preset bench --target invoice_search_bench
//   build/bench/bench/invoice_search_bench
#include "sales/history/data/datasources/invoice_remote_data_source.h"
#include "sales/history/data/models/invoice_dto.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

using namespace brix;

namespace {

constexpr int kInvoices = 20000;
constexpr int kRuns = 5;

const char* const kProducts[] = {"Cà phê sữa", "Trà đào cam sả", "Bánh mì thịt", "Trà sữa trân châu", "Sinh tố bơ"};
const char* const kCustomers[] = {"Lê Văn An", "Lê Văn Hùng", "Nguyễn Thị Mai", "Phạm Thu Hà"};

Json benchDetail(int invoice, int line)
{
    const int price = 20000 + 5000 * line;
    Json detail{{"invoice_detail_id", std::to_string(invoice) + "-" + std::to_string(line)},
                {"product_id", std::to_string(100 + line)},
                {"product_code", "SP" + std::to_string(100 + line)},
                {"product_name", kProducts[line]},
                {"unit_name", "Ly"},
                {"quantity", 1 + (invoice + line) % 3},
                {"price", price},
                {"reduction_amount", 0},
                {"tax_amount", "0"},
                {"amount", price * (1 + (invoice + line) % 3)},
                {"description", line == 0 ? "Ít đá" : ""}};
    if (line == 3) {
        detail["toppings"] = Json::array({Json{{"topping_name", "Thêm topping"},
                                               {"topping_option_name", "Trân châu đen"},
                                               {"quantity", 2},
                                               {"topping_amount", 5000}}});
    }
    return detail;
}

Json benchInvoice(int i)
{
    Json details = Json::array();
    for (int line = 0; line < 5; ++line)
        details.push_back(benchDetail(i, line));
    const std::string day = "2026-" + std::string(i % 12 < 9 ? "0" : "") + std::to_string(1 + i % 12) + "-"
                            + std::string(i % 28 < 9 ? "0" : "") + std::to_string(1 + i % 28);
    return Json{{"invoice_id", i},
                {"invoice_code", "HD" + std::to_string(100000 + i)},
                {"account_id", 1001},
                {"location_id", "1"},
                {"invoice_date", day + " 09:30:00"},
                {"reg_dttm", day + " 09:30:00"},
                {"customer_id", i % 5 == 0 ? Json() : Json("KH00" + std::to_string(i % 4))},
                {"customer_name", i % 5 == 0 ? Json() : Json(kCustomers[i % 4])},
                {"disp_status", "2"},
                {"payment_status", "2"},
                {"product_amount", "250000.00"},
                {"reduction_amount", "0"},
                {"tax_amount", "18518.52"},
                {"tax_percent", "8"},
                {"amount", "250000.00"},
                {"total_amount", "250000.00"},
                {"pay_amount", "300000"},
                {"change_amount", "50000"},
                {"payment_by_cash", "250000"},
                {"invoice_full_name", "Trần Thị Thu Ngân"},
                {"payments", Json::array({Json{{"invoice_payment_id", "TT" + std::to_string(i)},
                                               {"payment_type", 1 + i % 5},
                                               {"amount", "250000"}}})},
                {"details", std::move(details)}};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main()
{
    Json rows = Json::array();
    for (int i = 0; i < kInvoices; ++i)
        rows.push_back(benchInvoice(i));
    const QByteArray bytes = jsonToBytes(Json{{"success", true}, {"data", std::move(rows)}, {"count", kInvoices}});

    std::vector<double> parseMs;
    std::vector<double> readMs;
    size_t lines = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        auto parsed = tryParseJson(bytes);
        parseMs.push_back(timer.nsecsElapsed() / 1e6);

        timer.restart();
        // Handed over as the search hands over its reply: the reading frees each row as it
        // goes, with no copy of the document first.
        const auto dtos = InvoiceRemoteDataSource::invoicesOfSearchReply(std::move(*parsed));
        QList<sales_history::Invoice> invoices;
        invoices.reserve(dtos.size());
        for (const auto& dto : dtos)
            invoices.append(dto.toDomain());
        readMs.push_back(timer.nsecsElapsed() / 1e6);
        lines = 0;
        for (const auto& invoice : invoices)
            lines += size_t(invoice.cart.items.size());
    }
    const double parse = median(parseMs);
    const double read = median(readMs);
    std::printf("invoice search reply: %d invoices, %zu lines, %.1f MB\n", kInvoices, lines, bytes.size() / 1e6);
    std::printf("parse JSON (floor):                    %8.1f ms\n", parse);
    std::printf("normalise + fromJson + toDomain:       %8.1f ms\n", read);
    std::printf("ratio: %.2f (goal at most 3)\n", read / parse);
    return read / parse <= 3.0 ? 0 : 1;
}
