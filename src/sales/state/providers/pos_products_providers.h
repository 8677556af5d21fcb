#pragma once

// The products of the selling scope: the whole menu (first 500 by name), the paged and
// searchable grid list, and the look-ups behind Enter in the product search field. A list in
// which two products share an id, or a product whose topping options share one, is an
// unreadable answer (pos_list_keys.h), as a reply that cannot be read is.

#include "sales/data/datasources/pos_product_remote_data_source.h"
#include "sales/state/models/pos_product.h"
#include "sales/state/providers/pos_session_scope.h"
#include "platform/json/json.h"
#include "platform/state/state.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace brix {

class BrixApi;

struct PosProductsPagingState {
    static constexpr int kPageSize = kPosProductsPageSize;

    QList<PosProduct> products;
    QString query;  // trimmed search text of the loaded list
    int nextPage = 1;
    int pageSize = kPageSize;
    bool hasMore = true;
    bool isInitialLoading = true;
    bool isLoadingMore = false;
    std::optional<QString> error;

    bool operator==(const PosProductsPagingState&) const = default;
};

// The grid's product list. A first-page load bumps the generation; an answer of an older
// generation is dropped, so only the newest load counts.
class PosProductsPagingController : public Notifier<PosProductsPagingState> {
public:
    PosProductsPagingState build(Ref& ref) override;

    // Loads the first page of the trimmed query, unless it is the loaded query with
    // products shown and not `force`.
    QCoro::Task<> setSearchQuery(QString query, bool force = false);
    // The next page; does nothing while a load runs or at the end of the list.
    QCoro::Task<> loadMore();
    // The first page of the current query again.
    QCoro::Task<> refresh();

    int generation() const { return m_loadGeneration; }

private:
    QCoro::Task<> loadFirstPage(QString query);
    QCoro::Task<PosProductPage> fetchPage(int page, QString query);

    int m_loadGeneration = 0;
};

extern const NotifierProvider<PosProductsPagingController> posProductsPagingProvider;
// The first 500 active products by name; empty without a session or store. A failed
// request is the provider's error.
extern const FutureProvider<QList<PosProduct>> posProductsProvider;

// Up to 50 products whose name or code matches the text. A failed request, a refusal or an
// unreadable answer throws: it is not "no hits".
QCoro::Task<QList<PosProduct>> searchPosProductsByText(ProviderContainer& container, QString text);
// Products with this barcode or code, in the server's order. Failures throw as above.
QCoro::Task<QList<PosProduct>> searchPosProductsByBarcode(ProviderContainer& container, QString code);
// The active product with this id, or none when the server has none; a failed request, a
// refusal or an unreadable answer throws.
QCoro::Task<std::optional<PosProduct>> fetchPosProductDetailById(ProviderContainer& container, QString productId);
// Enter in the product search field: one candidate, one name/code match, one exact code,
// else the server look-up. The product comes with its units; a failed fetch of them throws,
// a failed look-up throws PosProductLookUpFailure.
QCoro::Task<std::optional<PosProduct>> pickSingleProductForQuickAdd(ProviderContainer& container, QString text,
                                                                    QList<PosProduct> candidates);
// A failed server look-up of Enter, told apart from a failed fetch of the found product's
// units; `cause` is the request's own failure.
struct PosProductLookUpFailure {
    std::exception_ptr cause;
};
// The server look-up of Enter: barcode first (two hits give none), then the text search. A
// failed look-up throws PosProductLookUpFailure.
QCoro::Task<std::optional<PosProduct>> resolvePosProductForSearchEnter(ProviderContainer& container, QString text);

// --- Building blocks, exposed for the screens and tests ------------------------------

// Whether the product's code or one of its barcodes is the code (trimmed, any case).
bool posProductMatchesScanCode(const PosProduct& product, const QString& code);
// The short text of the failure's kind; its internals go to the log.
QString posProductsPagingErrorMessage(const std::exception_ptr& error);

}  // namespace brix
