#pragma once

#include <QString>

namespace brix {

// The client identification sent as "X-BRIX-Client".
class ClientPlatform {
public:
    // "brix-app/<version> (<platform>)" or "brix-app/<version> (<platform>; <tag>)",
    // the platform name in lower case, the tag the build's client tag.
    static QString clientHeaderFor(const QString& version);
    static QString clientHeaderFor(const QString& version, const QString& platformName,
                                   const QString& clientTag);
};

}  // namespace brix
