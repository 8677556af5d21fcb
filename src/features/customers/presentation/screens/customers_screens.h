#pragma once

#include "common_widgets/plain_page.h"

#include <optional>

namespace brix {

// Customers and customer groups. Each shows its title on a plain page until the screen itself is built.

class AdaptiveCustomersMenuScreen final : public PlainPage {
public:
    explicit AdaptiveCustomersMenuScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class AdaptiveCustomerListScreen final : public PlainPage {
public:
    explicit AdaptiveCustomerListScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class AdaptiveCustomerDetailScreen final : public PlainPage {
public:
    AdaptiveCustomerDetailScreen(ProviderContainer& container, QString customerId, QWidget* parent = nullptr);
    const QString& customerId() const { return m_customerId; }

private:
    QString m_customerId;
};

class AdaptiveCustomerEditScreen final : public PlainPage {
public:
    AdaptiveCustomerEditScreen(ProviderContainer& container, QString customerId, QWidget* parent = nullptr);
    const QString& customerId() const { return m_customerId; }

private:
    QString m_customerId;
};

class AdaptiveCustomerGroupsScreen final : public PlainPage {
public:
    explicit AdaptiveCustomerGroupsScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

// Creates a group (under the parent when one is given) without a group id, edits the
// group with one.
class AdaptiveCustomerCategoryFormScreen final : public PlainPage {
public:
    AdaptiveCustomerCategoryFormScreen(ProviderContainer& container, std::optional<QString> categoryId,
                                       std::optional<QString> parentId, QWidget* parent = nullptr);
    const std::optional<QString>& categoryId() const { return m_categoryId; }
    const std::optional<QString>& parentId() const { return m_parentId; }

private:
    std::optional<QString> m_categoryId;
    std::optional<QString> m_parentId;
};

}  // namespace brix
