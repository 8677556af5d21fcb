#include "platform/printing/tcp_printer_transport.h"

#include "platform/printing/pending_outcome.h"
#include "platform/printing/printing_error.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>

#include <memory>

namespace brix {

TcpPrinterAddress parseTcpPrinterAddress(const QString& text, quint16 defaultPort)
{
    static const QRegularExpression hostAndPort(QStringLiteral("^(.*):(\\d+)$"));
    const QRegularExpressionMatch match = hostAndPort.match(text);
    if (match.hasMatch()) {
        bool ok = false;
        const uint port = match.captured(2).toUInt(&ok);
        if (ok && port >= 1 && port <= 65535)
            return {match.captured(1).trimmed(), quint16(port)};
    }
    return {text, defaultPort};
}

namespace {

// Fails `outcome` when `limit` passes first; the returned timer must outlive the wait.
std::unique_ptr<Timer> limitWait(TimerFactory& timers, std::chrono::milliseconds limit, PendingOutcome* outcome,
                                 const QString& what)
{
    QPointer<PendingOutcome> guard(outcome);
    return timers.singleShot(limit, [guard, what] {
        if (guard)
            guard->fail(what + QStringLiteral(": time limit passed"));
    });
}

}  // namespace

QCoro::Task<> sendToTcpPrinter(TcpPrinterAddress address, QByteArray bytes, TcpPrinterOptions options)
{
    TimerFactory& timers = options.timers ? *options.timers : QtTimerFactory::instance();
    auto socket = std::make_unique<QTcpSocket>();
    {
        PendingOutcome connected;
        QObject::connect(socket.get(), &QAbstractSocket::errorOccurred, &connected,
                         [&connected, s = socket.get()] { connected.fail(s->errorString()); });
        QObject::connect(socket.get(), &QAbstractSocket::connected, &connected, &PendingOutcome::succeed);
        const auto limit = limitWait(timers, options.timeLimit, &connected, QStringLiteral("connect"));
        socket->connectToHost(address.host, address.port);
        auto waiting = connected.wait();
        const QString error = co_await waiting;
        if (!error.isEmpty()) {
            socket->abort();
            throw PrintingError(QStringLiteral("Printer %1:%2 not reached: %3")
                                    .arg(address.host).arg(address.port).arg(error));
        }
    }

    PendingOutcome closed;
    // A printer may hang up once it has everything; only bytes left unsent are a failure.
    QObject::connect(socket.get(), &QAbstractSocket::errorOccurred, &closed,
                     [&closed, s = socket.get()](QAbstractSocket::SocketError error) {
                         if (error == QAbstractSocket::RemoteHostClosedError && s->bytesToWrite() == 0)
                             closed.succeed();
                         else
                             closed.fail(s->errorString());
                     });
    QObject::connect(socket.get(), &QAbstractSocket::disconnected, &closed, &PendingOutcome::succeed);
    // The limit is one of no progress: a slow printer that keeps reading may take as long as
    // the job needs; one that accepts nothing for the whole limit fails.
    auto limit = limitWait(timers, options.timeLimit, &closed, QStringLiteral("write"));
    QObject::connect(socket.get(), &QIODevice::bytesWritten, &closed, [&limit, &timers, &closed, &options] {
        if (!closed.isSettled())
            limit = limitWait(timers, options.timeLimit, &closed, QStringLiteral("write"));
    });
    if (socket->write(bytes) != bytes.size())
        closed.fail(socket->errorString());
    // Disconnecting sends what is still buffered before the connection closes.
    socket->disconnectFromHost();
    if (socket->state() == QAbstractSocket::UnconnectedState)
        closed.succeed();
    auto waiting = closed.wait();
    const QString error = co_await waiting;
    if (!error.isEmpty()) {
        socket->abort();
        throw PrintingError(QStringLiteral("Printer %1:%2 send failed: %3")
                                .arg(address.host).arg(address.port).arg(error));
    }
}

}  // namespace brix
