#pragma once

#include "core/network/remote_error_mapper.h"
#include "core/network/path_segment.h"
#include "sales/data/datasources/remote_reply.h"

#include <QString>

// Shared by the two halves of the product data source (reads and catalogue writes).
namespace brix::product_remote {

[[noreturn]] inline void fail(const QString& prefix)
{
    throwRemoteError(std::current_exception(),
                     remote_reply::errorOptions(prefix, QStringLiteral("Product not found")));
}

inline QString productPath(const QString& productId, const QString& suffix = {})
{
    return QStringLiteral("/api/product/") + encodePathSegment(productId) + suffix;
}

}  // namespace brix::product_remote
