// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

#include "echo-room-channel.h"

#include "echo-connection.h"
#include "echo-roster.h"

#include <telepathy-vesko/server/error-code.h>

#include <QDateTime>
#include <QTimer>

#include <TelepathyQt/Constants>

EchoRoomChannel::EchoRoomChannel(const QString& name, EchoConnection* connection, uint room)
    : EchoTextChannel(name, connection, room, connection->selfHandle(), true)
    , m_subjectTime(QDateTime::currentSecsSinceEpoch())
{
    // Everyone is there when the user arrives: the room is ready to show.
    m_members << connection->selfHandle();
    const QMap<QString, QString> friends = EchoRoster::friends();
    for (auto it = friends.constBegin(); it != friends.constEnd(); ++it) {
        const uint member = connection->contacts().ensureHandle(it.key());
        if (!m_members.contains(member))
            m_members << member;
    }
    m_subject = QStringLiteral("Welcome to %1").arg(roomName());
}

EchoRoomChannel::~EchoRoomChannel() = default;

QVariantMap EchoRoomChannel::immutableProperties()
{
    // The text chat's own, and Room2's, which the library adds for a channel
    // with that interface class.
    QVariantMap properties = EchoTextChannel::immutableProperties();
    const QVariantMap standard = AbstractChannel::immutableProperties();
    for (auto it = standard.constBegin(); it != standard.constEnd(); ++it)
        properties.insert(it.key(), it.value());
    return properties;
}

uint EchoRoomChannel::targetHandleType()
{
    return Tp::HandleTypeRoom;
}

QString EchoRoomChannel::targetID()
{
    return connection()->rooms().identifier(targetHandle());
}

int EchoRoomChannel::Close()
{
    if (isClosed())
        return 0;
    if (pendingCount() > 0) {
        // Messages wait: the channel closes for its clients and is back at
        // once, from the one who wrote the first of them.
        reopenedBy(firstPendingSender());
        emit Closed();
        emit reopened();
        return 0;
    }
    leave(QString());
    return 0;
}

// ---- Group ----------------------------------------------------------------

uint EchoRoomChannel::groupFlags()
{
    // Every property is there and MembersChangedDetailed always comes; the
    // user may invite and remove members, and leave with a message.
    return Tp::ChannelGroupFlagProperties | Tp::ChannelGroupFlagMembersChangedDetailed | Tp::ChannelGroupFlagCanAdd
        | Tp::ChannelGroupFlagCanRemove | Tp::ChannelGroupFlagMessageDepart;
}

Tp::UIntList EchoRoomChannel::members()
{
    return m_members;
}

uint EchoRoomChannel::selfHandle()
{
    return connection()->selfHandle();
}

Tp::HandleIdentifierMap EchoRoomChannel::memberIdentifiers()
{
    Tp::HandleIdentifierMap identifiers;
    for (uint member : qAsConst(m_members))
        identifiers.insert(member, connection()->contacts().identifier(member));
    identifiers.insert(selfHandle(), connection()->contacts().identifier(selfHandle()));
    return identifiers;
}

void EchoRoomChannel::changeMembers(const Tp::UIntList& added, const Tp::UIntList& removed, uint actor, uint reason,
                                    const QString& message)
{
    if (added.isEmpty() && removed.isEmpty())
        return;
    for (uint member : added)
        m_members << member;
    for (uint member : removed)
        m_members.removeAll(member);
    // Clients need no round trip to know who came and went.
    Tp::HandleIdentifierMap identifiers;
    for (uint handle : added + removed)
        identifiers.insert(handle, connection()->contacts().identifier(handle));
    identifiers.insert(actor, connection()->contacts().identifier(actor));
    QVariantMap details{{QStringLiteral("actor"), actor},
                        {QStringLiteral("change-reason"), reason},
                        {QStringLiteral("contact-ids"), QVariant::fromValue(identifiers)}};
    if (!message.isEmpty())
        details.insert(QStringLiteral("message"), message);
    emit MembersChangedDetailed(added, removed, {}, {}, details);
    emit MembersChanged(message, added, removed, {}, {}, actor, reason);
    for (uint member : removed)
        setChatState(member, Tp::ChannelChatStateInactive);
}

int EchoRoomChannel::AddMembers(const Tp::UIntList& Contacts, const QString& /*Message*/)
{
    if (isClosed())
        return Server::ErrorCode::Cancelled; // as every call on a closed chat
    if (!connection()->contacts().areValid(Contacts))
        return Server::ErrorCode::InvalidHandle;
    // Echo contacts accept every invitation at once.
    Tp::UIntList joining;
    for (uint contact : Contacts) {
        if (!m_members.contains(contact) && !joining.contains(contact))
            joining << contact;
    }
    changeMembers(joining, {}, selfHandle(), Tp::ChannelGroupChangeReasonInvited, QString());
    return 0;
}

int EchoRoomChannel::RemoveMembersWithReason(const Tp::UIntList& Contacts, const QString& Message, uint Reason)
{
    if (isClosed())
        return Server::ErrorCode::Cancelled; // as every call on a closed chat
    if (!connection()->contacts().areValid(Contacts))
        return Server::ErrorCode::InvalidHandle;
    Tp::UIntList kicked;
    for (uint contact : Contacts) {
        if (contact != selfHandle() && m_members.contains(contact) && !kicked.contains(contact))
            kicked << contact;
    }
    // Removing someone else is a kick, unless the user says what it is.
    changeMembers({}, kicked, selfHandle(),
                  Reason == Tp::ChannelGroupChangeReasonNone ? uint(Tp::ChannelGroupChangeReasonKicked) : Reason,
                  Message);
    if (Contacts.contains(selfHandle()))
        leave(Message);
    return 0;
}

void EchoRoomChannel::leave(const QString& message)
{
    // The members see the user go, by the user's own hand; then the channel
    // closes, with that change as the reason.
    changeMembers({}, {selfHandle()}, selfHandle(), Tp::ChannelGroupChangeReasonNone, message);
    EchoTextChannel::Close();
}

// ---- what the members say ---------------------------------------------------

void EchoRoomChannel::respond(uint type, const QString& text)
{
    const uint self = selfHandle();
    for (uint member : qAsConst(m_members)) {
        if (member != self)
            setChatState(member, Tp::ChannelChatStateComposing);
    }
    QTimer::singleShot(0, this, [this, self, type, text]() {
        const Tp::UIntList present = m_members;
        for (uint member : present) {
            if (member == self)
                continue;
            deliver(member, type, text);
            setChatState(member, Tp::ChannelChatStateActive);
        }
    });
}

// ---- Room2 -----------------------------------------------------------------

QString EchoRoomChannel::roomName()
{
    return targetID(); // echo rooms are named by their identifier, on one server
}

// ---- Subject2 ----------------------------------------------------------------

QString EchoRoomChannel::subject()
{
    return m_subject;
}

QString EchoRoomChannel::actor()
{
    return connection()->contacts().identifier(m_subjectActor);
}

uint EchoRoomChannel::actorHandle()
{
    return m_subjectActor;
}

qlonglong EchoRoomChannel::timestamp()
{
    return m_subjectTime;
}

bool EchoRoomChannel::canSet()
{
    return true;
}

int EchoRoomChannel::SetSubject(const QString& Subject)
{
    if (isClosed())
        return Server::ErrorCode::Cancelled; // as every call on a closed chat
    m_subject = Subject;
    m_subjectActor = selfHandle();
    m_subjectTime = QDateTime::currentSecsSinceEpoch();
    // Clients follow the subject through PropertiesChanged.
    notifySubjectChanged({QStringLiteral("Subject"), QStringLiteral("Actor"), QStringLiteral("ActorHandle"),
                          QStringLiteral("Timestamp")});
    return 0;
}

// ---- Destroyable -------------------------------------------------------------

int EchoRoomChannel::Destroy()
{
    if (!isClosed())
        leave(QString());
    return 0;
}
