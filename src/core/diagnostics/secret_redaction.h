#pragma once

#include <QString>

namespace brix {

// The text with its secrets masked as "[redacted]": the value after "Bearer", anything
// shaped like a JWT, and the value of a key whose name holds "password", "passwd", "pwd",
// "token" or "secret" (JSON members, "key=value", "key: value"). For texts that leave the
// process: logs, crash reports, the console.
QString redactSecrets(const QString& text);

}  // namespace brix
