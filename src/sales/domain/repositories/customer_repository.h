#pragma once

#include "sales/domain/models/customer.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace brix {

// The checkout's customer reads: the customer search dialog and the default customer.
class CustomerRepository {
public:
    virtual ~CustomerRepository() = default;
    virtual QCoro::Task<QList<Customer>> searchByNameAndPhone(QString accountKey, qint64 locationId,
                                                              QString query) = 0;
    virtual QCoro::Task<std::optional<Customer>> getDefaultCustomer(QString accountKey,
                                                                    qint64 locationId) = 0;
};

}  // namespace brix
