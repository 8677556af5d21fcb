#pragma once

#include <memory>

namespace brix {

class ApiClientRegistry;

// The back-office client of the catalogue discounts, on the account-keyed clients.
class DiscountRemoteDataSource {
public:
    explicit DiscountRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

}  // namespace brix
