// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

#ifndef VESKO_ECHO_ROSTER_H
#define VESKO_ECHO_ROSTER_H

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <TelepathyQt/Types>

// What one account knows of the people on the echo network: who is on its
// contact list (a few friends from the start, and everyone it writes to),
// their names, and their pictures. Everyone on the list sees the user's
// presence and is seen in turn.
class EchoRoster
{
public:
    // The friends every echo account starts with, by identifier, and their names.
    static QMap<QString, QString> friends();
    // The group a friend starts in, by identifier.
    static QString startingGroup(const QString& identifier);

    bool contains(uint handle) const { return m_contacts.contains(handle); }
    // The list: every contact with subscribe and publish Yes.
    Tp::ContactSubscriptionMap contacts() const;
    // Puts @p handle on the list; whether it was new there.
    bool add(uint handle);
    // Takes @p handle off the list, and out of its groups; whether it was there.
    bool remove(uint handle);

    // Every group there is, in order of name.
    QStringList groups() const { return m_groups.keys(); }
    bool hasGroup(const QString& name) const { return m_groups.contains(name); }
    void addGroup(const QString& name) { m_groups.insert(name, true); }
    void removeGroup(const QString& name) { m_groups.remove(name); }
    // The groups of @p handle, in order of name.
    QStringList groupsOf(uint handle) const { return m_memberships.value(handle); }
    // Puts @p handle into exactly @p names, which exist.
    void setGroupsOf(uint handle, const QStringList& names);

    // The alias set for @p handle, or an empty string.
    QString alias(uint handle) const { return m_aliases.value(handle); }
    void setAlias(uint handle, const QString& alias) { m_aliases.insert(handle, alias); }

    struct Avatar
    {
        QByteArray data;
        QString mimeType;
        QString token; // the SHA-1 of the data; empty for "no picture"
    };
    // The picture of @p handle: known (possibly "no picture") or not.
    bool hasKnownAvatar(uint handle) const { return m_avatars.contains(handle); }
    Avatar avatar(uint handle) const { return m_avatars.value(handle); }
    void setAvatar(uint handle, const QByteArray& data, const QString& mimeType);

private:
    QMap<uint, bool> m_contacts;
    QMap<QString, bool> m_groups;
    QHash<uint, QStringList> m_memberships;
    QHash<uint, QString> m_aliases;
    QHash<uint, Avatar> m_avatars;
};

#endif
