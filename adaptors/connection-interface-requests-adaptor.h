// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_ADAPTORS_CONNECTION_INTERFACE_REQUESTS_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_CONNECTION_INTERFACE_REQUESTS_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>
#include <telepathy-vesko/types/channel-details.h>
#include <telepathy-vesko/types/requestable-channel-class.h>

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusObjectPath>

#include <TelepathyQt/Types>

#include <memory>

namespace Server {

class ConnectionInterfaceRequestsAdaptorPrivate;

/**
 * Exports org.freedesktop.Telepathy.Connection.Interface.Requests on an
 * AbstractConnection; created by its startService().
 *
 * @ingroup adaptors
 */
class TELEPATHY_VESKO_EXPORT ConnectionInterfaceRequestsAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Connection.Interface.Requests")
    /** The read-only D-Bus property Channels (see channels()). */
    Q_PROPERTY(ChannelDetailsList Channels READ channels)
    /** The read-only D-Bus property RequestableChannelClasses (see requestableChannelClasses()). */
    Q_PROPERTY(RequestableChannelClassList RequestableChannelClasses READ requestableChannelClasses)

public:
    /**
     * Creates the adaptor as a child of @p parent, the connection it exports; AbstractConnection::startService()
     * creates it.
     */
    explicit ConnectionInterfaceRequestsAdaptor(QObject* parent);
    /** Destroyed with its connection. */
    ~ConnectionInterfaceRequestsAdaptor() override;

    /** The Channels property, read from the connection's channels(). */
    ChannelDetailsList channels() const;
    /** The RequestableChannelClasses property, read from the connection's requestableChannelClasses(). */
    RequestableChannelClassList requestableChannelClasses() const;

public Q_SLOTS:
    /**
     * D-Bus method CreateChannel: forwards to the connection's CreateChannel() and answers with its results or its
     * error code. Called by QtDBus, not by the integrator.
     */
    QDBusObjectPath CreateChannel(const Tp::QualifiedPropertyValueMap& Request, const QDBusMessage& message,
                                  Tp::QualifiedPropertyValueMap& Properties);
    /**
     * D-Bus method EnsureChannel: forwards to the connection's EnsureChannel() and answers with its results or its
     * error code. Called by QtDBus, not by the integrator.
     */
    bool EnsureChannel(const Tp::QualifiedPropertyValueMap& Request, const QDBusMessage& message,
                       QDBusObjectPath& Channel, Tp::QualifiedPropertyValueMap& Properties);

Q_SIGNALS:
    /** D-Bus signal ChannelClosed: relayed from the connection's signal of the same name; emit that one, not this. */
    void ChannelClosed(const QDBusObjectPath& Removed);
    /** D-Bus signal NewChannels: relayed from the connection's signal of the same name; emit that one, not this. */
    void NewChannels(Tp::ChannelDetailsList Channels);

private:
    std::unique_ptr<ConnectionInterfaceRequestsAdaptorPrivate> const d;
};

} // namespace Server

#endif
