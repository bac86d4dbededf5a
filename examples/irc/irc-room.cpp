// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

#include "irc-room.h"

#include "irc-chat.h"
#include "irc-connection.h"

#include <TelepathyQt/Constants>

//! [room]
IrcRoom::IrcRoom(IrcConnection* connection, uint room, bool requested)
    : BaseRoomChannel(connection, room, requested)
    , SubjectStore(this)
{
    // Operators kick with a reason; everyone leaves with a message.
    setGroupFlags(Tp::ChannelGroupFlagCanRemove | Tp::ChannelGroupFlagMessageRemove
                  | Tp::ChannelGroupFlagMessageDepart);
    setCanSet(true);
}
//! [room]

IrcConnection* IrcRoom::irc() const
{
    return static_cast<IrcConnection*>(connection());
}

void IrcRoom::topicChanged(const QString& topic, uint actor, const QDateTime& when)
{
    m_topic = topic;
    m_topicActor = actor;
    m_topicSet = when;
    setSubject(topic, actor, when);
}

void IrcRoom::topicRefused()
{
    setSubject(m_topic, m_topicActor, m_topicSet);
}

int IrcRoom::sendMessage(const MessagePartList& message, uint, QString&)
{
    irc()->sendText(targetID(), messageType(message), textOf(message));
    return 0;
}

//! [room-commands]
int IrcRoom::sendSubject(const QString& subject)
{
    irc()->sendLine(QStringLiteral("TOPIC"), {targetID(), subject});
    return 0;
}

int IrcRoom::kickMembers(const Tp::UIntList& contacts, const QString& message, uint)
{
    // The server tells who left (KICK), or that the user may not (482).
    for (uint contact : contacts)
        irc()->sendLine(QStringLiteral("KICK"), {targetID(), irc()->alias(contact), message});
    return 0;
}

void IrcRoom::leaveRoom(const QString& message)
{
    irc()->sendLine(QStringLiteral("PART"), message.isEmpty() ? QStringList{targetID()} : QStringList{targetID(), message});
}
//! [room-commands]
