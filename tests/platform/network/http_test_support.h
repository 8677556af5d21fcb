#pragma once

#include "platform/network/http_client.h"
#include "task_wait.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>


namespace brix::testing {

// How one call ended: the response, or the HttpError (or another failure's text).
using HttpOutcome = Outcome<HttpResponse, HttpError>;

inline HttpOutcome awaitOutcome(QCoro::Task<HttpResponse> task)
{
    return outcome<HttpError>(std::move(task));
}

// A raw HTTP server for what the fake back office cannot do: it answers every request with
// `head` (status line and headers), then writes `chunks` one every `intervalMs` and then
// goes silent without closing.
class TricklingServer : public QObject {
public:
    QByteArray head;
    QList<QByteArray> chunks;
    int intervalMs = 50;
    // Closes the connection after the last chunk: the end of a body sent without a length.
    bool closeAtEnd = false;

    quint16 listen()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    m_received += socket->readAll();
                    if (m_answered || !m_received.contains("\r\n\r\n"))
                        return;
                    m_answered = true;
                    socket->write(head);
                    sendNext(socket, 0);
                });
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
        return m_server.serverPort();
    }
    QString baseUrl() const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
    }

private:
    void sendNext(QTcpSocket* socket, int index)
    {
        if (index >= chunks.size()) {
            if (closeAtEnd)
                socket->disconnectFromHost();
            return;
        }
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(intervalMs, this, [this, guard, index] {
            if (!guard)
                return;
            guard->write(chunks.at(index));
            sendNext(guard.data(), index + 1);
        });
    }

    QTcpServer m_server;
    QByteArray m_received;
    bool m_answered = false;
};

}  // namespace brix::testing
