/*
 * Loads the selling screen's products: the whole menu in one list, the grid page by page, and
 * single products found by typed text, barcode or id. Requests are made for the current session's
 * scope, and without one the answer is empty rather than an error. Replies pass the key checks
 * before they are handed on. The paging controller numbers its first-page loads so that a late
 * reply cannot overwrite a newer search, and the look-ups for quick add build on one another, from
 * local candidates to the server.
 */
#include "sales/state/providers/pos_products_providers.h"

#include "common_widgets/load_failure.h"
#include "core/account/session_providers.h"
#include "core/network/api_client_registry.h"
#include "sales/domain/product_search.h"
#include "sales/state/providers/pos_list_keys.h"
#include "platform/async/detach.h"

#include <QCoreApplication>

#include <algorithm>

namespace brix {

namespace {

// The whole menu is asked for as page 1 at this size, in a single request.
constexpr int kWholeMenuPageSize = 500;
constexpr int kTextSearchPageSize = 50;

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
    // Two products under one id: a favourite menu's tile of one would sell the other.
    requirePosProductsKeyedOnce(page.products);
    co_return page.products;
}

// A product without units comes back with its detail, when the server has it.
QCoro::Task<PosProduct> ensurePosProductUnitsForQuickAdd(ProviderContainer& container, PosProduct product)
{
    // A product that already has units costs no request.
    if (!product.units.isEmpty())
        co_return product;
    auto detailLoad = fetchPosProductDetailById(container, product.productId);
    const std::optional<PosProduct> detail = co_await detailLoad;
    // Without a detail the product goes on as it came, still without units; only a failed fetch
    // stops the quick add.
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
    // No product and several products give the same empty answer: the callers take a product only
    // when there is no doubt which one is meant.
    if (products.size() == 1)
        return products.first();
    return std::nullopt;
}

}  // namespace

bool posProductMatchesScanCode(const PosProduct& product, const QString& code)
{
    const QString wanted = code.trimmed().toLower();
    // A unit without a barcode compares as empty text below, so a blank code would match it if it
    // were let through.
    if (wanted.isEmpty())
        return false;
    // Both sides are trimmed and lower-cased: " ab12 " finds the product code "AB12".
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
    // A change of the session's scope builds the state anew, so products of the former scope do
    // not stay in the grid.
    ref.watch(posSessionScopeProvider);
    // Runs on the next turn: the state must exist before the first load writes it.
    // Unless a search started meanwhile.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak = std::weak_ptr<NotifierBase>(shared_from_this())] {
            // The queued call holds only a weak pointer, so it does not keep a dropped controller
            // alive; one that is gone or unmounted by then loads nothing.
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
    // An empty first page with a total of 0 makes loadFirstPage finish with an empty list, no
    // further page and no error.
    if (!scope)
        co_return PosProductPage{{}, 1, PosProductsPagingState::kPageSize, 0};
    auto client = ref().read(apiClientRegistryProvider)->clientFor(scope->accountKey);
    auto request = fetchScopePage(std::move(client), *scope, page, PosProductsPagingState::kPageSize, std::move(query));
    co_return co_await request;
}

QCoro::Task<> PosProductsPagingController::loadFirstPage(QString query)
{
    // Keeps the controller alive while the coroutine is suspended, even if its provider lets go of
    // it.
    auto self = std::static_pointer_cast<PosProductsPagingController>(shared_from_this());
    // Makes any load still running out of date. If load 1 is waiting when a search starts load 2,
    // the reply to load 1 finds 2 instead of its own 1 and is dropped.
    const int generation = ++m_loadGeneration;
    PosProductsPagingState initial;
    initial.query = query;
    // The old products leave the grid before the request is sent, and the query is kept in the
    // state because loadMore reads it from there.
    setState(initial);
    try {
        auto request = fetchPage(1, query);
        const PosProductPage page = co_await request;
        // Comes before the state is touched: after the wait the controller may be unmounted or the
        // state may belong to a newer load.
        if (!mounted() || m_loadGeneration != generation)
            co_return;
        // Throws inside the try block, so a page with a repeated id ends like a failed load: an
        // empty list with an error.
        requirePosProductsKeyedOnce(page.products);
        PosProductsPagingState next = state();
        // With a total, 50 products of 120 mean more to come. Without one a full page suggests
        // more: 50 products at page size 50 do, 30 do not.
        next.hasMore = page.total ? page.products.size() < *page.total : page.products.size() >= page.pageSize;
        next.products = page.products;
        next.nextPage = page.page + 1;
        next.isInitialLoading = false;
        next.error.reset();
        setState(std::move(next));
    } catch (...) {
        // The failure of an outdated load is dropped as well, or it would clear the list of the
        // newer one.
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
    // One page is read at a time, and none before the first page has arrived; two parallel calls
    // would ask for the same nextPage.
    if (state().isInitialLoading || state().isLoadingMore || !state().hasMore)
        co_return;
    // The number is read but not raised: a new first page outdates this load, while this load
    // never outdates a first page.
    const int generation = m_loadGeneration;
    PosProductsPagingState loading = state();
    loading.isLoadingMore = true;
    loading.error.reset();
    setState(loading);
    try {
        auto request = fetchPage(loading.nextPage, loading.query);
        const PosProductPage page = co_await request;
        // The loading flag needs no reset here, since loadFirstPage has already replaced the state
        // in which it was set.
        if (!mounted() || m_loadGeneration != generation)
            co_return;
        PosProductsPagingState next = state();
        // Two products under one id (in the page, or one held and one new) would share a
        // tile and sell one for the other: the list is dropped whole and said unreadable, with
        // "Thử lại" loading it afresh.
        try {
            // Has its own try block because the outcome differs from the outer one: a clash of ids
            // empties the list, a failed request keeps it.
            requirePosProductPageKeyedOnce(next.products, page.products);
        } catch (...) {
            next.products.clear();
            next.hasMore = false;
            next.isLoadingMore = false;
            next.error = posProductsPagingErrorMessage(std::current_exception());
            setState(std::move(next));
            co_return;
        }
        // A product that comes again takes the place it already had, so the grid keeps its order
        // and gets no second tile; new ones go to the end.
        QList<PosProduct> merged = next.products;
        for (const PosProduct& product : page.products) {
            const auto it = std::find_if(merged.begin(), merged.end(),
                                         [&](const PosProduct& p) { return p.productId == product.productId; });
            if (it != merged.end())
                *it = product;
            else
                merged.append(product);
        }
        // Counts the merged list, not the rows received: 50 held plus a page of 50 with 2 repeats
        // makes 98, so a total of 120 still leaves more to load.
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
        // The products, hasMore and nextPage stay as they were, so the next loadMore asks for the
        // same page again.
        next.isLoadingMore = false;
        next.error = posProductsPagingErrorMessage(std::current_exception());
        setState(std::move(next));
    }
}

QCoro::Task<> PosProductsPagingController::setSearchQuery(QString query, bool force)
{
    const QString trimmed = query.trimmed();
    // The same query is loaded again only when forced, while its first page is still loading, or
    // when the list is empty, as it is after a failed first load.
    if (!force && trimmed == state().query && !state().isInitialLoading && !state().products.isEmpty())
        co_return;
    auto load = loadFirstPage(trimmed);
    co_await load;
}

QCoro::Task<> PosProductsPagingController::refresh()
{
    // Starts over at page 1 with the current query; pages loaded beyond the first have to be
    // scrolled in again.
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
    // Blank text must not reach the server: an empty search text is what loadWholeMenu sends to
    // get the menu, so it would bring back unrelated products.
    if (!scope || trimmed.isEmpty())
        co_return QList<PosProduct>();
    auto request = fetchScopePage(posClientFor(container, *scope), *scope, 1, kTextSearchPageSize, trimmed);
    const PosProductPage page = co_await request;
    requirePosProductsKeyedOnce(page.products);
    co_return page.products;
}

QCoro::Task<QList<PosProduct>> searchPosProductsByBarcode(ProviderContainer& container, QString code)
{
    const std::optional<PosScopeSession> scope = currentPosScopeSession(container);
    const QString trimmed = code.trimmed();
    if (!scope || trimmed.isEmpty())
        co_return QList<PosProduct>();
    auto request = fetchPosProductsByCode(posClientFor(container, *scope), *scope, trimmed);
    // May hold several products for one code; the caller decides what that means.
    QList<PosProduct> products = co_await request;
    requirePosProductsKeyedOnce(products);
    co_return products;
}

QCoro::Task<std::optional<PosProduct>> fetchPosProductDetailById(ProviderContainer& container, QString productId)
{
    const std::optional<PosScopeSession> scope = currentPosScopeSession(container);
    const QString trimmed = productId.trimmed();
    // An empty result stands for no session, a blank id or a product the server does not return;
    // callers cannot tell these apart.
    if (!scope || trimmed.isEmpty())
        co_return std::nullopt;
    // A failed fetch throws: quick add would otherwise add the product without its sizes.
    auto request = fetchPosProductById(posClientFor(container, *scope), *scope, trimmed);
    std::optional<PosProduct> product = co_await request;
    // A single product cannot clash with another, so only its topping options are checked.
    if (product)
        requirePosToppingOptionsKeyedOnce(*product);
    co_return product;
}

QCoro::Task<std::optional<PosProduct>> pickSingleProductForQuickAdd(ProviderContainer& container, QString text,
                                                                    QList<PosProduct> candidates)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        co_return std::nullopt;
    // A lone candidate is taken without comparing it with the text. Otherwise the steps below
    // narrow the candidates, and each runs only while no single product has been found.
    std::optional<PosProduct> chosen = singlePosProduct(candidates);
    if (!chosen) {
        QList<PosProduct> matches;
        for (const PosProduct& p : candidates) {
            if (product_search::matches(trimmed, p.productName, p.productCode))
                matches.append(p);
        }
        chosen = singlePosProduct(matches);
    }
    if (!chosen) {
        // Searches all the candidates again, not just the matches above. If "c1" matches both "C1"
        // and "C10", the equal code leaves "C1" alone.
        const QString lower = trimmed.toLower();
        QList<PosProduct> exact;
        for (const PosProduct& p : candidates) {
            if (p.productCode.trimmed().toLower() == lower)
                exact.append(p);
        }
        chosen = singlePosProduct(exact);
    }
    // The candidates did not settle it, so the server is asked; that look-up also sees to the
    // units itself.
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
    // The screen that asked, and with it the container, may close during a search.
    const ContainerLiveness alive = container.liveness();
    std::optional<PosProduct> found;
    QList<PosProduct> barcodeHits;
    try {
        auto byBarcode = searchPosProductsByBarcode(container, trimmed);
        barcodeHits = co_await byBarcode;
    } catch (...) {
        // Wraps a failed search with its original exception inside. The unit fetch at the end lies
        // outside these try blocks, so its failure arrives unwrapped.
        throw PosProductLookUpFailure{std::current_exception()};
    }
    // Must come before the container is used again, as the text search below would do.
    if (!alive)
        co_return std::nullopt;
    // Several products under one barcode leave the choice open, and the text search is not tried
    // to break the tie.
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
        if (!alive)
            co_return std::nullopt;
        // A single text hit is taken even if its code differs from the text. With several, exactly
        // one must carry the text as its product code or a unit's barcode: one such among five is
        // chosen, two give nothing.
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
    // Nothing is awaited between the last liveness check and this call, so the container is still
    // there when the detail request is set up.
    auto ensured = posProductWithUnits(container, std::move(found));
    co_return co_await ensured;
}

}  // namespace brix
