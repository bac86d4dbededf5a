// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef VESKO_TESTS_PLAIN_CHANNEL_H
#define VESKO_TESTS_PLAIN_CHANNEL_H

#include <telepathy-vesko/server/abstract-channel.h>

// A text channel named "channel" with nothing to say about itself; tests
// derive from it to add the interfaces under test.
class PlainChannel : public Server::AbstractChannel
{
    Q_OBJECT

public:
    explicit PlainChannel(QObject* parent);

    static QString textType();

    QString channelType() override;
    uint initiatorHandle() override;
    QString initiatorID() override;
    bool requested() override;
    uint targetHandle() override;
    uint targetHandleType() override;
    QString targetID() override;
    int Close() override;
    QString GetChannelType() override;
    void GetHandle(uint& Target_Handle_Type, uint& Target_Handle) override;

    void close();
};

#endif
