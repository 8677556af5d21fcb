#pragma once

// A raw TCP "printer" on 127.0.0.1 with an ephemeral port: it records the bytes of every
// connection, one job per connection once the sender closes it. It can stop reading, so
// that a sender's writes stall, or read only as much as the test hands it (a slow printer).

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QPointer>
#include <QTcpSocket>

#include <memory>
#include <vector>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace brix::testing {

class RecordingTcpPrinter {
public:
    RecordingTcpPrinter()
    {
        m_server = std::make_unique<QTcpServer>();
        m_server->listen(QHostAddress::LocalHost, 0);
        QObject::connect(m_server.get(), &QTcpServer::newConnection, m_server.get(), [this] {
            while (QTcpSocket* socket = m_server->nextPendingConnection()) {
                ++connections;
                if (!reading) {
                    socket->setReadBufferSize(1);
                    continue;
                }
                auto buffer = std::make_shared<QByteArray>();
                if (paced) {
                    socket->setReadBufferSize(64 * 1024);
                    m_paced.push_back({socket, buffer});
                } else {
                    QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                     [socket, buffer] { buffer->append(socket->readAll()); });
                }
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    jobs.append(*buffer);
                    socket->deleteLater();
                });
            }
        });
    }

    // With `paced`: reads at most maxBytes from the open connections, running the event
    // loop (at most 200 ms) while it waits for them; returns what it read. untilSomeArrive
    // waits on (up to 10 s) until a byte came: on a loaded machine the sender may not have
    // run at all within 200 ms.
    qint64 readPaced(qint64 maxBytes, bool untilSomeArrive = false)
    {
        qint64 read = 0;
        QElapsedTimer spent;
        spent.start();
        while (read < maxBytes
               && (spent.elapsed() < 200 || (untilSomeArrive && read == 0 && spent.elapsed() < 10000))) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            for (const PacedConnection& connection : m_paced) {
                if (!connection.socket || read >= maxBytes)
                    continue;
                const QByteArray chunk = connection.socket->read(maxBytes - read);
                connection.buffer->append(chunk);
                read += chunk.size();
            }
        }
        return read;
    }

    // Connections accepted from now on take in only a few kilobytes before the printer
    // reads (a small window in small segments): a printer that does not read holds even a
    // short job, as a real one out of paper does.
    void narrowWindow()
    {
        const int fd = int(m_server->socketDescriptor());
        const int window = 4096;
        const int segment = 536;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
        ::setsockopt(fd, IPPROTO_TCP, TCP_MAXSEG, &segment, sizeof segment);
    }

    quint16 port() const { return m_server->serverPort(); }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }
    // Stops listening: later connections are refused.
    void close() { m_server->close(); }

    bool reading = true;  // false: accept connections and never read from them
    bool paced = false;   // true: read only in readPaced()
    int connections = 0;
    QList<QByteArray> jobs;

private:
    struct PacedConnection {
        QPointer<QTcpSocket> socket;
        std::shared_ptr<QByteArray> buffer;
    };

    std::unique_ptr<QTcpServer> m_server;
    std::vector<PacedConnection> m_paced;
};

}  // namespace brix::testing
