// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "plain-channel.h"

PlainChannel::PlainChannel(QObject* parent)
    : AbstractChannel(QStringLiteral("channel"), parent)
{
}

QString PlainChannel::textType()
{
    return QStringLiteral("org.freedesktop.Telepathy.Channel.Type.Text");
}

QString PlainChannel::channelType()
{
    return textType();
}

uint PlainChannel::initiatorHandle()
{
    return 0;
}

QString PlainChannel::initiatorID()
{
    return QString();
}

bool PlainChannel::requested()
{
    return false;
}

uint PlainChannel::targetHandle()
{
    return 0;
}

uint PlainChannel::targetHandleType()
{
    return 0;
}

QString PlainChannel::targetID()
{
    return QString();
}

int PlainChannel::Close()
{
    return 0;
}

QString PlainChannel::GetChannelType()
{
    // Goes through the virtual channelType(), so a subclass overriding that one changes both
    // answers.
    return channelType();
}

void PlainChannel::GetHandle(uint& Target_Handle_Type, uint& Target_Handle)
{
    Target_Handle_Type = Target_Handle = 0;
}

// Emits the Closed signal, unlike Close(), which only returns 0; a test calls this to announce the
// closing itself.
void PlainChannel::close()
{
    emit Closed();
}
