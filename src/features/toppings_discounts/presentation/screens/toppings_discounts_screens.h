#pragma once

#include "common_widgets/plain_page.h"

namespace brix {

// Topping groups and catalogue discounts. Each shows its title on a plain page until the screen itself is built.

class AdaptiveToppingListScreen final : public PlainPage {
public:
    explicit AdaptiveToppingListScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class ToppingEditScreen final : public PlainPage {
public:
    ToppingEditScreen(ProviderContainer& container, QString toppingId, QWidget* parent = nullptr);
    const QString& toppingId() const { return m_toppingId; }

private:
    QString m_toppingId;
};

class ToppingLinkedProductsScreen final : public PlainPage {
public:
    ToppingLinkedProductsScreen(ProviderContainer& container, QString toppingId, QWidget* parent = nullptr);
    const QString& toppingId() const { return m_toppingId; }

private:
    QString m_toppingId;
};

class AdaptiveDiscountListScreen final : public PlainPage {
public:
    explicit AdaptiveDiscountListScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class DiscountEditScreen final : public PlainPage {
public:
    DiscountEditScreen(ProviderContainer& container, QString discountId, QWidget* parent = nullptr);
    const QString& discountId() const { return m_discountId; }

private:
    QString m_discountId;
};

}  // namespace brix
