// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "connection-interface-requests-adaptor.h"

#include "adaptor-support-p.h"

#include <telepathy-vesko/server/abstract-connection.h>

namespace Server {

// Nothing yet: the private part is there for what a later version keeps.
class ConnectionInterfaceRequestsAdaptorPrivate
{
};

namespace {

// The cast is unchecked, so the parent must be an AbstractConnection.
AbstractConnection* connection(const QObject* adaptor)
{
    return static_cast<AbstractConnection*>(adaptor->parent());
}

} // namespace

ConnectionInterfaceRequestsAdaptor::ConnectionInterfaceRequestsAdaptor(QObject* parent)
    : QDBusAbstractAdaptor(parent)
{
    // The base constructor has to set the parent first, as it is this object's only link to the
    // connection whose signals are relayed.
    relaySignals(this);
}

ConnectionInterfaceRequestsAdaptor::~ConnectionInterfaceRequestsAdaptor() = default;

ChannelDetailsList ConnectionInterfaceRequestsAdaptor::channels() const
{
    traceForward(this, "channels");
    return connection(this)->channels();
}

RequestableChannelClassList ConnectionInterfaceRequestsAdaptor::requestableChannelClasses() const
{
    traceForward(this, "requestableChannelClasses");
    return connection(this)->requestableChannelClasses();
}

QDBusObjectPath ConnectionInterfaceRequestsAdaptor::CreateChannel(const Tp::QualifiedPropertyValueMap& Request,
                                                                  const QDBusMessage& message,
                                                                  Tp::QualifiedPropertyValueMap& Properties)
{
    QDBusObjectPath path;
    // After the lambda come the results in the order of the D-Bus reply: the return value, then
    // the reference parameters.
    forward(this, message,
        QStringLiteral("QDBusObjectPath Server::ConnectionInterfaceRequestsAdaptor::CreateChannel("
                       "const Tp::QualifiedPropertyValueMap&, const QDBusMessage&, Tp::QualifiedPropertyValueMap&)"),
        [&] { return connection(this)->CreateChannel(Request, path, Properties); }, path, Properties);
    return path;
}

bool ConnectionInterfaceRequestsAdaptor::EnsureChannel(const Tp::QualifiedPropertyValueMap& Request,
                                                       const QDBusMessage& message, QDBusObjectPath& Channel,
                                                       Tp::QualifiedPropertyValueMap& Properties)
{
    // Set here so that a connection that fails before assigning it does not leave an indeterminate
    // value to return. It leads the results below, although the connection takes it after Request.
    bool yours = false;
    forward(this, message,
        QStringLiteral("bool Server::ConnectionInterfaceRequestsAdaptor::EnsureChannel(const Tp::QualifiedPropertyValueMap&, "
                       "const QDBusMessage&, QDBusObjectPath&, Tp::QualifiedPropertyValueMap&)"),
        [&] { return connection(this)->EnsureChannel(Request, yours, Channel, Properties); }, yours, Channel,
        Properties);
    return yours;
}

} // namespace Server
