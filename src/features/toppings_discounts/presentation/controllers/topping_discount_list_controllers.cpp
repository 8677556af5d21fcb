/*
 * Backs the catalogue's list pages: toppings, discounts, the products linked to one topping, and a
 * picker that ticks products. A search reaches a list through its fetch(), which reads a data
 * source, awaits the answer and hands back a closure; the row lists are untouched until that
 * closure runs. The topping and discount lists share the opening of edit pages and creation
 * sheets, and reload afterwards through refresh(). The picker keeps its ticked ids apart from the
 * fetched items, so a new search replaces the items and leaves the ticks alone.
 */
#include "features/toppings_discounts/presentation/controllers/topping_discount_list_controllers.h"

#include "core/exceptions/app_exception.h"
#include "core/network/path_segment.h"
#include "core/network/repeated_key_answer.h"
#include "sales/data/datasources/product_remote_data_source.h"
#include "sales/providers/repository_providers.h"
#include "features/products/presentation/providers/catalogue_data_source_providers.h"

#include <QPointer>

namespace brix {

// The id is encoded before it is appended, so one holding a slash, such as "a/b", stays a single
// path segment instead of adding another level to the route.
QString toppingEditLocation(const QString& toppingId)
{
    return QStringLiteral("/products/toppings/") + encodePathSegment(toppingId);
}

QString discountEditLocation(const QString& discountId)
{
    return QStringLiteral("/products/discounts/") + encodePathSegment(discountId);
}

// ---- Toppings and discounts --------------------------------------------------------------

CatalogueRecordListController::CatalogueRecordListController(ProviderContainer& container,
                                                             std::shared_ptr<CatalogueListNavigation> navigation,
                                                             TimerFactory& timers, QObject* parent)
    : CatalogueSearchListController(container, timers, QStringLiteral("catalogue list"), parent),
      m_navigation(std::move(navigation))
{
}

QCoro::Task<> CatalogueRecordListController::openEdit(int row)
{
    // editLocation() indexes the row list directly and needs a row that exists, so a stale or
    // negative index has to stop here.
    if (row < 0 || row >= rowCount())
        co_return;
    // The page can stay open for a long time and the controller may be destroyed meanwhile. The
    // QPointer turns null in that case, and it must be tested after the await before any member is
    // used.
    QPointer<CatalogueRecordListController> self(this);
    // This local copy of the shared pointer keeps the navigation object alive across the await,
    // even if the controller and its member are gone by then.
    const auto navigation = m_navigation;
    auto opening = navigation->openPage(editLocation(row));
    co_await opening;
    if (!self)
        co_return;
    // openPage() returns no result, so there is no telling whether the record was changed or
    // deleted; the list reloads either way.
    auto reloading = refresh();
    co_await reloading;
}

QCoro::Task<> CatalogueRecordListController::openCreate()
{
    QPointer<CatalogueRecordListController> self(this);
    const auto navigation = m_navigation;
    auto creating = navigation->openCreateSheet();
    const bool added = co_await creating;
    // A sheet that added nothing leaves the list as it is, without another request.
    if (!self || !added)
        co_return;
    auto reloading = refresh();
    co_await reloading;
}

ToppingListController::ToppingListController(ProviderContainer& container,
                                             std::shared_ptr<CatalogueListNavigation> navigation,
                                             TimerFactory& timers, QObject* parent)
    : CatalogueRecordListController(container, std::move(navigation), timers, parent)
{
}

// The session must carry both an account id and a location id by the time this runs, because both
// are dereferenced here.
QCoro::Task<std::function<void()>> ToppingListController::fetch(AccountSession session, QString searchText)
{
    const auto source = m_container.read(toppingRemoteDataSourceProvider);
    auto searching = source->searchToppings(session.config.id, *session.config.accountId,
                                            *session.config.locationId, searchText);
    QList<ToppingListRow> rows = co_await searching;
    // A row opens its topping's page by id: two sharing one would open the other's.
    ensureKeysDistinct(rows, [](const ToppingListRow& row) { return row.id; }, "topping");
    // The lambda is mutable so that the captured rows can be moved, not copied, into m_rows. It
    // captures this, so it may run only while the controller exists.
    co_return [this, rows = std::move(rows)]() mutable { m_rows = std::move(rows); };
}

DiscountListController::DiscountListController(ProviderContainer& container,
                                               std::shared_ptr<CatalogueListNavigation> navigation,
                                               TimerFactory& timers, QObject* parent)
    : CatalogueRecordListController(container, std::move(navigation), timers, parent)
{
}

QCoro::Task<std::function<void()>> DiscountListController::fetch(AccountSession session, QString searchText)
{
    const auto source = m_container.read(discountRemoteDataSourceProvider);
    auto searching = source->searchDiscounts(session.config.id, *session.config.accountId,
                                             *session.config.locationId, searchText);
    // The answer is a result object, not a plain list; just its rows are checked and kept.
    DiscountSearchResult result = co_await searching;
    ensureKeysDistinct(result.rows, [](const DiscountListRow& row) { return row.id; }, "discount");
    co_return [this, rows = std::move(result.rows)]() mutable { m_rows = std::move(rows); };
}

// ---- Linked products ----------------------------------------------------------------------

ToppingLinkedProductsController::ToppingLinkedProductsController(ProviderContainer& container, QString toppingId,
                                                                 QObject* parent)
    : CatalogueSearchListController(container, QtTimerFactory::instance(), QStringLiteral("catalogue list"), parent),
      m_toppingId(std::move(toppingId))
{
}

CatalogueSearchListController::Body ToppingLinkedProductsController::body() const
{
    // Loading and error are tested before the rows, so a reload of a list with 3 rows shows the
    // progress, and a failed one shows the error, while the 3 rows are still held.
    if (isLoading())
        return Body::loading;
    if (error())
        return Body::error;
    return m_rows.isEmpty() ? Body::empty : Body::rows;
}

// The search text is ignored because this list is not searchable. No account id is read either,
// which is why needsAccountId() answers false.
QCoro::Task<std::function<void()>> ToppingLinkedProductsController::fetch(AccountSession session, QString)
{
    const auto source = m_container.read(toppingRemoteDataSourceProvider);
    QList<ToppingLinkedProductRow> rows;
    // Just the not-found case becomes an empty list. Another exception leaves the coroutine and
    // reaches whoever awaits it, so a failed request does not pass for "no products".
    try {
        auto reading = source->getLinkedProducts(session.config.id, *session.config.locationId, m_toppingId);
        rows = co_await reading;
    } catch (const NotFoundException&) {
        // A topping the back office does not know has no linked products.
        rows.clear();
    }
    co_return [this, rows = std::move(rows)]() mutable { m_rows = std::move(rows); };
}

// ---- Applied-product picker ---------------------------------------------------------------

ToppingProductPickerController::ToppingProductPickerController(ProviderContainer& container,
                                                               const QStringList& initialSelectedIds,
                                                               TimerFactory& timers, QObject* parent)
    : CatalogueSearchListController(container, timers, QStringLiteral("catalogue list"), parent)
{
    // Ids must be unique in m_selected because unticking removes one occurrence only. Starting
    // from a, b, a the list becomes a, b; with the second a kept, one untick would leave a still
    // selected.
    for (const QString& id : initialSelectedIds) {
        if (!m_selected.contains(id))
            m_selected.append(id);
    }
}

CatalogueSearchListController::Body ToppingProductPickerController::body() const
{
    // Loading and error take over only while no items are held, so a new search keeps the old rows
    // on screen. The test uses m_items but the last line uses m_visible: a single item with a
    // blank id gives empty, not loading, during a reload.
    if (isLoading() && m_items.isEmpty())
        return Body::loading;
    if (error() && m_items.isEmpty())
        return Body::error;
    return m_visible.isEmpty() ? Body::empty : Body::rows;
}

void ToppingProductPickerController::clearRows()
{
    setItems({});
}

// Both lists are written here and nowhere else, which keeps m_visible a filtered copy of m_items.
// Clearing goes through here too, so the two empty together.
void ToppingProductPickerController::setItems(QList<ProductDto> items)
{
    m_items = std::move(items);
    m_visible.clear();
    for (const ProductDto& item : m_items) {
        // Trimming serves the test only. A missing id or "  " is dropped, while " 7 " is shown and
        // later ticked with its spaces intact.
        if (!item.id.value_or(QString()).trimmed().isEmpty())
            m_visible.append(item);
    }
}

QCoro::Task<std::function<void()>> ToppingProductPickerController::fetch(AccountSession session, QString searchText)
{
    const auto source = m_container.read(productRemoteDataSourceProvider);
    auto searching = source->searchProductsCatalog(session.config.id, *session.config.accountId,
                                                   *session.config.locationId, searchText);
    QList<ProductDto> items = co_await searching;
    // Products are ticked by id: two sharing one would be ticked and linked as one.
    ensureKeysDistinct(items, [](const ProductDto& item) { return item.id.value_or(QString()); }, "product");
    co_return [this, items = std::move(items)]() mutable { setItems(std::move(items)); };
}

void ToppingProductPickerController::toggleProduct(const QString& id)
{
    if (id.isEmpty())
        return;
    // removeOne() answers whether it found the id, so one call both tests and unticks. Ticking
    // again appends at the end: from a, b, c, toggling b twice gives a, c, b.
    if (!m_selected.removeOne(id))
        m_selected.append(id);
    emit changed();
}

bool ToppingProductPickerController::allVisibleSelected() const
{
    // Without this test an empty list would fall through the loop and count as fully selected.
    if (m_visible.isEmpty())
        return false;
    for (const ProductDto& item : m_visible) {
        if (!m_selected.contains(item.id.value_or(QString())))
            return false;
    }
    return true;
}

void ToppingProductPickerController::toggleSelectAllVisible()
{
    // The choice is made once, before the selection changes. With x, a ticked and a, b visible,
    // the first call gives x, a, b and the second leaves x, since ticks outside the visible items
    // are not touched.
    if (allVisibleSelected()) {
        for (const ProductDto& item : m_visible)
            m_selected.removeOne(item.id.value_or(QString()));
    } else {
        for (const ProductDto& item : m_visible) {
            const QString id = item.id.value_or(QString());
            if (!id.isEmpty() && !m_selected.contains(id))
                m_selected.append(id);
        }
    }
    // Emitted once after the whole batch, so listeners don't see a half-changed selection.
    emit changed();
}

}  // namespace brix
