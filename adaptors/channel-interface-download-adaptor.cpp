// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "channel-interface-download-adaptor.h"

#include "adaptor-support-p.h"

#include <telepathy-vesko/server/abstract-channel-interface-download.h>

namespace Server {

class ChannelInterfaceDownloadAdaptorPrivate
{
public:
    InterfaceCheck<AbstractChannelInterfaceDownload> interface;
};

ChannelInterfaceDownloadAdaptor::ChannelInterfaceDownloadAdaptor(QObject* parent)
    : QDBusAbstractAdaptor(parent)
    , d(new ChannelInterfaceDownloadAdaptorPrivate)
{
    relaySignals(this);
}

ChannelInterfaceDownloadAdaptor::~ChannelInterfaceDownloadAdaptor() = default;

AbstractChannelInterfaceDownload* ChannelInterfaceDownloadAdaptor::getInterfaceOrFail() const
{
    return interfaceOrFail<AbstractChannelInterfaceDownload>(
        parent(), d->interface,
        "Server::AbstractChannelInterfaceDownload* Server::ChannelInterfaceDownloadAdaptor::getInterfaceOrFail() const",
        "AbstractChannelInterfaceDownload");
}

// The returned code is not sent when the channel took the call to answer it later.
uint ChannelInterfaceDownloadAdaptor::Download(const QString& Message_Id, const QString& url,
                                               const QDBusMessage& message)
{
    return uint(forwardReturningCode(this, message,
        QStringLiteral("uint Server::ChannelInterfaceDownloadAdaptor::Download(const QString&, const QString&, const QDBusMessage&)"),
        [&] { return getInterfaceOrFail()->Download(Message_Id, url); }));
}

uint ChannelInterfaceDownloadAdaptor::Cancel(const QString& Message_Id, const QDBusMessage& message)
{
    return uint(forwardReturningCode(this, message,
        QStringLiteral("uint Server::ChannelInterfaceDownloadAdaptor::Cancel(const QString&, const QDBusMessage&)"),
        [&] { return getInterfaceOrFail()->Cancel(Message_Id); }));
}

// The trace comes before the argument check, so a refused call is traced too.
void ChannelInterfaceDownloadAdaptor::CancelAll(const QDBusMessage& message)
{
    traceForward(this, "CancelAll");
    if (refuseArguments(this, message))
        return;
    getInterfaceOrFail()->CancelAll();
}

uint ChannelInterfaceDownloadAdaptor::SendReadReport(const QString& messageId, const QString& to, bool isRead,
                                                     const QDBusMessage& message)
{
    return uint(forwardReturningCode(this, message,
        QStringLiteral("uint Server::ChannelInterfaceDownloadAdaptor::SendReadReport(const QString&, const QString&, bool, const QDBusMessage&)"),
        [&] { return getInterfaceOrFail()->SendReadReport(messageId, to, isRead); }));
}

} // namespace Server
