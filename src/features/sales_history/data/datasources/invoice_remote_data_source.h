#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace brix {

class ApiClientRegistry;

// The back office's invoices as the sales history and the selling screen read and save
// them. Failures: time-outs TimeoutException, no connection or a cancelled request
// NetworkException, 401 UnauthorizedException, 404 NotFoundException "Invoice not found",
// other statuses ServerException whose message ends with the whole reply; anything else
// ServerException "<operation prefix><failure>".
class InvoiceRemoteDataSource {
public:
    explicit InvoiceRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // GET "/api/invoice/<id>" (the store id is not sent): the reply's "data" object,
    // normalised. ServerException "Invalid response format" for a reply that is not an
    // object, "Invoice not found" when "data" is not an object.
    QCoro::Task<Json> getInvoiceRawMap(QString accountKey, qint64 locationId, QString invoiceId);
    // PUT "/api/invoice/<id>?locationId=<store>" with the payload unchanged: the updated
    // invoice from "data", else from "invoice", normalised. ServerException "Invalid response
    // format" or "Failed to update invoice" otherwise.
    QCoro::Task<Json> updateInvoice(QString accountKey, qint64 locationId, QString invoiceId, Json payload);

    // A copy whose amount, tax, payment and "location_id" texts are numbers where they parse
    // (payment rows' "amount" too); nothing else changes.
    static Json normalizeInvoiceResponse(const Json& invoice);
    // A JSON value written for people: texts bare, "{key: value, ...}", "[a, b]".
    static QString textForm(const Json& value);

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

}  // namespace brix
