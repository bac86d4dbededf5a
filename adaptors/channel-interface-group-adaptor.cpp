// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "channel-interface-group-adaptor.h"

#include "adaptor-support-p.h"

#include <telepathy-vesko/server/abstract-channel-interface-group.h>
#include <telepathy-vesko/server/error-code.h>

#include <TelepathyQt/Constants>

namespace Server {

class ChannelInterfaceGroupAdaptorPrivate
{
public:
    InterfaceCheck<AbstractChannelInterfaceGroup> interface;
};

ChannelInterfaceGroupAdaptor::ChannelInterfaceGroupAdaptor(QObject* parent)
    : QDBusAbstractAdaptor(parent)
    , d(new ChannelInterfaceGroupAdaptorPrivate)
{
    relaySignals(this);
}

ChannelInterfaceGroupAdaptor::~ChannelInterfaceGroupAdaptor() = default;

AbstractChannelInterfaceGroup* ChannelInterfaceGroupAdaptor::getInterfaceOrFail() const
{
    return interfaceOrFail<AbstractChannelInterfaceGroup>(
        parent(), d->interface,
        "Server::AbstractChannelInterfaceGroup* Server::ChannelInterfaceGroupAdaptor::getInterfaceOrFail() const",
        "AbstractChannelInterfaceGroup");
}

uint ChannelInterfaceGroupAdaptor::groupFlags() const
{
    traceForward(this, "groupFlags");
    return getInterfaceOrFail()->groupFlags();
}

Tp::HandleOwnerMap ChannelInterfaceGroupAdaptor::handleOwners() const
{
    traceForward(this, "handleOwners");
    return getInterfaceOrFail()->handleOwners();
}

Tp::LocalPendingInfoList ChannelInterfaceGroupAdaptor::localPendingMembers() const
{
    traceForward(this, "localPendingMembers");
    return getInterfaceOrFail()->localPendingMembers();
}

Tp::UIntList ChannelInterfaceGroupAdaptor::members() const
{
    traceForward(this, "members");
    return getInterfaceOrFail()->members();
}

Tp::UIntList ChannelInterfaceGroupAdaptor::remotePendingMembers() const
{
    traceForward(this, "remotePendingMembers");
    return getInterfaceOrFail()->remotePendingMembers();
}

uint ChannelInterfaceGroupAdaptor::selfHandle() const
{
    traceForward(this, "selfHandle");
    return getInterfaceOrFail()->selfHandle();
}

Tp::HandleIdentifierMap ChannelInterfaceGroupAdaptor::memberIdentifiers() const
{
    traceForward(this, "memberIdentifiers");
    return getInterfaceOrFail()->memberIdentifiers();
}

void ChannelInterfaceGroupAdaptor::AddMembers(const Tp::UIntList& Contacts, const QString& Message,
                                              const QDBusMessage& message)
{
    forward(this, message,
            QStringLiteral("void Server::ChannelInterfaceGroupAdaptor::AddMembers(const Tp::UIntList&, const QString&, "
                           "const QDBusMessage&)"),
            [&] { return getInterfaceOrFail()->AddMembers(Contacts, Message); });
}

Tp::UIntList ChannelInterfaceGroupAdaptor::GetAllMembers(const QDBusMessage& message, Tp::UIntList& Local_Pending,
                                                         Tp::UIntList& Remote_Pending)
{
    Tp::UIntList members;
    if (refuseArguments(this, message))
        return members;
    forward(this, message,
            QStringLiteral("Tp::UIntList Server::ChannelInterfaceGroupAdaptor::GetAllMembers(const QDBusMessage&, "
                           "Tp::UIntList&, Tp::UIntList&)"),
            [&] { return getInterfaceOrFail()->GetAllMembers(members, Local_Pending, Remote_Pending); }, members,
            Local_Pending, Remote_Pending);
    return members;
}

uint ChannelInterfaceGroupAdaptor::GetGroupFlags(const QDBusMessage& message)
{
    uint flags = 0;
    if (refuseArguments(this, message))
        return flags;
    forward(this, message, QStringLiteral("uint Server::ChannelInterfaceGroupAdaptor::GetGroupFlags(const QDBusMessage&)"),
            [&] { return getInterfaceOrFail()->GetGroupFlags(flags); }, flags);
    return flags;
}

Tp::UIntList ChannelInterfaceGroupAdaptor::GetHandleOwners(const Tp::UIntList& Handles, const QDBusMessage& message)
{
    Tp::UIntList owners;
    forward(this, message,
            QStringLiteral("Tp::UIntList Server::ChannelInterfaceGroupAdaptor::GetHandleOwners(const Tp::UIntList&, "
                           "const QDBusMessage&)"),
            [&] { return getInterfaceOrFail()->GetHandleOwners(Handles, owners); }, owners);
    return owners;
}

Tp::UIntList ChannelInterfaceGroupAdaptor::GetLocalPendingMembers(const QDBusMessage& message)
{
    Tp::UIntList handles;
    if (refuseArguments(this, message))
        return handles;
    forward(this, message,
            QStringLiteral("Tp::UIntList Server::ChannelInterfaceGroupAdaptor::GetLocalPendingMembers(const QDBusMessage&)"),
            [&] { return getInterfaceOrFail()->GetLocalPendingMembers(handles); }, handles);
    return handles;
}

Tp::LocalPendingInfoList ChannelInterfaceGroupAdaptor::GetLocalPendingMembersWithInfo(const QDBusMessage& message)
{
    Tp::LocalPendingInfoList info;
    if (refuseArguments(this, message))
        return info;
    forward(this, message,
            QStringLiteral("Tp::LocalPendingInfoList Server::ChannelInterfaceGroupAdaptor::"
                           "GetLocalPendingMembersWithInfo(const QDBusMessage&)"),
            [&] { return getInterfaceOrFail()->GetLocalPendingMembersWithInfo(info); }, info);
    return info;
}

Tp::UIntList ChannelInterfaceGroupAdaptor::GetMembers(const QDBusMessage& message)
{
    Tp::UIntList handles;
    if (refuseArguments(this, message))
        return handles;
    forward(this, message, QStringLiteral("Tp::UIntList Server::ChannelInterfaceGroupAdaptor::GetMembers(const QDBusMessage&)"),
            [&] { return getInterfaceOrFail()->GetMembers(handles); }, handles);
    return handles;
}

Tp::UIntList ChannelInterfaceGroupAdaptor::GetRemotePendingMembers(const QDBusMessage& message)
{
    Tp::UIntList handles;
    if (refuseArguments(this, message))
        return handles;
    forward(this, message,
            QStringLiteral("Tp::UIntList Server::ChannelInterfaceGroupAdaptor::GetRemotePendingMembers(const QDBusMessage&)"),
            [&] { return getInterfaceOrFail()->GetRemotePendingMembers(handles); }, handles);
    return handles;
}

uint ChannelInterfaceGroupAdaptor::GetSelfHandle(const QDBusMessage& message)
{
    uint handle = 0;
    if (refuseArguments(this, message))
        return handle;
    forward(this, message, QStringLiteral("uint Server::ChannelInterfaceGroupAdaptor::GetSelfHandle(const QDBusMessage&)"),
            [&] { return getInterfaceOrFail()->GetSelfHandle(handle); }, handle);
    return handle;
}

void ChannelInterfaceGroupAdaptor::RemoveMembers(const Tp::UIntList& Contacts, const QString& Message,
                                                 const QDBusMessage& message)
{
    forward(this, message,
            QStringLiteral("void Server::ChannelInterfaceGroupAdaptor::RemoveMembers(const Tp::UIntList&, "
                           "const QString&, const QDBusMessage&)"),
            [&] { return getInterfaceOrFail()->RemoveMembers(Contacts, Message); });
}

void ChannelInterfaceGroupAdaptor::RemoveMembersWithReason(const Tp::UIntList& Contacts, const QString& Message,
                                                           uint Reason, const QDBusMessage& message)
{
    const QString text = QStringLiteral(
        "void Server::ChannelInterfaceGroupAdaptor::RemoveMembersWithReason(const Tp::UIntList&, const QString&, "
        "uint, const QDBusMessage&)");
    if (Reason >= uint(Tp::NUM_CHANNEL_GROUP_CHANGE_REASONS)) {
        checkForError(this, ErrorCode::InvalidArgument, message, text);
        return;
    }
    forward(this, message, text, [&] { return getInterfaceOrFail()->RemoveMembersWithReason(Contacts, Message, Reason); });
}

} // namespace Server
