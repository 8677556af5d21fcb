#pragma once

#include <QObject>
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
