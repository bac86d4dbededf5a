// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_ADAPTORS_CHANNEL_TYPE_SERVER_AUTHENTICATION_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_CHANNEL_TYPE_SERVER_AUTHENTICATION_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusAbstractAdaptor>
#include <QString>

#include <memory>

namespace Server {

class AbstractChannelTypeServerAuthentication;
class ChannelTypeServerAuthenticationAdaptorPrivate;

/**
 * Exports org.freedesktop.Telepathy.Channel.Type.ServerAuthentication on a
 * channel that implements AbstractChannelTypeServerAuthentication. Create it
 * as the channel's child before starting the channel.
 *
 * @ingroup adaptors
 */
class TELEPATHY_VESKO_EXPORT ChannelTypeServerAuthenticationAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Channel.Type.ServerAuthentication")
    /** The read-only D-Bus property AuthenticationMethod (see authenticationMethod()). */
    Q_PROPERTY(QString AuthenticationMethod READ authenticationMethod)

public:
    /** Creates the adaptor as a child of @p parent, the channel it exports. */
    explicit ChannelTypeServerAuthenticationAdaptor(QObject* parent);
    /** Destroyed with its channel. */
    ~ChannelTypeServerAuthenticationAdaptor() override;

    /** The parent as the interface class; a parent without it ends the process. */
    AbstractChannelTypeServerAuthentication* getInterfaceOrFail() const;
    /** Property AuthenticationMethod: the channel's authenticationMethod(). */
    QString authenticationMethod() const;

private:
    std::unique_ptr<ChannelTypeServerAuthenticationAdaptorPrivate> const d;
};

} // namespace Server

#endif
