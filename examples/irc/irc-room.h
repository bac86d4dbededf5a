// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

#ifndef VESKOIRC_IRC_ROOM_H
#define VESKOIRC_IRC_ROOM_H

#include <telepathy-vesko/base/base-room-channel.h>
#include <telepathy-vesko/base/subject-store.h>

#include <QDateTime>

class IrcConnection;

// An IRC channel the user is in. Its members and topic come from the
// server through IrcConnection; what the user does here goes out as IRC
// commands: messages (PRIVMSG, NOTICE, CTCP ACTION), TOPIC, KICK, PART.
class IrcRoom : public Server::BaseRoomChannel, public Server::SubjectStore
{
    Q_OBJECT

public:
    IrcRoom(IrcConnection* connection, uint room, bool requested);

    // The join is pending until the server has listed the members.
    uint joinRequest = 0;
    // The names of RPL_NAMREPLY, collected until RPL_ENDOFNAMES.
    Tp::UIntList names;

    // The topic as the server reports it.
    void topicChanged(const QString& topic, uint actor, const QDateTime& when = QDateTime::currentDateTimeUtc());
    // The server refused the user's TOPIC: the topic is the server's again.
    void topicRefused();

protected:
    int sendMessage(const MessagePartList& message, uint flags, QString& token) override;
    int sendSubject(const QString& subject) override;
    int kickMembers(const Tp::UIntList& contacts, const QString& message, uint reason) override;
    void leaveRoom(const QString& message) override;

private:
    IrcConnection* irc() const;

    QString m_topic;
    uint m_topicActor = 0;
    QDateTime m_topicSet;
};

#endif
