// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef VESKO_TESTS_ROBUST_CONNECTION_H
#define VESKO_TESTS_ROBUST_CONNECTION_H

#include <telepathy-vesko/server/abstract-connection-interface-aliasing.h>
#include <telepathy-vesko/server/abstract-connection-interface-avatars.h>
#include <telepathy-vesko/server/abstract-connection-interface-contact-list.h>
#include <telepathy-vesko/server/abstract-connection-interface-simple-presence.h>
#include <telepathy-vesko/server/abstract-connection.h>
#include <telepathy-vesko/server/pending-call.h>

#include <QMap>
#include <QPointer>

// The two classes refer to each other, so each header only declares the other class and the source
// files include both.
class RobustChannel;

// A connection of the robustness service: contact handles for any
// identifier, text channels (with Messages, Download and Progress) to them,
// presence, aliases, avatars and a roster that any contact can join.
class RobustConnection : public Server::AbstractConnection,
                         public Server::AbstractConnectionInterfaceSimplePresence,
                         public Server::AbstractConnectionInterfaceAliasing,
                         public Server::AbstractConnectionInterfaceAvatars,
                         public Server::AbstractConnectionInterfaceContactList
{
    Q_OBJECT

public:
    // The account is registered as the first contact and becomes the self handle.
    RobustConnection(const QString& manager, const QString& protocol, const QString& name, const QString& account,
                     QObject* parent);

    // Returns before the connection is up; status 0 follows from the event loop.
    void Connect() override;
    // Closes the channels and deletes the object later, so it cannot be connected again.
    void Disconnect() override;
    uint GetStatus() override;
    uint selfHandle() override;
    // Creates handles for identifiers not seen before.
    int RequestHandles(uint Handle_Type, const QStringList& Identifiers, Tp::UIntList& list) override;
    int HoldHandles(uint Handle_Type, const Tp::UIntList& Handles) override;
    // Fails as a whole if one handle is unknown, unlike GetContactAttributes, which leaves such
    // handles out.
    int InspectHandles(uint Handle_Type, const Tp::UIntList& Handles, QStringList& list) override;
    int ReleaseHandles(uint Handle_Type, const Tp::UIntList& Handles) override;
    QStringList contactAttributeInterfaces() override;
    int GetContactAttributes(Tp::UIntList Handles, const QStringList& Interfaces, bool Hold,
                             Tp::ContactAttributesMap& Attributes) override;
    // Fails if the contact already has an open channel, where EnsureChannel returns that one.
    int CreateChannel(const Tp::QualifiedPropertyValueMap& Request, QDBusObjectPath& Channel,
                      Tp::QualifiedPropertyValueMap& Properties) override;
    int EnsureChannel(const Tp::QualifiedPropertyValueMap& Request, bool& Yours, QDBusObjectPath& Channel,
                      Tp::QualifiedPropertyValueMap& Properties) override;
    ChannelDetailsList channels() override;
    RequestableChannelClassList requestableChannelClasses() override;

    Tp::SimpleStatusSpecMap statuses() override;
    int SetPresence(const QString& Status, const QString& Status_Message) override;
    int GetPresences(const Tp::UIntList& Contacts, Tp::SimpleContactPresences& Presence) override;
    int GetAliasFlags(uint& Alias_Flags) override;
    int GetAliases(const Tp::UIntList& Contacts, Tp::AliasMap& Aliases) override;
    int SetAliases(const Tp::AliasMap& Aliases) override;
    QStringList supportedAvatarMimeTypes() override;
    int GetKnownAvatarTokens(const Tp::UIntList& Contacts, Tp::AvatarTokenMap& Tokens) override;
    // The answer arrives as AvatarRetrieved, and only for the own avatar.
    int RequestAvatars(const Tp::UIntList& Contacts) override;
    int SetAvatar(const QByteArray& Avatar, const QString& MIME_Type, QString& Token) override;
    int ClearAvatar() override;
    uint contactListState() override;
    bool canChangeContactList() override;
    int contactList(Tp::ContactSubscriptionMap& contacts) override;
    int RequestSubscription(const Tp::UIntList& Contacts, const QString& Message) override;
    int AuthorizePublication(const Tp::UIntList& Contacts) override;
    int RemoveContacts(const Tp::UIntList& Contacts) override;
    int Unsubscribe(const Tp::UIntList& Contacts) override;
    int Unpublish(const Tp::UIntList& Contacts) override;

    // The handle of a contact identifier, made on first use.
    uint handleFor(const QString& identifier);
    // Empty if the handle was never given out.
    QString identifierOf(uint handle) const;
    // For the channel's own Close, which must call it before the channel is deleted.
    void channelClosed(RobustChannel* channel);

Q_SIGNALS:
    void PresencesChanged(const Tp::SimpleContactPresences& Presence);
    void AliasesChanged(const Tp::AliasPairList& Aliases);
    void AvatarUpdated(uint Contact, const QString& New_Avatar_Token);
    void AvatarRetrieved(uint Contact, const QString& Token, const QByteArray& Avatar, const QString& Type);
    void ContactListStateChanged(uint Contact_List_State);
    // Emitted together with ContactsChanged for the same change; this one also carries the
    // identifiers.
    void ContactsChangedWithID(const Tp::ContactSubscriptionMap& Changes, const Tp::HandleIdentifierMap& Identifiers,
                               const Tp::HandleIdentifierMap& Removals);
    void ContactsChanged(const Tp::ContactSubscriptionMap& Changes, const Tp::UIntList& Removals);

private:
    // May register a new contact, and writes the handle only on success.
    int targetOf(const Tp::QualifiedPropertyValueMap& request, uint& handle);
    // Does no checks of its own: the target must be a valid handle without an open channel, or the
    // map entry of the old channel is replaced.
    RobustChannel* openChannel(uint target, bool requested);
    // Shared by the replies, the new channel signals and the channel list, so that they describe a
    // channel alike.
    Tp::QualifiedPropertyValueMap propertiesOf(const RobustChannel* channel) const;
    void setStatus(uint status, uint reason);
    bool allValid(const Tp::UIntList& handles) const;
    // The handles must have been checked by the caller.
    void changeList(const Tp::UIntList& handles, uint subscribe, uint publish);

    // Goes from 2 to 1 to 0 while connecting; channels need 0.
    uint m_status = 2; // Disconnected
    QStringList m_identifiers; // handle n is m_identifiers[n - 1]
    // The pointers turn null by themselves when a channel is deleted, so they are tested before
    // use.
    QMap<uint, QPointer<RobustChannel>> m_channels; // by target handle
    // Counts the channels ever opened, not those open now, so that names do not repeat.
    uint m_channelCount = 0;
    // The own presence only, and available from the start.
    Tp::SimplePresence m_presence{2, QStringLiteral("available"), QString()};
    // Holds only aliases that were set; the identifier stands in for the rest.
    Tp::AliasMap m_aliases;
    // At most the first 64 bytes of the picture that was set.
    QByteArray m_avatar;
    // Empty while no avatar is set.
    QString m_avatarToken;
    // Contacts by handle; a removed contact has no entry.
    Tp::ContactSubscriptionMap m_roster;
    // EnsureChannel calls for ".slow" contacts, whose server never answers:
    // they go with the connection, which answers them with an error.
    QList<Server::PendingCall> m_stalled;
};

#endif
