// Invoices: creation (also what the sync engine pushes from the outbox), reading one
// invoice and updating an edited invoice (answered with "invoice_id" as text).

#include "backoffice/back_office_routes.h"
#include "backoffice/fake_back_office.h"

#include <QDateTime>

namespace brix::testing {

namespace {

std::string invoiceTimestamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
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
    Json record = body;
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
    for (const auto& [key, value] : request.jsonBody().items()) {
        if (key != "invoice_id" && key != "invoice_code" && key != "account_id" && key != "location_id")
            (*invoice)[key] = value;
    }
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
