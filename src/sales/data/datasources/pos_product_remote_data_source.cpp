/*
 * Posts the selling screens' product searches and turns the replies into PosProduct records. Each
 * fetch builds its body, awaits the reply and passes it through ensureReadableReply before any row
 * is read. The rows are then found by parsePosSearchForPosBody and converted one at a time by
 * posProductFromApiRow, which also settles the image address. The row list only borrows from the
 * parsed reply, so that Json must stay alive and unchanged until the last row is converted.
 */
#include "sales/data/datasources/pos_product_remote_data_source.h"

#include "core/constants/api_constants.h"
#include "core/model/record_json.h"
#include "core/network/brix_api.h"
#include "core/network/remote_error_mapper.h"
#include "sales/data/pos_record_readers.h"
#include "sales/data/pos_selling_bodies.h"
#include "platform/async/off_the_loop.h"
#include "platform/network/http_client.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace brix {

namespace {

const QString kSearchForPosPath = QStringLiteral("/api/product/search-for-pos");

// Built anew on each call, because the caller adds its own search text and paging to the object.
Json defaultPosProductSearchParams()
{
    return Json{{"filter", {{"disp_status", {{"equal", "1"}}}}}, {"sort", {{"product_name", "asc"}}}};
}

}  // namespace

std::optional<int> parsePosResponseCount(const Json& object)
{
    const Json& count = record_json::member(object, "count");
    if (count.is_null())
        return std::nullopt;
    if (count.is_number()) {
        // The range is checked before narrowing: a count of 3000000000 does not fit an int and
        // gives none instead of a wrapped number.
        const std::optional<qint64> whole = record_json::truncatedInt(count);
        if (!whole || *whole < std::numeric_limits<int>::min() || *whole > std::numeric_limits<int>::max())
            return std::nullopt;
        return int(*whole);
    }
    bool ok = false;
    // Texts are stricter than numbers: the number 12.5 counts as 12, while the text "12.5" fails
    // toInt and gives none.
    const int parsed = record_json::valueText(count).toInt(&ok);
    return ok ? std::optional<int>(parsed) : std::nullopt;
}

PosSearchReply parsePosSearchForPosBody(const Json& body)
{
    PosSearchReply reply;
    // A body that is no object gives no rows and no count, which looks the same as an empty
    // result; a caller that must tell them apart has to check the reply first.
    if (!body.is_object())
        return reply;
    reply.count = parsePosResponseCount(body);
    const Json& data = record_json::member(body, "data");
    const Json* rows = nullptr;
    if (data.is_array()) {
        rows = &data;
    } else if (data.is_object() && record_json::member(data, "data").is_array()) {
        rows = &record_json::member(data, "data");
        // The outer count wins. With 57 beside the outer "data" and 30 inside it the result is 57;
        // the inner one is used only when the outer is missing or unreadable.
        if (!reply.count)
            reply.count = parsePosResponseCount(data);
    }
    if (rows) {
        // Elements that are no objects are skipped without touching the count, so rows can be
        // fewer than count says.
        for (const Json& row : *rows) {
            if (row.is_object())
                reply.rows.append(&row);
        }
    }
    return reply;
}

// Takes the first usable image text of the row, cuts off its scheme and host, and puts the rest
// behind the environment's base address. None means that the row names no image.
std::optional<QString> normalizePosProductImageUrl(const QString& env, const Json& row)
{
    QString candidate;
    // The order of the keys is their priority. A null or blank value falls through to the next
    // key: a blank "image_url" with an "avatar" of "/a.png" gives the avatar.
    for (const char* key : {"image_url", "avatar", "image", "product_image"}) {
        const Json& value = record_json::member(row, key);
        if (value.is_null())
            continue;
        const QString text = record_json::valueText(value).trimmed();
        if (!text.isEmpty()) {
            candidate = text;
            break;
        }
    }
    if (candidate.isEmpty())
        return std::nullopt;
    const QString lower = candidate.toLower();
    // These addresses name no path on a server, so a base in front would break them. Only the test
    // uses the lower-case copy; the candidate is returned with its case kept, which base64 content
    // depends on.
    if (lower.startsWith(QStringLiteral("blob:")) || lower.startsWith(QStringLiteral("data:")))
        return candidate;
    QString base = ApiConstants::getBaseUrl(env).trimmed();
    if (base.isEmpty())
        return candidate;
    static const QRegularExpression schemeAndHost(QStringLiteral("^https?://[^/]+"),
                                                  QRegularExpression::CaseInsensitiveOption);
    QString rest = candidate;
    rest.remove(schemeAndHost);
    // Slashes are stripped on both sides of the joint so that exactly one remains: a base ending
    // in "/" and a rest of "/img/a.png" join with a single slash before "img".
    while (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QLatin1Char('/') + rest;
}

PosProduct posProductFromApiRow(const QString& env, const Json& row)
{
    // The row belongs to the reply and stays untouched; the new address goes into a copy, under
    // the key "image_url" whichever key it came from. Without an image the copy is read as it
    // came.
    Json copy = row;
    const std::optional<QString> image = normalizePosProductImageUrl(env, row);
    if (image && !image->isEmpty())
        copy["image_url"] = image->toStdString();
    return readPosRecord<PosProduct>(copy);
}

QList<PosProduct> parsePosProductListResponse(const Json& body, const QString& env)
{
    QList<PosProduct> products;
    // The loop binds to a member of the returned temporary, which keeps that temporary alive until
    // the loop ends; the pointers in it lead into body.
    for (const Json* row : parsePosSearchForPosBody(body).rows) {
        PosProduct product = posProductFromApiRow(env, *row);
        if (!product.productId.isEmpty())
            products.append(std::move(product));
    }
    return products;
}

QCoro::Task<PosProductPage> fetchPosProductsPage(std::shared_ptr<BrixApi> client, QString accountIdText,
                                                 QString locationIdText, QString env, int page, int pageSize,
                                                 QString searchText)
{
    Json params = defaultPosProductSearchParams();
    const QString trimmed = searchText.trimmed();
    // A blank search sends no "searchText" key at all, leaving just the default filter and sort.
    if (!trimmed.isEmpty())
        params["searchText"] = trimmed.toStdString();
    params["paging"] = Json{{"pageNumber", page}, {"pageSize", pageSize}};
    Json body{{"params", std::move(params)},
              {"accountId", accountIdText.toStdString()},
              {"locationId", locationIdText.toStdString()}};
    auto request = client->post(kSearchForPosPath, HttpBody{std::move(body)});
    HttpResponse reply = co_await request;
    // An unreadable or refused answer, or one without its list of rows, is a failure, never
    // an empty menu.
    ensureReadableReply(reply);
    recordListOf(reply.data);
    // A page is at most what was asked for, whatever the answer carries; a large answer is
    // read off the loop.
    const bool large = reply.rawBody.size() >= offThreadDecodeBytes;
    // The job owns the parsed reply and its own copy of env, since it may run on another thread.
    // The row pointers lead into that owned data, and the finished page holds none of them.
    auto reading = async::runOffTheLoopIf(large, [data = std::move(reply.data), env, page, pageSize] {
        const PosSearchReply parsed = parsePosSearchForPosBody(data);
        QList<PosProduct> products;
        for (const Json* row : parsed.rows) {
            // The limit counts kept products, not rows: with a page size of 30 and two rows
            // without an id among the first 32, reading stops after row 32. A size of zero or less
            // sets no limit.
            if (pageSize > 0 && products.size() >= pageSize)
                break;
            PosProduct product = posProductFromApiRow(env, *row);
            if (!product.productId.isEmpty())
                products.append(std::move(product));
        }
        // Sorting follows the cut, so it only rearranges this page and never changes which
        // products are on it. The comparison is case-sensitive, so "Zest" comes before "apple";
        // equal names keep the reply's order.
        std::stable_sort(products.begin(), products.end(), [](const PosProduct& a, const PosProduct& b) {
            return QString::compare(a.productName, b.productName, Qt::CaseSensitive) < 0;
        });
        // The total is the count the reply gave, not the number of products kept here.
        return PosProductPage{std::move(products), page, pageSize, parsed.count};
    });
    PosProductPage result = co_await reading;
    co_return result;
}

QCoro::Task<QList<PosProduct>> fetchPosProductsByCode(std::shared_ptr<BrixApi> client, PosScopeSession scope,
                                                      QString code)
{
    Json body = posScopeIdentifiers(scope);
    body["params"] = Json{{"barcode", code.trimmed().toStdString()}};
    auto request = client->post(QStringLiteral("/api/product/search-by-code"), HttpBody{std::move(body)});
    const HttpResponse reply = co_await request;
    // Only a readable list of rows is an answer; anything else failed, and is not "no hits".
    ensureReadableReply(reply);
    recordListOf(reply.data);
    co_return parsePosProductListResponse(reply.data, scope.env);
}

QCoro::Task<std::optional<PosProduct>> fetchPosProductById(std::shared_ptr<BrixApi> client, PosScopeSession scope,
                                                           QString productId)
{
    const QString trimmed = productId.trimmed();
    Json body = posScopeIdentifiers(scope);
    // Asks for one row at most. The status filter applies here too, so a product that exists with
    // another "disp_status" is not matched.
    body["params"] = Json{{"filter", {{"disp_status", {{"equal", "1"}}}, {"product_id", {{"equal", trimmed.toStdString()}}}}},
                          {"paging", {{"pageNumber", 1}, {"pageSize", 1}}}};
    auto request = client->post(kSearchForPosPath, HttpBody{std::move(body)});
    const HttpResponse reply = co_await request;
    ensureReadableReply(reply);
    const QList<PosProduct> products = parsePosProductListResponse(reply.data, scope.env);
    if (products.isEmpty())
        co_return std::nullopt;
    co_return products.first();
}

}  // namespace brix
