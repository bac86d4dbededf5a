// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const int listedItems = 10;
const int itemLength = 160;
// Whatever a message was built from, no line of the report is longer.
const int messageLength = 1200;

} // namespace

void Report::add(Status status, const QString& id, const QString& message)
{
    m_entries.append(Entry{status, id, cut(message, messageLength)});
}

QString Report::cut(const QString& text, int length)
{
    if (text.size() <= length)
        return text;
    return text.left(length) + QStringLiteral("...[%1 more characters]").arg(text.size() - length);
}

QString Report::list(const QStringList& items, const QString& separator)
{
    QStringList shown;
    for (int i = 0; i < items.size() && i < listedItems; ++i)
        shown << cut(items.at(i), itemLength);
    QString text = shown.join(separator);
    if (items.size() > listedItems)
        text += separator + QStringLiteral("and %1 more").arg(items.size() - listedItems);
    return text;
}

int Report::count(Status status) const
{
    // Counted afresh on each call; there is no running total to keep in step with add().
    int n = 0;
    for (const Entry& entry : m_entries) {
        if (entry.status == status)
            ++n;
    }
    return n;
}

QString Report::statusName(Status status)
{
    switch (status) {
    case Pass:
        return QStringLiteral("PASS");
    case Warn:
        return QStringLiteral("WARN");
    case Fail:
        return QStringLiteral("FAIL");
    case Skip:
        return QStringLiteral("SKIP");
    }
    // Reached only by a value outside the enumeration.
    return QString();
}

QString Report::text() const
{
    QString out;
    for (const Entry& entry : m_entries)
        out += statusName(entry.status) + QLatin1Char(' ') + entry.id + QLatin1String(": ") + entry.message
            + QLatin1Char('\n');
    // Each arg() fills the lowest marker left, so the order of these calls must match the
    // sentence.
    out += QStringLiteral("%1 passed, %2 warnings, %3 failed, %4 skipped\n")
               .arg(count(Pass))
               .arg(count(Warn))
               .arg(count(Fail))
               .arg(count(Skip));
    return out;
}

QString Report::json(const QString& manager) const
{
    QJsonArray checks;
    for (const Entry& entry : m_entries) {
        checks.append(QJsonObject{{QStringLiteral("status"), statusName(entry.status)},
                                  {QStringLiteral("id"), entry.id},
                                  {QStringLiteral("message"), entry.message}});
    }
    const QJsonObject summary{{QStringLiteral("pass"), count(Pass)},
                              {QStringLiteral("warn"), count(Warn)},
                              {QStringLiteral("fail"), count(Fail)},
                              {QStringLiteral("skip"), count(Skip)}};
    const QJsonObject root{{QStringLiteral("manager"), manager},
                           {QStringLiteral("checks"), checks},
                           {QStringLiteral("summary"), summary}};
    // QJsonObject sorts its keys, so "checks" is printed before "manager" whatever the order
    // above; the array keeps the order of the entries.
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
}
