// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_CHECK_REPORT_H
#define TELEPATHY_VESKO_CHECK_REPORT_H

#include <QList>
#include <QString>
#include <QStringList>

// The findings of one run of the checker, in the order they were made.
class Report
{
public:
    enum Status { Pass, Warn, Fail, Skip };

    struct Entry
    {
        Status status;
        QString id;      // stable, for scripts: "connection.has-immortal-handles"
        QString message; // for a WARN or FAIL: the client that trips on it, and why
    };

    void pass(const QString& id, const QString& message) { add(Pass, id, message); }
    void warn(const QString& id, const QString& message) { add(Warn, id, message); }
    void fail(const QString& id, const QString& message) { add(Fail, id, message); }
    void skip(const QString& id, const QString& message) { add(Skip, id, message); }
    void add(Status status, const QString& id, const QString& message);

    const QList<Entry>& entries() const { return m_entries; }
    int count(Status status) const;

    // One line per check ("FAIL connection.status-changed: ..."), then a summary.
    QString text() const;
    QString json(const QString& manager) const;

    static QString statusName(Status status);

    // @p items joined by @p separator for a message: the first few, each
    // cut, and how many more there were. A manager may serve (or its
    // .manager file list) any number of things, and one check stays one
    // short line.
    static QString list(const QStringList& items, const QString& separator = QStringLiteral(", "));
    // @p text cut to @p length characters, saying how many more it had.
    static QString cut(const QString& text, int length);

private:
    QList<Entry> m_entries;
};

#endif
