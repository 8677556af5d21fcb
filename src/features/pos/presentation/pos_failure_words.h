#pragma once

// The shop's words for a failed step of the selling screens: the back office's own message
// when it refused, else the short text for the kind of failure (no connection, time-out,
// refused, unreadable answer) in the active language. The failure's internals go to the log.

#include <QString>

#include <exception>

namespace brix {

QString posFailureWords(const std::exception_ptr& error, const QString& tag);

// `lead` followed by the words of the failure: "Không lưu được hoá đơn: <words>".
QString posFailureSentence(const QString& lead, const std::exception_ptr& error, const QString& tag);

}  // namespace brix
