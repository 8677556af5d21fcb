#pragma once

#include "features/products/presentation/controllers/catalogue_search_list_controller.h"
#include "features/products/presentation/controllers/product_list_navigation.h"
#include "sales/data/dtos/product_dto.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace brix {

// The product list's logic: the catalogue of the current store searched by name or code,
// 350 ms after the last change of the search text, and the screens it opens.
// Overlapping loads (a search while a refresh runs): only the newest applies its rows,
// loading flag and error.
class ProductListController : public CatalogueSearchListController {
    Q_OBJECT
public:
    ProductListController(ProviderContainer& container, std::shared_ptr<ProductListNavigation> navigation,
                          TimerFactory& timers, QObject* parent = nullptr);

    const QList<ProductDto>& products() const { return m_products; }
    QCoro::Task<> openProduct(int row);
    QCoro::Task<> addPressed();

protected:
    int rowCount() const override { return int(m_products.size()); }
    void clearRows() override { m_products.clear(); }
    QCoro::Task<std::function<void()>> fetch(AccountSession session, QString searchText) override;

private:
    QCoro::Task<> reloadIf(bool changedCatalogue);
    QCoro::Task<> pickMenuImage(MenuPhotoSource source);

    std::shared_ptr<ProductListNavigation> m_navigation;
    QList<ProductDto> m_products;
};

}  // namespace brix
