/*
 * Gives the catalogue's page frame and list scaffold one shared background colour, and forwards
 * the keyboard helpers to their catalogue versions unchanged.
 */
#pragma once

#include "common_widgets/catalogue/catalogue_look.h"
#include "common_widgets/catalogue/catalogue_page_scaffold.h"

namespace brix {

// The catalogue's page frame on its light grey.
class ProductsPageFrame final : public CataloguePageFrame {
public:
    explicit ProductsPageFrame(QWidget* child, QWidget* parent = nullptr)
        : CataloguePageFrame(child, kCataloguePageBackground, parent)
    {
    }
};

// The shell of the product, topping and discount lists.
class ProductsCatalogPageScaffold final : public CataloguePageScaffold {
public:
    explicit ProductsCatalogPageScaffold(Config config, QWidget* parent = nullptr)
        : CataloguePageScaffold(withBackground(std::move(config)), parent)
    {
    }

private:
    // Runs before the base constructor, which therefore sees the final colour. A background set by
    // the caller is overwritten; the other settings pass through as given.
    static Config withBackground(Config config)
    {
        config.background = kCataloguePageBackground;
        return config;
    }
};

inline QWidget* wrapProductsTapToDismissKeyboard(QWidget* child)
{
    return wrapCatalogueTapToDismissKeyboard(child);
}

inline void dismissProductsKeyboard()
{
    dismissCatalogueKeyboard();
}

}  // namespace brix
