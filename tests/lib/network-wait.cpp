// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "network-wait.h"

#include <QEventLoop>
#include <QTimer>

void waitOnTheNetwork(const std::function<void()>& meanwhile)
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&]() {
        meanwhile();
        // Queued behind whatever meanwhile() posted.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
}
