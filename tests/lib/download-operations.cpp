// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "download-operations.h"

int DownloadOperations::Download(const QString& Message_Id, const QString& url)
{
    // Passing both values to one arg() call keeps a "%2" inside the id from being replaced by the
    // url.
    calls << QStringLiteral("Download %1 %2").arg(Message_Id, url);
    return code;
}

int DownloadOperations::Cancel(const QString& Message_Id)
{
    calls << QStringLiteral("Cancel %1").arg(Message_Id);
    return code;
}

void DownloadOperations::CancelAll()
{
    calls << QStringLiteral("CancelAll");
}

int DownloadOperations::SendReadReport(const QString& messageId, const QString& to, bool isRead)
{
    calls << QStringLiteral("SendReadReport %1 %2 %3").arg(messageId, to, isRead ? "true" : "false");
    return code;
}
