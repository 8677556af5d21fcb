// Runs every registered test class of this executable.
//   test_x                     all classes
//   test_x ClassA ClassB       only those classes
//   test_x ClassA -- args      extra arguments go to QTest (function names, -v2, ...)
#include "test_registry.h"

#include "platform/desktop/fatal_signals.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace brix::test {
std::map<std::string, TestFactory>& testClasses();
}

namespace {

// The class being run, for the crash report.
const char* runningClass = nullptr;

void writeRunningTest(brix::FatalSignalWriter write)
{
    write(runningClass ? runningClass : "?");
    if (const char* function = QTest::currentTestFunction()) {
        write("::");
        write(function);
        if (const char* tag = QTest::currentDataTag()) {
            write("(");
            write(tag);
            write(")");
        }
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A home of its own: the test-mode folders (databases, logs, caches) lie below it, so
    // programs running side by side, or a run and the next on the same machine, share
    // nothing. The font caches stay where they were.
    const QString realHome = QDir::homePath();
    for (const auto& [name, below] : {std::pair{"XDG_CACHE_HOME", "/.cache"}, std::pair{"XDG_CONFIG_HOME", "/.config"},
                                      std::pair{"XDG_DATA_HOME", "/.local/share"}}) {
        if (qEnvironmentVariableIsEmpty(name))
            qputenv(name, QFile::encodeName(realHome + QLatin1String(below)));
    }
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/brix-test-home-XXXXXX"));
    if (home.isValid())
        qputenv("HOME", QFile::encodeName(home.path()));
    // A test that reads a reply of tens of megabytes waits up to two minutes at a time for
    // it; on a loaded machine several such waits outlast QTest's five minutes per function.
    if (qEnvironmentVariableIsEmpty("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "900000");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);

    // A crash ends the program at once with its report. QTest's own handler is left out: it
    // stays installed after a class has run, so that the next class's copy hands a crash back
    // to it and returns into the faulting instruction, printing "Received signal" without end.
    brix::installFatalSignalHandler(&writeRunningTest);

    auto& classes = brix::test::testClasses();
    QStringList selected;
    QStringList qtestArgs{QString::fromLocal8Bit(argv[0]), QStringLiteral("-nocrashhandler")};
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

    // Classes that CTest runs on their own, beside the rest of the executable's.
    const QStringList excluded = qEnvironmentVariable("BRIX_TEST_EXCLUDE").split(u',', Qt::SkipEmptyParts);
    int failures = 0;
    for (auto& [name, factory] : classes) {
        if (!selected.isEmpty() && !selected.contains(QString::fromStdString(name)))
            continue;
        if (selected.isEmpty() && excluded.contains(QString::fromStdString(name)))
            continue;
        std::unique_ptr<QObject> testObject(factory());
        runningClass = name.c_str();
        failures += QTest::qExec(testObject.get(), qtestArgs);
        runningClass = nullptr;
    }
    // What the tests left to deferred deletion (replies, clients and their network
    // managers) goes while the application still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return failures == 0 ? 0 : 1;
}
