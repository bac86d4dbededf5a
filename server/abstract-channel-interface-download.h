// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_ABSTRACT_CHANNEL_INTERFACE_DOWNLOAD_H
#define TELEPATHY_VESKO_SERVER_ABSTRACT_CHANNEL_INTERFACE_DOWNLOAD_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QString>

namespace Server {

/**
 * The operations of the library's own channel interface
 * org.freedesktop.Telepathy.Channel.Interface.Download: download the content
 * of a message from a URL, cancel downloads, send a read report.
 *
 * A channel derives from AbstractChannel first and from this class, creates
 * a ChannelInterfaceDownloadAdaptor as its child, and declares and emits
 * Started(QString) and Completed(QString,uint). Download(), Cancel() and
 * SendReadReport() return an error code (0 for success).
 *
 * @ingroup interfaces
 */
class TELEPATHY_VESKO_EXPORT AbstractChannelInterfaceDownload
{
public:
    /** Destroys the interface part of the channel. */
    virtual ~AbstractChannelInterfaceDownload();

    /**
     * Download: start downloading the content of the message @p Message_Id
     * from @p url and return; the channel emits Started(id) when it begins and
     * Completed(id, status) (0 for success) when it ends; the adaptor relays both.
     */
    virtual int Download(const QString& Message_Id, const QString& url) = 0;
    /** Cancel: stop the download of @p Message_Id (Completed follows with its status); an error code if there is none. */
    virtual int Cancel(const QString& Message_Id) = 0;
    /** Cancels every download; the bus caller always gets an empty reply. */
    virtual void CancelAll() = 0;
    /** SendReadReport: tell @p to that the message @p messageId was read (@p isRead) or not. */
    virtual int SendReadReport(const QString& messageId, const QString& to, bool isRead) = 0;
};

} // namespace Server

#endif
