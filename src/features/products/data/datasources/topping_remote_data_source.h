#pragma once

#include <memory>

namespace brix {

class ApiClientRegistry;

// The back-office client of the topping groups, on the account-keyed clients.
class ToppingRemoteDataSource {
public:
    explicit ToppingRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

}  // namespace brix
