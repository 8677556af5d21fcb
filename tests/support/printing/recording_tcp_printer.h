#pragma once

// A raw TCP "printer" on 127.0.0.1 with an ephemeral port: it records the bytes of every
// connection, one job per connection once the sender closes it. It can stop reading, so
// that a sender's writes stall.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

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
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [socket, buffer] { buffer->append(socket->readAll()); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    jobs.append(*buffer);
                    socket->deleteLater();
                });
            }
        });
    }

    quint16 port() const { return m_server->serverPort(); }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }
    // Stops listening: later connections are refused.
    void close() { m_server->close(); }

    bool reading = true;  // false: accept connections and never read from them
    int connections = 0;
    QList<QByteArray> jobs;

private:
    std::unique_ptr<QTcpServer> m_server;
};

}  // namespace brix::testing
