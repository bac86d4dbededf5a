// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "protocol-definition.h"

#include "base-connection-p.h"
#include "connection-parameters-p.h"

#include <telepathy-vesko/server/logging-p.h>
#include <telepathy-vesko/server/parameter-defaults-p.h>

#include <QDBusVariant>
#include <QSharedData>

#include <TelepathyQt/Constants>

namespace Server {

class ProtocolDefinitionPrivate : public QSharedData
{
public:
    QString name;
    Tp::ParamSpecList parameters;
    QString englishName;
    QString icon;
    QString vCardField;
    QStringList connectionInterfaces;
    QStringList authenticationTypes;
    RequestableChannelClassList channelClasses;
    Tp::SimpleStatusSpecMap statuses;
    ProtocolDefinition::AvatarRequirements avatars;
    bool hasAvatars = false;
    QStringList vCardFields;
    QStringList uriSchemes;
    ProtocolDefinition::VCardAddressNormalizer vCardAddressNormalizer;
    HandleRepository::Normalizer uriNormalizer;
    HandleRepository::Normalizer normalizer;
    ProtocolDefinition::AccountIdentifier accountIdentifier;
};

ProtocolDefinition::ProtocolDefinition()
    : d(new ProtocolDefinitionPrivate)
{
}

ProtocolDefinition::ProtocolDefinition(const QString& name)
    : d(new ProtocolDefinitionPrivate)
{
    d->name = name;
}

ProtocolDefinition::ProtocolDefinition(const ProtocolDefinition& other) = default;
ProtocolDefinition& ProtocolDefinition::operator=(const ProtocolDefinition& other) = default;
ProtocolDefinition::~ProtocolDefinition() = default;

bool ProtocolDefinition::isValid() const
{
    return !d->name.isEmpty();
}

QString ProtocolDefinition::name() const
{
    return d->name;
}

void ProtocolDefinition::addParameter(const QString& name, const QString& signature, uint flags,
                                      const QVariant& defaultValue)
{
    Tp::ParamSpec parameter{name, flags, signature, QDBusVariant(QVariant())};
    QVariant value = defaultValue;
    if (value.isValid()) {
        const QString problem = takeValue(parameter, value);
        if (problem.isEmpty()) {
            parameter.flags |= Tp::ConnMgrParamFlagHasDefault;
        } else {
            qCWarning(lcVesko).noquote() << "Protocol" << quotedName(d->name) + QLatin1Char(':') << problem
                                         << "- its default is dropped";
            parameter.flags &= ~uint(Tp::ConnMgrParamFlagHasDefault);
            value = QVariant();
        }
    }
    // Without a value the default is the zero value of the signature: with
    // Has_Default that is the default, else a placeholder of the right type.
    parameter.defaultValue = QDBusVariant(value.isValid() ? value : zeroValue(signature));
    for (Tp::ParamSpec& known : d->parameters) {
        if (known.name == name) {
            known = parameter;
            return;
        }
    }
    d->parameters.append(parameter);
}

void ProtocolDefinition::setParameters(const Tp::ParamSpecList& parameters)
{
    d->parameters = parameters;
}

Tp::ParamSpecList ProtocolDefinition::parameters() const
{
    return d->parameters;
}

void ProtocolDefinition::setEnglishName(const QString& englishName)
{
    d->englishName = englishName;
}

QString ProtocolDefinition::englishName() const
{
    return d->englishName;
}

void ProtocolDefinition::setIcon(const QString& icon)
{
    d->icon = icon;
}

QString ProtocolDefinition::icon() const
{
    return d->icon;
}

void ProtocolDefinition::setVCardField(const QString& field)
{
    d->vCardField = field;
}

QString ProtocolDefinition::vCardField() const
{
    return d->vCardField;
}

void ProtocolDefinition::setConnectionInterfaces(const QStringList& interfaces)
{
    d->connectionInterfaces = interfaces;
}

QStringList ProtocolDefinition::connectionInterfaces() const
{
    return d->connectionInterfaces;
}

void ProtocolDefinition::setAuthenticationTypes(const QStringList& types)
{
    d->authenticationTypes = types;
}

QStringList ProtocolDefinition::authenticationTypes() const
{
    return d->authenticationTypes;
}

void ProtocolDefinition::addRequestableChannelClass(const QString& channelType, uint targetHandleType)
{
    d->channelClasses.append(channelClassOf(channelType, targetHandleType));
}

void ProtocolDefinition::addRequestableChannelClass(const RequestableChannelClass& channelClass)
{
    d->channelClasses.append(channelClass);
}

RequestableChannelClassList ProtocolDefinition::requestableChannelClasses() const
{
    return d->channelClasses;
}

void ProtocolDefinition::addStatus(const QString& status, uint type, bool maySetOnSelf, bool canHaveMessage)
{
    d->statuses.insert(status, Tp::SimpleStatusSpec{type, maySetOnSelf, canHaveMessage});
}

void ProtocolDefinition::setStatuses(const Tp::SimpleStatusSpecMap& statuses)
{
    d->statuses = statuses;
}

Tp::SimpleStatusSpecMap ProtocolDefinition::statuses() const
{
    return d->statuses;
}

void ProtocolDefinition::setAvatarRequirements(const AvatarRequirements& requirements)
{
    d->avatars = requirements;
    d->hasAvatars = true;
}

ProtocolDefinition::AvatarRequirements ProtocolDefinition::avatarRequirements() const
{
    return d->avatars;
}

bool ProtocolDefinition::hasAvatarRequirements() const
{
    return d->hasAvatars;
}

void ProtocolDefinition::setAddressableVCardFields(const QStringList& fields)
{
    d->vCardFields = fields;
}

QStringList ProtocolDefinition::addressableVCardFields() const
{
    return d->vCardFields;
}

void ProtocolDefinition::setAddressableUriSchemes(const QStringList& schemes)
{
    d->uriSchemes = schemes;
}

QStringList ProtocolDefinition::addressableUriSchemes() const
{
    return d->uriSchemes;
}

void ProtocolDefinition::setVCardAddressNormalizer(const VCardAddressNormalizer& normalizer)
{
    d->vCardAddressNormalizer = normalizer;
}

ProtocolDefinition::VCardAddressNormalizer ProtocolDefinition::vCardAddressNormalizer() const
{
    return d->vCardAddressNormalizer;
}

void ProtocolDefinition::setUriNormalizer(const HandleRepository::Normalizer& normalizer)
{
    d->uriNormalizer = normalizer;
}

HandleRepository::Normalizer ProtocolDefinition::uriNormalizer() const
{
    return d->uriNormalizer;
}

void ProtocolDefinition::setNormalizer(const HandleRepository::Normalizer& normalizer)
{
    d->normalizer = normalizer;
}

HandleRepository::Normalizer ProtocolDefinition::normalizer() const
{
    return d->normalizer;
}

void ProtocolDefinition::setAccountIdentifier(const AccountIdentifier& identifier)
{
    d->accountIdentifier = identifier;
}

ProtocolDefinition::AccountIdentifier ProtocolDefinition::accountIdentifier() const
{
    return d->accountIdentifier;
}

QStringList ProtocolDefinition::interfaces() const
{
    QStringList names;
    if (!d->statuses.isEmpty())
        names << TP_QT_IFACE_PROTOCOL_INTERFACE_PRESENCE;
    if (d->hasAvatars)
        names << TP_QT_IFACE_PROTOCOL_INTERFACE_AVATARS;
    if (!d->vCardFields.isEmpty() || !d->uriSchemes.isEmpty())
        names << TP_QT_IFACE_PROTOCOL_INTERFACE_ADDRESSING;
    return names;
}

} // namespace Server
