#include "sales/state/providers/pos_products_providers.h"

#include "common_widgets/load_failure.h"
#include "core/account/session_providers.h"
#include "core/constants/api_constants.h"
#include "core/exceptions/app_exception.h"
#include "core/model/record_json.h"
#include "core/network/api_client_registry.h"
#include "core/network/remote_error_mapper.h"
#include "core/offline/text_folding.h"
#include "platform/async/detach.h"
#include "platform/async/off_the_loop.h"
#include "platform/network/http_client.h"
#include "platform/network/http_error.h"

#include <QCoreApplication>

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace brix {

namespace {

const QString kSearchForPosPath = QStringLiteral("/api/product/search-for-pos");
constexpr int kWholeMenuPageSize = 500;
constexpr int kTextSearchPageSize = 50;

Json defaultPosProductSearchParams()
{
    return Json{{"filter", {{"disp_status", {{"equal", "1"}}}}}, {"sort", {{"product_name", "asc"}}}};
}

std::optional<PosScopeSession> currentPosScopeSession(ProviderContainer& container)
{
    return posScopeSessionOf(container.read(sessionManagerProvider)->currentSession());
}

std::shared_ptr<BrixApi> posClientFor(ProviderContainer& container, const PosScopeSession& scope)
{
    return container.read(apiClientRegistryProvider)->clientFor(scope.accountKey);
}

QCoro::Task<PosProductPage> fetchScopePage(std::shared_ptr<BrixApi> client, PosScopeSession scope, int page,
                                           int pageSize, QString searchText)
{
    auto request = fetchPosProductsPage(std::move(client), scope.accountIdText(), QString::number(scope.locationId),
                                        scope.env, page, pageSize, std::move(searchText));
    co_return co_await request;
}

QCoro::Task<QList<PosProduct>> loadWholeMenu(Ref& ref)
{
    const std::optional<PosScopeSession> scope = watchPosScopeSession(ref);
    if (!scope)
        co_return QList<PosProduct>();
    auto client = ref.read(apiClientRegistryProvider)->clientFor(scope->accountKey);
    // A failure stays the provider's error: the favourite menus are built from this list,
    // and an empty one would show a menu without its products.
    auto request = fetchScopePage(std::move(client), *scope, 1, kWholeMenuPageSize, {});
    const PosProductPage page = co_await request;
    co_return page.products;
}

// A product without units comes back with its detail, when the server has it.
QCoro::Task<PosProduct> ensurePosProductUnitsForQuickAdd(ProviderContainer& container, PosProduct product)
{
    if (!product.units.isEmpty())
        co_return product;
    auto detailLoad = fetchPosProductDetailById(container, product.productId);
    const std::optional<PosProduct> detail = co_await detailLoad;
    co_return detail.value_or(product);
}

QCoro::Task<std::optional<PosProduct>> posProductWithUnits(ProviderContainer& container, std::optional<PosProduct> product)
{
    if (!product)
        co_return std::nullopt;
    auto ensured = ensurePosProductUnitsForQuickAdd(container, std::move(*product));
    co_return co_await ensured;
}

std::optional<PosProduct> singlePosProduct(const QList<PosProduct>& products)
{
    if (products.size() == 1)
        return products.first();
    return std::nullopt;
}

}  // namespace

// --- Reply reading ----------------------------------------------------------------------

std::optional<int> parsePosResponseCount(const Json& object)
{
    const Json& count = record_json::member(object, "count");
    if (count.is_null())
        return std::nullopt;
    if (count.is_number()) {
        const std::optional<qint64> whole = record_json::truncatedInt(count);
        if (!whole || *whole < std::numeric_limits<int>::min() || *whole > std::numeric_limits<int>::max())
            return std::nullopt;
        return int(*whole);
    }
    bool ok = false;
    const int parsed = record_json::valueText(count).toInt(&ok);
    return ok ? std::optional<int>(parsed) : std::nullopt;
}

PosSearchReply parsePosSearchForPosBody(const Json& body)
{
    PosSearchReply reply;
    if (!body.is_object())
        return reply;
    reply.count = parsePosResponseCount(body);
    const Json& data = record_json::member(body, "data");
    const Json* rows = nullptr;
    if (data.is_array()) {
        rows = &data;
    } else if (data.is_object() && record_json::member(data, "data").is_array()) {
        rows = &record_json::member(data, "data");
        if (!reply.count)
            reply.count = parsePosResponseCount(data);
    }
    if (rows) {
        for (const Json& row : *rows) {
            if (row.is_object())
                reply.rows.append(row);
        }
    }
    return reply;
}

std::optional<QString> normalizePosProductImageUrl(const QString& env, const Json& row)
{
    QString candidate;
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
    if (lower.startsWith(QStringLiteral("blob:")) || lower.startsWith(QStringLiteral("data:")))
        return candidate;
    QString base = ApiConstants::getBaseUrl(env).trimmed();
    if (base.isEmpty())
        return candidate;
    static const QRegularExpression schemeAndHost(QStringLiteral("^https?://[^/]+"),
                                                  QRegularExpression::CaseInsensitiveOption);
    QString rest = candidate;
    rest.remove(schemeAndHost);
    while (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QLatin1Char('/') + rest;
}

PosProduct posProductFromApiRow(const QString& env, const Json& row)
{
    Json copy = row;
    const std::optional<QString> image = normalizePosProductImageUrl(env, row);
    if (image && !image->isEmpty())
        copy["image_url"] = image->toStdString();
    return PosProduct::fromJson(copy);
}

QList<PosProduct> parsePosProductListResponse(const Json& body, const QString& env)
{
    QList<PosProduct> products;
    for (const Json& row : parsePosSearchForPosBody(body).rows) {
        PosProduct product = posProductFromApiRow(env, row);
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
    if (!trimmed.isEmpty())
        params["searchText"] = trimmed.toStdString();
    params["paging"] = Json{{"pageNumber", page}, {"pageSize", pageSize}};
    Json body{{"params", std::move(params)},
              {"accountId", accountIdText.toStdString()},
              {"locationId", locationIdText.toStdString()}};
    auto request = client->post(kSearchForPosPath, HttpBody{std::move(body)});
    HttpResponse reply = co_await request;
    // An unreadable or refused answer is a failure, never an empty menu.
    ensureReadableReply(reply);
    // A page is at most what was asked for, whatever the answer carries; a large answer is
    // read off the loop.
    const bool large = reply.rawBody.size() >= offThreadDecodeBytes;
    auto reading = async::runOffTheLoopIf(large, [data = std::move(reply.data), env, page, pageSize] {
        const PosSearchReply parsed = parsePosSearchForPosBody(data);
        QList<PosProduct> products;
        for (const Json& row : parsed.rows) {
            if (pageSize > 0 && products.size() >= pageSize)
                break;
            PosProduct product = posProductFromApiRow(env, row);
            if (!product.productId.isEmpty())
                products.append(std::move(product));
        }
        std::stable_sort(products.begin(), products.end(), [](const PosProduct& a, const PosProduct& b) {
            return QString::compare(a.productName, b.productName, Qt::CaseSensitive) < 0;
        });
        return PosProductPage{std::move(products), page, pageSize, parsed.count};
    });
    PosProductPage result = co_await reading;
    co_return result;
}

bool posProductMatchesScanCode(const PosProduct& product, const QString& code)
{
    const QString wanted = code.trimmed().toLower();
    if (wanted.isEmpty())
        return false;
    if (product.productCode.trimmed().toLower() == wanted)
        return true;
    return std::any_of(product.units.begin(), product.units.end(), [&](const PosProductUnit& unit) {
        return unit.barcode.value_or(QString()).trimmed().toLower() == wanted;
    });
}

QString posProductsPagingErrorMessage(const std::exception_ptr& error)
{
    return describeLoadFailure(error, QStringLiteral("PosProductsPagingController")).message;
}

// --- The paged grid list -----------------------------------------------------------------

PosProductsPagingState PosProductsPagingController::build(Ref& ref)
{
    ref.watch(posSessionScopeProvider);
    // Runs on the next turn: the state must exist before the first load writes it.
    // Unless a search started meanwhile.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak = std::weak_ptr<NotifierBase>(shared_from_this())] {
            auto self = std::static_pointer_cast<PosProductsPagingController>(weak.lock());
            if (self && self->mounted() && self->generation() == 0)
                async::detach(self->loadFirstPage(QString()), "load the first page of the product grid");
        },
        Qt::QueuedConnection);
    return PosProductsPagingState();
}

QCoro::Task<PosProductPage> PosProductsPagingController::fetchPage(int page, QString query)
{
    const std::optional<PosScopeSession> scope = posScopeSessionOf(ref().read(sessionManagerProvider)->currentSession());
    if (!scope)
        co_return PosProductPage{{}, 1, PosProductsPagingState::kPageSize, 0};
    auto client = ref().read(apiClientRegistryProvider)->clientFor(scope->accountKey);
    auto request = fetchScopePage(std::move(client), *scope, page, PosProductsPagingState::kPageSize, std::move(query));
    co_return co_await request;
}

QCoro::Task<> PosProductsPagingController::loadFirstPage(QString query)
{
    auto self = std::static_pointer_cast<PosProductsPagingController>(shared_from_this());
    const int generation = ++m_loadGeneration;
    PosProductsPagingState initial;
    initial.query = query;
    setState(initial);
    try {
        auto request = fetchPage(1, query);
        const PosProductPage page = co_await request;
        if (!mounted() || m_loadGeneration != generation)
            co_return;
        PosProductsPagingState next = state();
        next.hasMore = page.total ? page.products.size() < *page.total : page.products.size() >= page.pageSize;
        next.products = page.products;
        next.nextPage = page.page + 1;
        next.isInitialLoading = false;
        next.error.reset();
        setState(std::move(next));
    } catch (...) {
        if (!mounted() || m_loadGeneration != generation)
            co_return;
        PosProductsPagingState next = state();
        next.products.clear();
        next.hasMore = false;
        next.isInitialLoading = false;
        next.error = posProductsPagingErrorMessage(std::current_exception());
        setState(std::move(next));
    }
}

QCoro::Task<> PosProductsPagingController::loadMore()
{
    auto self = std::static_pointer_cast<PosProductsPagingController>(shared_from_this());
    if (state().isInitialLoading || state().isLoadingMore || !state().hasMore)
        co_return;
    const int generation = m_loadGeneration;
    PosProductsPagingState loading = state();
    loading.isLoadingMore = true;
    loading.error.reset();
    setState(loading);
    try {
        auto request = fetchPage(loading.nextPage, loading.query);
        const PosProductPage page = co_await request;
        if (!mounted() || m_loadGeneration != generation)
            co_return;
        PosProductsPagingState next = state();
        QList<PosProduct> merged = next.products;
        for (const PosProduct& product : page.products) {
            const auto it = std::find_if(merged.begin(), merged.end(),
                                         [&](const PosProduct& p) { return p.productId == product.productId; });
            if (it != merged.end())
                *it = product;
            else
                merged.append(product);
        }
        next.hasMore = page.total ? merged.size() < *page.total : page.products.size() >= page.pageSize;
        next.products = std::move(merged);
        next.nextPage = page.page + 1;
        next.isLoadingMore = false;
        next.error.reset();
        setState(std::move(next));
    } catch (...) {
        if (!mounted() || m_loadGeneration != generation)
            co_return;
        PosProductsPagingState next = state();
        next.isLoadingMore = false;
        next.error = posProductsPagingErrorMessage(std::current_exception());
        setState(std::move(next));
    }
}

QCoro::Task<> PosProductsPagingController::setSearchQuery(QString query, bool force)
{
    const QString trimmed = query.trimmed();
    if (!force && trimmed == state().query && !state().isInitialLoading && !state().products.isEmpty())
        co_return;
    auto load = loadFirstPage(trimmed);
    co_await load;
}

QCoro::Task<> PosProductsPagingController::refresh()
{
    auto load = loadFirstPage(state().query);
    co_await load;
}

const NotifierProvider<PosProductsPagingController> posProductsPagingProvider{
    QStringLiteral("posProductsPagingProvider")};

const FutureProvider<QList<PosProduct>> posProductsProvider{QStringLiteral("posProductsProvider"),
                                                            [](Ref& ref) { return loadWholeMenu(ref); }};

// --- Look-ups ------------------------------------------------------------------------------

QCoro::Task<QList<PosProduct>> searchPosProductsByText(ProviderContainer& container, QString text)
{
    const std::optional<PosScopeSession> scope = currentPosScopeSession(container);
    const QString trimmed = text.trimmed();
    if (!scope || trimmed.isEmpty())
        co_return QList<PosProduct>();
    auto request = fetchScopePage(posClientFor(container, *scope), *scope, 1, kTextSearchPageSize, trimmed);
    const PosProductPage page = co_await request;
    co_return page.products;
}

QCoro::Task<QList<PosProduct>> searchPosProductsByBarcode(ProviderContainer& container, QString code)
{
    const std::optional<PosScopeSession> scope = currentPosScopeSession(container);
    const QString trimmed = code.trimmed();
    if (!scope || trimmed.isEmpty())
        co_return QList<PosProduct>();
    Json body = scope->identifiers();
    body["params"] = Json{{"barcode", trimmed.toStdString()}};
    auto request = posClientFor(container, *scope)->post(QStringLiteral("/api/product/search-by-code"),
                                                          HttpBody{std::move(body)});
    const HttpResponse reply = co_await request;
    // Only a readable list of rows is an answer; anything else failed, and is not "no hits".
    ensureReadableReply(reply);
    recordListOf(reply.data);
    co_return parsePosProductListResponse(reply.data, scope->env);
}

QCoro::Task<std::optional<PosProduct>> fetchPosProductDetailById(ProviderContainer& container, QString productId)
{
    const std::optional<PosScopeSession> scope = currentPosScopeSession(container);
    const QString trimmed = productId.trimmed();
    if (!scope || trimmed.isEmpty())
        co_return std::nullopt;
    Json body = scope->identifiers();
    body["params"] = Json{{"filter", {{"disp_status", {{"equal", "1"}}}, {"product_id", {{"equal", trimmed.toStdString()}}}}},
                          {"paging", {{"pageNumber", 1}, {"pageSize", 1}}}};
    // A failed fetch throws: quick add would otherwise add the product without its sizes.
    auto request = posClientFor(container, *scope)->post(kSearchForPosPath, HttpBody{std::move(body)});
    const HttpResponse reply = co_await request;
    ensureReadableReply(reply);
    const QList<PosProduct> products = parsePosProductListResponse(reply.data, scope->env);
    if (products.isEmpty())
        co_return std::nullopt;
    co_return products.first();
}

QCoro::Task<std::optional<PosProduct>> pickSingleProductForQuickAdd(ProviderContainer& container, QString text,
                                                                    QList<PosProduct> candidates)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        co_return std::nullopt;
    std::optional<PosProduct> chosen = singlePosProduct(candidates);
    if (!chosen) {
        QList<PosProduct> matches;
        for (const PosProduct& p : candidates) {
            if (foldContains(p.productName, trimmed) || foldContains(p.productCode, trimmed))
                matches.append(p);
        }
        chosen = singlePosProduct(matches);
    }
    if (!chosen) {
        const QString lower = trimmed.toLower();
        QList<PosProduct> exact;
        for (const PosProduct& p : candidates) {
            if (p.productCode.trimmed().toLower() == lower)
                exact.append(p);
        }
        chosen = singlePosProduct(exact);
    }
    if (!chosen) {
        auto lookUp = resolvePosProductForSearchEnter(container, trimmed);
        co_return co_await lookUp;
    }
    auto ensured = posProductWithUnits(container, std::move(chosen));
    co_return co_await ensured;
}

QCoro::Task<std::optional<PosProduct>> resolvePosProductForSearchEnter(ProviderContainer& container, QString text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        co_return std::nullopt;
    std::optional<PosProduct> found;
    QList<PosProduct> barcodeHits;
    try {
        auto byBarcode = searchPosProductsByBarcode(container, trimmed);
        barcodeHits = co_await byBarcode;
    } catch (...) {
        throw PosProductLookUpFailure{std::current_exception()};
    }
    if (barcodeHits.size() > 1)
        co_return std::nullopt;
    if (barcodeHits.size() == 1) {
        found = barcodeHits.first();
    } else {
        QList<PosProduct> textHits;
        try {
            auto byText = searchPosProductsByText(container, trimmed);
            textHits = co_await byText;
        } catch (...) {
            throw PosProductLookUpFailure{std::current_exception()};
        }
        found = singlePosProduct(textHits);
        if (!found) {
            QList<PosProduct> codeHits;
            for (const PosProduct& p : textHits) {
                if (posProductMatchesScanCode(p, trimmed))
                    codeHits.append(p);
            }
            found = singlePosProduct(codeHits);
        }
    }
    auto ensured = posProductWithUnits(container, std::move(found));
    co_return co_await ensured;
}

}  // namespace brix
