// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "channel-adaptor.h"

#include "adaptor-support-p.h"

#include <telepathy-vesko/server/abstract-channel.h>

namespace Server {

// Nothing yet: the private part is there for what a later version keeps.
class ChannelAdaptorPrivate
{
};

namespace {

// The cast is not checked at run time, so the parent must be an AbstractChannel.
AbstractChannel* channel(const QObject* adaptor)
{
    return static_cast<AbstractChannel*>(adaptor->parent());
}

} // namespace

ChannelAdaptor::ChannelAdaptor(QObject* parent)
    : QDBusAbstractAdaptor(parent)
{
    relaySignals(this);
}

ChannelAdaptor::~ChannelAdaptor() = default;

QString ChannelAdaptor::channelType() const
{
    traceForward(this, "channelType");
    return channel(this)->channelType();
}

uint ChannelAdaptor::initiatorHandle() const
{
    traceForward(this, "initiatorHandle");
    return channel(this)->initiatorHandle();
}

QString ChannelAdaptor::initiatorID() const
{
    traceForward(this, "initiatorID");
    return channel(this)->initiatorID();
}

QStringList ChannelAdaptor::interfaces() const
{
    traceForward(this, "interfaces");
    return channel(this)->interfaces();
}

bool ChannelAdaptor::requested() const
{
    traceForward(this, "requested");
    return channel(this)->requested();
}

uint ChannelAdaptor::targetHandle() const
{
    traceForward(this, "targetHandle");
    return channel(this)->targetHandle();
}

uint ChannelAdaptor::targetHandleType() const
{
    traceForward(this, "targetHandleType");
    return channel(this)->targetHandleType();
}

QString ChannelAdaptor::targetID() const
{
    traceForward(this, "targetID");
    return channel(this)->targetID();
}

void ChannelAdaptor::Close(const QDBusMessage& message)
{
    if (refuseArguments(this, message))
        return;
    forward(this, message, QStringLiteral("void Server::ChannelAdaptor::Close(const QDBusMessage&)"),
            [&] { return channel(this)->Close(); });
}

QString ChannelAdaptor::GetChannelType()
{
    traceForward(this, "GetChannelType");
    return channel(this)->GetChannelType();
}

// QtDBus sends the return value first and reference parameters after it, so the reply carries the
// handle type, then the handle.
uint ChannelAdaptor::GetHandle(uint& Target_Handle)
{
    traceForward(this, "GetHandle");
    // Stays 0 in the reply if the channel does not set it.
    uint handleType = 0;
    channel(this)->GetHandle(handleType, Target_Handle);
    return handleType;
}

QStringList ChannelAdaptor::GetInterfaces()
{
    traceForward(this, "GetInterfaces");
    return channel(this)->interfaces();
}

} // namespace Server
