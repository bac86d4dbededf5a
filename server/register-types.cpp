// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "register-types.h"

#include <telepathy-vesko/types/channel-details.h>
#include <telepathy-vesko/types/message-part.h>
#include <telepathy-vesko/types/requestable-channel-class.h>

#include <QDBusMetaType>

#include <TelepathyQt/Types>

namespace Server {

namespace {

// Read and written without a lock, so registerTypes() relies on its callers staying on one thread.
bool registered = false;

} // namespace

void registerTypes()
{
    if (registered)
        return;
    // Set before the work starts, so a true flag means that registration has begun, not that it
    // has finished.
    registered = true;

    // A type that already has an id keeps it: registering a known type under
    // its own name only looks it up.
    qRegisterMetaType<Tp::AliasMap>("Tp::AliasMap");
    // The string has to match the spelling in signatures, namespace included, because a lookup by
    // name compares text: "AliasPair" would not be found for a parameter written as Tp::AliasPair.
    // The template argument and the string therefore change together.
    qRegisterMetaType<Tp::AliasPair>("Tp::AliasPair");
    qRegisterMetaType<Tp::AliasPairList>("Tp::AliasPairList");
    qRegisterMetaType<Tp::Avatar>("Tp::Avatar");
    // Where a Tp name is a typedef, the call adds that name as an alias for the id of the
    // underlying type. Two typedefs of the same type then share one id, yet each needs its own
    // line, since each name is looked up separately.
    qRegisterMetaType<Tp::AvatarTokenMap>("Tp::AvatarTokenMap");
    qRegisterMetaType<Tp::CapabilityChange>("Tp::CapabilityChange");
    qRegisterMetaType<Tp::CapabilityChangeList>("Tp::CapabilityChangeList");
    qRegisterMetaType<Tp::CapabilityPair>("Tp::CapabilityPair");
    qRegisterMetaType<Tp::CapabilityPairList>("Tp::CapabilityPairList");
    qRegisterMetaType<Tp::ChannelCallStateMap>("Tp::ChannelCallStateMap");
    qRegisterMetaType<Tp::ChannelClass>("Tp::ChannelClass");
    // Order has no effect in this block, because giving a list a name does not involve its element
    // type. The Tp entries are in alphabetical order, which makes a missing one easier to find.
    qRegisterMetaType<Tp::ChannelClassList>("Tp::ChannelClassList");
    qRegisterMetaType<Tp::ChannelInfo>("Tp::ChannelInfo");
    qRegisterMetaType<Tp::ChannelInfoList>("Tp::ChannelInfoList");
    qRegisterMetaType<Tp::ContactAttributesMap>("Tp::ContactAttributesMap");
    qRegisterMetaType<Tp::ContactCapabilitiesMap>("Tp::ContactCapabilitiesMap");
    qRegisterMetaType<Tp::ContactCapabilitiesMapList>("Tp::ContactCapabilitiesMapList");
    qRegisterMetaType<Tp::ContactCapability>("Tp::ContactCapability");
    qRegisterMetaType<Tp::ContactCapabilityList>("Tp::ContactCapabilityList");
    qRegisterMetaType<Tp::ContactPresences>("Tp::ContactPresences");
    qRegisterMetaType<Tp::ContactSubscriptionMap>("Tp::ContactSubscriptionMap");
    qRegisterMetaType<Tp::ContactSubscriptions>("Tp::ContactSubscriptions");
    qRegisterMetaType<Tp::DBusTubeMember>("Tp::DBusTubeMember");
    qRegisterMetaType<Tp::DBusTubeMemberList>("Tp::DBusTubeMemberList");
    qRegisterMetaType<Tp::HandleIdentifierMap>("Tp::HandleIdentifierMap");
    qRegisterMetaType<Tp::HandleOwnerMap>("Tp::HandleOwnerMap");
    qRegisterMetaType<Tp::HandlerCapabilities>("Tp::HandlerCapabilities");
    qRegisterMetaType<Tp::HandlerCapabilitiesList>("Tp::HandlerCapabilitiesList");
    qRegisterMetaType<Tp::LastActivityAndStatuses>("Tp::LastActivityAndStatuses");
    qRegisterMetaType<Tp::LocalPendingInfo>("Tp::LocalPendingInfo");
    qRegisterMetaType<Tp::LocalPendingInfoList>("Tp::LocalPendingInfoList");
    qRegisterMetaType<Tp::MediaSessionHandlerInfo>("Tp::MediaSessionHandlerInfo");
    qRegisterMetaType<Tp::MediaSessionHandlerInfoList>("Tp::MediaSessionHandlerInfoList");
    qRegisterMetaType<Tp::MediaStreamHandlerCandidate>("Tp::MediaStreamHandlerCandidate");
    qRegisterMetaType<Tp::MediaStreamHandlerCandidateList>("Tp::MediaStreamHandlerCandidateList");
    qRegisterMetaType<Tp::MediaStreamHandlerCodec>("Tp::MediaStreamHandlerCodec");
    qRegisterMetaType<Tp::MediaStreamHandlerCodecList>("Tp::MediaStreamHandlerCodecList");
    qRegisterMetaType<Tp::MediaStreamHandlerTransport>("Tp::MediaStreamHandlerTransport");
    qRegisterMetaType<Tp::MediaStreamHandlerTransportList>("Tp::MediaStreamHandlerTransportList");
    qRegisterMetaType<Tp::MediaStreamInfo>("Tp::MediaStreamInfo");
    qRegisterMetaType<Tp::MediaStreamInfoList>("Tp::MediaStreamInfoList");
    qRegisterMetaType<Tp::MessagePartContentMap>("Tp::MessagePartContentMap");
    qRegisterMetaType<Tp::MultipleStatusMap>("Tp::MultipleStatusMap");
    // Like Tp::UIntList further down, this is a type of its own and not another name for a QList.
    // It needs its own id even though QtDBus already knows lists of object paths.
    qRegisterMetaType<Tp::ObjectPathList>("Tp::ObjectPathList");
    qRegisterMetaType<Tp::ParamSpec>("Tp::ParamSpec");
    qRegisterMetaType<Tp::ParamSpecList>("Tp::ParamSpecList");
    qRegisterMetaType<Tp::PendingTextMessage>("Tp::PendingTextMessage");
    qRegisterMetaType<Tp::PendingTextMessageList>("Tp::PendingTextMessageList");
    qRegisterMetaType<Tp::PropertyFlagsChange>("Tp::PropertyFlagsChange");
    qRegisterMetaType<Tp::PropertyFlagsChangeList>("Tp::PropertyFlagsChangeList");
    qRegisterMetaType<Tp::PropertySpec>("Tp::PropertySpec");
    qRegisterMetaType<Tp::PropertySpecList>("Tp::PropertySpecList");
    qRegisterMetaType<Tp::PropertyValue>("Tp::PropertyValue");
    qRegisterMetaType<Tp::PropertyValueList>("Tp::PropertyValueList");
    qRegisterMetaType<Tp::QualifiedPropertyValueMap>("Tp::QualifiedPropertyValueMap");
    qRegisterMetaType<Tp::QualifiedPropertyValueMapList>("Tp::QualifiedPropertyValueMapList");
    qRegisterMetaType<Tp::RichPresenceAccessControl>("Tp::RichPresenceAccessControl");
    qRegisterMetaType<Tp::RoomInfo>("Tp::RoomInfo");
    qRegisterMetaType<Tp::RoomInfoList>("Tp::RoomInfoList");
    // PresenceStore depends on this entry and the three after it: PresencesChanged and
    // GetPresences() carry the map from contact handle to SimplePresence, and statuses() returns
    // the SimpleStatusSpecMap.
    qRegisterMetaType<Tp::SimpleContactPresences>("Tp::SimpleContactPresences");
    qRegisterMetaType<Tp::SimplePresence>("Tp::SimplePresence");
    qRegisterMetaType<Tp::SimpleStatusSpec>("Tp::SimpleStatusSpec");
    qRegisterMetaType<Tp::SimpleStatusSpecMap>("Tp::SimpleStatusSpecMap");
    qRegisterMetaType<Tp::SingleContactAttributesMap>("Tp::SingleContactAttributesMap");
    qRegisterMetaType<Tp::SocketAddressIP>("Tp::SocketAddressIP");
    qRegisterMetaType<Tp::SocketAddressIPList>("Tp::SocketAddressIPList");
    qRegisterMetaType<Tp::SocketAddressIPv4>("Tp::SocketAddressIPv4");
    qRegisterMetaType<Tp::SocketAddressIPv6>("Tp::SocketAddressIPv6");
    qRegisterMetaType<Tp::SocketNetmaskIPv4>("Tp::SocketNetmaskIPv4");
    qRegisterMetaType<Tp::SocketNetmaskIPv6>("Tp::SocketNetmaskIPv6");
    qRegisterMetaType<Tp::StatusSpec>("Tp::StatusSpec");
    qRegisterMetaType<Tp::StatusSpecMap>("Tp::StatusSpecMap");
    qRegisterMetaType<Tp::StringStringMap>("Tp::StringStringMap");
    qRegisterMetaType<Tp::StringStringMapList>("Tp::StringStringMapList");
    qRegisterMetaType<Tp::StringVariantMap>("Tp::StringVariantMap");
    qRegisterMetaType<Tp::StringVariantMapList>("Tp::StringVariantMapList");
    qRegisterMetaType<Tp::SupportedSocketMap>("Tp::SupportedSocketMap");
    qRegisterMetaType<Tp::TubeInfo>("Tp::TubeInfo");
    qRegisterMetaType<Tp::TubeInfoList>("Tp::TubeInfoList");
    // Handle lists, such as the Contacts argument of GetPresences(), have this type. A QList<uint>
    // has a different id, so it does not count as the same type when a delayed call is answered.
    qRegisterMetaType<Tp::UIntList>("Tp::UIntList");
    // From here on the types come from the library's own types/ headers, and their names carry no
    // Tp:: prefix. A new record needs a line here for its name and another in the block below for
    // its encoding.
    qRegisterMetaType<MessagePart>("MessagePart");
    qRegisterMetaType<MessagePartList>("MessagePartList");
    qRegisterMetaType<MessagePartListList>("MessagePartListList");
    qRegisterMetaType<RequestableChannelClass>("RequestableChannelClass");
    qRegisterMetaType<RequestableChannelClassList>("RequestableChannelClassList");
    qRegisterMetaType<ChannelDetails>("ChannelDetails");
    qRegisterMetaType<ChannelDetailsList>("ChannelDetailsList");

    // The records' D-Bus encodings. The list encodings derive their element
    // signatures from these, so the elements come first.
    qDBusRegisterMetaType<MessagePart>();
    // Each registration stores the type's streaming operators for QDBusArgument, so both operators
    // have to be declared in the headers included above.
    qDBusRegisterMetaType<MessagePartList>();
    // Two levels of nesting: its signature builds on that of MessagePartList, which in turn builds
    // on that of MessagePart, so it comes third.
    qDBusRegisterMetaType<MessagePartListList>();
    qDBusRegisterMetaType<RequestableChannelClass>();
    // The same rule holds for each pair here: the record first, then its list.
    qDBusRegisterMetaType<RequestableChannelClassList>();
    qDBusRegisterMetaType<ChannelDetails>();
    qDBusRegisterMetaType<ChannelDetailsList>();
}

} // namespace Server
