#pragma once

// What the selling screen controller and its parts share; for them only.

#include "features/pos/presentation/pos_failure_words.h"

#include <QString>

#include <chrono>
#include <exception>

namespace brix {

inline constexpr std::chrono::milliseconds kTablePosErrorDuration{4000};

// What the cashier reads of a failure; its internals go to the log.
inline QString tablePosFailureWords(const std::exception_ptr& error)
{
    return posFailureWords(error, QStringLiteral("TablePosScreenController"));
}

}  // namespace brix
