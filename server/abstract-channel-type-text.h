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
 */
class TELEPATHY_VESKO_EXPORT AbstractChannelTypeText
{
public:
    virtual ~AbstractChannelTypeText();

    virtual int AcknowledgePendingMessages(const Tp::UIntList& IDs) = 0;
    virtual int GetMessageTypes(Tp::UIntList& types) = 0;
    virtual int ListPendingMessages(bool Clear, Tp::PendingTextMessageList& messages) = 0;
    virtual int Send(uint Type, const QString& Text) = 0;
};

} // namespace Server

#endif
