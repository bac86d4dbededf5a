// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_ABSTRACT_CHANNEL_TYPE_TEXT_H
#define TELEPATHY_VESKO_SERVER_ABSTRACT_CHANNEL_TYPE_TEXT_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QString>

#include <TelepathyQt/Types>

namespace Server {

/**
 * The operations of the channel type org.freedesktop.Telepathy.Channel.Type.Text.
 *
 * A text channel derives from AbstractChannel first and from this class,
 * creates a ChannelTypeTextAdaptor as its child, and declares and emits the
 * signals Received(uint,uint,uint,uint,uint,QString), Sent(uint,uint,QString),
 * SendError(uint,uint,uint,QString) and LostMessage(). Each operation
 * returns an error code (0 for success).
 *
 * @ingroup interfaces
 */
class TELEPATHY_VESKO_EXPORT AbstractChannelTypeText
{
public:
    /** Destroys the interface part of the channel. */
    virtual ~AbstractChannelTypeText();

    /**
     * Type.Text.AcknowledgePendingMessages: the client has shown the pending
     * messages @p IDs; remove them from the pending list (and the Messages
     * interface's PendingMessages, emitting PendingMessagesRemoved).
     * InvalidArgument, removing none, if any id is not pending.
     */
    virtual int AcknowledgePendingMessages(const Tp::UIntList& IDs) = 0;
    /** Type.Text.GetMessageTypes: the Tp::ChannelTextMessageType values the channel can send, into @p types. */
    virtual int GetMessageTypes(Tp::UIntList& types) = 0;
    /** Type.Text.ListPendingMessages: the received messages not acknowledged yet; with @p Clear, acknowledge them all. */
    virtual int ListPendingMessages(bool Clear, Tp::PendingTextMessageList& messages) = 0;
    /**
     * Type.Text.Send: send @p Text as a message of type @p Type and emit
     * Sent(timestamp, type, text) from the channel (and, with Messages, MessageSent).
     * InvalidArgument for a type not listed by GetMessageTypes().
     */
    virtual int Send(uint Type, const QString& Text) = 0;
};

} // namespace Server

#endif
