// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_CLIENT_CHANNEL_INTERFACE_DOWNLOAD_PROXY_H
#define TELEPATHY_VESKO_CLIENT_CHANNEL_INTERFACE_DOWNLOAD_PROXY_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusAbstractInterface>
#include <QDBusConnection>
#include <QDBusPendingReply>

#include <memory>

class ChannelInterfaceDownloadProxyPrivate;

/**
 * Client side of org.freedesktop.Telepathy.Channel.Interface.Download on a
 * remote channel. Calls are asynchronous; the remote Started and Completed
 * signals are re-emitted while something is connected to them.
 *
 * @code
 * auto* download = new ChannelInterfaceDownloadProxy(busName, channelPath, QDBusConnection::sessionBus(), this);
 * connect(download, &ChannelInterfaceDownloadProxy::Completed, this, &Client::onCompleted);
 * auto* watcher = new QDBusPendingCallWatcher(download->Download(messageId, url), this);
 * connect(watcher, &QDBusPendingCallWatcher::finished, this, &Client::onAnswered);
 * @endcode
 *
 * @ingroup client
 */
class TELEPATHY_VESKO_EXPORT ChannelInterfaceDownloadProxy : public QDBusAbstractInterface
{
    Q_OBJECT

public:
    /** A proxy for the Download interface of the channel at @p path of the bus name @p service, on @p connection. */
    ChannelInterfaceDownloadProxy(const QString& service, const QString& path, const QDBusConnection& connection,
                                  QObject* parent = nullptr);
    /** Destroys the proxy; calls under way still get their replies. */
    ~ChannelInterfaceDownloadProxy() override;

public Q_SLOTS:
    /** Calls Cancel: stops the download of @p Message_Id; the reply holds 0 or the channel's error. */
    QDBusPendingReply<uint> Cancel(const QString& Message_Id);
    /**
     * Calls Download: asks the channel to download the content of @p Message_Id from @p url; Started and Completed
     * follow.
     */
    QDBusPendingReply<uint> Download(const QString& Message_Id, const QString& url);
    /**
     * Cancels every download on the channel. The library's channels answer
     * with an empty reply; the pending reply accepts that as success, with
     * the value 0. Read the outcome from the returned reply, a copy of it or
     * a QDBusPendingCallWatcher (isError(), reply()): building a new
     * QDBusPendingReply<uint> from the call, or assigning it to an existing
     * one, makes QtDBus demand "u" again and turns that success into an
     * InvalidSignature error for every holder of the call.
     */
    QDBusPendingReply<uint> CancelAll();
    /** Calls SendReadReport: asks the channel to tell @p to that @p messageId was read (@p isRead) or not. */
    QDBusPendingReply<uint> SendReadReport(const QString& messageId, const QString& to, bool isRead);

Q_SIGNALS:
    /** The channel's Completed signal: the download of @p Message_Id ended with @p Status_Code (0 for success). */
    void Completed(const QString& Message_Id, uint Status_Code);
    /** The channel's Started signal: the download of @p Message_Id began. */
    void Started(const QString& Message_Id);

private:
    std::unique_ptr<ChannelInterfaceDownloadProxyPrivate> const d;
};

#endif
