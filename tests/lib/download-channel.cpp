// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "download-channel.h"

#include <telepathy-vesko/adaptors/channel-interface-download-adaptor.h>

DownloadChannel::DownloadChannel(QObject* parent)
    : DownloadOperations(parent)
{
    new Server::ChannelInterfaceDownloadAdaptor(this);
    addInterface(QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Download"));
}

void DownloadChannel::announce(const QString& id, uint status)
{
    emit Started(id);
    emit Completed(id, status);
}
