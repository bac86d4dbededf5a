// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef VESKO_TESTS_LOG_COLLECTOR_H
#define VESKO_TESTS_LOG_COLLECTOR_H

#include <QList>
#include <QStringList>
#include <QtGlobal>

// Collects the messages of the library's logging category (telepathy.vesko)
// while it lives; messages of other categories go on to the previous
// handler. One collector at a time.
class LogCollector
{
public:
    LogCollector();
    ~LogCollector();
    LogCollector(const LogCollector&) = delete;
    LogCollector& operator=(const LogCollector&) = delete;

    // The collected messages of @p type, in order.
    QStringList messages(QtMsgType type) const;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);
};

#endif
