/*
 * Hands the request for active promotions to the remote data source and returns that task
 * directly, with no conversion between.
 */
#include "sales/data/repositories/promotion_repository_impl.h"

namespace brix {

PromotionRepositoryImpl::PromotionRepositoryImpl(std::shared_ptr<PromotionRemoteDataSource> remote)
    : m_remote(std::move(remote))
{
}

QCoro::Task<QList<Json>> PromotionRepositoryImpl::listActive(QString accountKey, qint64 locationId)
{
    return m_remote->listActive(std::move(accountKey), locationId);
}

}  // namespace brix
