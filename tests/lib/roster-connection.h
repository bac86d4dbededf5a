// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef VESKO_TESTS_ROSTER_CONNECTION_H
#define VESKO_TESTS_ROSTER_CONNECTION_H

#include "fake-connection.h"

#include <telepathy-vesko/server/abstract-connection-interface-aliasing.h>
#include <telepathy-vesko/server/abstract-connection-interface-avatars.h>
#include <telepathy-vesko/server/abstract-connection-interface-contact-groups.h>
#include <telepathy-vesko/server/abstract-connection-interface-contact-list.h>
#include <telepathy-vesko/server/abstract-connection-interface-simple-presence.h>

// A FakeConnection that also implements the five connection interface
// classes, recording their calls in the same way (operations named as in
// the classes). Operations with a default in the library are recorded only
// where `overrideDefaults` is set, so that the defaults can be tried too.
class RosterConnection : public FakeConnection,
                         public Server::AbstractConnectionInterfaceSimplePresence,
                         public Server::AbstractConnectionInterfaceAliasing,
                         public Server::AbstractConnectionInterfaceAvatars,
                         public Server::AbstractConnectionInterfaceContactList,
                         public Server::AbstractConnectionInterfaceContactGroups
{
    Q_OBJECT

public:
    // FakeConnection has to stay first in the base list, because moc requires the QObject base of
    // a Q_OBJECT class to come first.
    RosterConnection(const QString& name, QObject* parent = nullptr);

    // Read on each call, so a test may switch it between two calls on the same object. It has no
    // effect on methods without a fallback, such as statuses() or GetAliases().
    bool overrideDefaults = true;
    // Whether presenceAttributes() writes the string "filled" itself.
    bool fillPresences = false;

    // From here on come the canned answers. They are copied out on each call, so a change takes
    // effect with the next one.
    Tp::SimpleStatusSpecMap statusMap;
    // Used only while overrideDefaults is set, like every field below whose method can fall back
    // to the library.
    uint messageLimit = 0;
    Tp::SimpleContactPresences presences;
    uint aliasFlags = 0;
    // The answer to RequestAliases(). It carries no handles, so an alias belongs to a contact by
    // position alone, while the map in aliases below is keyed by handle and answers GetAliases().
    QStringList orderedAliases;
    Tp::AliasMap aliases;
    QStringList mimeTypes;
    uint avatarSizes[7] = {0, 0, 0, 0, 0, 0, 0}; // the six sizes in pixels, then bytes
    Tp::AvatarTokenMap tokens;
    // Given out by SetAvatar() as the token of the new avatar; it is not entered into tokens.
    QString newToken;
    uint listState = 3;
    bool persists = false;
    bool canChange = true;
    bool usesMessage = true;
    bool downloadAtConnect = false;
    // Serves both contactList(), which returns all of it, and contactSubscriptions(), which
    // returns the requested part.
    Tp::ContactSubscriptionMap roster;
    bool disjoint = true;
    uint storage = 2;
    QStringList groupNames;
    // Groups by contact handle. contactGroups() returns the whole map, including contacts that
    // were not asked for.
    QMap<uint, QStringList> memberships;

    Tp::SimpleStatusSpecMap statuses() override;
    uint maximumStatusMessageLength() override;
    int SetPresence(const QString& Status, const QString& Status_Message) override;
    int GetPresences(const Tp::UIntList& Contacts, Tp::SimpleContactPresences& Presence) override;
    // The one override switched by fillPresences instead of overrideDefaults.
    int presenceAttributes(const Tp::UIntList& handles, Tp::ContactAttributesMap& attributes) override;

    int GetAliasFlags(uint& Alias_Flags) override;
    int RequestAliases(const Tp::UIntList& Contacts, QStringList& Aliases) override;
    int GetAliases(const Tp::UIntList& Contacts, Tp::AliasMap& Aliases) override;
    int SetAliases(const Tp::AliasMap& Aliases) override;

    // Of the avatar methods, only GetKnownAvatarTokens() and RequestAvatars() lack a fallback to
    // the library.
    QStringList supportedAvatarMimeTypes() override;
    uint minimumAvatarHeight() override;
    uint minimumAvatarWidth() override;
    uint recommendedAvatarHeight() override;
    uint recommendedAvatarWidth() override;
    uint maximumAvatarHeight() override;
    uint maximumAvatarWidth() override;
    uint maximumAvatarBytes() override;
    int GetKnownAvatarTokens(const Tp::UIntList& Contacts, Tp::AvatarTokenMap& Tokens) override;
    int RequestAvatars(const Tp::UIntList& Contacts) override;
    int SetAvatar(const QByteArray& Avatar, const QString& MIME_Type, QString& Token) override;
    int ClearAvatar() override;

    uint contactListState() override;
    bool contactListPersists() override;
    bool canChangeContactList() override;
    bool requestUsesMessage() override;
    bool downloadAtConnection() override;
    int contactList(Tp::ContactSubscriptionMap& contacts) override;
    int contactSubscriptions(const Tp::UIntList& handles, Tp::ContactSubscriptionMap& states) override;
    int RequestSubscription(const Tp::UIntList& Contacts, const QString& Message) override;
    int AuthorizePublication(const Tp::UIntList& Contacts) override;
    int RemoveContacts(const Tp::UIntList& Contacts) override;
    int Unsubscribe(const Tp::UIntList& Contacts) override;
    int Unpublish(const Tp::UIntList& Contacts) override;
    int Download() override;

    bool disjointGroups() override;
    uint groupStorage() override;
    QStringList groups() override;
    int contactGroups(const Tp::UIntList& handles, QMap<uint, QStringList>& groups) override;
    int SetContactGroups(uint Contact, const QStringList& Groups) override;
    int SetGroupMembers(const QString& Group, const Tp::UIntList& Members) override;
    int AddToGroup(const QString& Group, const Tp::UIntList& Members) override;
    int RemoveFromGroup(const QString& Group, const Tp::UIntList& Members) override;
    int RemoveGroup(const QString& Group) override;
    int RenameGroup(const QString& Old_Name, const QString& New_Name) override;

Q_SIGNALS:
    // No method of this class emits these signals, so a test emits them itself. They have to be
    // declared here: a class can have only one QObject base, so the interface classes cannot bring
    // signals of their own.
    void PresencesChanged(const Tp::SimpleContactPresences& Presence);
    void AliasesChanged(const Tp::AliasPairList& Aliases);
    void AvatarUpdated(uint Contact, const QString& New_Avatar_Token);
    void AvatarRetrieved(uint Contact, const QString& Token, const QByteArray& Avatar, const QString& Type);
    void ContactListStateChanged(uint Contact_List_State);
    void ContactsChangedWithID(const Tp::ContactSubscriptionMap& Changes, const Tp::HandleIdentifierMap& Identifiers,
                               const Tp::HandleIdentifierMap& Removals);
    // Carries the removed contacts as bare handles, where ContactsChangedWithID maps them to
    // identifiers. Emitting one does not emit the other.
    void ContactsChanged(const Tp::ContactSubscriptionMap& Changes, const Tp::UIntList& Removals);
    void GroupsChanged(const Tp::UIntList& Contact, const QStringList& Added, const QStringList& Removed);
    void GroupsCreated(const QStringList& Names);
    void GroupRenamed(const QString& Old_Name, const QString& New_Name);
    void GroupsRemoved(const QStringList& Names);

private:
    // Records the operation and returns avatarSizes[index]; callers pass a fixed index from 0 to
    // 6.
    uint size(const char* operation, int index);
};

#endif
