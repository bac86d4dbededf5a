// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef VESKO_TESTS_DOWNLOAD_CHANNEL_H
#define VESKO_TESTS_DOWNLOAD_CHANNEL_H

#include "download-operations.h"

// A channel serving the Download interface through the library's adaptor,
// with the signals typed as the adaptor relays them.
class DownloadChannel : public DownloadOperations
{
    Q_OBJECT

public:
    explicit DownloadChannel(QObject* parent);

    // Emits Started and then Completed for @p id.
    void announce(const QString& id, uint status);

Q_SIGNALS:
    void Started(const QString& Message_Id);
    void Completed(const QString& Message_Id, uint Status_Code);
};

#endif
