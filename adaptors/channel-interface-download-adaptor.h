#ifndef TELEPATHY_VESKO_ADAPTORS_CHANNEL_INTERFACE_DOWNLOAD_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_CHANNEL_INTERFACE_DOWNLOAD_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>

namespace Server {

class AbstractChannelInterfaceDownload;

/**
 * Exports the library's org.freedesktop.Telepathy.Channel.Interface.Download
 * on a channel that implements AbstractChannelInterfaceDownload. Create it as
 * the channel's child before starting the channel and list the interface
 * with addInterface(). Download, Cancel and SendReadReport answer 0 on
 * success; CancelAll always answers with an empty reply.
 */
class TELEPATHY_VESKO_EXPORT ChannelInterfaceDownloadAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Channel.Interface.Download")

public:
    explicit ChannelInterfaceDownloadAdaptor(QObject* parent);
    ~ChannelInterfaceDownloadAdaptor() override;

    /** The parent as the interface class; a parent without it ends the process. */
    AbstractChannelInterfaceDownload* getInterfaceOrFail() const;

public Q_SLOTS:
    uint Download(const QString& Message_Id, const QString& url, const QDBusMessage& message);
    uint Cancel(const QString& Message_Id, const QDBusMessage& message);
    void CancelAll(const QDBusMessage& message);
    uint SendReadReport(const QString& messageId, const QString& to, bool isRead, const QDBusMessage& message);

Q_SIGNALS:
    void Started(const QString& Message_Id);
    void Completed(const QString& Message_Id, uint Status_Code);
};

} // namespace Server

#endif
