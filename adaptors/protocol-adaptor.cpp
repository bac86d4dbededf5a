// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "protocol-adaptor.h"

#include "adaptor-support-p.h"

#include <telepathy-vesko/server/abstract-protocol.h>
#include <telepathy-vesko/server/parameter-defaults-p.h>

namespace Server {

// Nothing yet: the private part is there for what a later version keeps.
class ProtocolAdaptorPrivate
{
};

namespace {

AbstractProtocol* protocol(const QObject* adaptor)
{
    return static_cast<AbstractProtocol*>(adaptor->parent());
}

} // namespace

ProtocolAdaptor::ProtocolAdaptor(QObject* parent)
    : QDBusAbstractAdaptor(parent)
{
    relaySignals(this);
}

ProtocolAdaptor::~ProtocolAdaptor() = default;

QStringList ProtocolAdaptor::interfaces() const
{
    traceForward(this, "interfaces");
    return protocol(this)->interfaces();
}

Tp::ParamSpecList ProtocolAdaptor::parameters() const
{
    traceForward(this, "parameters");
    Tp::ParamSpecList parameters = protocol(this)->parameters();
    completeParameterDefaults(protocol(this)->getName(), parameters);
    return parameters;
}

QStringList ProtocolAdaptor::connectionInterfaces() const
{
    traceForward(this, "connectionInterfaces");
    return protocol(this)->connectionInterfaces();
}

RequestableChannelClassList ProtocolAdaptor::requestableChannelClasses() const
{
    traceForward(this, "requestableChannelClasses");
    return protocol(this)->requestableChannelClasses();
}

QString ProtocolAdaptor::vCardField() const
{
    traceForward(this, "vCardField");
    return protocol(this)->vCardField();
}

QString ProtocolAdaptor::englishName() const
{
    traceForward(this, "englishName");
    return protocol(this)->englishName();
}

QString ProtocolAdaptor::icon() const
{
    traceForward(this, "icon");
    return protocol(this)->icon();
}

QStringList ProtocolAdaptor::authenticationTypes() const
{
    traceForward(this, "authenticationTypes");
    return protocol(this)->authenticationTypes();
}

QString ProtocolAdaptor::IdentifyAccount(const QVariantMap& Parameters, const QDBusMessage& message)
{
    QString accountId;
    forward(this, message,
        QStringLiteral("QString Server::ProtocolAdaptor::IdentifyAccount(const QVariantMap&, const QDBusMessage&)"),
        [&] { return protocol(this)->IdentifyAccount(Parameters, accountId); }, accountId);
    return accountId;
}

QString ProtocolAdaptor::NormalizeContact(const QString& Contact_ID, const QDBusMessage& message)
{
    QString normalized;
    forward(this, message,
        QStringLiteral("QString Server::ProtocolAdaptor::NormalizeContact(const QString&, const QDBusMessage&)"),
        [&] { return protocol(this)->NormalizeContact(Contact_ID, normalized); }, normalized);
    return normalized;
}

} // namespace Server
