// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The minimal example asking for its password (password-prompt), with
// Mission Control on the private bus dispatching the ServerAuthentication
// channel to a Telepathy-Qt handler that answers it: a wrong password and a
// retry that connects, a wrong password given up (Authentication_Failed),
// an abort (Requested, Cancelled), a handler that never answers and
// Disconnect meanwhile. The manager's and Mission Control's debug output,
// written to files by wrapped activation files, never shows a password.

#include "echo-test-environment.h"
#include "mission-control-account.h"
#include "password-handler.h"

#include <telepathy-vesko/test/bus-signal-spy.h>
#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/manager-activation.h>

#include <QDBusObjectPath>
#include <QDir>
#include <QFile>

#include <TelepathyQt/Channel>
#include <TelepathyQt/ClientRegistrar>
#include <TelepathyQt/Connection>
#include <TelepathyQt/Constants>
#include <TelepathyQt/Debug>
#include <TelepathyQt/Types>

using namespace VeskoTest;

namespace {

const QString ifaceChannel = QStringLiteral("org.freedesktop.Telepathy.Channel");
const QString ifaceSasl = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.SASLAuthentication");
const QString connectionBus = QStringLiteral("org.freedesktop.Telepathy.Connection.veskominimal.minimal.prompt_40example_2ecom");
const QString handlerName = QStringLiteral("VeskoPasswordTest");
const QString mechanism = QStringLiteral("X-TELEPATHY-PASSWORD");
// Every password the handler types; none may show in any output.
const QString rightPassword = QStringLiteral("Sesame-7f3a91");
const QString wrongPassword = QStringLiteral("wrong-b62e04");

// Where the wrapped manager and Mission Control write what they print.
QString outputFolder;

} // namespace

class TestPasswordPrompt : public BusTest
{
    Q_OBJECT

    MissionControlAccount m_account;
    Tp::ClientRegistrarPtr m_registrar;
    Tp::SharedPtr<EchoChatHandler> m_handler;

    // Asks for the account online and waits for the prompt to reach the
    // handler while the account is Connecting; returns its path.
    QString promptDispatched()
    {
        const int before = m_handler->handled.size();
        QString error;
        if (!m_account.request(QStringLiteral("available"), &error)) {
            qWarning("%s", qPrintable(error));
            return QString();
        }
        if (!waitFor([this, before]() { return m_handler->handled.size() > before; }, 20000))
            return QString();
        if (m_account.connectionStatus() != Tp::ConnectionStatusConnecting)
            return QString();
        return m_handler->handled.last()->objectPath();
    }

    QDBusMessage sasl(const QString& path, const char* member, const QVariantList& arguments = QVariantList())
    {
        return call(connectionBus, path, ifaceSasl, QLatin1String(member), arguments);
    }

    QDBusMessage password(const QString& path, const QString& text)
    {
        return sasl(path, "StartMechanismWithData", {mechanism, text.toUtf8()});
    }

    bool statusIs(const QString& path, uint status)
    {
        return waitFor([&]() {
            return getProperty(connectionBus, path, ifaceSasl, QStringLiteral("SASLStatus"))
                       .arguments()
                       .value(0)
                       .value<QDBusVariant>()
                       .variant()
                       .toUInt()
                == status;
        });
    }

    bool disconnectedFor(uint reason, const QString& error)
    {
        const bool disconnected = waitFor(
            [this]() { return m_account.connectionStatus() == Tp::ConnectionStatusDisconnected; }, 20000);
        return disconnected && m_account.property("ConnectionStatusReason").toUInt() == reason
            && m_account.property("ConnectionError").toString() == error
            && waitFor([]() { return !hasOwner(connectionBus); });
    }

private Q_SLOTS:
    void initTestCase()
    {
        Tp::registerTypes();
        Tp::enableWarnings(false);
        const QString missing = MissionControlAccount::missingTool();
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        m_handler = registerPasswordHandler(handlerName, m_registrar);
        QVERIFY(m_handler);
        QString error;
        QVERIFY2(m_account.add(QStringLiteral("veskominimal/minimal"), QStringLiteral("Prompt"),
                               QStringLiteral("prompt@example.com"), &error,
                               {QStringLiteral("bool:password-prompt=true")}),
                 qPrintable(error));
    }

    // A mistyped password, then the right one: the account connects.
    void retryConnects()
    {
        const QString path = promptDispatched();
        QVERIFY(!path.isEmpty());
        const Tp::ChannelPtr channel = m_handler->handled.last();
        QCOMPARE(channel->immutableProperties()
                     .value(TP_QT_IFACE_CHANNEL_INTERFACE_SASL_AUTHENTICATION + QLatin1String(".CanTryAgain"))
                     .toBool(),
                 true);
        QCOMPARE(password(path, wrongPassword).type(), QDBusMessage::ReplyMessage);
        QVERIFY(statusIs(path, Tp::SASLStatusServerFailed));
        QCOMPARE(getProperty(connectionBus, path, ifaceSasl, QStringLiteral("SASLError"))
                     .arguments()
                     .value(0)
                     .value<QDBusVariant>()
                     .variant()
                     .toString(),
                 TP_QT_ERROR_AUTHENTICATION_FAILED);
        QCOMPARE(m_account.connectionStatus(), uint(Tp::ConnectionStatusConnecting));
        QCOMPARE(password(path, rightPassword).type(), QDBusMessage::ReplyMessage);
        QVERIFY(statusIs(path, Tp::SASLStatusServerSucceeded));
        QCOMPARE(sasl(path, "AcceptSASL").type(), QDBusMessage::ReplyMessage);
        QVERIFY(waitFor([this]() { return m_account.connectionStatus() == Tp::ConnectionStatusConnected; }, 20000));
        QCOMPARE(call(connectionBus, path, ifaceChannel, QStringLiteral("Close")).type(), QDBusMessage::ReplyMessage);
        QString error;
        QVERIFY2(m_account.request(QStringLiteral("offline"), &error), qPrintable(error));
        QVERIFY(waitFor([]() { return !hasOwner(connectionBus); }, 20000));
    }

    // A wrong password that the user gives up on: reason 3.
    void wrongPasswordFails()
    {
        const QString path = promptDispatched();
        QVERIFY(!path.isEmpty());
        QCOMPARE(password(path, wrongPassword).type(), QDBusMessage::ReplyMessage);
        QVERIFY(statusIs(path, Tp::SASLStatusServerFailed));
        QCOMPARE(call(connectionBus, path, ifaceChannel, QStringLiteral("Close")).type(), QDBusMessage::ReplyMessage);
        QVERIFY(disconnectedFor(Tp::ConnectionStatusReasonAuthenticationFailed, TP_QT_ERROR_AUTHENTICATION_FAILED));
    }

    // The user cancels the prompt: Requested, with Cancelled (which Mission
    // Control keeps to itself for a disconnection the user asked for).
    void abortDisconnects()
    {
        const QString path = promptDispatched();
        QVERIFY(!path.isEmpty());
        BusSignalSpy connectionError(path.section(QLatin1Char('/'), 0, -2), TP_QT_IFACE_CONNECTION,
                                     QStringLiteral("ConnectionError"));
        QCOMPARE(sasl(path, "AbortSASL", {uint(Tp::SASLAbortReasonUserAbort), QStringLiteral("Cancelled by the user")})
                     .type(),
                 QDBusMessage::ReplyMessage);
        QVERIFY(statusIs(path, Tp::SASLStatusClientFailed));
        QCOMPARE(call(connectionBus, path, ifaceChannel, QStringLiteral("Close")).type(), QDBusMessage::ReplyMessage);
        QVERIFY(disconnectedFor(Tp::ConnectionStatusReasonRequested, QString()));
        QVERIFY(connectionError.wait());
        QCOMPARE(connectionError.messages().first().arguments().value(0).toString(), TP_QT_ERROR_CANCELLED);
    }

    // Nobody answers: the account stays Connecting until the user takes it
    // offline, which disconnects it at once.
    void disconnectDuringThePrompt()
    {
        const QString path = promptDispatched();
        QVERIFY(!path.isEmpty());
        spin(300);
        QCOMPARE(m_account.connectionStatus(), uint(Tp::ConnectionStatusConnecting));
        QString error;
        QVERIFY2(m_account.request(QStringLiteral("offline"), &error), qPrintable(error));
        QVERIFY(disconnectedFor(Tp::ConnectionStatusReasonRequested, QString()));
    }

    // What the manager and Mission Control printed, debug output included,
    // has none of the passwords typed.
    void passwordInNoOutput()
    {
        QStringList logs;
        for (const char* name : {"manager.log", "mission-control.log"}) {
            QFile file(outputFolder + QLatin1Char('/') + QLatin1String(name));
            QVERIFY2(file.open(QIODevice::ReadOnly), name);
            const QByteArray output = file.readAll();
            // The wrappers did run, with their debug output on.
            QVERIFY2(output.size() > 1000, name);
            for (const QString& secret : {rightPassword, wrongPassword})
                QVERIFY2(!output.contains(secret.toUtf8()), name);
        }
    }

    void cleanupTestCase()
    {
        if (m_registrar)
            m_registrar->unregisterClients();
    }
};

int main(int argc, char** argv)
{
    // The wrapped activation files come first, before the example's own.
    QTemporaryDir wrappers(QDir::tempPath() + QLatin1String("/vesko-password-XXXXXX"));
    wrappers.setAutoRemove(!qEnvironmentVariableIsSet("KEEPLOGS"));
    outputFolder = wrappers.path();
    const QString services = wrappers.path() + QLatin1String("/share/dbus-1/services");
    QDir().mkpath(services);
    VeskoTest::ManagerActivation::addDataFolder(wrappers.path() + QLatin1String("/share"));
    writeLoggingActivationFile(services, QStringLiteral("org.freedesktop.Telepathy.ConnectionManager.veskominimal"),
                 QStringLiteral(VESKO_MINIMAL_PROGRAM), QStringLiteral("QT_LOGGING_RULES=telepathy.vesko.debug=true"),
                 outputFolder + QLatin1String("/manager.log"));
    for (const char* name : {"org.freedesktop.Telepathy.AccountManager", "org.freedesktop.Telepathy.MissionControl5"})
        writeLoggingActivationFile(services, QLatin1String(name), QStringLiteral("/usr/lib/telepathy/mission-control-5"),
                     QStringLiteral("MC_DEBUG=all G_MESSAGES_DEBUG=all"),
                     outputFolder + QLatin1String("/mission-control.log"));
    EchoTestEnvironment environment(QStringLiteral(VESKO_ECHO_DATA_DIR));
    return VeskoTest::veskoTestMain(argc, argv, []() -> QObject* { return new TestPasswordPrompt; }, nullptr);
}

#include "tst-password-prompt.moc"
