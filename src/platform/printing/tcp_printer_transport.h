#pragma once

#include "platform/time/timer_factory.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <chrono>

namespace brix {

// Where a raw TCP printer listens.
struct TcpPrinterAddress {
    QString host;
    quint16 port = 9100;

    bool operator==(const TcpPrinterAddress&) const = default;
};

// "host:port" with a port of digits in 1..65535 names that port of the trimmed host;
// any other text is a host on `defaultPort` as it stands.
TcpPrinterAddress parseTcpPrinterAddress(const QString& text, quint16 defaultPort = 9100);

struct TcpPrinterOptions {
    quint16 defaultPort = 9100;
    // For the connection; then the longest the printer may go without accepting a byte
    // while the job is written and the connection closed.
    std::chrono::milliseconds timeLimit{std::chrono::seconds(10)};
    TimerFactory* timers = nullptr;  // the Qt event loop's when null
};

// Connects, writes every byte, waits until they left and closes. Throws PrintingError on a
// refusal, a connection not made in time, a printer that stops accepting bytes for the time
// limit, or a write error.
QCoro::Task<> sendToTcpPrinter(TcpPrinterAddress address, QByteArray bytes, TcpPrinterOptions options = {});

}  // namespace brix
