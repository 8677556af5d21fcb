// Invoices: creation (also what the sync engine pushes from the outbox), reading one
// invoice and updating an edited invoice (answered with "invoice_id" as text).

#include "backoffice/back_office_routes.h"
#include "backoffice/fake_back_office.h"

#include <QDateTime>

#include <cmath>
#include <utility>

namespace brix::testing {

namespace {

std::string invoiceTimestamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

// Columns the back office gives an invoice itself; a body never sets them.
bool ownInvoiceColumn(const std::string& column)
{
    return column == "invoice_id" || column == "invoice_code" || column == "account_id" || column == "location_id";
}

// The till writes the seller as "invoiceFullname"; the back office's column is this one.
std::string invoiceColumnOf(const std::string& key)
{
    return key == "invoiceFullname" ? std::string("invoice_full_name") : snakeCaseKey(key);
}

// A row as the back office keeps it: each camelCase key of the row also under its column.
Json withInvoiceColumns(const Json& row)
{
    Json out = row;
    for (const auto& [key, value] : row.items()) {
        const std::string column = invoiceColumnOf(key);
        if (column != key && !row.contains(column))
            out[column] = value;
    }
    return out;
}

double invoiceAmount(const Json& value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>()).trimmed().toDouble();
    return 0;
}

// The body's fields on the invoice, each camelCase one also under the back office's own
// column ("invoiceDate" as "invoice_date", the lines' "productName" as "product_name"), so
// that its searches, dashboard and reports find what the till sent.
void applyInvoiceBody(Json& invoice, const Json& body)
{
    for (const auto& [key, value] : body.items()) {
        if (!ownInvoiceColumn(key))
            invoice[key] = value;
    }
    for (const auto& [key, value] : body.items()) {
        const std::string column = invoiceColumnOf(key);
        if (column != key && !body.contains(column) && !ownInvoiceColumn(column))
            invoice[column] = value;
    }
    for (const char* list : {"details", "payments"}) {
        if (!invoice.contains(list) || !invoice[list].is_array())
            continue;
        for (Json& row : invoice[list]) {
            if (row.is_object())
                row = withInvoiceColumns(row);
        }
    }
}

// What the back office fills in itself: its status codes as texts, the invoice's date and
// seller, the amount before tax and the rate, and a payment line for every part paid when
// the till sent the parts only in the header.
void completeInvoice(Json& invoice, const Json& user)
{
    for (const char* status : {"disp_status", "payment_status"}) {
        if (invoice.contains(status) && invoice[status].is_number())
            invoice[status] = FakeDataStore::keyText(invoice[status]);
    }
    if (FakeDataStore::keyText(invoice.value("invoice_date", Json())).empty())
        invoice["invoice_date"] = invoiceTimestamp();
    if (FakeDataStore::keyText(invoice.value("invoice_full_name", Json())).empty())
        invoice["invoice_full_name"] = user.value("user_full_name", Json());
    for (const char* column : {"invoice_user", "reg_user"}) {
        if (FakeDataStore::keyText(invoice.value(column, Json())).empty())
            invoice[column] = user.value("user_name", Json());
    }
    const double amount = invoiceAmount(invoice.value("amount", Json()));
    const double tax = invoiceAmount(invoice.value("tax_amount", Json()));
    if (!invoice.contains("pre_tax_amount"))
        invoice["pre_tax_amount"] = amount - tax;
    if (!invoice.contains("tax_percent")) {
        const double preTax = amount - tax;
        invoice["tax_percent"] = preTax > 0 && tax > 0 ? std::round(tax / preTax * 1000) / 10 : 0.0;
    }
    const Json payments = invoice.value("payments", Json());
    if (payments.is_array() && !payments.empty()) {
        for (Json& line : invoice["payments"]) {
            if (line.is_object() && !line.contains("payment_name"))
                line["payment_name"] = paymentMethodName(FakeDataStore::keyText(line.value("payment_type", Json())));
        }
        return;
    }
    Json lines = Json::array();
    const std::pair<const char*, int> parts[] = {{"payment_by_cash", 1},
                                                 {"payment_by_bank", 2},
                                                 {"payment_by_prepaid", 3},
                                                 {"payment_by_voucher", 4},
                                                 {"payment_by_point", 5}};
    for (const auto& [column, type] : parts) {
        const double part = invoiceAmount(invoice.value(column, Json()));
        if (part > 0)
            lines.push_back(Json{{"payment_type", type},
                                 {"payment_name", paymentMethodName(std::to_string(type))},
                                 {"amount", part}});
    }
    invoice["payments"] = lines;
}

bool invoiceOfAccount(const Json& invoice, const Json& user)
{
    return FakeDataStore::keyText(invoice.value("account_id", Json()))
           == FakeDataStore::keyText(user.value("account_id", Json()));
}

// Invoices carry the idempotency key of their outbox event: a resend of an invoice already
// stored answers the stored one instead of making a second. Keys are kept per account, as a
// real server keeps them: another account's equal key is another invoice.
FakeReply createInvoice(const RecordedRequest& request, FakeDataStore& store)
{
    const Json& user = signedInUser(request, store);
    const Json& body = request.jsonBody();
    if (!body.is_object())
        return FakeReply::error(400, QStringLiteral("Invalid invoice"));
    Json location = request.query.value("locationId", Json());
    if (location.is_null())
        location = body.value("locationId", body.value("location_id", Json()));
    const auto permitted = permittedLocation(user, store, location);
    if (!permitted)
        return FakeReply::error(403, QStringLiteral("Location not permitted"));

    const QString key = request.header(QStringLiteral("Idempotency-Key"));
    if (!key.isEmpty()) {
        const std::string account = FakeDataStore::keyText(user.value("account_id", Json()));
        for (const Json& seen : store.collection("idempotency_keys")) {
            if (seen.value("key", std::string()) != key.toStdString() || seen.value("account", std::string()) != account)
                continue;
            if (const Json* invoice = store.find("invoices", "invoice_id", seen.value("invoice_id", Json())))
                return FakeReply::ok(*invoice);
        }
    }
    Json record = Json::object();
    applyInvoiceBody(record, body);
    completeInvoice(record, user);
    record["invoice_id"] = nullptr;
    record["location_id"] = *permitted;
    record["account_id"] = user.value("account_id", Json());
    record["reg_dttm"] = invoiceTimestamp();
    record["upd_dttm"] = invoiceTimestamp();
    Json& stored = store.insert("invoices", record, "invoice_id");
    stored["invoice_code"] = QStringLiteral("HD%1").arg(stored["invoice_id"].get<qint64>(), 6, 10, QLatin1Char('0')).toStdString();
    // A copy: a first insert into another collection can move every stored record.
    const Json invoice = stored;
    if (!key.isEmpty())
        store.insert("idempotency_keys",
                     Json{{"key", key.toStdString()},
                          {"account", FakeDataStore::keyText(user.value("account_id", Json()))},
                          {"invoice_id", invoice["invoice_id"]}},
                     "id");
    return FakeReply::ok(invoice);
}

Json* findInvoice(const RecordedRequest& request, FakeDataStore& store)
{
    const std::string id = request.pathParams.value(QStringLiteral("id")).toStdString();
    Json* invoice = store.find("invoices", "invoice_id", id);
    if (!invoice || !invoiceOfAccount(*invoice, signedInUser(request, store)))
        return nullptr;
    return invoice;
}

FakeReply getInvoice(const RecordedRequest& request, FakeDataStore& store)
{
    const Json* invoice = findInvoice(request, store);
    if (!invoice)
        return FakeReply::error(404, QStringLiteral("Invoice not found"));
    return FakeReply::ok(*invoice);
}

FakeReply updateInvoice(const RecordedRequest& request, FakeDataStore& store)
{
    const Json& user = signedInUser(request, store);
    if (!permittedLocation(user, store, request.query.value("locationId", Json())))
        return FakeReply::error(403, QStringLiteral("Location not permitted"));
    Json* invoice = findInvoice(request, store);
    if (!invoice)
        return FakeReply::error(404, QStringLiteral("Invoice not found"));
    applyInvoiceBody(*invoice, request.jsonBody());
    completeInvoice(*invoice, user);
    (*invoice)["upd_dttm"] = invoiceTimestamp();
    // The update answers the invoice with its id as text, as the back office does.
    Json answer = *invoice;
    answer["invoice_id"] = FakeDataStore::keyText(answer.value("invoice_id", Json()));
    return FakeReply::ok(answer, QStringLiteral("Cập nhật hoá đơn thành công"));
}

}  // namespace

void registerInvoiceRoutes(FakeBackOffice& backOffice)
{
    backOffice.route(QStringLiteral("POST"), QStringLiteral("/api/invoice"), createInvoice);
    backOffice.route(QStringLiteral("GET"), QStringLiteral("/api/invoice/:id"), getInvoice);
    backOffice.route(QStringLiteral("PUT"), QStringLiteral("/api/invoice/:id"), updateInvoice);
}

void answerInvoiceCreateSlowly(FakeBackOffice& backOffice, int delayMs, int times)
{
    backOffice.fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), Failure::delay(delayMs), times);
}

int invoicesWithReference(const FakeDataStore& store, const QString& referenceCode)
{
    const std::string wanted = referenceCode.toStdString();
    int count = 0;
    for (const Json& invoice : store.collection("invoices")) {
        for (const char* key : {"refTransactionCode", "ref_transaction_code"}) {
            const auto it = invoice.find(key);
            if (it != invoice.end() && it->is_string() && it->get<std::string>() == wanted) {
                ++count;
                break;
            }
        }
    }
    return count;
}

void dropInvoiceCreateAfterStoring(FakeBackOffice& backOffice, int times)
{
    backOffice.fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), Failure::dropAfterHandling(), times);
}

}  // namespace brix::testing
