// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "abstract-protocol.h"
#include "abstract-service-p.h"

#include "abstract-connection-manager.h"
#include "abstract-protocol-interface-addressing.h"
#include "abstract-protocol-interface-avatars.h"
#include "abstract-protocol-interface-presence.h"
#include "error-code.h"
#include "parameter-defaults-p.h"

#include <telepathy-vesko/adaptors/protocol-adaptor.h>
#include <telepathy-vesko/adaptors/protocol-interface-addressing-adaptor.h>
#include <telepathy-vesko/adaptors/protocol-interface-avatars-adaptor.h>
#include <telepathy-vesko/adaptors/protocol-interface-presence-adaptor.h>

#include <TelepathyQt/Constants>

namespace Server {

class AbstractProtocolPrivate
{
};

namespace {

const AbstractService* managerOf(const QObject* protocol)
{
    return qobject_cast<const AbstractService*>(protocol->parent());
}

QString qualified(const QLatin1String& interface, const char* property)
{
    return interface + QLatin1Char('.') + QLatin1String(property);
}

} // namespace

AbstractProtocol::AbstractProtocol(const QString& protocol, AbstractConnectionManager* manager)
    : AbstractService(protocol, manager)
{
}

AbstractProtocol::~AbstractProtocol() = default;

void AbstractProtocol::startService()
{
    if (AbstractServicePrivate::refuseOtherThread(this))
        return;
    // Published anew, the object keeps the adaptors it got the first time.
    if (!findChild<ProtocolAdaptor*>(QString(), Qt::FindDirectChildrenOnly)) {
        new ProtocolAdaptor(this);
        const QStringList names = interfaces();
        if (names.contains(TP_QT_IFACE_PROTOCOL_INTERFACE_PRESENCE) && dynamic_cast<AbstractProtocolInterfacePresence*>(this))
            new ProtocolInterfacePresenceAdaptor(this);
        if (names.contains(TP_QT_IFACE_PROTOCOL_INTERFACE_AVATARS) && dynamic_cast<AbstractProtocolInterfaceAvatars*>(this))
            new ProtocolInterfaceAvatarsAdaptor(this);
        if (names.contains(TP_QT_IFACE_PROTOCOL_INTERFACE_ADDRESSING)
            && dynamic_cast<AbstractProtocolInterfaceAddressing*>(this))
            new ProtocolInterfaceAddressingAdaptor(this);
    }
    AbstractService::startService();
}

QString AbstractProtocol::getObjectPath() const
{
    const AbstractService* manager = managerOf(this);
    if (!manager)
        return QString();
    QString name = getName();
    return manager->getObjectPath() + QLatin1Char('/') + name.replace(QLatin1Char('-'), QLatin1Char('_'));
}

QString AbstractProtocol::getBusName() const
{
    const AbstractService* manager = managerOf(this);
    return manager ? manager->getBusName() : QString();
}

QStringList AbstractProtocol::interfaces() const
{
    QStringList names;
    if (dynamic_cast<const AbstractProtocolInterfacePresence*>(this))
        names << TP_QT_IFACE_PROTOCOL_INTERFACE_PRESENCE;
    if (dynamic_cast<const AbstractProtocolInterfaceAvatars*>(this))
        names << TP_QT_IFACE_PROTOCOL_INTERFACE_AVATARS;
    if (dynamic_cast<const AbstractProtocolInterfaceAddressing*>(this))
        names << TP_QT_IFACE_PROTOCOL_INTERFACE_ADDRESSING;
    return names + AbstractService::interfaces();
}

Tp::ParamSpecList AbstractProtocol::parameters()
{
    Tp::ParamSpecList parameters;
    if (auto* manager = qobject_cast<AbstractConnectionManager*>(parent()))
        manager->GetParameters(getName(), parameters);
    return parameters;
}

QStringList AbstractProtocol::connectionInterfaces()
{
    return QStringList();
}

RequestableChannelClassList AbstractProtocol::requestableChannelClasses()
{
    return RequestableChannelClassList();
}

QString AbstractProtocol::vCardField()
{
    return QString();
}

QString AbstractProtocol::englishName()
{
    return QString();
}

QString AbstractProtocol::icon()
{
    return QString();
}

QStringList AbstractProtocol::authenticationTypes()
{
    return QStringList();
}

int AbstractProtocol::IdentifyAccount(const QVariantMap&, QString&)
{
    return ErrorCode::NotImplemented;
}

int AbstractProtocol::NormalizeContact(const QString&, QString&)
{
    return ErrorCode::NotImplemented;
}

QVariantMap AbstractProtocol::immutableProperties()
{
    Tp::ParamSpecList parameterList = parameters();
    completeParameterDefaults(getName(), parameterList);
    QVariantMap properties{
        {qualified(TP_QT_IFACE_PROTOCOL, "Interfaces"), interfaces()},
        {qualified(TP_QT_IFACE_PROTOCOL, "Parameters"), QVariant::fromValue(parameterList)},
        {qualified(TP_QT_IFACE_PROTOCOL, "ConnectionInterfaces"), connectionInterfaces()},
        {qualified(TP_QT_IFACE_PROTOCOL, "RequestableChannelClasses"), QVariant::fromValue(requestableChannelClasses())},
        {qualified(TP_QT_IFACE_PROTOCOL, "VCardField"), vCardField()},
        {qualified(TP_QT_IFACE_PROTOCOL, "EnglishName"), englishName()},
        {qualified(TP_QT_IFACE_PROTOCOL, "Icon"), icon()},
        {qualified(TP_QT_IFACE_PROTOCOL, "AuthenticationTypes"), authenticationTypes()},
    };
    const QStringList names = interfaces();
    auto* presence = dynamic_cast<AbstractProtocolInterfacePresence*>(this);
    if (presence && names.contains(TP_QT_IFACE_PROTOCOL_INTERFACE_PRESENCE))
        properties.insert(qualified(TP_QT_IFACE_PROTOCOL_INTERFACE_PRESENCE, "Statuses"),
                          QVariant::fromValue(presence->statuses()));
    auto* avatars = dynamic_cast<AbstractProtocolInterfaceAvatars*>(this);
    if (avatars && names.contains(TP_QT_IFACE_PROTOCOL_INTERFACE_AVATARS)) {
        const QLatin1String interface = TP_QT_IFACE_PROTOCOL_INTERFACE_AVATARS;
        properties.insert(qualified(interface, "SupportedAvatarMIMETypes"), avatars->supportedAvatarMimeTypes());
        properties.insert(qualified(interface, "MinimumAvatarHeight"), avatars->minimumAvatarHeight());
        properties.insert(qualified(interface, "MinimumAvatarWidth"), avatars->minimumAvatarWidth());
        properties.insert(qualified(interface, "RecommendedAvatarHeight"), avatars->recommendedAvatarHeight());
        properties.insert(qualified(interface, "RecommendedAvatarWidth"), avatars->recommendedAvatarWidth());
        properties.insert(qualified(interface, "MaximumAvatarHeight"), avatars->maximumAvatarHeight());
        properties.insert(qualified(interface, "MaximumAvatarWidth"), avatars->maximumAvatarWidth());
        properties.insert(qualified(interface, "MaximumAvatarBytes"), avatars->maximumAvatarBytes());
    }
    // Not marked immutable, but telepathy-glib and Telepathy-Qt read them
    // from here only, and a protocol's addressing does not change.
    auto* addressing = dynamic_cast<AbstractProtocolInterfaceAddressing*>(this);
    if (addressing && names.contains(TP_QT_IFACE_PROTOCOL_INTERFACE_ADDRESSING)) {
        const QLatin1String interface = TP_QT_IFACE_PROTOCOL_INTERFACE_ADDRESSING;
        properties.insert(qualified(interface, "AddressableVCardFields"), addressing->addressableVCardFields());
        properties.insert(qualified(interface, "AddressableURISchemes"), addressing->addressableUriSchemes());
    }
    return properties;
}

} // namespace Server
