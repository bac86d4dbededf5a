// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The Debug object: the library's messages and the log stream's lines in
// GetMessages, NewDebugMessage while Enabled, a ring that stays bounded,
// and no secret parameter's value in any message or error.

#include <telepathy-vesko/base/base-connection-manager.h>
#include <telepathy-vesko/base/base-connection.h>
#include <telepathy-vesko/server/abstract-connection-manager.h>
#include <telepathy-vesko/server/debug-service.h>
#include <telepathy-vesko/server/error-code.h>
#include <telepathy-vesko/server/log.h>
#include <telepathy-vesko/server/pending-call.h>
#include <telepathy-vesko/server/register-types.h>
#include <telepathy-vesko/test/bus-signal-spy.h>
#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/test-main.h>

#include <QDateTime>
#include <QDBusVariant>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <TelepathyQt/Constants>
#include <TelepathyQt/Types>

using namespace VeskoTest;

namespace {

const QString debugPath = QStringLiteral("/org/freedesktop/Telepathy/debug");
const QString noCallWarning = QStringLiteral("fail() on a handle that stands for no call; nothing is sent");

class Manager : public Server::AbstractConnectionManager
{
public:
    Manager()
        : AbstractConnectionManager(QStringLiteral("debugcm"), QStringLiteral("proto"), nullptr)
    {
        new Server::DebugService(this);
    }
    int GetParameters(const QString&, Tp::ParamSpecList&) override { return Server::ErrorCode::NotImplemented; }
    QStringList ListProtocols() override { return {}; }
    int RequestConnection(const QString&, const QVariantMap&, QString&, QDBusObjectPath&) override
    {
        return Server::ErrorCode::NotImplemented;
    }
};

class Connection : public Server::BaseConnection
{
public:
    Connection(const QString& name, QObject* parent)
        : BaseConnection(QStringLiteral("secretcm"), QStringLiteral("proto"), name, parent)
    {
    }
};

class SecretManager : public Server::BaseConnectionManager
{
public:
    SecretManager()
        : BaseConnectionManager(QStringLiteral("secretcm"), {definition()})
    {
    }

    static Server::ProtocolDefinition definition()
    {
        Server::ProtocolDefinition proto(QStringLiteral("proto"));
        proto.addParameter(QStringLiteral("account"), QStringLiteral("s"), Tp::ConnMgrParamFlagRequired);
        proto.addParameter(QStringLiteral("password"), QStringLiteral("s"), Tp::ConnMgrParamFlagSecret);
        proto.addParameter(QStringLiteral("pin"), QStringLiteral("q"), Tp::ConnMgrParamFlagSecret);
        return proto;
    }

protected:
    Server::BaseConnection* createConnection(const QVariantMap& parameters, int&) override
    {
        return new Connection(parameters.value(QStringLiteral("account")).toString(), this);
    }
};

// The library warns about an answer through a handle that stands for no call.
void libraryWarning()
{
    QTest::ignoreMessage(QtWarningMsg, qPrintable(noCallWarning));
    Server::PendingCall().fail(Server::ErrorCode::Failed);
}

Tp::DebugMessageList getMessages(const QString& busName)
{
    const QDBusMessage reply = BusTest::call(busName, debugPath, TP_QT_IFACE_DEBUG, QStringLiteral("GetMessages"));
    return qdbus_cast<Tp::DebugMessageList>(reply.arguments().value(0));
}

} // namespace

class TestDebugService : public BusTest
{
    Q_OBJECT

    Manager* m_manager = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        Tp::registerTypes();
        Server::registerTypes();
        m_manager = new Manager;
        m_manager->setParent(this);
        m_manager->startService();
        QVERIFY(m_manager->isPublished());
    }

    void messagesHoldTheLibrarysWarnings()
    {
        const double before = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
        libraryWarning();
        const Tp::DebugMessageList messages = getMessages(m_manager->getBusName());
        QVERIFY(!messages.isEmpty());
        const Tp::DebugMessage last = messages.last();
        QCOMPARE(last.message, noCallWarning);
        QCOMPARE(last.domain, QStringLiteral("telepathy-vesko"));
        QCOMPARE(last.level, uint(Tp::DebugLevelWarning));
        QVERIFY(last.timestamp >= before - 1 && last.timestamp <= before + 60);
    }

    void newDebugMessageOnlyWhileEnabled()
    {
        const QString busName = m_manager->getBusName();
        BusSignalSpy spy(debugPath, TP_QT_IFACE_DEBUG, QStringLiteral("NewDebugMessage"));
        QVERIFY(spy.isValid());
        libraryWarning();
        // Whatever the object sent before answering has arrived with the answer.
        getMessages(busName);
        QCOMPARE(spy.messages().size(), 0);

        const QDBusMessage set = call(busName, debugPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                      QStringLiteral("Set"),
                                      {TP_QT_IFACE_DEBUG, QStringLiteral("Enabled"), QVariant::fromValue(QDBusVariant(true))});
        QCOMPARE(set.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(getProperty(busName, debugPath, TP_QT_IFACE_DEBUG, QStringLiteral("Enabled"))
                     .arguments().value(0).value<QDBusVariant>().variant(),
                 QVariant(true));
        libraryWarning();
        QVERIFY(spy.wait());
        const QVariantList arguments = spy.messages().first().arguments();
        QCOMPARE(arguments.value(1).toString(), QStringLiteral("telepathy-vesko"));
        QCOMPARE(arguments.value(2).toUInt(), uint(Tp::DebugLevelWarning));
        QCOMPARE(arguments.value(3).toString(), noCallWarning);
        m_manager->findChild<Server::DebugService*>()->setEnabled(false);
    }

    void ringStaysBounded()
    {
        const int flood = Server::DebugService::maximumMessages() + 200;
        for (int i = 0; i < flood; ++i)
            libraryWarning();
        const Tp::DebugMessageList messages = getMessages(m_manager->getBusName());
        QCOMPARE(messages.size(), Server::DebugService::maximumMessages());
        QCOMPARE(messages.last().message, noCallWarning);
        for (int i = 1; i < messages.size(); ++i)
            QVERIFY(messages.at(i - 1).timestamp <= messages.at(i).timestamp);
    }

    // What the program writes to the log stream. The stream's file is the
    // fixed /var/log/manager.log, which the first use empties: it gets back
    // what it held before.
    void logStreamLines()
    {
        QFile file(QStringLiteral("/var/log/manager.log"));
        const bool existed = file.exists();
        QByteArray before;
        if (existed && file.open(QIODevice::ReadOnly)) {
            before = file.readAll();
            file.close();
        }
        QTextStream& log = Server::log();
        log << "first line\nsecond";
        log.flush();
        log << " line\n";
        log.flush();
        const Tp::DebugMessageList messages = getMessages(m_manager->getBusName());
        if (existed) {
            if (file.open(QIODevice::WriteOnly))
                file.write(before);
        } else {
            file.remove();
        }
        QVERIFY(messages.size() >= 2);
        QCOMPARE(messages.at(messages.size() - 2).message, QStringLiteral("first line"));
        QCOMPARE(messages.last().message, QStringLiteral("second line"));
        QCOMPARE(messages.last().domain, QCoreApplication::applicationName());
        QCOMPARE(messages.last().level, uint(Tp::DebugLevelMessage));
    }

    // With every debug message of the library on, a secret parameter's value
    // reaches neither the Debug object nor an error reply.
    void secretsStayOut()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("telepathy.vesko.debug=true"));
        SecretManager manager;
        manager.startService();
        QVERIFY(manager.isPublished());
        const QString secret = QStringLiteral("hunter2-secret");
        const QString protocolPath = manager.getObjectPath() + QLatin1String("/proto");
        const QList<QPair<QString, QVariantMap>> calls{
            {QStringLiteral("RequestConnection"), {{"account", "alice"}, {"password", secret}}},
            {QStringLiteral("RequestConnection"), {{"account", "bob"}, {"password", secret}, {"pin", 70000u}}},
            {QStringLiteral("RequestConnection"), {{"account", 5u}, {"password", secret}}},
            {QStringLiteral("IdentifyAccount"), {{"password", secret}}},
        };
        QStringList errors;
        for (const auto& made : calls) {
            const bool onManager = made.first == QLatin1String("RequestConnection");
            const QDBusMessage reply = onManager
                ? call(manager.getBusName(), manager.getObjectPath(), TP_QT_IFACE_CONNECTION_MANAGER, made.first,
                       {QStringLiteral("proto"), made.second})
                : call(manager.getBusName(), protocolPath, TP_QT_IFACE_PROTOCOL, made.first, {made.second});
            errors << reply.errorMessage();
        }
        // The pin out of range, the account of the wrong type, the account left out.
        QCOMPARE(errors.filter(QStringLiteral("parameter")).size(), 3);
        QVERIFY2(errors.filter(secret).isEmpty() && errors.filter(QStringLiteral("70000")).isEmpty(),
                 qPrintable(errors.join(QLatin1Char('\n'))));
        QLoggingCategory::setFilterRules(QString());
        const Tp::DebugMessageList messages = getMessages(manager.getBusName());
        QVERIFY(messages.size() > 4); // the calls were traced
        for (const Tp::DebugMessage& message : messages)
            QVERIFY2(!message.message.contains(secret), qPrintable(message.message));
    }
};

VESKO_TEST_MAIN(TestDebugService)
#include "tst-debug-service.moc"
