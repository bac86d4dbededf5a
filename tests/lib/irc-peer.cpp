// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "irc-peer.h"

#include "irc-server.h"

#include <telepathy-vesko/test/bus-test.h>

#include <QRegularExpression>

IrcPeer::IrcPeer(const QString& nick, QObject* parent)
    : QObject(parent)
    , m_nick(nick)
{
    connect(&m_socket, &QTcpSocket::readyRead, this, &IrcPeer::readLines);
}

IrcPeer::~IrcPeer()
{
    m_socket.abort();
}

bool IrcPeer::connectTo(const IrcServer& server, QString* error, const QString& password)
{
    m_socket.connectToHost(server.host(), server.port());
    if (!VeskoTest::BusTest::waitFor([this]() { return m_socket.state() == QAbstractSocket::ConnectedState; })) {
        *error = QStringLiteral("the peer cannot reach the server: ") + m_socket.errorString();
        return false;
    }
    if (!password.isEmpty())
        send(QStringLiteral("PASS ") + password);
    send(QStringLiteral("NICK ") + m_nick);
    send(QStringLiteral("USER %1 0 * :Scripted peer %1").arg(m_nick));
    if (!waitForLine(QStringLiteral("^:\\S+ 001 ")).hasMatch()) {
        *error = QStringLiteral("the server did not welcome the peer: ") + m_lines.join(QLatin1Char('\n'));
        return false;
    }
    return true;
}

void IrcPeer::send(const QString& line)
{
    m_socket.write(line.toUtf8() + "\r\n");
    m_socket.flush();
}

QRegularExpressionMatch IrcPeer::waitForLine(const QString& pattern, int timeout)
{
    const QRegularExpression expression(pattern);
    QRegularExpressionMatch found;
    VeskoTest::BusTest::waitFor(
        [&]() {
            for (; m_next < m_lines.size() && !found.hasMatch(); ++m_next)
                found = expression.match(m_lines.at(m_next));
            return found.hasMatch();
        },
        timeout);
    return found;
}

void IrcPeer::quit(const QString& message)
{
    send(message.isEmpty() ? QStringLiteral("QUIT") : QStringLiteral("QUIT :") + message);
    VeskoTest::BusTest::waitFor([this]() { return m_socket.state() == QAbstractSocket::UnconnectedState; });
}

void IrcPeer::readLines()
{
    m_buffer += m_socket.readAll();
    int end;
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        const QString text = QString::fromUtf8(line);
        if (text.startsWith(QLatin1String("PING ")))
            send(QStringLiteral("PONG ") + text.mid(5));
        m_lines << text;
    }
}
