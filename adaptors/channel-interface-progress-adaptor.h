// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_ADAPTORS_CHANNEL_INTERFACE_PROGRESS_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_CHANNEL_INTERFACE_PROGRESS_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusAbstractAdaptor>

#include <memory>

namespace Server {

class ChannelInterfaceProgressAdaptorPrivate;

/**
 * Exports the library's org.freedesktop.Telepathy.Channel.Interface.Progress
 * on a channel: it relays the channel's ActualProgressState(uint,uint,QString)
 * signal. Create it as the channel's child and list the interface with
 * addInterface().
 *
 * @ingroup adaptors
 */
class TELEPATHY_VESKO_EXPORT ChannelInterfaceProgressAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Channel.Interface.Progress")

public:
    /**
     * Creates the adaptor as a child of @p parent, the channel it exports; create it before the channel's
     * startService() and list the interface with addInterface().
     */
    explicit ChannelInterfaceProgressAdaptor(QObject* parent);
    /** Destroyed with its channel. */
    ~ChannelInterfaceProgressAdaptor() override;

Q_SIGNALS:
    /**
     * D-Bus signal ActualProgressState: relayed from the channel's signal of the same name; emit that one, not this.
     */
    void ActualProgressState(uint progressStage, uint progressValue, const QString& progressToken);

private:
    std::unique_ptr<ChannelInterfaceProgressAdaptorPrivate> const d;
};

} // namespace Server

#endif
