#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <optional>

namespace brix::test {

using TestFactory = std::function<QObject*()>;

// Called from static initialisers; the runner instantiates each class in turn.
bool registerTestClass(const char* name, TestFactory factory);

}  // namespace brix::test

// Put BRIX_TEST_CLASS(MyTest) after the class definition (and before the moc include).
#define BRIX_TEST_CLASS(Class)                                                   \
    [[maybe_unused]] static const bool brixRegistered_##Class =                  \
        ::brix::test::registerTestClass(#Class, [] { return new Class(); });

// Data-driven tests pass failures and optional values as rows; declared once for every
// test area, so that no two test files declare them apart.
Q_DECLARE_METATYPE(std::exception_ptr)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<qint64>)
