/*
 * Builds a side-menu layout and a hub screen for the product catalogue from one shared section
 * list. Both constructors pass title and sections to their base class and add an object name.
 */
#include "features/products/presentation/desktop/desktop_products_split_layout.h"

#include "features/products/presentation/products_texts.h"

namespace brix {

namespace texts = products_texts;

namespace {

// The order must follow DesktopProductsSection, because the split layout passes int(section) as
// the selected entry: toppings is 1, the second row here. The prefix keeps the object names of
// menu and hub apart.
std::vector<CatalogueSection> productsSections(const QString& namePrefix)
{
    return {{texts::allProducts, QStringLiteral("/products/all"), namePrefix + QStringLiteral("All")},
            {texts::toppings, QStringLiteral("/products/toppings"), namePrefix + QStringLiteral("Toppings")},
            {texts::discounts, QStringLiteral("/products/discounts"), namePrefix + QStringLiteral("Discounts")}};
}

}  // namespace

DesktopProductsSplitLayout::DesktopProductsSplitLayout(ProviderContainer& container, Router* router,
                                                       DesktopProductsSection section, QWidget* child, QWidget* parent)
    : CatalogueSplitLayout(container, router, texts::products, productsSections(QStringLiteral("productsMenu")),
                           int(section), child, parent)
{
    setObjectName(QStringLiteral("desktopProductsSplitLayout"));
}

ProductsMenuScreen::ProductsMenuScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : CatalogueHub(container, router, texts::products, productsSections(QStringLiteral("productsHub")), parent)
{
    setObjectName(QStringLiteral("productsMenuScreen"));
}

}  // namespace brix
