#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace brix {

// The active promotions of a store. A promotion stays the back office's JSON object
// ("promotion_program_id", "promotion_name", "discount_type", "details", ...).
class PromotionRepository {
public:
    virtual ~PromotionRepository() = default;
    virtual QCoro::Task<QList<Json>> listActive(QString accountKey, qint64 locationId) = 0;
};

}  // namespace brix
