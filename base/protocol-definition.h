// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_BASE_PROTOCOL_DEFINITION_H
#define TELEPATHY_VESKO_BASE_PROTOCOL_DEFINITION_H

#include <telepathy-vesko/base/handle-repository.h>
#include <telepathy-vesko/types/requestable-channel-class.h>
#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QSharedDataPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <TelepathyQt/Types>

#include <functional>

namespace Server {

class ProtocolDefinitionPrivate;

/**
 * Everything a connection manager says about one of its protocols before
 * any account connects: the parameters an account has, the statuses, the
 * avatar rules, the names shown to the user, and how contact identifiers
 * are normalised.
 *
 * BaseConnectionManager takes one definition per protocol and answers from
 * it ListProtocols, GetParameters, the Protocols property and the Protocol
 * objects (with their Presence, Avatars and Addressing interfaces, each when
 * the definition has what it publishes), checks the parameters of
 * RequestConnection against it, and writes the .manager file from it.
 *
 * @code
 * Server::ProtocolDefinition irc(QStringLiteral("irc"));
 * irc.setEnglishName(QStringLiteral("IRC"));
 * irc.setIcon(QStringLiteral("im-irc"));
 * irc.addParameter(QStringLiteral("account"), QStringLiteral("s"), Tp::ConnMgrParamFlagRequired);
 * irc.addParameter(QStringLiteral("port"), QStringLiteral("q"), 0, 6667); // a default: Has_Default
 * irc.addParameter(QStringLiteral("password"), QStringLiteral("s"), Tp::ConnMgrParamFlagSecret);
 * irc.setStatuses(Server::PresenceStore::defaultStatuses());
 * irc.setNormalizer(Server::HandleRepository::caseFolded);
 * @endcode
 *
 * A value type: copies are cheap and independent.
 *
 * @ingroup base
 */
class TELEPATHY_VESKO_EXPORT ProtocolDefinition
{
public:
    /**
     * What pictures the user may set as avatar on this protocol
     * (Protocol.Interface.Avatars). Sizes are in pixels; 0 means no limit,
     * or no preference for the recommended ones.
     */
    struct AvatarRequirements
    {
        /** MIME types accepted, preferred first. */
        QStringList mimeTypes;
        /** The smallest width accepted. */
        uint minimumWidth = 0;
        /** The smallest height accepted. */
        uint minimumHeight = 0;
        /** The width that suits the protocol best. */
        uint recommendedWidth = 0;
        /** The height that suits the protocol best. */
        uint recommendedHeight = 0;
        /** The largest width accepted. */
        uint maximumWidth = 0;
        /** The largest height accepted. */
        uint maximumHeight = 0;
        /** The largest picture accepted, in bytes. */
        uint maximumBytes = 0;
    };

    /**
     * Names the account that @p parameters (checked, with defaults filled
     * in) would connect to, for IdentifyAccount; an empty result refuses
     * them with InvalidArgument.
     */
    using AccountIdentifier = std::function<QString(const QVariantMap& parameters)>;
    /**
     * The normal form of the vCard address @p address of the field @p field
     * (lower case, one of addressableVCardFields()); empty when it is not
     * valid.
     */
    using VCardAddressNormalizer = std::function<QString(const QString& field, const QString& address)>;

    /** A definition of no protocol (isValid() is false). */
    ProtocolDefinition();
    /**
     * The protocol @p name: ASCII letters, digits and "-", starting with a
     * letter, preferably a well-known one ("irc", "jabber", "sip").
     */
    explicit ProtocolDefinition(const QString& name);
    /** A copy of @p other. */
    ProtocolDefinition(const ProtocolDefinition& other);
    /** Makes this a copy of @p other. */
    ProtocolDefinition& operator=(const ProtocolDefinition& other);
    /** Destroys the definition. */
    ~ProtocolDefinition();

    /** Whether the definition has a protocol name. */
    bool isValid() const;
    /** The protocol name. */
    QString name() const;

    /**
     * Adds the parameter @p name of the D-Bus type @p signature with
     * @p flags (Tp::ConnMgrParamFlag values). A valid @p defaultValue sets
     * Tp::ConnMgrParamFlagHasDefault; an integer default is taken in the
     * parameter's type (6667 for a "q"), one of another type is dropped with
     * a warning. Has_Default without a default gives the zero value of the
     * type. Adding a name again replaces that parameter.
     */
    void addParameter(const QString& name, const QString& signature, uint flags = 0,
                      const QVariant& defaultValue = QVariant());
    /** Replaces the parameters with @p parameters, as GetParameters gives them. */
    void setParameters(const Tp::ParamSpecList& parameters);
    /** The parameters, in the order they were added. */
    Tp::ParamSpecList parameters() const;

    /** Sets the name shown to users, e.g. "IRC" (Protocol.EnglishName). */
    void setEnglishName(const QString& englishName);
    /** The name shown to users; empty by default. */
    QString englishName() const;
    /** Sets the icon's name in the icon theme, e.g. "im-irc" (Protocol.Icon). */
    void setIcon(const QString& icon);
    /** The icon's name; empty by default. */
    QString icon() const;
    /** Sets the vCard field of contact identifiers, in lower case, e.g. "x-irc" (Protocol.VCardField). */
    void setVCardField(const QString& field);
    /** The vCard field; empty by default. */
    QString vCardField() const;
    /** Sets the interfaces a connection to this protocol may have (Protocol.ConnectionInterfaces). */
    void setConnectionInterfaces(const QStringList& interfaces);
    /** The interfaces a connection may have; empty by default. */
    QStringList connectionInterfaces() const;
    /** Sets the authentication channel types and interfaces that may appear before Connected (Protocol.AuthenticationTypes). */
    void setAuthenticationTypes(const QStringList& types);
    /** The authentication types; empty by default. */
    QStringList authenticationTypes() const;

    /**
     * Adds a class of channels a connection may offer: @p channelType with
     * a target of @p targetHandleType named by TargetHandle or TargetID, as
     * BaseConnection::addRequestableChannelClass() makes it.
     */
    void addRequestableChannelClass(const QString& channelType, uint targetHandleType);
    /** Adds @p channelClass as given. */
    void addRequestableChannelClass(const RequestableChannelClass& channelClass);
    /** The classes of channels a connection may offer (Protocol.RequestableChannelClasses). */
    RequestableChannelClassList requestableChannelClasses() const;

    /**
     * Adds the status @p status of the Tp::ConnectionPresenceType @p type:
     * whether the user may set it on themselves, and with a message.
     */
    void addStatus(const QString& status, uint type, bool maySetOnSelf, bool canHaveMessage);
    /** Replaces the statuses with @p statuses. */
    void setStatuses(const Tp::SimpleStatusSpecMap& statuses);
    /** The statuses a connection may have; with any, the Protocol object offers Presence. */
    Tp::SimpleStatusSpecMap statuses() const;

    /** Sets the avatar rules; the Protocol object then offers Avatars. */
    void setAvatarRequirements(const AvatarRequirements& requirements);
    /** The avatar rules, all empty unless set. */
    AvatarRequirements avatarRequirements() const;
    /** Whether avatar rules were set. */
    bool hasAvatarRequirements() const;

    /** Sets the vCard fields contacts can be reached by, in lower case (Protocol.Interface.Addressing). */
    void setAddressableVCardFields(const QStringList& fields);
    /** The vCard fields contacts can be reached by; with any, or a URI scheme, the Protocol object offers Addressing. */
    QStringList addressableVCardFields() const;
    /** Sets the URI schemes contacts can be reached by, e.g. "sip". */
    void setAddressableUriSchemes(const QStringList& schemes);
    /** The URI schemes contacts can be reached by. */
    QStringList addressableUriSchemes() const;
    /** Sets what NormalizeVCardAddress answers; without it, NotImplemented. */
    void setVCardAddressNormalizer(const VCardAddressNormalizer& normalizer);
    /** What normalises vCard addresses. */
    VCardAddressNormalizer vCardAddressNormalizer() const;
    /**
     * Sets what NormalizeContactURI answers for a URI of one of the
     * schemes; an empty result refuses the URI. Without it, NotImplemented.
     */
    void setUriNormalizer(const HandleRepository::Normalizer& normalizer);
    /** What normalises contact URIs. */
    HandleRepository::Normalizer uriNormalizer() const;

    /**
     * Sets the normal form of contact identifiers, as the connections'
     * HandleRepository gives it: NormalizeContact answers with it and, by
     * default, IdentifyAccount with the normalised "account" parameter.
     * Without one, identifiers are taken as given.
     */
    void setNormalizer(const HandleRepository::Normalizer& normalizer);
    /** The normaliser of contact identifiers; empty unless set. */
    HandleRepository::Normalizer normalizer() const;
    /**
     * Sets how IdentifyAccount names an account, for protocols where the
     * "account" parameter alone does not (IRC: the nickname and the server).
     */
    void setAccountIdentifier(const AccountIdentifier& identifier);
    /** How accounts are named; empty unless set. */
    AccountIdentifier accountIdentifier() const;

    /** The interfaces of the Protocol object besides Protocol itself, as the definition gives them. */
    QStringList interfaces() const;

private:
    QSharedDataPointer<ProtocolDefinitionPrivate> d;
};

} // namespace Server

#endif
