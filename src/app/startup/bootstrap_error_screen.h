#pragma once

#include <QWidget>

#include <exception>
#include <optional>

namespace brix {

// Replaces the application when the start failed: what went wrong and where the crash
// log lies, for the user to pass on to support. Vietnamese only; no controls.
class BootstrapErrorScreen : public QWidget {
    Q_OBJECT
public:
    BootstrapErrorScreen(const std::exception_ptr& error, const std::optional<QString>& logDirectory,
                         QWidget* parent = nullptr);
};

}  // namespace brix
