// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef VESKO_TESTS_IRC_PEER_H
#define VESKO_TESTS_IRC_PEER_H

#include <QObject>
#include <QRegularExpressionMatch>
#include <QStringList>
#include <QTcpSocket>

class IrcServer;

// The other user of a chat test: a scripted IRC client in the test process.
// It registers with a nick, answers the server's PING, and keeps every line
// it receives; the test sends raw IRC lines and waits, serving the event
// loop, for the line it expects.
class IrcPeer : public QObject
{
    Q_OBJECT

public:
    explicit IrcPeer(const QString& nick, QObject* parent = nullptr);
    ~IrcPeer() override;

    // Connects to @p server and registers, with @p password if the server
    // wants one; true once the server has welcomed the peer (001), else
    // false with @p error saying why.
    bool connectTo(const IrcServer& server, QString* error, const QString& password = QString());
    // Sends @p line (without its CR LF).
    void send(const QString& line);
    // Waits up to @p timeout ms for a line matching @p pattern, looking at
    // the lines after the one matched last (or all, from the start); an
    // invalid match when none came.
    QRegularExpressionMatch waitForLine(const QString& pattern, int timeout = 10000);
    // Sends QUIT and waits until the server has closed the connection.
    void quit(const QString& message = QString());

private:
    void readLines();

    QString m_nick;
    QTcpSocket m_socket;
    QByteArray m_buffer;
    QStringList m_lines;
    int m_next = 0; // the first line waitForLine() looks at
};

#endif
