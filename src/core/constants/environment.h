#pragma once

#include <QMap>
#include <QString>

#include <optional>

namespace brix {

// The key-value ".env" asset, loaded once at start. Missing, empty or unreadable gives an
// empty environment, and every lookup falls back to its default.
class Environment {
public:
    // Reads the file (by default "<application dir>/assets/.env"). Missing or unreadable
    // prints "Warning: .env file not found, using default values".
    static void load(const std::optional<QString>& path = std::nullopt);

    // "KEY=VALUE" per line; blank lines and "#" comments are skipped, surrounding quotes
    // of a value removed.
    static QMap<QString, QString> parse(const QString& text);

    static std::optional<QString> value(const QString& key);
    static QMap<QString, QString> values();

    static QString defaultPath();

    // Tests only.
    static void setValuesForTesting(const QMap<QString, QString>& values);
};

}  // namespace brix
