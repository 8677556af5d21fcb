// brix-backoffice-sim: the fake back office with the demo data, for the demo and manual
// checks. Listens on 127.0.0.1 only; stops cleanly on SIGTERM / SIGINT.

#include "backoffice/back_office_routes.h"
#include "backoffice/fake_back_office.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// Turns SIGTERM / SIGINT into a quit of the event loop (a signal handler may only write).
bool installQuitOnSignals(QCoreApplication& app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return false;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app, notifier] {
        notifier->setEnabled(false);
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(signalPipe[0], &byte, 1);
        app.quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brix-backoffice-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Fake Brix back office with demo data, listening on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port to listen on (default 18080)."),
                                        QStringLiteral("port"), QStringLiteral("18080"));
    const QCommandLineOption quietOption(QStringLiteral("quiet"),
                                         QStringLiteral("Do not print one line per request."));
    parser.addOption(portOption);
    parser.addOption(quietOption);
    parser.process(app);

    QTextStream err(stderr);
    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port == 0 || port > 65535) {
        err << "brix-backoffice-sim: invalid port " << parser.value(portOption) << Qt::endl;
        return 2;
    }
    if (!installQuitOnSignals(app)) {
        err << "brix-backoffice-sim: cannot install signal handlers" << Qt::endl;
        return 1;
    }

    brix::testing::FakeBackOffice backOffice;
    brix::testing::shiftDemoInvoicesToEndOn(backOffice.store(), QDate::currentDate());
    // The application keeps what it sold across runs, and an order's code is its sale's
    // reference: orders made by this run must not take the codes of an earlier run's.
    backOffice.store().reserveIdsAbove("orders", "order_id", QDateTime::currentSecsSinceEpoch() - 1'700'000'000);
    if (backOffice.listen(quint16(port)) == 0) {
        err << "brix-backoffice-sim: cannot listen on 127.0.0.1:" << port << Qt::endl;
        return 1;
    }
    QTextStream out(stdout);
    if (!parser.isSet(quietOption)) {
        // Method and path only: headers and bodies may hold tokens and passwords.
        QObject::connect(&backOffice, &brix::testing::FakeBackOffice::requestReceived, &app,
                         [&out](const brix::testing::RecordedRequest& request) {
                             out << request.method << ' ' << request.path << Qt::endl;
                         });
    }
    out << "brix-backoffice-sim listening on " << backOffice.baseUrl() << Qt::endl;

    const int code = app.exec();
    backOffice.close();
    out << "brix-backoffice-sim stopped" << Qt::endl;
    return code;
}
