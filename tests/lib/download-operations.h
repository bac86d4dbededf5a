// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef VESKO_TESTS_DOWNLOAD_OPERATIONS_H
#define VESKO_TESTS_DOWNLOAD_OPERATIONS_H

#include "plain-channel.h"

#include <telepathy-vesko/server/abstract-channel-interface-download.h>

#include <QStringList>

// The Download operations of a channel: each call is recorded as text and
// answered with the same code throughout. Declares no Download signals and
// publishes no adaptor, so that subclasses choose both.
class DownloadOperations : public PlainChannel, public Server::AbstractChannelInterfaceDownload
{
    Q_OBJECT

public:
    using PlainChannel::PlainChannel;

    int code = 0;
    QStringList calls;

    int Download(const QString& Message_Id, const QString& url) override;
    int Cancel(const QString& Message_Id) override;
    void CancelAll() override;
    int SendReadReport(const QString& messageId, const QString& to, bool isRead) override;
};

#endif
