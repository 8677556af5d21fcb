/*
 * Checks the text of each log level and that logger calls write nothing. Output is watched in two
 * places at once, by a counting Qt message handler and by a capture of standard output, both in
 * place before the first logger call. The five calls cover the four levels and the general log,
 * with and without the optional arguments.
 */
#include "core/exceptions/app_exception.h"
#include "core/logging/logger_service.h"
#include "../utils/stdout_capture.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

namespace {
int messagesSeen = 0;
void countingHandler(QtMsgType, const QMessageLogContext&, const QString&) { ++messagesSeen; }
}  // namespace

class LoggerServiceTest : public QObject {
    Q_OBJECT
private slots:
    void levelTexts_data()
    {
        // The level travels as an int, so LogLevel needs no metatype declaration.
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("text");
        QTest::newRow("debug") << int(LogLevel::debug) << "LogLevel.debug";
        QTest::newRow("info") << int(LogLevel::info) << "LogLevel.info";
        QTest::newRow("warning") << int(LogLevel::warning) << "LogLevel.warning";
        QTest::newRow("error") << int(LogLevel::error) << "LogLevel.error";
    }
    void levelTexts()
    {
        QFETCH(int, level);
        QFETCH(QString, text);
        QCOMPARE(logLevelText(static_cast<LogLevel>(level)), text);
    }

    void callsHaveNoOutput()
    {
        messagesSeen = 0;
        const QtMessageHandler previous = qInstallMessageHandler(&countingHandler);
        testing::StdoutCapture capture;
        const auto error = std::make_exception_ptr(ServerException("Server error", 500));
        const Json extra = {{"cartId", "c1"}};
        logger().debug("d");
        logger().info("i", "CartController", extra);
        logger().warning("w", "CheckoutScreen", error);
        logger().error("e", "ErrorHandler", error, extra);
        logger().log(LogLevel::error, "l");
        const QByteArray out = capture.text();
        // Restored before the checks, since a failing check returns at once and would leave the
        // counting handler installed for later tests.
        qInstallMessageHandler(previous);
        QCOMPARE(messagesSeen, 0);
        QVERIFY(out.isEmpty());
    }
};

BRIX_TEST_CLASS(LoggerServiceTest)
#include "logger_service_test.moc"
