// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef VESKO_TESTS_REGISTERED_TYPES_H
#define VESKO_TESTS_REGISTERED_TYPES_H

#include <telepathy-vesko/types/channel-details.h>
#include <telepathy-vesko/types/message-part.h>
#include <telepathy-vesko/types/requestable-channel-class.h>

#include <TelepathyQt/Types>

// The types Server::registerTypes() registers, in its order: the
// Telepathy-Qt types, then the library's records. X(type) for each.
#define VESKO_REGISTERED_TYPES(X) \
    X(Tp::AliasMap) \
    X(Tp::AliasPair) \
    X(Tp::AliasPairList) \
    X(Tp::Avatar) \
    X(Tp::AvatarTokenMap) \
    X(Tp::CapabilityChange) \
    X(Tp::CapabilityChangeList) \
    X(Tp::CapabilityPair) \
    X(Tp::CapabilityPairList) \
    X(Tp::ChannelCallStateMap) \
    X(Tp::ChannelClass) \
    X(Tp::ChannelClassList) \
    X(Tp::ChannelInfo) \
    X(Tp::ChannelInfoList) \
    X(Tp::ContactAttributesMap) \
    X(Tp::ContactCapabilitiesMap) \
    X(Tp::ContactCapabilitiesMapList) \
    X(Tp::ContactCapability) \
    X(Tp::ContactCapabilityList) \
    X(Tp::ContactPresences) \
    X(Tp::ContactSubscriptionMap) \
    X(Tp::ContactSubscriptions) \
    X(Tp::DBusTubeMember) \
    X(Tp::DBusTubeMemberList) \
    X(Tp::HandleIdentifierMap) \
    X(Tp::HandleOwnerMap) \
    X(Tp::HandlerCapabilities) \
    X(Tp::HandlerCapabilitiesList) \
    X(Tp::LastActivityAndStatuses) \
    X(Tp::LocalPendingInfo) \
    X(Tp::LocalPendingInfoList) \
    X(Tp::MediaSessionHandlerInfo) \
    X(Tp::MediaSessionHandlerInfoList) \
    X(Tp::MediaStreamHandlerCandidate) \
    X(Tp::MediaStreamHandlerCandidateList) \
    X(Tp::MediaStreamHandlerCodec) \
    X(Tp::MediaStreamHandlerCodecList) \
    X(Tp::MediaStreamHandlerTransport) \
    X(Tp::MediaStreamHandlerTransportList) \
    X(Tp::MediaStreamInfo) \
    X(Tp::MediaStreamInfoList) \
    X(Tp::MessagePartContentMap) \
    X(Tp::MultipleStatusMap) \
    X(Tp::ObjectPathList) \
    X(Tp::ParamSpec) \
    X(Tp::ParamSpecList) \
    X(Tp::PendingTextMessage) \
    X(Tp::PendingTextMessageList) \
    X(Tp::PropertyFlagsChange) \
    X(Tp::PropertyFlagsChangeList) \
    X(Tp::PropertySpec) \
    X(Tp::PropertySpecList) \
    X(Tp::PropertyValue) \
    X(Tp::PropertyValueList) \
    X(Tp::QualifiedPropertyValueMap) \
    X(Tp::QualifiedPropertyValueMapList) \
    X(Tp::RichPresenceAccessControl) \
    X(Tp::RoomInfo) \
    X(Tp::RoomInfoList) \
    X(Tp::SimpleContactPresences) \
    X(Tp::SimplePresence) \
    X(Tp::SimpleStatusSpec) \
    X(Tp::SimpleStatusSpecMap) \
    X(Tp::SingleContactAttributesMap) \
    X(Tp::SocketAddressIP) \
    X(Tp::SocketAddressIPList) \
    X(Tp::SocketAddressIPv4) \
    X(Tp::SocketAddressIPv6) \
    X(Tp::SocketNetmaskIPv4) \
    X(Tp::SocketNetmaskIPv6) \
    X(Tp::StatusSpec) \
    X(Tp::StatusSpecMap) \
    X(Tp::StringStringMap) \
    X(Tp::StringStringMapList) \
    X(Tp::StringVariantMap) \
    X(Tp::StringVariantMapList) \
    X(Tp::SupportedSocketMap) \
    X(Tp::TubeInfo) \
    X(Tp::TubeInfoList) \
    X(Tp::UIntList) \
    X(MessagePart) \
    X(MessagePartList) \
    X(MessagePartListList) \
    X(RequestableChannelClass) \
    X(RequestableChannelClassList) \
    X(ChannelDetails) \
    X(ChannelDetailsList)

#endif
