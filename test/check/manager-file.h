// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_CHECK_MANAGER_FILE_H
#define TELEPATHY_VESKO_CHECK_MANAGER_FILE_H

#include <QMap>
#include <QString>
#include <QStringList>

// A connection manager's .manager file: the key file from which account
// managers learn its protocols and parameters without starting it.
class ManagerFile
{
public:
    struct Parameter
    {
        QString signature;
        QStringList flags; // "required", "register", "secret", "dbus-property"
        bool hasDefault = false;
        QString defaultValue; // as written in the file, escapes included
    };
    using Protocol = QMap<QString, Parameter>; // by parameter name

    // The first <name>.manager below telepathy/managers/ in XDG_DATA_HOME,
    // then each folder of XDG_DATA_DIRS, as account managers search them.
    static QString find(const QString& name);

    bool load(const QString& path);
    QString path() const { return m_path; }
    QString error() const { return m_error; }
    // A key of the [ConnectionManager] group.
    QString managerValue(const QString& key) const { return value(QStringLiteral("ConnectionManager"), key); }
    QMap<QString, Protocol> protocols() const { return m_protocols; }

    bool has(const QString& group, const QString& key) const;
    // A key's value as a "localestring": escapes resolved.
    QString value(const QString& group, const QString& key) const;
    // A key's value as "localestrings": each item followed by ";".
    QStringList list(const QString& group, const QString& key) const;
    // The keys of @p group with their values as written.
    QMap<QString, QString> rawGroup(const QString& group) const { return m_groups.value(group); }

    static QString unescape(const QString& value);
    static QStringList splitList(const QString& value);

private:
    QString m_path;
    QString m_error;
    QMap<QString, QMap<QString, QString>> m_groups; // values as written
    QMap<QString, Protocol> m_protocols;
};

#endif
