#pragma once

// Runs a data-source call to its end and says in one line how it ended, for the tables of
// what each reply gives: "ok" for a call without a value, the value as the test describes
// it, or the failure with its kind, message and code ("NotFoundException: ... [NOT_FOUND]",
// "StateError: ...", "other: ..." for anything outside the family).

#include "core/exceptions/app_exception.h"
#include "task_wait.h"

#include <QCoroTask>

#include <type_traits>

namespace brix::testing {

template <class T, class Describe>
QString taskOutcome(QCoro::Task<T> task, Describe describeValue)
{
    try {
        if constexpr (std::is_void_v<T>) {
            wait(std::move(task));
            return QStringLiteral("ok");
        } else {
            return describeValue(wait(std::move(task)));
        }
    } catch (const AppException& e) {
        return QString::fromLatin1(e.className()) + QStringLiteral(": ") + e.message()
               + (e.code() ? QStringLiteral(" [") + *e.code() + QLatin1Char(']') : QString());
    } catch (const StateError& e) {
        return QStringLiteral("StateError: ") + e.message();
    } catch (const std::exception& e) {
        return QStringLiteral("other: ") + QString::fromUtf8(e.what());
    }
}

}  // namespace brix::testing
