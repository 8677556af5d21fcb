// Runs every registered test class of this executable.
//   test_x                     all classes
//   test_x ClassA ClassB       only those classes
//   test_x ClassA -- args      extra arguments go to QTest (function names, -v2, ...)
#include "test_registry.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTest>

#include <map>
#include <memory>
#include <string>

namespace brix::test {
std::map<std::string, TestFactory>& testClasses();
}

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);

    auto& classes = brix::test::testClasses();
    QStringList selected;
    QStringList qtestArgs{QString::fromLocal8Bit(argv[0])};
    bool passThrough = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (passThrough) {
            qtestArgs << arg;
        } else if (arg == QLatin1String("--")) {
            passThrough = true;
        } else if (classes.count(arg.toStdString())) {
            selected << arg;
        } else {
            qtestArgs << arg;
        }
    }

    int failures = 0;
    for (auto& [name, factory] : classes) {
        if (!selected.isEmpty() && !selected.contains(QString::fromStdString(name)))
            continue;
        std::unique_ptr<QObject> testObject(factory());
        failures += QTest::qExec(testObject.get(), qtestArgs);
    }
    // What the tests left to deferred deletion (replies, clients and their network
    // managers) goes while the application still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return failures == 0 ? 0 : 1;
}
