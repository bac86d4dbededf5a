// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "logging-p.h"

namespace Server {

Q_LOGGING_CATEGORY(lcVesko, "telepathy.vesko", QtInfoMsg)

QString logged(const QString& value, int longest)
{
    if (value.size() <= longest)
        return value;
    return value.left(longest) + QStringLiteral("...[cut: %1 more characters]").arg(value.size() - longest);
}

} // namespace Server
