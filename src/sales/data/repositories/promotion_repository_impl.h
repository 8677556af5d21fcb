#pragma once

#include "sales/data/datasources/promotion_remote_data_source.h"
#include "sales/domain/repositories/promotion_repository.h"

#include <memory>

namespace brix {

// The online promotions: the data source's list as it is.
class PromotionRepositoryImpl : public PromotionRepository {
public:
    explicit PromotionRepositoryImpl(std::shared_ptr<PromotionRemoteDataSource> remote);

    QCoro::Task<QList<Json>> listActive(QString accountKey, qint64 locationId) override;

private:
    std::shared_ptr<PromotionRemoteDataSource> m_remote;
};

}  // namespace brix
