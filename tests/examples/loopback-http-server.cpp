// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "loopback-http-server.h"

#include <QHostAddress>

LoopbackHttpServer::LoopbackHttpServer(const QByteArray& body, bool stalled)
    : m_body(body)
    , m_stalled(stalled)
{
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::onConnection);
    // No port is given, so the system picks a free one; url() has to ask the server for it.
    m_server.listen(QHostAddress::LocalHost);
}

QString LoopbackHttpServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
}

void LoopbackHttpServer::onConnection()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        m_sockets << socket;
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket]() {
            if (!socket->readAll().contains("\r\n\r\n"))
                return; // the request is not complete yet
            socket->write("HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                          + QByteArray::number(m_body.size()) + "\r\n\r\n");
            // The header has promised the full length, so the client keeps waiting for the other
            // half on an open socket.
            if (m_stalled) {
                socket->write(m_body.left(m_body.size() / 2));
                return;
            }
            socket->write(m_body);
            socket->disconnectFromHost();
        });
    }
}
