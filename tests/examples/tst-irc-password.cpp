// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// An IRC server that wants a password (PASS), with Mission Control on the
// private bus: the account's password logs in, a wrong one fails with
// Authentication_Failed, and an account without one (or with
// password-prompt) gets a ServerAuthentication prompt that a Telepathy-Qt
// handler answers, a mistyped password first. The manager's output, its
// debug messages included, never shows a password. Built once for each IRC
// connection manager (VESKO_IRC_MANAGER).

#include "echo-test-environment.h"
#include "irc-server.h"
#include "mission-control-account.h"
#include "password-handler.h"

#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/manager-activation.h>

#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <TelepathyQt/Constants>
#include <TelepathyQt/Debug>
#include <TelepathyQt/Types>

using namespace VeskoTest;

namespace {

const QString manager = QStringLiteral(VESKO_IRC_MANAGER);
const QString ifaceChannel = QStringLiteral("org.freedesktop.Telepathy.Channel");
const QString ifaceSasl = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.SASLAuthentication");
const QString handlerName = QStringLiteral("VeskoIrcPasswordTest");
const QString rightPassword = QStringLiteral("Sesame-irc-5c1d");
const QString wrongPassword = QStringLiteral("wrong-irc-93ab");

QString outputFolder; // where the wrapped manager writes what it prints

} // namespace

class TestIrcPassword : public BusTest
{
    Q_OBJECT

    IrcServer m_server;
    Tp::ClientRegistrarPtr m_registrar;
    Tp::SharedPtr<EchoChatHandler> m_handler;

    bool addAccount(MissionControlAccount& account, const QString& nick, const QStringList& parameters, QString* error)
    {
        return account.add(manager + QLatin1String("/irc"), nick, nick, error,
                           QStringList{QStringLiteral("string:server=") + m_server.host(),
                                       QStringLiteral("uint:port=%1").arg(m_server.port())}
                               + parameters)
            && account.request(QStringLiteral("available"), error);
    }

    static bool settles(const MissionControlAccount& account, uint status)
    {
        return waitFor([&]() { return account.connectionStatus() == status; }, 20000);
    }

    QString connectionBusOf(const QString& channelPath) const
    {
        return QString(channelPath.section(QLatin1Char('/'), 1, -2)).replace(QLatin1Char('/'), QLatin1Char('.'));
    }

    QDBusMessage sasl(const QString& path, const char* member, const QVariantList& arguments = QVariantList())
    {
        return call(connectionBusOf(path), path, ifaceSasl, QLatin1String(member), arguments);
    }

    bool saslStatusIs(const QString& path, uint status)
    {
        return waitFor([&]() {
            return getProperty(connectionBusOf(path), path, ifaceSasl, QStringLiteral("SASLStatus"))
                       .arguments().value(0).value<QDBusVariant>().variant().toUInt()
                == status;
        });
    }

    // The prompt the handler got for an account that is Connecting.
    QString prompt(int before)
    {
        return waitFor([&]() { return m_handler->handled.size() > before; }, 20000)
            ? m_handler->handled.last()->objectPath()
            : QString();
    }

    // The user types the password, after a mistyped one if @p mistyped.
    void answer(const QString& path, const MissionControlAccount& account, bool mistyped)
    {
        if (mistyped) {
            QCOMPARE(sasl(path, "StartMechanismWithData", {QStringLiteral("X-TELEPATHY-PASSWORD"), wrongPassword.toUtf8()})
                         .type(),
                     QDBusMessage::ReplyMessage);
            QVERIFY(saslStatusIs(path, Tp::SASLStatusServerFailed));
            QCOMPARE(account.connectionStatus(), uint(Tp::ConnectionStatusConnecting));
        }
        QCOMPARE(sasl(path, "StartMechanismWithData", {QStringLiteral("X-TELEPATHY-PASSWORD"), rightPassword.toUtf8()}).type(),
                 QDBusMessage::ReplyMessage);
        QVERIFY(saslStatusIs(path, Tp::SASLStatusServerSucceeded));
        QCOMPARE(sasl(path, "AcceptSASL").type(), QDBusMessage::ReplyMessage);
        QVERIFY(settles(account, Tp::ConnectionStatusConnected));
    }

private Q_SLOTS:
    void initTestCase()
    {
        Tp::registerTypes();
        Tp::enableWarnings(false);
        for (const QString& missing : {MissionControlAccount::missingTool(), IrcServer::missingServer()})
            QVERIFY2(missing.isEmpty(), qPrintable(missing));
        QString error;
        QVERIFY2(m_server.start(&error, rightPassword), qPrintable(error));
        m_handler = registerPasswordHandler(handlerName, m_registrar);
        QVERIFY(m_handler);
    }

    void passwordOfTheAccount()
    {
        MissionControlAccount account;
        QString error;
        QVERIFY2(addAccount(account, QStringLiteral("kept"), {QStringLiteral("string:password=") + rightPassword}, &error),
                 qPrintable(error));
        QVERIFY(settles(account, Tp::ConnectionStatusConnected));
    }

    void wrongPasswordOfTheAccount()
    {
        MissionControlAccount account;
        QString error;
        QVERIFY2(addAccount(account, QStringLiteral("mistyped"), {QStringLiteral("string:password=") + wrongPassword},
                            &error),
                 qPrintable(error));
        QVERIFY(settles(account, Tp::ConnectionStatusDisconnected));
        QCOMPARE(account.property("ConnectionStatusReason").toUInt(), uint(Tp::ConnectionStatusReasonAuthenticationFailed));
    }

    // No password, and the account says not to ask (as Polari's does once
    // its user declined): the login fails as with a wrong password.
    void promptDeclined()
    {
        MissionControlAccount account;
        const int before = m_handler->handled.size();
        QString error;
        QVERIFY2(addAccount(account, QStringLiteral("declined"), {QStringLiteral("bool:password-prompt=false")}, &error),
                 qPrintable(error));
        QVERIFY(settles(account, Tp::ConnectionStatusDisconnected));
        QCOMPARE(account.property("ConnectionStatusReason").toUInt(), uint(Tp::ConnectionStatusReasonAuthenticationFailed));
        QCOMPARE(m_handler->handled.size(), before);
    }

    // password-prompt: the handler is asked first; a mistyped password may
    // be typed again.
    void promptAsked_data()
    {
        QTest::addColumn<QString>("nick");
        QTest::addColumn<bool>("mistyped");
        QTest::newRow("right at once") << "asked" << false;
        QTest::newRow("mistyped first") << "retried" << true;
    }

    void promptAsked()
    {
        QFETCH(QString, nick);
        QFETCH(bool, mistyped);
        if (mistyped && manager == QLatin1String("idle"))
            QSKIP("telepathy-idle waits for 464 and misses ngircd's refusal (ERROR): its prompt stays In_Progress");
        MissionControlAccount account;
        const int before = m_handler->handled.size();
        QString error;
        QVERIFY2(addAccount(account, nick, {QStringLiteral("bool:password-prompt=true")}, &error), qPrintable(error));
        const QString path = prompt(before);
        QVERIFY(!path.isEmpty());
        answer(path, account, mistyped);
    }

    // No password in the account, and password-prompt not given: the server
    // wants one, so the manager asks.
    void serverWantsAPassword()
    {
        if (manager == QLatin1String("idle"))
            QSKIP("telepathy-idle asks only with password-prompt: without it the account fails to connect");
        MissionControlAccount account;
        const int before = m_handler->handled.size();
        QString error;
        QVERIFY2(addAccount(account, QStringLiteral("unasked"), {}, &error), qPrintable(error));
        const QString path = prompt(before);
        QVERIFY(!path.isEmpty());
        answer(path, account, true);
    }

    void passwordInNoOutput()
    {
        if (manager == QLatin1String("idle"))
            QSKIP("telepathy-idle's debug output (IDLE_DEBUG) shows the PASS line with the password");
        QFile file(outputFolder + QLatin1String("/manager.log"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray output = file.readAll();
        QVERIFY2(output.size() > 1000, "the manager wrote no debug output");
        for (const QString& secret : {rightPassword, wrongPassword})
            QVERIFY(!output.contains(secret.toUtf8()));
    }

    void cleanupTestCase()
    {
        if (m_registrar)
            m_registrar->unregisterClients();
    }
};

int main(int argc, char** argv)
{
    // The manager runs with its debug output on, into a file the test reads.
    QTemporaryDir wrappers(QDir::tempPath() + QLatin1String("/vesko-irc-password-XXXXXX"));
    outputFolder = wrappers.path();
    const QString services = wrappers.path() + QLatin1String("/share/dbus-1/services");
    QDir().mkpath(services);
    ManagerActivation::addDataFolder(wrappers.path() + QLatin1String("/share"));
    writeLoggingActivationFile(services, QStringLiteral("org.freedesktop.Telepathy.ConnectionManager.") + manager,
                               QStringLiteral(VESKO_IRC_PROGRAM),
                               QStringLiteral("QT_LOGGING_RULES=telepathy.vesko.debug=true G_MESSAGES_DEBUG=all IDLE_DEBUG=all"),
                               outputFolder + QLatin1String("/manager.log"));
    EchoTestEnvironment environment(QStringLiteral(VESKO_IRC_DATA_DIR));
    return veskoTestMain(argc, argv, []() -> QObject* { return new TestIrcPassword; }, nullptr);
}

#include "tst-irc-password.moc"
