#pragma once

#include <QString>

#include <stdexcept>

namespace brix {

// A failure of one of the storage layers (file, database, keychain). Never carries a
// stored value in its text.
class StorageError : public std::runtime_error {
public:
    explicit StorageError(const QString& message)
        : std::runtime_error(message.toStdString()) {}

    QString message() const { return QString::fromStdString(what()); }
};

}  // namespace brix
