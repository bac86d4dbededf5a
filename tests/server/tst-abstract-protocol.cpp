// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// Protocol objects on the abstract classes: what they say by default, the
// interfaces of the interface classes they implement, answers given later,
// and their publication with their manager.

#include <telepathy-vesko/server/abstract-connection-manager.h>
#include <telepathy-vesko/server/abstract-protocol-interface-presence.h>
#include <telepathy-vesko/server/abstract-protocol.h>
#include <telepathy-vesko/server/error-code.h>
#include <telepathy-vesko/server/register-types.h>
#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/test-main.h>

#include <QDBusVariant>
#include <QTimer>

#include <TelepathyQt/Constants>
#include <TelepathyQt/Types>

using namespace VeskoTest;

namespace {

const QString managerPath = QStringLiteral("/org/freedesktop/Telepathy/ConnectionManager/abstractcm");
const QString managerBus = QStringLiteral("org.freedesktop.Telepathy.ConnectionManager.abstractcm");
const QString protocolPath = managerPath + QLatin1String("/plain_proto");

class Manager : public Server::AbstractConnectionManager
{
public:
    Manager()
        : AbstractConnectionManager(QStringLiteral("abstractcm"), QStringLiteral("plain-proto"), nullptr)
    {
    }

    int GetParameters(const QString& protocol, Tp::ParamSpecList& parameters) override
    {
        if (protocol != QLatin1String("plain-proto"))
            return Server::ErrorCode::NotImplemented;
        parameters << Tp::ParamSpec{QStringLiteral("account"), Tp::ConnMgrParamFlagRequired, QStringLiteral("s"),
                                    QDBusVariant(QString())};
        return 0;
    }
    QStringList ListProtocols() override { return {QStringLiteral("plain-proto")}; }
    int RequestConnection(const QString&, const QVariantMap&, QString&, QDBusObjectPath&) override
    {
        return Server::ErrorCode::NotImplemented;
    }
};

// Statuses by its interface class; NormalizeContact answered from the next
// turn of the event loop.
class Protocol : public Server::AbstractProtocol, public Server::AbstractProtocolInterfacePresence
{
public:
    using AbstractProtocol::AbstractProtocol;

    Tp::SimpleStatusSpecMap statuses() override
    {
        return {{QStringLiteral("available"), {Tp::ConnectionPresenceTypeAvailable, true, false}}};
    }

    int NormalizeContact(const QString& contactId, QString&) override
    {
        QTimer::singleShot(0, this, [contactId, call = delayCurrentCall()]() mutable {
            call.finish(contactId.toLower());
        });
        return 0;
    }
};

QVariant busProperty(const QString& path, const QString& interface, const QString& name)
{
    return BusTest::getProperty(managerBus, path, interface, name).arguments().value(0).value<QDBusVariant>().variant();
}

} // namespace

class TestAbstractProtocol : public BusTest
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Tp::registerTypes();
        Server::registerTypes();
    }

    void defaultsAndInterfaces()
    {
        Manager manager;
        new Protocol(QStringLiteral("plain-proto"), &manager);
        manager.startService();
        QVERIFY(manager.isPublished());

        QCOMPARE(busProperty(protocolPath, TP_QT_IFACE_PROTOCOL, QStringLiteral("Interfaces")).toStringList(),
                 QStringList{TP_QT_IFACE_PROTOCOL_INTERFACE_PRESENCE});
        const Tp::ParamSpecList parameters = qdbus_cast<Tp::ParamSpecList>(
            busProperty(protocolPath, TP_QT_IFACE_PROTOCOL, QStringLiteral("Parameters")));
        QCOMPARE(parameters.size(), 1);
        QCOMPARE(parameters.at(0).name, QStringLiteral("account"));
        QCOMPARE(busProperty(protocolPath, TP_QT_IFACE_PROTOCOL, QStringLiteral("EnglishName")).toString(), QString());
        const Tp::SimpleStatusSpecMap statuses = qdbus_cast<Tp::SimpleStatusSpecMap>(
            busProperty(protocolPath, TP_QT_IFACE_PROTOCOL_INTERFACE_PRESENCE, QStringLiteral("Statuses")));
        QCOMPARE(statuses.keys(), QStringList{QStringLiteral("available")});

        const Tp::ProtocolPropertiesMap protocols = qdbus_cast<Tp::ProtocolPropertiesMap>(
            busProperty(managerPath, TP_QT_IFACE_CONNECTION_MANAGER, QStringLiteral("Protocols")));
        QCOMPARE(protocols.keys(), QStringList{QStringLiteral("plain-proto")});
        QVERIFY(protocols.value(QStringLiteral("plain-proto"))
                    .contains(TP_QT_IFACE_PROTOCOL_INTERFACE_PRESENCE + QLatin1String(".Statuses")));

        const QDBusMessage identified = call(managerBus, protocolPath, TP_QT_IFACE_PROTOCOL,
                                             QStringLiteral("IdentifyAccount"), {QVariantMap()});
        QCOMPARE(identified.errorName(), TP_QT_ERROR_NOT_IMPLEMENTED);
        QCOMPARE(identified.errorMessage(),
                 QStringLiteral("QString Server::ProtocolAdaptor::IdentifyAccount(const QVariantMap&, const QDBusMessage&)"));
        const QDBusMessage normalized = call(managerBus, protocolPath, TP_QT_IFACE_PROTOCOL,
                                             QStringLiteral("NormalizeContact"), {QStringLiteral("Bob")});
        QCOMPARE(normalized.arguments().value(0).toString(), QStringLiteral("bob"));
    }

    // Protocol objects come and go with their manager.
    void publishedWithTheManager()
    {
        Manager manager;
        auto* plain = new Server::AbstractProtocol(QStringLiteral("plain-proto"), &manager);
        QVERIFY(plain->interfaces().isEmpty());
        manager.startService();
        QVERIFY(plain->isPublished());
        QCOMPARE(getAllProperties(managerBus, protocolPath, TP_QT_IFACE_PROTOCOL).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(getAllProperties(managerBus, protocolPath, TP_QT_IFACE_PROTOCOL_INTERFACE_PRESENCE).type(),
                 QDBusMessage::ErrorMessage);
        manager.stopService();
        QVERIFY(!plain->isPublished());
        QCOMPARE(getAllProperties(managerBus, protocolPath, TP_QT_IFACE_PROTOCOL).type(), QDBusMessage::ErrorMessage);
        manager.startService();
        QVERIFY(plain->isPublished());
        QCOMPARE(getAllProperties(managerBus, protocolPath, TP_QT_IFACE_PROTOCOL).type(), QDBusMessage::ReplyMessage);
    }
};

VESKO_TEST_MAIN(TestAbstractProtocol)
#include "tst-abstract-protocol.moc"
