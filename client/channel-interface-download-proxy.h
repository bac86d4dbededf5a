#ifndef TELEPATHY_VESKO_CLIENT_CHANNEL_INTERFACE_DOWNLOAD_PROXY_H
#define TELEPATHY_VESKO_CLIENT_CHANNEL_INTERFACE_DOWNLOAD_PROXY_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusAbstractInterface>
#include <QDBusConnection>
#include <QDBusPendingReply>

/**
 * Client side of org.freedesktop.Telepathy.Channel.Interface.Download on a
 * remote channel. Calls are asynchronous; the remote Started and Completed
 * signals are re-emitted while something is connected to them.
 *
 * @code
 * ChannelInterfaceDownloadProxy download(busName, channelPath, QDBusConnection::sessionBus());
 * connect(&download, &ChannelInterfaceDownloadProxy::Completed, this, &Client::onCompleted);
 * auto *watcher = new QDBusPendingCallWatcher(download.Download(messageId, url), this);
 * @endcode
 */
class TELEPATHY_VESKO_EXPORT ChannelInterfaceDownloadProxy : public QDBusAbstractInterface
{
    Q_OBJECT

public:
    ChannelInterfaceDownloadProxy(const QString& service, const QString& path, const QDBusConnection& connection,
                                  QObject* parent = nullptr);
    ~ChannelInterfaceDownloadProxy() override;

public Q_SLOTS:
    QDBusPendingReply<uint> Cancel(const QString& Message_Id);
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
    QDBusPendingReply<uint> SendReadReport(const QString& messageId, const QString& to, bool isRead);

Q_SIGNALS:
    void Completed(const QString& Message_Id, uint Status_Code);
    void Started(const QString& Message_Id);
};

#endif
