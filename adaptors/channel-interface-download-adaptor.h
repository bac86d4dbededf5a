// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_ADAPTORS_CHANNEL_INTERFACE_DOWNLOAD_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_CHANNEL_INTERFACE_DOWNLOAD_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>

#include <memory>

namespace Server {

class AbstractChannelInterfaceDownload;
class ChannelInterfaceDownloadAdaptorPrivate;

/**
 * Exports the library's org.freedesktop.Telepathy.Channel.Interface.Download
 * on a channel that implements AbstractChannelInterfaceDownload. Create it as
 * the channel's child before starting the channel and list the interface
 * with addInterface(). Download, Cancel and SendReadReport answer 0 on
 * success; CancelAll always answers with an empty reply.
 *
 * @ingroup adaptors
 */
class TELEPATHY_VESKO_EXPORT ChannelInterfaceDownloadAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Channel.Interface.Download")

public:
    /**
     * Creates the adaptor as a child of @p parent, the channel it exports; create it before the channel's
     * startService().
     */
    explicit ChannelInterfaceDownloadAdaptor(QObject* parent);
    /** Destroyed with its channel. */
    ~ChannelInterfaceDownloadAdaptor() override;

    /** The parent as the interface class; a parent without it ends the process. */
    AbstractChannelInterfaceDownload* getInterfaceOrFail() const;

public Q_SLOTS:
    /**
     * D-Bus method Download: forwards to the channel's Download() and answers with its results or its error code.
     * Called by QtDBus, not by the integrator.
     */
    uint Download(const QString& Message_Id, const QString& url, const QDBusMessage& message);
    /**
     * D-Bus method Cancel: forwards to the channel's Cancel() and answers with its results or its error code. Called
     * by QtDBus, not by the integrator.
     */
    uint Cancel(const QString& Message_Id, const QDBusMessage& message);
    /**
     * D-Bus method CancelAll: forwards to the channel's CancelAll() and answers with an empty reply. Called by QtDBus.
     */
    void CancelAll(const QDBusMessage& message);
    /**
     * D-Bus method SendReadReport: forwards to the channel's SendReadReport() and answers with its results or its
     * error code. Called by QtDBus, not by the integrator.
     */
    uint SendReadReport(const QString& messageId, const QString& to, bool isRead, const QDBusMessage& message);

Q_SIGNALS:
    /** D-Bus signal Started: relayed from the channel's signal of the same name; emit that one, not this. */
    void Started(const QString& Message_Id);
    /** D-Bus signal Completed: relayed from the channel's signal of the same name; emit that one, not this. */
    void Completed(const QString& Message_Id, uint Status_Code);

private:
    std::unique_ptr<ChannelInterfaceDownloadAdaptorPrivate> const d;
};

} // namespace Server

#endif
