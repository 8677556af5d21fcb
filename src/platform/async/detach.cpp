#include "platform/async/detach.h"

#include <utility>

namespace brix::async {

void detach(QCoro::Task<> task, const QString& what)
{
    // A QCoro task whose handle is dropped runs on to its end; the wrapper (captureless,
    // so its frame refers to nothing outside) catches what escapes the inner task.
    auto guardedTask = [](QCoro::Task<> inner, QString name) -> QCoro::Task<> {
        try {
            auto running = std::move(inner);
            co_await running;
        } catch (...) {
            reportError(name.isEmpty() ? QStringLiteral("detached task") : name, std::current_exception());
        }
    };
    [[maybe_unused]] auto started = guardedTask(std::move(task), what);
}

}  // namespace brix::async
