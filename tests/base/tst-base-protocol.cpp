// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// Protocol objects of a base connection manager with two protocols, from
// their definitions: what each object and ConnectionManager.Protocols say,
// and IdentifyAccount, NormalizeContact and the Addressing methods with
// the definitions' normalisers.

#include <telepathy-vesko/base/base-connection-manager.h>
#include <telepathy-vesko/base/handle-repository.h>
#include <telepathy-vesko/base/presence-store.h>
#include <telepathy-vesko/server/register-types.h>
#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/test-main.h>

#include "dbus-values.h"

#include <QDBusArgument>
#include <QDBusVariant>

#include <TelepathyQt/Constants>
#include <TelepathyQt/Types>

using namespace VeskoTest;

namespace {

const QString managerPath = QStringLiteral("/org/freedesktop/Telepathy/ConnectionManager/protocm");
const QString managerBus = QStringLiteral("org.freedesktop.Telepathy.ConnectionManager.protocm");
const QString invalidArgument = QStringLiteral("org.freedesktop.Telepathy.Error.InvalidArgument");
const QString notImplemented = QStringLiteral("org.freedesktop.Telepathy.Error.NotImplemented");
const QString invalidHandle = QStringLiteral("org.freedesktop.Telepathy.Error.InvalidHandle");

Server::ProtocolDefinition talk()
{
    Server::ProtocolDefinition talk(QStringLiteral("talk"));
    talk.addParameter(QStringLiteral("account"), QStringLiteral("s"), Tp::ConnMgrParamFlagRequired);
    talk.addParameter(QStringLiteral("password"), QStringLiteral("s"),
                      Tp::ConnMgrParamFlagRequired | Tp::ConnMgrParamFlagSecret);
    talk.addParameter(QStringLiteral("port"), QStringLiteral("q"), 0, 5222);
    talk.addParameter(QStringLiteral("require-encryption"), QStringLiteral("b"), 0, true);
    talk.setEnglishName(QStringLiteral("Talk"));
    talk.setIcon(QStringLiteral("im-talk"));
    talk.setVCardField(QStringLiteral("x-talk"));
    talk.setConnectionInterfaces({TP_QT_IFACE_CONNECTION_INTERFACE_SIMPLE_PRESENCE});
    talk.setAuthenticationTypes({TP_QT_IFACE_CHANNEL_INTERFACE_SASL_AUTHENTICATION});
    talk.addRequestableChannelClass(TP_QT_IFACE_CHANNEL_TYPE_TEXT, Tp::HandleTypeContact);
    talk.setStatuses(Server::PresenceStore::defaultStatuses());
    Server::ProtocolDefinition::AvatarRequirements avatars;
    avatars.mimeTypes = QStringList{QStringLiteral("image/png"), QStringLiteral("image/jpeg")};
    avatars.minimumWidth = avatars.minimumHeight = 32;
    avatars.recommendedWidth = avatars.recommendedHeight = 96;
    avatars.maximumWidth = avatars.maximumHeight = 192;
    avatars.maximumBytes = 65536;
    talk.setAvatarRequirements(avatars);
    talk.setNormalizer(Server::HandleRepository::caseFolded);
    talk.setAddressableVCardFields({QStringLiteral("x-talk")});
    talk.setAddressableUriSchemes({QStringLiteral("talk")});
    talk.setVCardAddressNormalizer([](const QString&, const QString& address) {
        return Server::HandleRepository::caseFolded(address);
    });
    talk.setUriNormalizer([](const QString& uri) {
        const QString contact = Server::HandleRepository::caseFolded(uri.section(QLatin1Char(':'), 1));
        return contact.isEmpty() ? QString() : QStringLiteral("talk:") + contact;
    });
    return talk;
}

// IRC-like: the account is the nickname on a server.
Server::ProtocolDefinition relay()
{
    Server::ProtocolDefinition relay(QStringLiteral("local-relay"));
    relay.addParameter(QStringLiteral("account"), QStringLiteral("s"), Tp::ConnMgrParamFlagRequired);
    relay.addParameter(QStringLiteral("server"), QStringLiteral("s"), Tp::ConnMgrParamFlagRequired);
    relay.addParameter(QStringLiteral("port"), QStringLiteral("q"), 0, 6667);
    relay.setAccountIdentifier([](const QVariantMap& parameters) {
        return parameters.value(QStringLiteral("account")).toString() + QLatin1Char('@')
            + parameters.value(QStringLiteral("server")).toString();
    });
    return relay;
}

class Manager : public Server::BaseConnectionManager
{
public:
    Manager()
        : BaseConnectionManager(QStringLiteral("protocm"), {talk(), relay()})
    {
    }
};

QString printed(const QVariant& value)
{
    return dbusText(value);
}

QVariant busProperty(const QString& path, const QString& interface, const QString& name)
{
    return BusTest::getProperty(managerBus, path, interface, name).arguments().value(0).value<QDBusVariant>().variant();
}

} // namespace

class TestBaseProtocol : public BusTest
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

    void objectsFromDefinitions_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("value"); // printed
        const QString talkPath = managerPath + QLatin1String("/talk");
        const QString relayPath = managerPath + QLatin1String("/local_relay");
        QTest::newRow("talk Interfaces")
            << talkPath << "Interfaces"
            << printed(QStringList{TP_QT_IFACE_PROTOCOL_INTERFACE_PRESENCE, TP_QT_IFACE_PROTOCOL_INTERFACE_AVATARS,
                                   TP_QT_IFACE_PROTOCOL_INTERFACE_ADDRESSING});
        QTest::newRow("talk EnglishName") << talkPath << "EnglishName" << printed(QStringLiteral("Talk"));
        QTest::newRow("talk Icon") << talkPath << "Icon" << printed(QStringLiteral("im-talk"));
        QTest::newRow("talk VCardField") << talkPath << "VCardField" << printed(QStringLiteral("x-talk"));
        QTest::newRow("talk ConnectionInterfaces")
            << talkPath << "ConnectionInterfaces"
            << printed(QStringList{TP_QT_IFACE_CONNECTION_INTERFACE_SIMPLE_PRESENCE});
        QTest::newRow("talk AuthenticationTypes")
            << talkPath << "AuthenticationTypes"
            << printed(QStringList{TP_QT_IFACE_CHANNEL_INTERFACE_SASL_AUTHENTICATION});
        QTest::newRow("relay Interfaces") << relayPath << "Interfaces" << printed(QStringList());
        QTest::newRow("relay EnglishName") << relayPath << "EnglishName" << printed(QString());
    }

    void objectsFromDefinitions()
    {
        QFETCH(QString, path);
        QFETCH(QString, property);
        QFETCH(QString, value);
        QCOMPARE(printed(busProperty(path, TP_QT_IFACE_PROTOCOL, property)), value);
    }

    // Protocols holds exactly the immutable properties of each object (and
    // Addressing's, which clients read from there), as the object gives
    // them; Parameters is what GetParameters gives.
    void protocolsMatchTheObjects()
    {
        const QVariant protocols = busProperty(managerPath, TP_QT_IFACE_CONNECTION_MANAGER, QStringLiteral("Protocols"));
        const Tp::ProtocolPropertiesMap map = qdbus_cast<Tp::ProtocolPropertiesMap>(protocols);
        QCOMPARE(map.keys(), (QStringList{QStringLiteral("local-relay"), QStringLiteral("talk")}));

        const QStringList protocolProperties{"Interfaces", "Parameters", "ConnectionInterfaces",
                                             "RequestableChannelClasses", "VCardField", "EnglishName", "Icon",
                                             "AuthenticationTypes"};
        const QStringList avatarProperties{"SupportedAvatarMIMETypes", "MinimumAvatarHeight", "MinimumAvatarWidth",
                                           "RecommendedAvatarHeight", "RecommendedAvatarWidth", "MaximumAvatarHeight",
                                           "MaximumAvatarWidth", "MaximumAvatarBytes"};
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            const QString path = managerPath + QLatin1Char('/') + QString(it.key()).replace(QLatin1Char('-'), QLatin1Char('_'));
            QMap<QString, QString> expected;
            for (const QString& name : protocolProperties)
                expected.insert(TP_QT_IFACE_PROTOCOL + QLatin1Char('.') + name, QString());
            if (it.key() == QLatin1String("talk")) {
                expected.insert(TP_QT_IFACE_PROTOCOL_INTERFACE_PRESENCE + QLatin1String(".Statuses"), QString());
                for (const QString& name : avatarProperties)
                    expected.insert(TP_QT_IFACE_PROTOCOL_INTERFACE_AVATARS + QLatin1Char('.') + name, QString());
                for (const char* name : {"AddressableVCardFields", "AddressableURISchemes"})
                    expected.insert(TP_QT_IFACE_PROTOCOL_INTERFACE_ADDRESSING + QLatin1Char('.') + QLatin1String(name),
                                    QString());
            }
            QCOMPARE(it.value().keys(), expected.keys());
            for (auto value = it.value().cbegin(); value != it.value().cend(); ++value) {
                const QString interface = value.key().section(QLatin1Char('.'), 0, -2);
                const QString name = value.key().section(QLatin1Char('.'), -1);
                QCOMPARE(printed(value.value()), printed(busProperty(path, interface, name)));
            }
            const QDBusMessage parameters = call(managerBus, managerPath, TP_QT_IFACE_CONNECTION_MANAGER,
                                                 QStringLiteral("GetParameters"), {it.key()});
            QCOMPARE(printed(parameters.arguments().value(0)),
                     printed(busProperty(path, TP_QT_IFACE_PROTOCOL, QStringLiteral("Parameters"))));
        }
        // An interface the definition does not have is not there.
        const QDBusMessage presence = getAllProperties(managerBus, managerPath + QLatin1String("/local_relay"),
                                                       TP_QT_IFACE_PROTOCOL_INTERFACE_PRESENCE);
        QCOMPARE(presence.type(), QDBusMessage::ErrorMessage);
    }

    void operations_data()
    {
        QTest::addColumn<QString>("protocol"); // the object's path element
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("answer"); // the result, or the error's message

        const QString protocol = TP_QT_IFACE_PROTOCOL;
        const QString addressing = TP_QT_IFACE_PROTOCOL_INTERFACE_ADDRESSING;
        const QVariantMap alice{{"account", "Alice@Example.COM"}, {"password", "hunter2"}};
        QTest::newRow("IdentifyAccount normalises the account")
            << "talk" << protocol << "IdentifyAccount" << QVariantList{alice} << QString() << "alice@example.com";
        QTest::newRow("IdentifyAccount takes a u for a q")
            << "talk" << protocol << "IdentifyAccount"
            << QVariantList{QVariantMap{{"account", "bob"}, {"password", "x"}, {"port", 5223u}}} << QString() << "bob";
        QTest::newRow("IdentifyAccount without a required parameter")
            << "talk" << protocol << "IdentifyAccount" << QVariantList{QVariantMap{{"account", "bob"}}}
            << invalidArgument << "parameter \"password\" is required";
        QTest::newRow("IdentifyAccount with a mistyped secret")
            << "talk" << protocol << "IdentifyAccount"
            << QVariantList{QVariantMap{{"account", "bob"}, {"password", 1234567u}}} << invalidArgument
            << "parameter \"password\" must be s, got u";
        QTest::newRow("IdentifyAccount with an invalid account")
            << "talk" << protocol << "IdentifyAccount" << QVariantList{QVariantMap{{"account", " "}, {"password", "x"}}}
            << invalidArgument << "parameter \"account\" is not a valid identifier";
        QTest::newRow("IdentifyAccount by the protocol's identifier")
            << "local_relay" << protocol << "IdentifyAccount"
            << QVariantList{QVariantMap{{"account", "nick"}, {"server", "irc.example.com"}}} << QString()
            << "nick@irc.example.com";
        QTest::newRow("NormalizeContact") << "talk" << protocol << "NormalizeContact"
                                          << QVariantList{" Bob@Example.com"} << QString() << "bob@example.com";
        QTest::newRow("NormalizeContact refuses") << "talk" << protocol << "NormalizeContact" << QVariantList{"  "}
                                                  << invalidHandle << "\"  \" is not a valid contact identifier";
        QTest::newRow("NormalizeContact without a normaliser")
            << "local_relay" << protocol << "NormalizeContact" << QVariantList{"Nick"} << QString() << "Nick";
        QTest::newRow("NormalizeVCardAddress") << "talk" << addressing << "NormalizeVCardAddress"
                                               << QVariantList{"X-TALK", "Bob@Example.com"} << QString()
                                               << "bob@example.com";
        QTest::newRow("NormalizeVCardAddress of another field")
            << "talk" << addressing << "NormalizeVCardAddress" << QVariantList{"tel", "+1 555"} << notImplemented
            << "vCard field \"tel\" is not addressable";
        QTest::newRow("NormalizeContactURI") << "talk" << addressing << "NormalizeContactURI"
                                             << QVariantList{"talk:Bob@Example.com"} << QString()
                                             << "talk:bob@example.com";
        QTest::newRow("NormalizeContactURI of another scheme")
            << "talk" << addressing << "NormalizeContactURI" << QVariantList{"sip:bob@example.com"} << notImplemented
            << "the scheme of \"sip:bob@example.com\" is not addressable";
        QTest::newRow("NormalizeContactURI refuses") << "talk" << addressing << "NormalizeContactURI"
                                                     << QVariantList{"talk:"} << invalidArgument
                                                     << "\"talk:\" is not a valid contact URI";
    }

    void operations()
    {
        QFETCH(QString, protocol);
        QFETCH(QString, interface);
        QFETCH(QString, method);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, error);
        QFETCH(QString, answer);
        const QDBusMessage reply =
            call(managerBus, managerPath + QLatin1Char('/') + protocol, interface, method, arguments);
        if (error.isEmpty()) {
            QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
            QCOMPARE(reply.arguments().value(0).toString(), answer);
        } else {
            QCOMPARE(reply.errorName(), error);
            QCOMPARE(reply.errorMessage(), answer);
        }
    }
};

VESKO_TEST_MAIN(TestBaseProtocol)
#include "tst-base-protocol.moc"
