// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

#ifndef VESKO_ECHO_CONNECTION_H
#define VESKO_ECHO_CONNECTION_H

#include "echo-contacts.h"
#include "echo-roster.h"

#include <telepathy-vesko/server/abstract-connection-interface-aliasing.h>
#include <telepathy-vesko/server/abstract-connection-interface-avatars.h>
#include <telepathy-vesko/server/abstract-connection-interface-contact-groups.h>
#include <telepathy-vesko/server/abstract-connection-interface-contact-list.h>
#include <telepathy-vesko/server/abstract-connection-interface-simple-presence.h>
#include <telepathy-vesko/server/abstract-connection.h>
#include <telepathy-vesko/base/protocol-definition.h>

#include <QList>
#include <QTimer>

#include <TelepathyQt/Types>

namespace Server {
class AbstractChannel;
}
// A forward declaration is enough, as the class is used here only through pointers.
class EchoTextChannel;

// One echo account's connection. It keeps what the library leaves to the
// connection manager: the status, the contact and room handles, the
// presences, the contact list with names and pictures, and the open
// channels: chats, rooms and room lists. Every contact on the echo network
// answers each message with the same text, in a chat or in a room; Carol
// keeps stepping away and coming back.
//
// Deriving from the five interface classes is all it takes for the library
// to export SimplePresence, Aliasing, Avatars, ContactList and
// ContactGroups, and to add their attributes to GetContactAttributes.
//! [interfaces]
class EchoConnection : public Server::AbstractConnection,
                       public Server::AbstractConnectionInterfaceSimplePresence,
                       public Server::AbstractConnectionInterfaceAliasing,
                       public Server::AbstractConnectionInterfaceAvatars,
                       public Server::AbstractConnectionInterfaceContactList,
                       public Server::AbstractConnectionInterfaceContactGroups
//! [interfaces]
{
    Q_OBJECT

public:
    // The account becomes the user's own contact, and the starting friends are put on the list at
    // once; nothing is published before Connect().
    EchoConnection(const QString& account, QObject* parent);
    ~EchoConnection() override;

    // What an echo connection offers, for the manager's Protocol object and
    // its .manager file.
    static Server::ProtocolDefinition protocolDefinition();

    EchoContacts& contacts() { return m_contacts; }
    EchoContacts& rooms() { return m_rooms; }
    // A message went to @p contact: the contact joins the list.
    void messaged(uint contact);

    // org.freedesktop.Telepathy.Connection
    void Connect() override;
    // Closes the open channels, reports the status and leaves the bus, in that order. Calling it
    // again has no effect.
    void Disconnect() override;
    uint GetStatus() override;
    uint selfHandle() override;
    int RequestHandles(uint Handle_Type, const QStringList& Identifiers, Tp::UIntList& list) override;
    int HoldHandles(uint Handle_Type, const Tp::UIntList& Handles) override;
    int InspectHandles(uint Handle_Type, const Tp::UIntList& Handles, QStringList& list) override;
    // Checks the handles but frees none, so calls to hold and release need not balance.
    int ReleaseHandles(uint Handle_Type, const Tp::UIntList& Handles) override;
    bool hasImmortalHandles() const override;

    // org.freedesktop.Telepathy.Connection.Interface.Contacts
    QStringList contactAttributeInterfaces() override;
    // Fills in the identifier only, whatever interfaces are asked for, and skips handles that are
    // not valid.
    int GetContactAttributes(Tp::UIntList Handles, const QStringList& Interfaces, bool Hold,
                             Tp::ContactAttributesMap& Attributes) override;

    // org.freedesktop.Telepathy.Connection.Interface.Requests
    int CreateChannel(const Tp::QualifiedPropertyValueMap& Request, QDBusObjectPath& Channel,
                      Tp::QualifiedPropertyValueMap& Properties) override;
    // For a contact whose identifier ends in ".slow" the return value 0 does not mean the channel
    // exists: the reply is sent later and the output parameters stay unset.
    int EnsureChannel(const Tp::QualifiedPropertyValueMap& Request, bool& Yours, QDBusObjectPath& Channel,
                      Tp::QualifiedPropertyValueMap& Properties) override;
    ChannelDetailsList channels() override;
    RequestableChannelClassList requestableChannelClasses() override;

    //! [presence]
    // org.freedesktop.Telepathy.Connection.Interface.SimplePresence
    Tp::SimpleStatusSpecMap statuses() override;
    // May be called before Connect(); the presence is then kept and published once connected.
    int SetPresence(const QString& Status, const QString& Status_Message) override;
    int GetPresences(const Tp::UIntList& Contacts, Tp::SimpleContactPresences& Presence) override;
    //! [presence]

    // org.freedesktop.Telepathy.Connection.Interface.Aliasing
    int GetAliasFlags(uint& Alias_Flags) override;
    int GetAliases(const Tp::UIntList& Contacts, Tp::AliasMap& Aliases) override;
    // Changes all the names or none. The names belong to this connection and are not sent to the
    // contacts.
    int SetAliases(const Tp::AliasMap& Aliases) override;

    // org.freedesktop.Telepathy.Connection.Interface.Avatars
    QStringList supportedAvatarMimeTypes() override;
    uint maximumAvatarBytes() override;
    // Contacts whose picture is not known are missing from the answer.
    int GetKnownAvatarTokens(const Tp::UIntList& Contacts, Tp::AvatarTokenMap& Tokens) override;
    int RequestAvatars(const Tp::UIntList& Contacts) override;
    // Refuses empty data, data above maximumAvatarBytes() and types outside
    // supportedAvatarMimeTypes().
    int SetAvatar(const QByteArray& Avatar, const QString& MIME_Type, QString& Token) override;
    int ClearAvatar() override;

    // org.freedesktop.Telepathy.Connection.Interface.ContactList
    uint contactListState() override;
    bool canChangeContactList() override;
    int contactList(Tp::ContactSubscriptionMap& contacts) override;
    int RequestSubscription(const Tp::UIntList& Contacts, const QString& Message) override;
    int AuthorizePublication(const Tp::UIntList& Contacts) override;
    // Takes contacts off the list and out of their groups. The handles remain valid, so the
    // contacts can be added again.
    int RemoveContacts(const Tp::UIntList& Contacts) override;
    int Unsubscribe(const Tp::UIntList& Contacts) override;
    int Unpublish(const Tp::UIntList& Contacts) override;

    // org.freedesktop.Telepathy.Connection.Interface.ContactGroups
    uint groupStorage() override;
    QStringList groups() override;
    int contactGroups(const Tp::UIntList& handles, QMap<uint, QStringList>& groups) override;
    // Like the other methods that name members, it needs a connection, refuses the user's own
    // handle and puts contacts on the list when they gain a group.
    int SetContactGroups(uint Contact, const QStringList& Groups) override;
    int SetGroupMembers(const QString& Group, const Tp::UIntList& Members) override;
    int AddToGroup(const QString& Group, const Tp::UIntList& Members) override;
    int RemoveFromGroup(const QString& Group, const Tp::UIntList& Members) override;
    int RemoveGroup(const QString& Group) override;
    // Fails if the old group is missing or the new name is taken.
    int RenameGroup(const QString& Old_Name, const QString& New_Name) override;

Q_SIGNALS:
    void PresencesChanged(const Tp::SimpleContactPresences& Presence);
    void AliasesChanged(const Tp::AliasPairList& Aliases);
    void AvatarUpdated(uint Contact, const QString& New_Avatar_Token);
    void AvatarRetrieved(uint Contact, const QString& Token, const QByteArray& Avatar, const QString& Type);
    void ContactListStateChanged(uint Contact_List_State);
    // Sent together with ContactsChanged for each change of the list.
    void ContactsChangedWithID(const Tp::ContactSubscriptionMap& Changes, const Tp::HandleIdentifierMap& Identifiers,
                               const Tp::HandleIdentifierMap& Removals);
    void ContactsChanged(const Tp::ContactSubscriptionMap& Changes, const Tp::UIntList& Removals);
    void GroupsChanged(const Tp::UIntList& Contact, const QStringList& Added, const QStringList& Removed);
    void GroupsCreated(const QStringList& Names);
    void GroupRenamed(const QString& Old_Name, const QString& New_Name);
    void GroupsRemoved(const QStringList& Names);
    // The connection has left the bus after Disconnect(); its manager forgets it.
    void finished();

private:
    int requestChannel(const Tp::QualifiedPropertyValueMap& request, bool reuse, bool& yours,
                       QDBusObjectPath& path, Tp::QualifiedPropertyValueMap& properties);
    // Starts @p channel and lists it, to be announced after the reply.
    void open(Server::AbstractChannel* channel);
    // A request's reply: the channel's path and immutable properties.
    static void answer(Server::AbstractChannel* channel, QDBusObjectPath& path,
                       Tp::QualifiedPropertyValueMap& properties);
    // The text chat or room with @p target, a handle of @p handleType.
    EchoTextChannel* channelTo(uint handleType, uint target) const;
    void announce(Server::AbstractChannel* channel);
    EchoContacts& handlesOf(uint handleType);
    void setStatus(uint status);
    Tp::SimplePresence presenceOf(uint contact) const;
    bool connected() const;
    void changeList(const Tp::UIntList& added, const Tp::UIntList& removed);
    void carolSteps();
    int checkGroupChange(const Tp::UIntList& members, const QStringList& groups) const;
    Tp::UIntList membersOf(const QString& group) const;
    void regroup(const QStringList& create, const QMap<uint, QStringList>& memberships);

    EchoContacts m_contacts;
    EchoContacts m_rooms;
    uint m_selfHandle = 0;
    uint m_status;
    bool m_finished = false;
    Tp::SimplePresence m_requestedPresence;
    EchoRoster m_roster;
    uint m_carol = 0;
    bool m_carolAway = false;
    QTimer m_carolTimer;
    QList<Server::AbstractChannel*> m_channels;
    // Number for the name of the next channel; not reset when channels close.
    uint m_nextChannel = 1;
};

#endif
