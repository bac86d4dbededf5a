// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "base-protocol.h"

#include "connection-parameters-p.h"

#include <telepathy-vesko/server/abstract-connection-manager.h>
#include <telepathy-vesko/server/error-code.h>
#include <telepathy-vesko/server/pending-call-p.h>

namespace Server {

class BaseProtocolPrivate
{
public:
    ProtocolDefinition definition;
};

BaseProtocol::BaseProtocol(const ProtocolDefinition& definition, AbstractConnectionManager* manager)
    : AbstractProtocol(definition.name(), manager)
    , d(new BaseProtocolPrivate{definition})
{
}

BaseProtocol::~BaseProtocol() = default;

ProtocolDefinition BaseProtocol::definition() const
{
    return d->definition;
}

QStringList BaseProtocol::interfaces() const
{
    return d->definition.interfaces() + AbstractService::interfaces();
}

Tp::ParamSpecList BaseProtocol::parameters()
{
    return d->definition.parameters();
}

QStringList BaseProtocol::connectionInterfaces()
{
    return d->definition.connectionInterfaces();
}

RequestableChannelClassList BaseProtocol::requestableChannelClasses()
{
    return d->definition.requestableChannelClasses();
}

QString BaseProtocol::vCardField()
{
    return d->definition.vCardField();
}

QString BaseProtocol::englishName()
{
    return d->definition.englishName();
}

QString BaseProtocol::icon()
{
    return d->definition.icon();
}

QStringList BaseProtocol::authenticationTypes()
{
    return d->definition.authenticationTypes();
}

int BaseProtocol::IdentifyAccount(const QVariantMap& parameters, QString& accountId)
{
    QVariantMap taken = parameters;
    const QString problem = takeParameters(getName(), d->definition.parameters(), taken);
    if (!problem.isEmpty())
        return refuseCall(this, ErrorCode::InvalidArgument, problem);
    if (const ProtocolDefinition::AccountIdentifier identify = d->definition.accountIdentifier()) {
        accountId = identify(taken);
        if (accountId.isEmpty())
            return refuseCall(this, ErrorCode::InvalidArgument, QStringLiteral("the parameters name no account"));
        return 0;
    }
    const QString account = QStringLiteral("account");
    bool hasAccount = false;
    for (const Tp::ParamSpec& parameter : d->definition.parameters())
        hasAccount = hasAccount || parameter.name == account;
    if (!hasAccount)
        return refuseCall(this, ErrorCode::NotImplemented,
                          QStringLiteral("protocol %1 has no parameter \"account\"").arg(quotedName(getName())));
    const QString given = taken.value(account).toString();
    const HandleRepository::Normalizer normalize = d->definition.normalizer();
    accountId = normalize ? normalize(given) : given;
    if (accountId.isEmpty())
        return refuseCall(this, ErrorCode::InvalidArgument,
                          QStringLiteral("parameter \"account\" is not a valid identifier"));
    return 0;
}

int BaseProtocol::NormalizeContact(const QString& contactId, QString& normalizedContactId)
{
    const HandleRepository::Normalizer normalize = d->definition.normalizer();
    normalizedContactId = normalize ? normalize(contactId) : contactId;
    if (normalizedContactId.isEmpty())
        return refuseCall(this, ErrorCode::InvalidHandle,
                          QStringLiteral("%1 is not a valid contact identifier").arg(quotedName(contactId)));
    return 0;
}

Tp::SimpleStatusSpecMap BaseProtocol::statuses()
{
    return d->definition.statuses();
}

QStringList BaseProtocol::supportedAvatarMimeTypes()
{
    return d->definition.avatarRequirements().mimeTypes;
}

uint BaseProtocol::minimumAvatarHeight()
{
    return d->definition.avatarRequirements().minimumHeight;
}

uint BaseProtocol::minimumAvatarWidth()
{
    return d->definition.avatarRequirements().minimumWidth;
}

uint BaseProtocol::recommendedAvatarHeight()
{
    return d->definition.avatarRequirements().recommendedHeight;
}

uint BaseProtocol::recommendedAvatarWidth()
{
    return d->definition.avatarRequirements().recommendedWidth;
}

uint BaseProtocol::maximumAvatarHeight()
{
    return d->definition.avatarRequirements().maximumHeight;
}

uint BaseProtocol::maximumAvatarWidth()
{
    return d->definition.avatarRequirements().maximumWidth;
}

uint BaseProtocol::maximumAvatarBytes()
{
    return d->definition.avatarRequirements().maximumBytes;
}

QStringList BaseProtocol::addressableVCardFields()
{
    return d->definition.addressableVCardFields();
}

QStringList BaseProtocol::addressableUriSchemes()
{
    return d->definition.addressableUriSchemes();
}

int BaseProtocol::NormalizeVCardAddress(const QString& vCardField, const QString& vCardAddress,
                                        QString& normalizedAddress)
{
    const QString field = vCardField.toLower();
    const ProtocolDefinition::VCardAddressNormalizer normalize = d->definition.vCardAddressNormalizer();
    if (!d->definition.addressableVCardFields().contains(field) || !normalize)
        return refuseCall(this, ErrorCode::NotImplemented,
                          QStringLiteral("vCard field %1 is not addressable").arg(quotedName(vCardField)));
    normalizedAddress = normalize(field, vCardAddress);
    if (normalizedAddress.isEmpty())
        return refuseCall(this, ErrorCode::InvalidArgument,
                          QStringLiteral("%1 is not a valid %2 address").arg(quotedName(vCardAddress), field));
    return 0;
}

int BaseProtocol::NormalizeContactURI(const QString& uri, QString& normalizedUri)
{
    const QString scheme = uri.section(QLatin1Char(':'), 0, 0).toLower();
    const HandleRepository::Normalizer normalize = d->definition.uriNormalizer();
    if (!uri.contains(QLatin1Char(':')) || !d->definition.addressableUriSchemes().contains(scheme) || !normalize)
        return refuseCall(this, ErrorCode::NotImplemented,
                          QStringLiteral("the scheme of %1 is not addressable").arg(quotedName(uri)));
    normalizedUri = normalize(uri);
    if (normalizedUri.isEmpty())
        return refuseCall(this, ErrorCode::InvalidArgument,
                          QStringLiteral("%1 is not a valid contact URI").arg(quotedName(uri)));
    return 0;
}

} // namespace Server
