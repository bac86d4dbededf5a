// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef VESKO_TESTS_IRC_SERVER_H
#define VESKO_TESTS_IRC_SERVER_H

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// An IRC server of the test's own: Debian's ngircd on 127.0.0.1, on a port
// that was free, with a configuration file written here. Command penalties
// are off, so that a scripted peer is never slowed down; the first user to
// join a channel creates it and is its operator. Started and stopped by the
// process id; a server stopped and started again keeps its port, so that
// clients can reconnect to it.
class IrcServer
{
public:
    IrcServer();
    ~IrcServer();
    IrcServer(const IrcServer&) = delete;
    IrcServer& operator=(const IrcServer&) = delete;

    // Why the tests cannot run (ngircd is missing), or an empty string.
    static QString missingServer();
    // A TCP port of 127.0.0.1 that nobody listens on now.
    static quint16 freePort();

    // Starts the server, asking clients for @p password (PASS) if one is
    // given, and waits until it listens. False, with @p error saying why,
    // when it did not come up within 10 s.
    bool start(QString* error, const QString& password = QString());
    // Has start() listen on a second port for TLS as well, with a
    // self-signed certificate made here (openssl).
    bool enableTls(QString* error);
    quint16 tlsPort() const { return m_tlsPort; }
    // Ends the server (SIGTERM) and waits until it has gone.
    bool stop();
    bool isRunning() const;

    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return m_port; }

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    QByteArray m_output;
    quint16 m_port = 0;
    quint16 m_tlsPort = 0;
};

#endif
