// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "irc-server.h"

#include <telepathy-vesko/test/bus-test.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString program = QStringLiteral("ngircd");

} // namespace

quint16 IrcServer::freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

IrcServer::IrcServer()
    : m_folder(QDir::tempPath() + QLatin1String("/vesko-ngircd-XXXXXX"))
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&m_process, &QProcess::readyRead, [this]() { m_output += m_process.readAll(); });
}

IrcServer::~IrcServer()
{
    stop();
}

QString IrcServer::missingServer()
{
    return QStandardPaths::findExecutable(program, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")}).isEmpty()
        ? QStringLiteral("ngircd is missing (Debian package ngircd)")
        : QString();
}

bool IrcServer::enableTls(QString* error)
{
    const QString folder = m_folder.path();
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-keyout"), folder + QLatin1String("/key.pem"),
                   QStringLiteral("-out"), folder + QLatin1String("/cert.pem")});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        *error = QStringLiteral("no certificate (openssl, Debian package openssl): ")
            + QString::fromLocal8Bit(openssl.readAllStandardError());
        return false;
    }
    m_tlsPort = freePort();
    return true;
}

bool IrcServer::start(QString* error, const QString& password)
{
    if (isRunning())
        return true;
    if (!m_port)
        m_port = freePort();
    const QString folder = m_folder.path();
    QDir().mkpath(folder + QLatin1String("/include"));
    // Nothing of the system's configuration is read: no include folder,
    // no PAM, no DNS or ident lookups that would wait for the network.
    const QString configuration = QStringLiteral(
        "[Global]\n"
        "Name = irc.test\n"
        "Info = The tests' IRC server\n"
        "Listen = 127.0.0.1\n"
        "Ports = %1\n"
        "MotdPhrase = Welcome to the tests\n"
        "Password = %2\n"
        "[Limits]\n"
        "MaxConnections = 0\n"
        "MaxConnectionsIP = 0\n"
        "MaxJoins = 0\n"
        "MaxNickLength = 30\n"
        "MaxPenaltyTime = 0\n"
        "PingTimeout = 120\n"
        "PongTimeout = 20\n"
        "[Options]\n"
        "DNS = no\n"
        "Ident = no\n"
        "PAM = no\n"
        "IncludeDir = %3/include\n")
        .arg(m_port)
        .arg(password, folder)
        + (m_tlsPort ? QStringLiteral("[SSL]\nCertFile = %1/cert.pem\nKeyFile = %1/key.pem\nPorts = %2\n").arg(folder).arg(m_tlsPort)
                     : QString());
    QFile file(folder + QLatin1String("/ngircd.conf"));
    if (!file.open(QIODevice::WriteOnly) || file.write(configuration.toUtf8()) < 0) {
        *error = QStringLiteral("cannot write ") + file.fileName();
        return false;
    }
    file.close();

    m_output.clear();
    m_process.start(QStandardPaths::findExecutable(program, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")}),
                    {QStringLiteral("--nodaemon"), QStringLiteral("--config"), file.fileName()});
    // ngircd says "Server ... ready." once it listens; it ends when it cannot.
    const bool ready = VeskoTest::BusTest::waitFor(
        [this]() { return m_output.contains(" ready.") || m_process.state() == QProcess::NotRunning; }, 10000);
    if (!ready || m_process.state() != QProcess::Running || !m_output.contains("Now listening on")) {
        *error = QStringLiteral("ngircd did not come up on port %1: %2").arg(m_port).arg(QString::fromLocal8Bit(m_output));
        stop();
        return false;
    }
    return true;
}

bool IrcServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return true;
    m_process.terminate();
    if (VeskoTest::BusTest::waitFor([this]() { return m_process.state() == QProcess::NotRunning; }, 10000))
        return true;
    m_process.kill();
    return m_process.waitForFinished(5000);
}

bool IrcServer::isRunning() const
{
    return m_process.state() == QProcess::Running;
}
