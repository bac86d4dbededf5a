// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "log-collector.h"

#include <QPair>

namespace {

// Qt's handler is a plain function pointer without user data, so the state lives at file scope and
// is shared by all collectors.
QtMessageHandler previousHandler = nullptr;
QList<QPair<QtMsgType, QString>> collected;

} // namespace

LogCollector::LogCollector()
{
    collected.clear();
    previousHandler = qInstallMessageHandler(&LogCollector::handle);
}

LogCollector::~LogCollector()
{
    // The old handler returns before the list is emptied, so later messages no longer land in it.
    qInstallMessageHandler(previousHandler);
    collected.clear();
}

QStringList LogCollector::messages(QtMsgType type) const
{
    QStringList result;
    for (const auto& entry : qAsConst(collected)) {
        if (entry.first == type)
            result << entry.second;
    }
    return result;
}

void LogCollector::handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (qstrcmp(context.category, "telepathy.vesko") == 0)
        collected.append(qMakePair(type, message));
    else if (previousHandler)
        previousHandler(type, context, message);
}
