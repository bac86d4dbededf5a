// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

// veskoduo: one connection manager for two protocols, each described by its
// definition. The manager lists both, checks each one's parameters, names
// accounts for Mission Control and writes its .manager file from them. The
// networks are make-believe: every account connects at once and stays
// alone there.

#include <telepathy-vesko/base/base-connection-manager.h>
#include <telepathy-vesko/base/base-connection.h>
#include <telepathy-vesko/base/presence-store.h>
#include <telepathy-vesko/base/protocol-definition.h>
#include <telepathy-vesko/server/manager-file.h>
#include <telepathy-vesko/server/name-escaping.h>
#include <telepathy-vesko/server/register-types.h>

#include <QCoreApplication>

#include <TelepathyQt/Constants>
#include <TelepathyQt/Types>

using namespace Server;

// A chat network whose addresses are user@host, with passwords and avatars.
ProtocolDefinition talkProtocol()
{
    ProtocolDefinition talk("talk");
    talk.setEnglishName("Talk");
    talk.setIcon("im-talk");
    talk.setVCardField("x-talk");
    talk.addParameter("account", "s", Tp::ConnMgrParamFlagRequired);
    talk.addParameter("password", "s", Tp::ConnMgrParamFlagRequired | Tp::ConnMgrParamFlagSecret);
    talk.addParameter("port", "q", 0, 5222);
    talk.addParameter("require-encryption", "b", 0, true);
    talk.setStatuses(PresenceStore::defaultStatuses());
    ProtocolDefinition::AvatarRequirements avatars;
    avatars.mimeTypes = QStringList{"image/png", "image/jpeg"};
    avatars.recommendedWidth = avatars.recommendedHeight = 96;
    avatars.maximumWidth = avatars.maximumHeight = 192;
    avatars.maximumBytes = 65536;
    talk.setAvatarRequirements(avatars);
    talk.setNormalizer(HandleRepository::caseFolded);
    // Address books reach contacts by their X-TALK field and talk: URIs.
    talk.setAddressableVCardFields({"x-talk"});
    talk.setAddressableUriSchemes({"talk"});
    talk.setVCardAddressNormalizer([](const QString&, const QString& address) {
        return HandleRepository::caseFolded(address);
    });
    talk.setUriNormalizer([](const QString& uri) {
        const QString address = HandleRepository::caseFolded(uri.section(':', 1));
        return address.isEmpty() ? QString() : "talk:" + address;
    });
    return talk;
}

// A network of servers, as IRC is: the same nickname is another account on
// another server, so accounts are named after both.
ProtocolDefinition relayProtocol()
{
    ProtocolDefinition relay("relay");
    relay.setEnglishName("Relay");
    relay.setIcon("im-relay");
    relay.addParameter("account", "s", Tp::ConnMgrParamFlagRequired);
    relay.addParameter("server", "s", Tp::ConnMgrParamFlagRequired);
    relay.addParameter("port", "q", 0, 6667);
    relay.addParameter("password", "s", Tp::ConnMgrParamFlagSecret);
    relay.addParameter("use-ssl", "b", 0, false);
    relay.addStatus("available", Tp::ConnectionPresenceTypeAvailable, true, false);
    relay.addStatus("away", Tp::ConnectionPresenceTypeAway, true, true);
    relay.addStatus("offline", Tp::ConnectionPresenceTypeOffline, false, false);
    relay.setNormalizer(HandleRepository::caseFolded);
    relay.setAccountIdentifier([](const QVariantMap& parameters) {
        return HandleRepository::caseFolded(parameters.value("account").toString()) + "@"
            + parameters.value("server").toString();
    });
    return relay;
}

class DuoConnection : public BaseConnection, public PresenceStore
{
public:
    DuoConnection(const ProtocolDefinition& protocol, const QString& account, QObject* parent)
        : BaseConnection("veskoduo", protocol.name(), escapeName(account), parent)
        , PresenceStore(this, protocol.statuses())
    {
        handles().addHandleType(Tp::HandleTypeContact, protocol.normalizer());
        setSelfIdentifier(account);
    }
};

class DuoManager : public BaseConnectionManager
{
public:
    DuoManager()
        : BaseConnectionManager("veskoduo", {talkProtocol(), relayProtocol()})
    {
    }

protected:
    // The parameters are checked against the protocol's definition already.
    BaseConnection* createConnectionFor(const QString& protocol, const QVariantMap& parameters, int&) override
    {
        return new DuoConnection(protocolDefinition(protocol), parameters.value("account").toString(), this);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Tp::registerTypes();
    Server::registerTypes();
    DuoManager manager;
    if (isManagerFileRequested(app.arguments())) // at build time, by vesko_generate_manager_file()
        return writeManagerFile(manager, app.arguments());
    manager.startService();
    if (!manager.isPublished())
        return 1;
    QDBusConnection(manager.getBusName())
        .connect(QString(), "/org/freedesktop/DBus/Local", "org.freedesktop.DBus.Local", "Disconnected", &app,
                 SLOT(quit()));
    return app.exec();
}
