#include "channel-adaptor.h"

#include "adaptor-support-p.h"

#include <telepathy-vesko/server/abstract-channel.h>

namespace Server {

namespace {

AbstractChannel* channel(const QObject* adaptor)
{
    return static_cast<AbstractChannel*>(adaptor->parent());
}

} // namespace

ChannelAdaptor::ChannelAdaptor(QObject* parent)
    : QDBusAbstractAdaptor(parent)
{
    setAutoRelaySignals(true);
}

ChannelAdaptor::~ChannelAdaptor() = default;

QString ChannelAdaptor::channelType() const
{
    return channel(this)->channelType();
}

uint ChannelAdaptor::initiatorHandle() const
{
    return channel(this)->initiatorHandle();
}

QString ChannelAdaptor::initiatorID() const
{
    return channel(this)->initiatorID();
}

QStringList ChannelAdaptor::interfaces() const
{
    return channel(this)->interfaces();
}

bool ChannelAdaptor::requested() const
{
    return channel(this)->requested();
}

uint ChannelAdaptor::targetHandle() const
{
    return channel(this)->targetHandle();
}

uint ChannelAdaptor::targetHandleType() const
{
    return channel(this)->targetHandleType();
}

QString ChannelAdaptor::targetID() const
{
    return channel(this)->targetID();
}

void ChannelAdaptor::Close(const QDBusMessage& message)
{
    if (refuseArguments(this, message))
        return;
    channel(this)->checkForError(channel(this)->Close(), message,
                                 QStringLiteral("void Server::ChannelAdaptor::Close(const QDBusMessage&)"));
}

QString ChannelAdaptor::GetChannelType()
{
    return channel(this)->GetChannelType();
}

uint ChannelAdaptor::GetHandle(uint& Target_Handle)
{
    uint handleType = 0;
    channel(this)->GetHandle(handleType, Target_Handle);
    return handleType;
}

QStringList ChannelAdaptor::GetInterfaces()
{
    return channel(this)->interfaces();
}

} // namespace Server
