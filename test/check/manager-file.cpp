// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "manager-file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

// Key-file values escape a few characters (\s, \n, \t, \r, \\).
QString ManagerFile::unescape(const QString& value)
{
    QString out;
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's':
            out += QLatin1Char(' ');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        default:
            out += next;
        }
    }
    return out;
}

// Items each followed by ";", in which "\;" stands for a ";" of the item.
QStringList ManagerFile::splitList(const QString& value)
{
    QStringList items;
    QString item;
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            item += c;
            item += value.at(++i);
        } else if (c == QLatin1Char(';')) {
            items << unescape(item);
            item.clear();
        } else {
            item += c;
        }
    }
    if (!item.isEmpty())
        items << unescape(item);
    return items;
}

bool ManagerFile::has(const QString& group, const QString& key) const
{
    return m_groups.value(group).contains(key);
}

QString ManagerFile::value(const QString& group, const QString& key) const
{
    return unescape(m_groups.value(group).value(key));
}

QStringList ManagerFile::list(const QString& group, const QString& key) const
{
    return splitList(m_groups.value(group).value(key));
}

QString ManagerFile::find(const QString& name)
{
    QStringList folders;
    const QString home = qEnvironmentVariable("XDG_DATA_HOME", QDir::homePath() + QLatin1String("/.local/share"));
    folders << home;
    const QString dirs = qEnvironmentVariable("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    folders << dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // The first match wins, so a file in the user's folder hides one of the same name in the
    // system folders.
    for (const QString& folder : qAsConst(folders)) {
        const QString candidate = folder + QLatin1String("/telepathy/managers/") + name + QLatin1String(".manager");
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return QString();
}

bool ManagerFile::load(const QString& path)
{
    m_path = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_error = file.errorString();
        return false;
    }
    QTextStream in(&file);
    in.setCodec("UTF-8");
    QString group;
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0 || group.isEmpty()) {
            m_error = QStringLiteral("line %1 is neither a group nor a key").arg(lineNumber);
            return false;
        }
        m_groups[group].insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }

    const QString protocolPrefix = QStringLiteral("Protocol ");
    for (auto group = m_groups.cbegin(); group != m_groups.cend(); ++group) {
        if (!group.key().startsWith(protocolPrefix))
            continue;
        Protocol protocol;
        const QMap<QString, QString>& keys = group.value();
        for (auto key = keys.cbegin(); key != keys.cend(); ++key) {
            if (!key.key().startsWith(QLatin1String("param-")))
                continue;
            QStringList words = key.value().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            Parameter parameter;
            parameter.signature = words.isEmpty() ? QString() : words.takeFirst();
            parameter.flags = words;
            const QString name = key.key().mid(6);
            const QString defaultKey = QLatin1String("default-") + name;
            parameter.hasDefault = keys.contains(defaultKey);
            parameter.defaultValue = keys.value(defaultKey);
            protocol.insert(name, parameter);
        }
        m_protocols.insert(group.key().mid(protocolPrefix.size()), protocol);
    }
    return true;
}
