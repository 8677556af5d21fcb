#pragma once

#include "common_widgets/catalogue/catalogue_look.h"
#include "common_widgets/catalogue/catalogue_page_scaffold.h"

namespace brix {

// The customer pages' frame on their light grey.
class CustomersPageFrame final : public CataloguePageFrame {
public:
    explicit CustomersPageFrame(QWidget* child, QWidget* parent = nullptr)
        : CataloguePageFrame(child, kCataloguePageBackground, parent)
    {
    }
};

// The shell of the customer and customer-group lists (and of the selling screen's picker).
class CustomersCatalogPageScaffold final : public CataloguePageScaffold {
public:
    explicit CustomersCatalogPageScaffold(Config config, QWidget* parent = nullptr)
        : CataloguePageScaffold(withBackground(std::move(config)), parent)
    {
    }

private:
    static Config withBackground(Config config)
    {
        config.background = kCataloguePageBackground;
        return config;
    }
};

inline QWidget* wrapCustomersTapToDismissKeyboard(QWidget* child)
{
    return wrapCatalogueTapToDismissKeyboard(child);
}

inline void dismissCustomersKeyboard()
{
    dismissCatalogueKeyboard();
}

}  // namespace brix
