#pragma once

#include <QString>

#include <stdexcept>

namespace brix {

// A failure of the system printing service: no such printer, an unreadable document, a
// file that could not be written.
class PrintingError : public std::runtime_error {
public:
    explicit PrintingError(const QString& message) : std::runtime_error(message.toStdString()) {}

    QString message() const { return QString::fromStdString(what()); }
};

}  // namespace brix
