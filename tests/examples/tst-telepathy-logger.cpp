// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// telepathy-logger, the chat logger of Telepathy desktops, as the Observer
// that Mission Control starts by D-Bus activation on the private bus: a chat
// with the example, dispatched through Mission Control, ends up in the log
// with its text, who sent each message (self or peer) and in which
// direction. The log is read back through the logger's own library. Built
// once for each example connection manager (VESKO_CM_NAME, VESKO_CM_PROTOCOL).

#include "echo-chat-handler.h"
#include "echo-test-environment.h"
#include "mission-control-account.h"
#include "pending-operations.h"

#include <telepathy-vesko/server/register-types.h>
#include <telepathy-vesko/test/bus-signal-spy.h>
#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/test-main.h>
#include <telepathy-vesko/types/message-part.h>

#include <QDBusObjectPath>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <TelepathyQt/Account>
#include <TelepathyQt/ClientRegistrar>
#include <TelepathyQt/Constants>
#include <TelepathyQt/Debug>
#include <TelepathyQt/PendingChannelRequest>
#include <TelepathyQt/PendingReady>
#include <TelepathyQt/Types>

using namespace VeskoTest;

namespace {

const QString accountManager = QStringLiteral("org.freedesktop.Telepathy.AccountManager");
const QString managerName = QStringLiteral(VESKO_CM_NAME);
const QString protocolName = QStringLiteral(VESKO_CM_PROTOCOL);
const QString connectionBus = QStringLiteral("org.freedesktop.Telepathy.Connection.") + managerName + QLatin1Char('.')
    + protocolName + QLatin1String(".dora_40example_2ecom");
const QString handlerName = QStringLiteral("VeskoLoggerTest");
const QString self = QStringLiteral("dora@example.com");
const QString peer = QStringLiteral("bob@example.com");

// The program's output; with its complaints when it failed.
QByteArray run(const QString& program, const QStringList& arguments, bool* ok)
{
    QProcess process;
    process.start(program, arguments);
    *ok = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    const QByteArray output = process.readAllStandardOutput();
    return *ok ? output : output + process.readAllStandardError();
}

MessagePartList textMessage(const QString& text)
{
    MessagePart header;
    header.insert(QStringLiteral("message-type"), QDBusVariant(0u));
    MessagePart content;
    content.insert(QStringLiteral("content-type"), QDBusVariant(QStringLiteral("text/plain")));
    content.insert(QStringLiteral("content"), QDBusVariant(text));
    return {header, content};
}

} // namespace

class TestTelepathyLogger : public BusTest
{
    Q_OBJECT

    MissionControlAccount m_account;
    Tp::ClientRegistrarPtr m_registrar;
    Tp::SharedPtr<EchoChatHandler> m_handler;

    // The logged text events, one line each: "in|out sender(self|peer) ->
    // receiver(self|peer): text", or the reader's complaint. The log keeps
    // no receiver for incoming messages and names the account's path
    // there when read back: of a self receiver only the role is shown.
    QStringList loggedEvents() const
    {
        bool ok = false;
        const QByteArray output = run(QStringLiteral("/usr/bin/python3"),
                                      {QStringLiteral(VESKO_LOGGED_EVENTS_SCRIPT), m_account.path(), peer}, &ok);
        if (!ok)
            return {QString::fromUtf8(output)};
        QStringList events;
        for (const QByteArray& line : output.split('\n')) {
            const QJsonObject event = QJsonDocument::fromJson(line).object();
            if (event.isEmpty())
                continue;
            const auto who = [&event](const char* role) {
                const bool isSelf = event.value(QLatin1String(role) + QLatin1String("_self")).toBool();
                const QString id = isSelf && qstrcmp(role, "receiver") == 0 ? QString()
                                                                             : event.value(QLatin1String(role)).toString();
                return id + (isSelf ? QLatin1String("(self)") : QLatin1String("(peer)"));
            };
            const bool outgoing = event.value(QLatin1String("sender_self")).toBool();
            events << (outgoing ? QLatin1String("out ") : QLatin1String("in ")) + who("sender") + QLatin1String(" -> ")
                    + who("receiver") + QLatin1String(": ") + event.value(QLatin1String("text")).toString();
        }
        return events;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Tp::registerTypes();
        Server::registerTypes();
        Tp::enableWarnings(false);
        const QString missing = MissionControlAccount::missingTool();
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        QVERIFY2(!QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                         QStringLiteral("telepathy/clients/Logger.client"))
                      .isEmpty(),
                 "telepathy-logger is missing (Debian package telepathy-logger)");
    }

    void conversationIsLogged()
    {
        QString error;
        QVERIFY2(m_account.add(managerName + QLatin1Char('/') + protocolName, QStringLiteral("Chat"), self, &error),
                 qPrintable(error));
        QVERIFY2(m_account.request(QStringLiteral("available"), &error), qPrintable(error));
        QVERIFY(waitFor([this]() { return m_account.connectionStatus() == 0; }, 20000));

        m_handler = EchoChatHandler::registerAs(handlerName, m_registrar);
        QVERIFY(m_handler);
        Tp::AccountPtr account = Tp::Account::create(accountManager, m_account.path());
        QVERIFY2(finishes(account->becomeReady(), &error), qPrintable(error));
        // Mission Control hands the chat to the logger, which it starts, and
        // then to the handler.
        QVERIFY2(finishes(account->ensureTextChat(peer, QDateTime::currentDateTime(),
                                                  TP_QT_IFACE_CLIENT + QLatin1Char('.') + handlerName),
                          &error),
                 qPrintable(error));
        QVERIFY(waitFor([this]() { return !m_handler->handled.isEmpty(); }));
        const QString chat = m_handler->handled.first()->objectPath();

        // Two messages out, two echoes back, one after the other.
        BusSignalSpy echoes(chat, TP_QT_IFACE_CHANNEL_INTERFACE_MESSAGES, QStringLiteral("MessageReceived"));
        const QStringList texts{QStringLiteral("first words"), QStringLiteral("second thoughts")};
        for (int i = 0; i < texts.size(); ++i) {
            const QDBusMessage sent = call(connectionBus, chat, TP_QT_IFACE_CHANNEL_INTERFACE_MESSAGES,
                                           QStringLiteral("SendMessage"),
                                           {QVariant::fromValue(textMessage(texts.at(i))), 0u});
            QCOMPARE(sent.type(), QDBusMessage::ReplyMessage);
            QVERIFY(echoes.wait(i + 1));
        }

        const QString me = self + QLatin1String("(self)");
        const QString bob = peer + QLatin1String("(peer)");
        const QStringList expected{
            QLatin1String("out ") + me + QLatin1String(" -> ") + bob + QLatin1String(": ") + texts.at(0),
            QLatin1String("in ") + bob + QLatin1String(" -> (self): ") + texts.at(0),
            QLatin1String("out ") + me + QLatin1String(" -> ") + bob + QLatin1String(": ") + texts.at(1),
            QLatin1String("in ") + bob + QLatin1String(" -> (self): ") + texts.at(1),
        };
        // The logger writes as the signals reach it.
        QStringList logged;
        waitFor([&]() {
            logged = loggedEvents();
            return logged.size() >= expected.size();
        }, 20000);
        QVERIFY2(logged == expected, qPrintable(logged.join(QLatin1Char('\n'))));
    }

    void cleanupTestCase()
    {
        if (m_registrar)
            m_registrar->unregisterClients();
    }
};

int main(int argc, char** argv)
{
    // The logger reads its settings through GSettings: the defaults, with no
    // settings daemon behind them.
    qputenv("GSETTINGS_BACKEND", "memory");
    EchoTestEnvironment environment(QStringLiteral(VESKO_ECHO_DATA_DIR));
    return veskoTestMain(argc, argv, []() -> QObject* { return new TestTelepathyLogger; }, nullptr);
}

#include "tst-telepathy-logger.moc"
