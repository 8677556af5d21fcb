#pragma once

#include <QMetaType>
#include <QObject>
#include <exception>
#include <functional>

namespace brix::test {

using TestFactory = std::function<QObject*()>;

// Called from static initialisers; the runner instantiates each class in turn.
bool registerTestClass(const char* name, TestFactory factory);

}  // namespace brix::test

// Put BRIX_TEST_CLASS(MyTest) after the class definition (and before the moc include).
#define BRIX_TEST_CLASS(Class)                                                   \
    [[maybe_unused]] static const bool brixRegistered_##Class =                  \
        ::brix::test::registerTestClass(#Class, [] { return new Class(); });

// Data-driven tests pass failures as rows; declared once for every test area.
Q_DECLARE_METATYPE(std::exception_ptr)
