// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

#include "echo-room-list-channel.h"

#include "echo-connection.h"
#include "echo-roster.h"

#include <telepathy-vesko/server/error-code.h>

#include <QTimer>

#include <TelepathyQt/Constants>

EchoRoomListChannel::EchoRoomListChannel(const QString& name, EchoConnection* connection)
    : AbstractChannel(name, connection)
    , m_connection(connection)
{
}

EchoRoomListChannel::~EchoRoomListChannel() = default;

QMap<QString, QString> EchoRoomListChannel::rooms()
{
    return {{QStringLiteral("#lobby"), QStringLiteral("Welcome to #lobby")},
            {QStringLiteral("#tea"), QStringLiteral("Welcome to #tea")}};
}

QVariantMap EchoRoomListChannel::immutableProperties()
{
    QVariantMap properties = AbstractChannel::immutableProperties();
    properties.insert(TP_QT_IFACE_CHANNEL_TYPE_ROOM_LIST + QLatin1String(".Server"), server());
    return properties;
}

QString EchoRoomListChannel::channelType()
{
    return TP_QT_IFACE_CHANNEL_TYPE_ROOM_LIST;
}

uint EchoRoomListChannel::initiatorHandle()
{
    return m_connection->selfHandle();
}

QString EchoRoomListChannel::initiatorID()
{
    return m_connection->contacts().identifier(initiatorHandle());
}

bool EchoRoomListChannel::requested()
{
    return true;
}

uint EchoRoomListChannel::targetHandle()
{
    return 0;
}

uint EchoRoomListChannel::targetHandleType()
{
    return Tp::HandleTypeNone;
}

QString EchoRoomListChannel::targetID()
{
    return QString();
}

int EchoRoomListChannel::Close()
{
    if (m_closed)
        return 0;
    m_closed = true;
    m_listing = false;
    emit Closed();
    leaveBus();
    emit withdrawn();
    return 0;
}

QString EchoRoomListChannel::GetChannelType()
{
    return channelType();
}

void EchoRoomListChannel::GetHandle(uint& Target_Handle_Type, uint& Target_Handle)
{
    Target_Handle_Type = Tp::HandleTypeNone;
    Target_Handle = 0;
}

int EchoRoomListChannel::GetListingRooms(bool& In_Progress)
{
    In_Progress = m_listing;
    return 0;
}

int EchoRoomListChannel::ListRooms()
{
    if (m_closed)
        return Server::ErrorCode::Cancelled;
    if (m_listing)
        return 0; // the listing running gives them
    m_listing = true;
    emit ListingRooms(true);
    QTimer::singleShot(0, this, [this]() {
        if (!m_listing)
            return; // stopped meanwhile
        Tp::RoomInfoList found;
        const QMap<QString, QString> known = rooms();
        const uint everyone = uint(EchoRoster::friends().size()) + 1;
        for (auto it = known.constBegin(); it != known.constEnd(); ++it) {
            found << Tp::RoomInfo{m_connection->rooms().ensureHandle(it.key()),
                                  TP_QT_IFACE_CHANNEL_TYPE_TEXT,
                                  {{QStringLiteral("handle-name"), it.key()},
                                   {QStringLiteral("subject"), it.value()},
                                   {QStringLiteral("members"), everyone},
                                   {QStringLiteral("invite-only"), false},
                                   {QStringLiteral("password"), false}}};
        }
        emit GotRooms(found);
        m_listing = false;
        emit ListingRooms(false);
    });
    return 0;
}

int EchoRoomListChannel::StopListing()
{
    if (m_listing) {
        m_listing = false;
        emit ListingRooms(false);
    }
    return 0;
}
