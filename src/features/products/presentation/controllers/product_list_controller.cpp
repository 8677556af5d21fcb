/*
 * Fills the product list and runs the flows that start from it: editing a product, creating one
 * and importing a menu from a picture. Each flow awaits a step of the navigation object and
 * reloads the list only when that step reports a change. The page can close during such a wait, so
 * the flows watch the controller through a QPointer and stop once it is gone.
 */
#include "features/products/presentation/controllers/product_list_controller.h"

#include "core/network/repeated_key_answer.h"
#include "sales/data/datasources/product_remote_data_source.h"
#include "sales/providers/repository_providers.h"

#include <QPointer>

namespace brix {

ProductListController::ProductListController(ProviderContainer& container,
                                             std::shared_ptr<ProductListNavigation> navigation, TimerFactory& timers,
                                             QObject* parent)
    : CatalogueSearchListController(container, timers, QStringLiteral("product list"), parent),
      m_navigation(std::move(navigation))
{
}

// Both ids are dereferenced unchecked. The session comes from load(), where catalogueSession has
// tested the store, and the account id as long as needsAccountId() returns true.
QCoro::Task<std::function<void()>> ProductListController::fetch(AccountSession session, QString searchText)
{
    const auto source = m_container.read(productRemoteDataSourceProvider);
    auto searching = source->searchProductsCatalog(session.config.id, *session.config.accountId,
                                                   *session.config.locationId, searchText);
    QList<ProductDto> products = co_await searching;
    // A row opens its product by id: two sharing one would open the other's editor.
    ensureKeysDistinct(products, [](const ProductDto& product) { return product.id.value_or(QString()); }, "product");
    // The step writes through this, so it may run only after load() has found its ticket still
    // current.
    co_return [this, products = std::move(products)]() mutable { m_products = std::move(products); };
}

QCoro::Task<> ProductListController::reloadIf(bool changedCatalogue)
{
    if (!changedCatalogue)
        co_return;
    auto loading = refresh();
    co_await loading;
}

QCoro::Task<> ProductListController::openProduct(int row)
{
    // Guards against a row number that no longer fits the list, for instance after a reload with
    // fewer products.
    if (row < 0 || row >= m_products.size())
        co_return;
    QPointer<ProductListController> self(this);
    // The local copy keeps the navigation object alive during the wait, even if the controller and
    // its member go away.
    const auto navigation = m_navigation;
    auto editing = navigation->openProductEditor(m_products.at(row));
    const bool changedCatalogue = co_await editing;
    if (!self)
        co_return;
    auto reloading = reloadIf(changedCatalogue);
    co_await reloading;
}

QCoro::Task<> ProductListController::addPressed()
{
    QPointer<ProductListController> self(this);
    const auto navigation = m_navigation;
    auto choosing = navigation->chooseAddOption();
    const std::optional<ProductAddOption> option = co_await choosing;
    // No option means that nothing was chosen, so the flow ends without a reload.
    if (!self || !option)
        co_return;
    if (*option == ProductAddOption::create) {
        auto creating = navigation->openProductCreation();
        const bool added = co_await creating;
        if (!self)
            co_return;
        auto reloading = reloadIf(added);
        co_await reloading;
        co_return;
    }
    // The sheet has to be gone before the system picker opens.
    auto dismissed = navigation->waitForModalDismissed();
    co_await dismissed;
    // The controller is tested again after this wait, because pickMenuImage is called on it next.
    if (!self)
        co_return;
    auto picking = pickMenuImage(*option == ProductAddOption::camera ? MenuPhotoSource::camera
                                                                       : MenuPhotoSource::gallery);
    co_await picking;
}

// Two waits follow each other, the picker and then the import. Without a picture the import never
// opens, and the list reloads only if the import reports true.
QCoro::Task<> ProductListController::pickMenuImage(MenuPhotoSource source)
{
    QPointer<ProductListController> self(this);
    const auto navigation = m_navigation;
    auto picking = navigation->pickMenuImage(source);
    std::optional<PickedMenuImage> picture = co_await picking;
    if (!self || !picture)
        co_return;
    auto importing = navigation->openMenuImport({*picture});
    const bool imported = co_await importing;
    if (!self)
        co_return;
    auto reloading = reloadIf(imported);
    co_await reloading;
}

}  // namespace brix
