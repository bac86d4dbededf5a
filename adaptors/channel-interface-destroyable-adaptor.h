// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_ADAPTORS_CHANNEL_INTERFACE_DESTROYABLE_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_CHANNEL_INTERFACE_DESTROYABLE_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>

#include <memory>

namespace Server {

class AbstractChannelInterfaceDestroyable;
class ChannelInterfaceDestroyableAdaptorPrivate;

/**
 * Exports org.freedesktop.Telepathy.Channel.Interface.Destroyable on a channel
 * that implements AbstractChannelInterfaceDestroyable;
 * AbstractChannel::startService() creates it.
 *
 * @ingroup adaptors
 */
class TELEPATHY_VESKO_EXPORT ChannelInterfaceDestroyableAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Channel.Interface.Destroyable")

public:
    /** Serves @p parent, a channel that implements AbstractChannelInterfaceDestroyable. */
    explicit ChannelInterfaceDestroyableAdaptor(QObject* parent);
    /** Destroyed with its channel. */
    ~ChannelInterfaceDestroyableAdaptor() override;

    /** The parent as the interface class; a parent without it ends the process. */
    AbstractChannelInterfaceDestroyable* getInterfaceOrFail() const;

public Q_SLOTS:
    /** D-Bus method Destroy. */
    void Destroy(const QDBusMessage& message);

private:
    std::unique_ptr<ChannelInterfaceDestroyableAdaptorPrivate> const d;
};

} // namespace Server

#endif
