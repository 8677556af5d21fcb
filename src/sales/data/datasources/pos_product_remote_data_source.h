#pragma once

#include "sales/state/models/pos_product.h"
#include "sales/state/providers/pos_session_scope.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace brix {

class BrixApi;

// The selling screens' product requests and the reading of their replies. An unreadable or
// refused answer fails: it is never an empty menu or "no hits". Failures are not caught.

// A page of the selling grid.
inline constexpr int kPosProductsPageSize = 30;

// One page of the search-for-pos request.
struct PosProductPage {
    QList<PosProduct> products;
    int page = 1;
    int pageSize = kPosProductsPageSize;
    std::optional<int> total;  // the reply's count
};

// POST "/api/product/search-for-pos": one page of active products sorted by name. Failures
// are not caught.
QCoro::Task<PosProductPage> fetchPosProductsPage(std::shared_ptr<BrixApi> client, QString accountIdText,
                                                 QString locationIdText, QString env, int page, int pageSize,
                                                 QString searchText = {});
// The rows and count of a search-for-pos reply ("data", or "data"."data"). The rows point
// into the reply, not copied: a hostile answer of 100,000 products would be held twice.
struct PosSearchReply {
    QList<const Json*> rows;
    std::optional<int> count;
};
PosSearchReply parsePosSearchForPosBody(const Json& body);
// "count" as an integer: numbers truncated, texts parsed; none otherwise.
std::optional<int> parsePosResponseCount(const Json& object);
// Products of a reply, in its order, without empty ids.
QList<PosProduct> parsePosProductListResponse(const Json& body, const QString& env);
// A product row with its image address re-based on the environment's back office.
PosProduct posProductFromApiRow(const QString& env, const Json& row);
std::optional<QString> normalizePosProductImageUrl(const QString& env, const Json& row);
// POST "/api/product/search-by-code": products with this barcode or code, in the server's
// order.
QCoro::Task<QList<PosProduct>> fetchPosProductsByCode(std::shared_ptr<BrixApi> client, PosScopeSession scope,
                                                      QString code);
// The active product with this id (search-for-pos filtered by id), or none when the server
// has none.
QCoro::Task<std::optional<PosProduct>> fetchPosProductById(std::shared_ptr<BrixApi> client, PosScopeSession scope,
                                                           QString productId);

}  // namespace brix
