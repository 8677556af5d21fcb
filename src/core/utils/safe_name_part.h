#pragma once

#include <QString>

namespace brix {

// Text from outside made fit for a file or storage name: every character other than an
// ASCII letter, a digit, "_" or "-" becomes "_" (so "/", "\" and ".." cannot leave a folder).
QString safeNamePart(const QString& text);

}  // namespace brix
