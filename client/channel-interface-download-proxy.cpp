// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "channel-interface-download-proxy.h"

// Nothing yet: the private part is there for what a later version keeps.
class ChannelInterfaceDownloadProxyPrivate
{
};

ChannelInterfaceDownloadProxy::ChannelInterfaceDownloadProxy(const QString& service, const QString& path,
                                                             const QDBusConnection& connection, QObject* parent)
    : QDBusAbstractInterface(service, path, "org.freedesktop.Telepathy.Channel.Interface.Download", connection, parent)
{
}

ChannelInterfaceDownloadProxy::~ChannelInterfaceDownloadProxy() = default;

QDBusPendingReply<uint> ChannelInterfaceDownloadProxy::Cancel(const QString& Message_Id)
{
    const QList<QVariant> arguments{QVariant::fromValue(Message_Id)};
    return asyncCallWithArgumentList(QStringLiteral("Cancel"), arguments);
}

QDBusPendingReply<uint> ChannelInterfaceDownloadProxy::Download(const QString& Message_Id, const QString& url)
{
    const QList<QVariant> arguments{QVariant::fromValue(Message_Id), QVariant::fromValue(url)};
    return asyncCallWithArgumentList(QStringLiteral("Download"), arguments);
}

QDBusPendingReply<uint> ChannelInterfaceDownloadProxy::CancelAll()
{
    // A typed pending reply insists on the signature "u", which the library's
    // own adaptor does not send for CancelAll. Assigning the call through the
    // untyped base keeps the reply unchecked: an empty reply then succeeds
    // (value 0), a "u" reply carries its value and an error stays an error.
    QDBusPendingReply<uint> reply;
    static_cast<QDBusPendingCall&>(reply) = asyncCallWithArgumentList(QStringLiteral("CancelAll"), QList<QVariant>());
    return reply;
}

QDBusPendingReply<uint> ChannelInterfaceDownloadProxy::SendReadReport(const QString& messageId, const QString& to,
                                                                      bool isRead)
{
    const QList<QVariant> arguments{QVariant::fromValue(messageId), QVariant::fromValue(to),
                                    QVariant::fromValue(isRead)};
    return asyncCallWithArgumentList(QStringLiteral("SendReadReport"), arguments);
}
