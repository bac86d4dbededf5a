// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_ADAPTORS_CHANNEL_INTERFACE_CHAT_STATE_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_CHANNEL_INTERFACE_CHAT_STATE_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>

#include <TelepathyQt/Types>

#include <memory>

namespace Server {

class AbstractChannelInterfaceChatState;
class ChannelInterfaceChatStateAdaptorPrivate;

/**
 * Exports org.freedesktop.Telepathy.Channel.Interface.ChatState on a text
 * channel that implements AbstractChannelInterfaceChatState;
 * AbstractChannel::startService() creates it.
 *
 * SetChatState with Gone (0), which is never sent explicitly, or a state
 * that Channel_Chat_State does not have is answered with
 * org.freedesktop.Telepathy.Error.InvalidArgument without reaching the channel.
 *
 * @ingroup adaptors
 */
class TELEPATHY_VESKO_EXPORT ChannelInterfaceChatStateAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Channel.Interface.ChatState")
    /** The read-only D-Bus property ChatStates (see chatStates()). */
    Q_PROPERTY(Tp::ChatStateMap ChatStates READ chatStates)

public:
    /** Serves @p parent, a channel that implements AbstractChannelInterfaceChatState. */
    explicit ChannelInterfaceChatStateAdaptor(QObject* parent);
    /** Destroyed with its channel. */
    ~ChannelInterfaceChatStateAdaptor() override;

    /** The parent as the interface class; a parent without it ends the process. */
    AbstractChannelInterfaceChatState* getInterfaceOrFail() const;
    /** Property ChatStates: the channel's chatStates(). */
    Tp::ChatStateMap chatStates() const;

public Q_SLOTS:
    /** D-Bus method SetChatState; Gone and unknown states fail with InvalidArgument. */
    void SetChatState(uint State, const QDBusMessage& message);

Q_SIGNALS:
    /** Relayed from the channel's signal of the same name. */
    void ChatStateChanged(uint Contact, uint State);

private:
    std::unique_ptr<ChannelInterfaceChatStateAdaptorPrivate> const d;
};

} // namespace Server

#endif
