// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// A base connection asking for its password through a ServerAuthentication
// channel, as an authentication handler sees it over the bus: the channel
// announced while connecting, the SASL status through a right, a wrong and
// a retried password, aborts and closes, the reason the connection
// disconnects with, calls out of order, Disconnect during the prompt, and
// the password kept out of the log, the properties and the errors.

#include "log-collector.h"

#include <telepathy-vesko/base/base-connection.h>
#include <telepathy-vesko/base/base-password-channel.h>
#include <telepathy-vesko/server/register-types.h>
#include <telepathy-vesko/test/bus-signal-spy.h>
#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/test-main.h>

#include <QLoggingCategory>
#include <QPointer>
#include <QSignalSpy>

#include <TelepathyQt/Constants>
#include <TelepathyQt/Types>

using namespace VeskoTest;

namespace {

const QString ifaceConnection = QStringLiteral("org.freedesktop.Telepathy.Connection");
const QString ifaceRequests = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.Requests");
const QString ifaceChannel = QStringLiteral("org.freedesktop.Telepathy.Channel");
const QString ifaceServerAuth = QStringLiteral("org.freedesktop.Telepathy.Channel.Type.ServerAuthentication");
const QString ifaceSasl = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.SASLAuthentication");
const QString errorPrefix = QStringLiteral("org.freedesktop.Telepathy.Error.");
const QString mechanism = QStringLiteral("X-TELEPATHY-PASSWORD");
const QString rightPassword = QStringLiteral("c0rrect-h0rse");
const QString wrongPassword = QStringLiteral("wr0ng-h0rse");

// Logs in with the password it is given: the server takes rightPassword,
// refuses any other, and answers a password starting with "slow" only when
// the test says so (answer()).
class PasswordConnection : public Server::BaseConnection
{
public:
    PasswordConnection(const QString& name, bool canTryAgain)
        : BaseConnection(QStringLiteral("cm"), QStringLiteral("proto"), name, nullptr)
        , m_canTryAgain(canTryAgain)
    {
        handles().addHandleType(Tp::HandleTypeContact, Server::HandleRepository::caseFolded);
        setSelfIdentifier(QStringLiteral("Me@Example.com"));
    }

    QString service() const { return getBusName(); }
    QString path() const { return getObjectPath(); }

    QPointer<Server::BasePasswordChannel> prompt;
    int tries = 0;
    int loggedOut = 0;

    void answer(bool right)
    {
        right ? prompt->acceptPassword() : prompt->rejectPassword();
    }

protected:
    void connectToNetwork() override
    {
        auto* channel = new Server::BasePasswordChannel(this);
        channel->setCanTryAgain(m_canTryAgain);
        channel->setDefaultUsername(QStringLiteral("me"));
        prompt = requestPassword(channel);
        connect(prompt, &Server::BasePasswordChannel::passwordProvided, this, [this](const QString& password) {
            ++tries;
            if (password.startsWith(QLatin1String("slow")))
                return;
            if (password == rightPassword)
                prompt->acceptPassword();
            else
                prompt->rejectPassword(Server::ErrorCode::AuthenticationFailed,
                                       {{QStringLiteral("server-message"), QStringLiteral("Password incorrect")}});
        });
        connect(prompt, &Server::BasePasswordChannel::succeeded, this,
                [this]() { setStatus(Tp::ConnectionStatusConnected, Tp::ConnectionStatusReasonRequested); });
    }

    void disconnectFromNetwork() override { ++loggedOut; }

private:
    bool m_canTryAgain;
};

// The texts in a signal argument, a{sv} maps included.
QStringList flattened(const QVariant& value)
{
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        QStringList texts;
        const QVariantMap map = qdbus_cast<QVariantMap>(value);
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            texts << it.key() << it.value().value<QDBusVariant>().variant().toString() << it.value().toString();
        return texts;
    }
    return {value.toString()};
}

QString errorName(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() : QString();
}

} // namespace

class TestBasePasswordChannel : public BusTest
{
    Q_OBJECT

    int m_serial = 0;

    // A started connection of a fresh name, Connecting with its prompt open.
    std::unique_ptr<PasswordConnection> connecting(bool canTryAgain)
    {
        std::unique_ptr<PasswordConnection> connection(
            new PasswordConnection(QStringLiteral("p%1").arg(++m_serial), canTryAgain));
        connection->startService();
        connection->Connect();
        return connection;
    }

    // The handler's call @p step on the prompt: "right", "wrong", "slow"
    // (a password), "accept", "abort" (User_Abort), "confused"
    // (Invalid_Challenge), "close", "respond", "start" (no data), "plain"
    // (another mechanism), "badreason".
    QDBusMessage handlerCall(const PasswordConnection& connection, const QString& step)
    {
        const QString path = connection.prompt->getObjectPath();
        const auto sasl = [&](const char* member, const QVariantList& arguments) {
            return call(connection.service(), path, ifaceSasl, QLatin1String(member), arguments);
        };
        if (step == QLatin1String("right") || step == QLatin1String("wrong") || step == QLatin1String("slow"))
            return sasl("StartMechanismWithData",
                        {mechanism, (step == QLatin1String("right")   ? rightPassword
                                     : step == QLatin1String("wrong") ? wrongPassword
                                                                      : QStringLiteral("slow-h0rse"))
                                        .toUtf8()});
        if (step == QLatin1String("accept"))
            return sasl("AcceptSASL", {});
        if (step == QLatin1String("abort"))
            return sasl("AbortSASL", {uint(Tp::SASLAbortReasonUserAbort), QStringLiteral("user cancelled")});
        if (step == QLatin1String("confused"))
            return sasl("AbortSASL", {uint(Tp::SASLAbortReasonInvalidChallenge), QString()});
        if (step == QLatin1String("badreason"))
            return sasl("AbortSASL", {7u, QString()});
        if (step == QLatin1String("respond"))
            return sasl("Respond", {QByteArray("data")});
        if (step == QLatin1String("start"))
            return sasl("StartMechanism", {mechanism});
        if (step == QLatin1String("plain"))
            return sasl("StartMechanismWithData", {QStringLiteral("PLAIN"), QByteArray("\0me\0pw", 6)});
        return call(connection.service(), path, ifaceChannel, QStringLiteral("Close"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        Tp::registerTypes();
        Server::registerTypes();
    }

    // The prompt as a handler finds it: announced while Connecting, in
    // Channels, with the properties a handler's filter and dialog need.
    void announcedWhileConnecting()
    {
        std::unique_ptr<PasswordConnection> connection(new PasswordConnection(QStringLiteral("announce"), true));
        connection->startService();
        BusSignalSpy newChannels(connection->path(), ifaceRequests, QStringLiteral("NewChannels"));
        connection->Connect();
        QVERIFY(newChannels.wait());
        QCOMPARE(connection->status(), uint(Tp::ConnectionStatusConnecting));
        const Tp::ChannelDetailsList announced =
            qdbus_cast<Tp::ChannelDetailsList>(newChannels.messages().first().arguments().at(0));
        QCOMPARE(announced.size(), 1);
        QCOMPARE(announced.first().channel.path(), connection->prompt->getObjectPath());
        const QVariantMap properties = announced.first().properties;
        const struct {
            QString key;
            QVariant value;
        } expected[] = {
            {ifaceChannel + QLatin1String(".ChannelType"), ifaceServerAuth},
            {ifaceChannel + QLatin1String(".TargetHandleType"), 0u},
            {ifaceChannel + QLatin1String(".TargetHandle"), 0u},
            {ifaceChannel + QLatin1String(".Requested"), false},
            {ifaceChannel + QLatin1String(".Interfaces"), QStringList{ifaceSasl}},
            {ifaceServerAuth + QLatin1String(".AuthenticationMethod"), ifaceSasl},
            {ifaceSasl + QLatin1String(".AvailableMechanisms"), QStringList{mechanism}},
            {ifaceSasl + QLatin1String(".CanTryAgain"), true},
            {ifaceSasl + QLatin1String(".HasInitialData"), false},
            {ifaceSasl + QLatin1String(".AuthorizationIdentity"), QStringLiteral("me@example.com")},
            {ifaceSasl + QLatin1String(".DefaultUsername"), QStringLiteral("me")},
            {ifaceSasl + QLatin1String(".DefaultRealm"), QString()},
            {ifaceSasl + QLatin1String(".MaySaveResponse"), true},
        };
        for (const auto& property : expected) {
            QVariant value = properties.value(property.key);
            if (value.userType() == qMetaTypeId<QDBusArgument>())
                value = qdbus_cast<QStringList>(value);
            QVERIFY2(value == property.value, qPrintable(property.key));
        }
        const Tp::ChannelDetailsList listed = qdbus_cast<Tp::ChannelDetailsList>(
            getProperty(connection->service(), connection->path(), ifaceRequests, QStringLiteral("Channels"))
                .arguments()
                .at(0)
                .value<QDBusVariant>()
                .variant());
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.first().channel.path(), connection->prompt->getObjectPath());
        const QVariantMap sasl =
            qdbus_cast<QVariantMap>(getAllProperties(connection->service(), connection->prompt->getObjectPath(), ifaceSasl)
                                        .arguments()
                                        .at(0));
        QCOMPARE(sasl.value(QStringLiteral("SASLStatus")).toUInt(), uint(Tp::SASLStatusNotStarted));
        QCOMPARE(sasl.value(QStringLiteral("SASLError")).toString(), QString());
        QCOMPARE(getProperty(connection->service(), connection->prompt->getObjectPath(), ifaceServerAuth,
                             QStringLiteral("AuthenticationMethod"))
                     .arguments()
                     .at(0)
                     .value<QDBusVariant>()
                     .variant()
                     .toString(),
                 ifaceSasl);
        // Nobody can ask for one.
        const QDBusMessage created = call(
            connection->service(), connection->path(), ifaceRequests, QStringLiteral("CreateChannel"),
            {QVariantMap{{ifaceChannel + QLatin1String(".ChannelType"), ifaceServerAuth},
                         {ifaceChannel + QLatin1String(".TargetHandleType"), 0u}}});
        QCOMPARE(created.type(), QDBusMessage::ErrorMessage);
    }

    // Each row: whether the handler may try again, its calls in order, the
    // SASL statuses seen, and how the connection ends up: Connected, or
    // Disconnected with the reason and the error of ConnectionError.
    void handlerSessions_data()
    {
        QTest::addColumn<bool>("canTryAgain");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<uint>>("statuses");
        QTest::addColumn<uint>("status");
        QTest::addColumn<uint>("reason");
        QTest::addColumn<QString>("error");

        const uint connected = Tp::ConnectionStatusConnected;
        const uint disconnected = Tp::ConnectionStatusDisconnected;
        QTest::newRow("right password") << false << QStringList{"right", "accept"} << QList<uint>{1, 2, 4}
                                        << connected << uint(Tp::ConnectionStatusReasonRequested) << QString();
        QTest::newRow("wrong password") << false << QStringList{"wrong"} << QList<uint>{1, 5} << disconnected
                                        << uint(Tp::ConnectionStatusReasonAuthenticationFailed)
                                        << QStringLiteral("AuthenticationFailed");
        QTest::newRow("wrong, then right") << true << QStringList{"wrong", "right", "accept"}
                                           << QList<uint>{1, 5, 1, 2, 4} << connected
                                           << uint(Tp::ConnectionStatusReasonRequested) << QString();
        QTest::newRow("wrong, then closed") << true << QStringList{"wrong", "close"} << QList<uint>{1, 5}
                                            << disconnected << uint(Tp::ConnectionStatusReasonAuthenticationFailed)
                                            << QStringLiteral("AuthenticationFailed");
        QTest::newRow("aborted") << false << QStringList{"abort"} << QList<uint>{6} << disconnected
                                 << uint(Tp::ConnectionStatusReasonRequested) << QStringLiteral("Cancelled");
        QTest::newRow("aborted, then closed") << true << QStringList{"abort", "close"} << QList<uint>{6}
                                              << disconnected << uint(Tp::ConnectionStatusReasonRequested)
                                              << QStringLiteral("Cancelled");
        QTest::newRow("aborted, then right") << true << QStringList{"abort", "right", "accept"}
                                             << QList<uint>{6, 1, 2, 4} << connected
                                             << uint(Tp::ConnectionStatusReasonRequested) << QString();
        QTest::newRow("aborted while the server checks") << false << QStringList{"slow", "abort"}
                                                         << QList<uint>{1, 6} << disconnected
                                                         << uint(Tp::ConnectionStatusReasonRequested)
                                                         << QStringLiteral("Cancelled");
        QTest::newRow("invalid challenge") << false << QStringList{"confused"} << QList<uint>{6} << disconnected
                                           << uint(Tp::ConnectionStatusReasonNetworkError)
                                           << QStringLiteral("ServiceConfused");
        QTest::newRow("closed unanswered (no handler)")
            << false << QStringList{"close"} << QList<uint>{} << disconnected
            << uint(Tp::ConnectionStatusReasonAuthenticationFailed) << QStringLiteral("AuthenticationFailed");
        QTest::newRow("closed after success") << false << QStringList{"right", "accept", "close"}
                                              << QList<uint>{1, 2, 4} << connected
                                              << uint(Tp::ConnectionStatusReasonRequested) << QString();
    }

    void handlerSessions()
    {
        QFETCH(bool, canTryAgain);
        QFETCH(QStringList, steps);
        QFETCH(QList<uint>, statuses);
        QFETCH(uint, status);
        QFETCH(uint, reason);
        QFETCH(QString, error);

        QLoggingCategory::setFilterRules(QStringLiteral("telepathy.vesko.debug=true"));
        LogCollector log;
        auto connection = connecting(canTryAgain);
        QVERIFY(connection->prompt);
        const QString path = connection->prompt->getObjectPath();
        BusSignalSpy saslStatus(path, ifaceSasl, QStringLiteral("SASLStatusChanged"));
        BusSignalSpy connectionError(connection->path(), ifaceConnection, QStringLiteral("ConnectionError"));
        BusSignalSpy statusChanged(connection->path(), ifaceConnection, QStringLiteral("StatusChanged"));
        QList<QVariantList> localStatuses;
        connect(connection->prompt, &Server::BasePasswordChannel::SASLStatusChanged, this,
                [&localStatuses](uint s, const QString& e, const QVariantMap& d) { localStatuses << QVariantList{s, e, d}; });

        for (const QString& step : qAsConst(steps)) {
            const QDBusMessage reply = handlerCall(*connection, step);
            QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(step + QLatin1String(": ") + reply.errorMessage()));
        }
        if (status == Tp::ConnectionStatusDisconnected) {
            QVERIFY(waitFor([&connection]() { return connection->status() == Tp::ConnectionStatusDisconnected; }));
            QVERIFY(connectionError.wait());
            QCOMPARE(connectionError.messages().size(), 1);
            QCOMPARE(connectionError.messages().first().arguments().value(0).toString(), errorPrefix + error);
            QCOMPARE(connection->loggedOut, 1);
            QVERIFY(waitFor([&connection]() { return !hasOwner(connection->service()); }));
        } else {
            QVERIFY(waitFor([&connection]() { return connection->status() == Tp::ConnectionStatusConnected; }));
        }
        QVERIFY(statusChanged.wait());
        QCOMPARE(statusChanged.messages().last().arguments(), (QVariantList{status, reason}));
        QVERIFY(saslStatus.wait(statuses.size()) || statuses.isEmpty());
        spin(20);
        QList<uint> seen;
        for (const QDBusMessage& signal : qAsConst(saslStatus.messages()))
            seen << signal.arguments().value(0).toUInt();
        QCOMPARE(seen, statuses);
        // The error of a failed status, and only then.
        for (const QVariantList& change : qAsConst(localStatuses)) {
            const uint s = change.value(0).toUInt();
            const bool failedStatus = s == Tp::SASLStatusServerFailed || s == Tp::SASLStatusClientFailed;
            QCOMPARE(change.value(1).toString().isEmpty(), !failedStatus);
        }
        // Success leaves the channel open until the handler closes it.
        if (status == Tp::ConnectionStatusConnected) {
            const bool closed = steps.last() == QLatin1String("close");
            QVERIFY(waitFor([&connection, closed]() { return connection->channels().isEmpty() == closed; }));
        }
        // The password went to the manager once per try, and nowhere else.
        QCOMPARE(connection->tries, steps.count(QStringLiteral("right")) + steps.count(QStringLiteral("wrong"))
                                        + steps.count(QStringLiteral("slow")));
        QStringList everything;
        for (QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg})
            everything << log.messages(type);
        for (const QDBusMessage& signal : connectionError.messages() + saslStatus.messages()) {
            for (const QVariant& argument : signal.arguments())
                everything << flattened(argument);
        }
        for (const QVariantList& change : qAsConst(localStatuses))
            everything << change.value(1).toString()
                       << change.value(2).toMap().value(QStringLiteral("server-message")).toString();
        QVERIFY(!everything.isEmpty());
        for (const QString& line : qAsConst(everything)) {
            QVERIFY2(!line.contains(rightPassword) && !line.contains(wrongPassword), qPrintable(line));
        }
        QLoggingCategory::setFilterRules(QString());
    }

    // Calls the status does not allow, each with its error and a text that
    // says why; the status stays as it was.
    void callsOutOfOrder_data()
    {
        QTest::addColumn<bool>("canTryAgain");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("statusAfter");

        const QString notAvailable = errorPrefix + QLatin1String("NotAvailable");
        const QString notImplemented = errorPrefix + QLatin1String("NotImplemented");
        QTest::newRow("Respond before Start") << false << QStringList{} << "respond" << notAvailable
                                              << "Not_Started" << uint(Tp::SASLStatusNotStarted);
        QTest::newRow("Respond while In_Progress") << false << QStringList{"slow"} << "respond" << notAvailable
                                                   << "no challenge" << uint(Tp::SASLStatusInProgress);
        QTest::newRow("Accept before Start") << false << QStringList{} << "accept" << notAvailable << "Not_Started"
                                             << uint(Tp::SASLStatusNotStarted);
        QTest::newRow("Accept before the server") << false << QStringList{"slow"} << "accept" << notAvailable
                                                  << "not accepted the password yet" << uint(Tp::SASLStatusInProgress);
        QTest::newRow("Accept twice") << false << QStringList{"right", "accept"} << "accept" << notAvailable
                                      << "Succeeded" << uint(Tp::SASLStatusSucceeded);
        QTest::newRow("Start while In_Progress") << true << QStringList{"slow"} << "right" << notAvailable
                                                 << "In_Progress" << uint(Tp::SASLStatusInProgress);
        QTest::newRow("Start after Succeeded") << true << QStringList{"right", "accept"} << "right" << notAvailable
                                               << "Succeeded" << uint(Tp::SASLStatusSucceeded);
        QTest::newRow("password without data") << false << QStringList{} << "start" << notImplemented
                                               << "StartMechanismWithData" << uint(Tp::SASLStatusNotStarted);
        QTest::newRow("mechanism not offered") << false << QStringList{} << "plain" << notImplemented
                                               << "\"PLAIN\" is not offered" << uint(Tp::SASLStatusNotStarted);
        QTest::newRow("Abort after Succeeded") << false << QStringList{"right", "accept"} << "abort" << notAvailable
                                               << "succeeded" << uint(Tp::SASLStatusSucceeded);
        QTest::newRow("unknown abort reason") << false << QStringList{} << "badreason"
                                              << errorPrefix + QLatin1String("InvalidArgument")
                                              << "SASL_Abort_Reason" << uint(Tp::SASLStatusNotStarted);
        QTest::newRow("Abort after a failure") << true << QStringList{"wrong"} << "abort" << QString() << QString()
                                               << uint(Tp::SASLStatusServerFailed);
    }

    void callsOutOfOrder()
    {
        QFETCH(bool, canTryAgain);
        QFETCH(QStringList, before);
        QFETCH(QString, step);
        QFETCH(QString, error);
        QFETCH(QString, text);
        QFETCH(uint, statusAfter);

        auto connection = connecting(canTryAgain);
        for (const QString& earlier : qAsConst(before))
            QCOMPARE(errorName(handlerCall(*connection, earlier)), QString());
        const QDBusMessage reply = handlerCall(*connection, step);
        QCOMPARE(errorName(reply), error);
        QVERIFY2(reply.errorMessage().contains(text), qPrintable(reply.errorMessage()));
        QCOMPARE(connection->prompt->saslStatus(), statusAfter);
        QVERIFY(connection->status() != Tp::ConnectionStatusDisconnected);
    }

    // The manager's outcome for a password nobody is trying is ignored.
    void outcomeWithoutATry()
    {
        auto connection = connecting(true);
        QVERIFY(!connection->prompt->acceptPassword());
        QVERIFY(!connection->prompt->rejectPassword());
        QCOMPARE(errorName(handlerCall(*connection, QStringLiteral("slow"))), QString());
        QCOMPARE(errorName(handlerCall(*connection, QStringLiteral("abort"))), QString());
        QVERIFY(!connection->prompt->acceptPassword());
        QCOMPARE(connection->prompt->saslStatus(), uint(Tp::SASLStatusClientFailed));
    }

    // Disconnect always works during the prompt, with or without a password
    // on its way, and ends it without a ConnectionError.
    void disconnectDuringThePrompt_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::newRow("unanswered") << QStringList{};
        QTest::newRow("password with the server") << QStringList{"slow"};
        QTest::newRow("server accepted") << QStringList{"right"};
    }

    void disconnectDuringThePrompt()
    {
        QFETCH(QStringList, before);
        auto connection = connecting(false);
        for (const QString& earlier : qAsConst(before))
            QCOMPARE(errorName(handlerCall(*connection, earlier)), QString());
        const QString path = connection->prompt->getObjectPath();
        BusSignalSpy closed(path, ifaceChannel, QStringLiteral("Closed"));
        BusSignalSpy connectionError(connection->path(), ifaceConnection, QStringLiteral("ConnectionError"));
        BusSignalSpy statusChanged(connection->path(), ifaceConnection, QStringLiteral("StatusChanged"));
        QSignalSpy failed(connection->prompt.data(), &Server::BasePasswordChannel::failed);
        QCOMPARE(errorName(call(connection->service(), connection->path(), ifaceConnection, QStringLiteral("Disconnect"))),
                 QString());
        QVERIFY(statusChanged.wait());
        QCOMPARE(statusChanged.messages().first().arguments(),
                 (QVariantList{uint(Tp::ConnectionStatusDisconnected), uint(Tp::ConnectionStatusReasonRequested)}));
        QVERIFY(closed.wait());
        spin(50);
        QVERIFY(connectionError.messages().isEmpty());
        QCOMPARE(failed.size(), 0);
        QCOMPARE(connection->loggedOut, 1);
        QVERIFY(!hasOwner(connection->service()));
        QVERIFY(!connection->prompt || !connection->prompt->acceptPassword());
    }

    // No prompt once the connection has gone; the channel given is dropped.
    void noPromptOnceDisconnected()
    {
        auto connection = connecting(false);
        connection->Disconnect();
        QPointer<Server::BasePasswordChannel> channel = new Server::BasePasswordChannel(connection.get());
        QCOMPARE(connection->requestPassword(channel), nullptr);
        QVERIFY(channel.isNull());
    }
};

VESKO_TEST_MAIN(TestBasePasswordChannel)

#include "tst-base-password-channel.moc"
