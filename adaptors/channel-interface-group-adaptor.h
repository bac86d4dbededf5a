// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_ADAPTORS_CHANNEL_INTERFACE_GROUP_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_CHANNEL_INTERFACE_GROUP_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QString>
#include <QVariantMap>

#include <TelepathyQt/Types>

#include <memory>

namespace Server {

class AbstractChannelInterfaceGroup;
class ChannelInterfaceGroupAdaptorPrivate;

/**
 * Exports org.freedesktop.Telepathy.Channel.Interface.Group on a channel that
 * implements AbstractChannelInterfaceGroup; AbstractChannel::startService()
 * creates it.
 *
 * RemoveMembersWithReason with a reason that Channel_Group_Change_Reason does
 * not have (above 11) is answered with
 * org.freedesktop.Telepathy.Error.InvalidArgument without reaching the channel.
 *
 * @ingroup adaptors
 */
class TELEPATHY_VESKO_EXPORT ChannelInterfaceGroupAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Channel.Interface.Group")
    /** The read-only D-Bus property GroupFlags (see groupFlags()). */
    Q_PROPERTY(uint GroupFlags READ groupFlags)
    /** The read-only D-Bus property HandleOwners (see handleOwners()). */
    Q_PROPERTY(Tp::HandleOwnerMap HandleOwners READ handleOwners)
    /** The read-only D-Bus property LocalPendingMembers (see localPendingMembers()). */
    Q_PROPERTY(Tp::LocalPendingInfoList LocalPendingMembers READ localPendingMembers)
    /** The read-only D-Bus property Members (see members()). */
    Q_PROPERTY(Tp::UIntList Members READ members)
    /** The read-only D-Bus property RemotePendingMembers (see remotePendingMembers()). */
    Q_PROPERTY(Tp::UIntList RemotePendingMembers READ remotePendingMembers)
    /** The read-only D-Bus property SelfHandle (see selfHandle()). */
    Q_PROPERTY(uint SelfHandle READ selfHandle)
    /** The read-only D-Bus property MemberIdentifiers (see memberIdentifiers()). */
    Q_PROPERTY(Tp::HandleIdentifierMap MemberIdentifiers READ memberIdentifiers)

public:
    /** Serves @p parent, a channel that implements AbstractChannelInterfaceGroup. */
    explicit ChannelInterfaceGroupAdaptor(QObject* parent);
    /** Destroyed with its channel. */
    ~ChannelInterfaceGroupAdaptor() override;

    /** The parent as the interface class; a parent without it ends the process. */
    AbstractChannelInterfaceGroup* getInterfaceOrFail() const;
    /** Property GroupFlags: the channel's groupFlags(). */
    uint groupFlags() const;
    /** Property HandleOwners: the channel's handleOwners(). */
    Tp::HandleOwnerMap handleOwners() const;
    /** Property LocalPendingMembers: the channel's localPendingMembers(). */
    Tp::LocalPendingInfoList localPendingMembers() const;
    /** Property Members: the channel's members(). */
    Tp::UIntList members() const;
    /** Property RemotePendingMembers: the channel's remotePendingMembers(). */
    Tp::UIntList remotePendingMembers() const;
    /** Property SelfHandle: the channel's selfHandle(). */
    uint selfHandle() const;
    /** Property MemberIdentifiers: the channel's memberIdentifiers(). */
    Tp::HandleIdentifierMap memberIdentifiers() const;

public Q_SLOTS:
    /** D-Bus method AddMembers. */
    void AddMembers(const Tp::UIntList& Contacts, const QString& Message, const QDBusMessage& message);
    /** D-Bus method GetAllMembers (deprecated). */
    Tp::UIntList GetAllMembers(const QDBusMessage& message, Tp::UIntList& Local_Pending,
                               Tp::UIntList& Remote_Pending);
    /** D-Bus method GetGroupFlags (deprecated). */
    uint GetGroupFlags(const QDBusMessage& message);
    /** D-Bus method GetHandleOwners (deprecated). */
    Tp::UIntList GetHandleOwners(const Tp::UIntList& Handles, const QDBusMessage& message);
    /** D-Bus method GetLocalPendingMembers (deprecated). */
    Tp::UIntList GetLocalPendingMembers(const QDBusMessage& message);
    /** D-Bus method GetLocalPendingMembersWithInfo (deprecated). */
    Tp::LocalPendingInfoList GetLocalPendingMembersWithInfo(const QDBusMessage& message);
    /** D-Bus method GetMembers (deprecated). */
    Tp::UIntList GetMembers(const QDBusMessage& message);
    /** D-Bus method GetRemotePendingMembers (deprecated). */
    Tp::UIntList GetRemotePendingMembers(const QDBusMessage& message);
    /** D-Bus method GetSelfHandle (deprecated). */
    uint GetSelfHandle(const QDBusMessage& message);
    /** D-Bus method RemoveMembers. */
    void RemoveMembers(const Tp::UIntList& Contacts, const QString& Message, const QDBusMessage& message);
    /** D-Bus method RemoveMembersWithReason; a reason above 11 fails with InvalidArgument. */
    void RemoveMembersWithReason(const Tp::UIntList& Contacts, const QString& Message, uint Reason,
                                 const QDBusMessage& message);

Q_SIGNALS:
    /** Relayed from the channel's signal of the same name; emit it right after HandleOwnersChangedDetailed. */
    void HandleOwnersChanged(const Tp::HandleOwnerMap& Added, const Tp::UIntList& Removed);
    /** Relayed from the channel's signal of the same name. */
    void HandleOwnersChangedDetailed(const Tp::HandleOwnerMap& Added, const Tp::UIntList& Removed,
                                     const Tp::HandleIdentifierMap& Identifiers);
    /** Relayed from the channel's signal of the same name; emit SelfContactChanged right after it. */
    void SelfHandleChanged(uint Self_Handle);
    /** Relayed from the channel's signal of the same name. */
    void SelfContactChanged(uint Self_Handle, const QString& Self_ID);
    /** Relayed from the channel's signal of the same name. */
    void GroupFlagsChanged(uint Added, uint Removed);
    /** Relayed from the channel's signal of the same name; emit it right after MembersChangedDetailed. */
    void MembersChanged(const QString& Message, const Tp::UIntList& Added, const Tp::UIntList& Removed,
                        const Tp::UIntList& Local_Pending, const Tp::UIntList& Remote_Pending, uint Actor,
                        uint Reason);
    /** Relayed from the channel's signal of the same name. */
    void MembersChangedDetailed(const Tp::UIntList& Added, const Tp::UIntList& Removed,
                                const Tp::UIntList& Local_Pending, const Tp::UIntList& Remote_Pending,
                                const QVariantMap& Details);

private:
    std::unique_ptr<ChannelInterfaceGroupAdaptorPrivate> const d;
};

} // namespace Server

#endif
