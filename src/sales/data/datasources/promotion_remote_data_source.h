#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace brix {

class ApiClientRegistry;

// Loads the active promotions of a store from the back office.
class PromotionRemoteDataSource {
public:
    explicit PromotionRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // The promotions of "data" (or of "data"."data"), in reply order; any other shape is
    // an empty list. "success" is not read; an element that is not an object fails.
    QCoro::Task<QList<Json>> listActive(QString accountKey, qint64 locationId);

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

}  // namespace brix
