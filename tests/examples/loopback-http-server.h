// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef VESKO_TESTS_LOOPBACK_HTTP_SERVER_H
#define VESKO_TESTS_LOOPBACK_HTTP_SERVER_H

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// A minimal HTTP/1.0 server on 127.0.0.1 that answers every request with
// one body. Stalled, it sends the headers and half the body, then waits
// forever, so that a download can be cancelled while it runs.
class LoopbackHttpServer : public QObject
{
    Q_OBJECT

public:
    explicit LoopbackHttpServer(const QByteArray& body, bool stalled = false);

    bool isListening() const { return m_server.isListening(); }
    QString url(const QString& path = QStringLiteral("/attachment")) const;

private:
    void onConnection();

    QTcpServer m_server;
    QByteArray m_body;
    bool m_stalled;
    QList<QPointer<QTcpSocket>> m_sockets;
};

#endif
