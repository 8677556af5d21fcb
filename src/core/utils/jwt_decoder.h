#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>

namespace brix {

// Reads the claims of a bearer token's payload. Never verifies the signature or expiry:
// the result is for display decisions only.
class JwtDecoder {
public:
    JwtDecoder() = delete;

    // The payload's JSON object, or nothing when the token is not three "."-separated parts
    // or the payload is not base64(url) of a UTF-8 JSON object.
    static std::optional<Json> decodeToken(const QString& token);
};

}  // namespace brix
