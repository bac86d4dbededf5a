// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_ABSTRACT_PROTOCOL_H
#define TELEPATHY_VESKO_SERVER_ABSTRACT_PROTOCOL_H

#include <telepathy-vesko/server/abstract-service.h>
#include <telepathy-vesko/types/requestable-channel-class.h>

#include <QVariantMap>

#include <TelepathyQt/Types>

#include <memory>

namespace Server {

class AbstractConnectionManager;
class AbstractProtocolPrivate;

/**
 * A Protocol object: what a connection manager says about one protocol
 * before any account connects, read by account dialogs (the parameters,
 * names and icon), by Mission Control (IdentifyAccount names new accounts)
 * and by address books (NormalizeContact).
 *
 * Create it with the connection manager as its Qt parent, before the
 * manager's startService(): the manager publishes it with itself, at
 * "<manager path>/<protocol>" under the manager's bus name, and lists its
 * immutable properties in ConnectionManager.Protocols. A subclass that also
 * implements AbstractProtocolInterfacePresence, AbstractProtocolInterfaceAvatars
 * or AbstractProtocolInterfaceAddressing offers those interfaces. The
 * getters are read when the manager is published and whenever a client
 * asks; they are immutable on the bus, so keep their answers fixed.
 * BaseProtocol fills all of it from a ProtocolDefinition.
 *
 * @ingroup core
 */
class TELEPATHY_VESKO_EXPORT AbstractProtocol : public AbstractService
{
    Q_OBJECT

public:
    /**
     * The Protocol object of @p protocol (ASCII letters, digits and "-") of
     * @p manager, which owns it.
     */
    AbstractProtocol(const QString& protocol, AbstractConnectionManager* manager);
    /** Destroys the object and its adaptors. */
    ~AbstractProtocol() override;

    /**
     * Creates the Protocol adaptor and those of the interfaces() it has,
     * then publishes the object. The manager's startService() calls it.
     */
    void startService() override;
    /** The manager's object path, "/", and the protocol with "-" turned into "_". */
    QString getObjectPath() const override;
    /** The manager's bus name. */
    QString getBusName() const override;
    /**
     * Property Interfaces: the Protocol interfaces of the interface classes
     * this object implements, then those given with addInterface().
     */
    QStringList interfaces() const override;

    /**
     * Property Parameters: the parameters an account has. The default asks
     * the manager's GetParameters() for this protocol.
     */
    virtual Tp::ParamSpecList parameters();
    /** Property ConnectionInterfaces: interfaces a connection may have; empty by default. */
    virtual QStringList connectionInterfaces();
    /** Property RequestableChannelClasses: channels a connection may offer; none by default. */
    virtual RequestableChannelClassList requestableChannelClasses();
    /** Property VCardField: the vCard field of contact identifiers, in lower case; empty by default. */
    virtual QString vCardField();
    /** Property EnglishName: the protocol's name for users; empty by default. */
    virtual QString englishName();
    /** Property Icon: an icon name of the icon theme; empty by default. */
    virtual QString icon();
    /** Property AuthenticationTypes: authentication channels that may appear before Connected; empty by default. */
    virtual QStringList authenticationTypes();

    /**
     * IdentifyAccount: sets @p accountId to the name of the account that
     * @p parameters (as RequestConnection would take them) connect to, as
     * Mission Control names the account after it. The default fails with
     * NotImplemented (411); clients then name the account themselves.
     */
    virtual int IdentifyAccount(const QVariantMap& parameters, QString& accountId);
    /**
     * NormalizeContact: sets @p normalizedContactId to the normal form of
     * @p contactId, as a connection's InspectHandles would give it. The
     * default fails with NotImplemented (411).
     */
    virtual int NormalizeContact(const QString& contactId, QString& normalizedContactId);

    /**
     * The immutable properties of the object and its interfaces by their
     * qualified names, as ConnectionManager.Protocols lists them, with the
     * two of Addressing, which clients read from there too.
     */
    QVariantMap immutableProperties();

private:
    std::unique_ptr<AbstractProtocolPrivate> const d;
};

} // namespace Server

#endif
