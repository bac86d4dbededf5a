// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_BASE_BASE_CONNECTION_MANAGER_H
#define TELEPATHY_VESKO_BASE_BASE_CONNECTION_MANAGER_H

#include <telepathy-vesko/base/protocol-definition.h>
#include <telepathy-vesko/server/abstract-connection-manager.h>

#include <QList>

#include <memory>

namespace Server {

class BaseConnection;
class BaseConnectionManagerPrivate;

/**
 * A connection manager that offers its protocols from their definitions and
 * keeps its connections.
 *
 * Each ProtocolDefinition drives ListProtocols, GetParameters, the
 * Protocols property and the protocol's Protocol object, a BaseProtocol
 * child (IdentifyAccount and NormalizeContact by the definition's
 * normaliser). It also publishes a DebugService for debug viewers.
 * RequestConnection takes the parameters as
 * clients send them (an integer of any D-Bus width whose value fits the
 * declared integer type, in that type; a parameter with
 * Tp::ConnMgrParamFlagHasDefault that was left out, with its default) and
 * refuses unknown names, missing required ones, wrong types and integers
 * out of range with InvalidArgument (428) and an error message naming the
 * parameter. It then asks createConnection() (or, for several protocols,
 * createConnectionFor()) for the connection, refuses a second connection of
 * the same name (NotAvailable, 429), starts it (NotAvailable when it could
 * not be published), announces it with NewConnection and deletes it once it
 * has finished, and once no call on it or on its channels is running (an
 * operation that waits on the network in an event loop of its own finds its
 * connection there when the loop returns).
 *
 * @code
 * class MyManager : public Server::BaseConnectionManager
 * {
 * public:
 *     MyManager()
 *         : BaseConnectionManager(QStringLiteral("mycm"), {myProtocol()})
 *     {
 *     }
 *
 * protected:
 *     Server::BaseConnection* createConnection(const QVariantMap& parameters, int&) override
 *     {
 *         return new MyConnection(parameters.value(QStringLiteral("account")).toString(), this);
 *     }
 * };
 * @endcode
 *
 * @ingroup base
 */
class TELEPATHY_VESKO_EXPORT BaseConnectionManager : public AbstractConnectionManager
{
    Q_OBJECT

public:
    /**
     * The manager @p name offering @p protocol with @p parameters and
     * nothing else to say about it; call startService() to publish it.
     */
    BaseConnectionManager(const QString& name, const QString& protocol, const Tp::ParamSpecList& parameters,
                          QObject* parent = nullptr);
    /**
     * The manager @p name offering @p protocols, in this order (invalid
     * definitions and repeated names are left out with a warning); call
     * startService() to publish it.
     */
    BaseConnectionManager(const QString& name, const QList<ProtocolDefinition>& protocols,
                          QObject* parent = nullptr);
    ~BaseConnectionManager() override;

    /** The connections made and not finished yet. */
    QList<BaseConnection*> connections() const;
    /** The definitions of the protocols offered, in their order. */
    QList<ProtocolDefinition> protocolDefinitions() const;
    /** The definition of @p protocol; an invalid one when it is not offered. */
    ProtocolDefinition protocolDefinition(const QString& protocol) const;

    /** The parameters of @p protocol's definition; NotImplemented (411) for a protocol not offered. */
    int GetParameters(const QString& protocol, Tp::ParamSpecList& parametersList) override;
    /** The names of the protocols offered. */
    QStringList ListProtocols() override;
    /** Checks the parameters, then makes, starts and announces the connection createConnectionFor() gives. */
    int RequestConnection(const QString& protocol, const QVariantMap& parameters, QString& busName,
                          QDBusObjectPath& objectPath) override;

protected:
    /**
     * Makes an unstarted connection for @p parameters, already checked
     * against the parameter list, with this manager as parent; or returns
     * nullptr and sets @p error (InvalidArgument when left 0). Integers come
     * in their declared types and defaults are filled in; containers other
     * than "as" and "ay" may come as the QDBusArgument QtDBus delivers, so
     * read them with qdbus_cast<T>(). The default fails with NotImplemented:
     * a manager overrides this or createConnectionFor().
     */
    virtual BaseConnection* createConnection(const QVariantMap& parameters, int& error);
    /**
     * Makes the connection for @p protocol, one of the protocols offered, as
     * createConnection() does; a manager of several protocols overrides
     * this. The default calls createConnection().
     */
    virtual BaseConnection* createConnectionFor(const QString& protocol, const QVariantMap& parameters,
                                                int& error);

private:
    std::unique_ptr<BaseConnectionManagerPrivate> const d;
};

} // namespace Server

#endif
