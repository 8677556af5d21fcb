#pragma once

#include "features/home/domain/models/home_config.h"

#include <QCoroTask>
#include <QString>

namespace brix {

class HomeConfigRepository {
public:
    virtual ~HomeConfigRepository() = default;

    // The account's home configuration; never fails.
    virtual QCoro::Task<HomeConfig> getHomeConfig(QString accountKey) = 0;
};

}  // namespace brix
