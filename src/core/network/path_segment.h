#pragma once

#include <QString>

namespace brix {

// An outside id as one URL path segment: everything but unreserved characters is
// percent-encoded, so "/", "?" and "#" cannot reshape the request.
QString encodePathSegment(const QString& id);

}  // namespace brix
