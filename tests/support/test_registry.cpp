/*
 * Collects test factories by class name for the runner.
 */
#include "test_registry.h"

#include <map>
#include <string>

namespace brix::test {

std::map<std::string, TestFactory>& testClasses()
{
    // Built on first use, so static initialisers can register in whatever order.
    static std::map<std::string, TestFactory> classes;
    return classes;
}

bool registerTestClass(const char* name, TestFactory factory)
{
    // A repeated name keeps its first factory.
    testClasses().emplace(name, std::move(factory));
    return true;
}

}  // namespace brix::test
