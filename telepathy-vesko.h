// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_H
#define TELEPATHY_VESKO_H

// Everything an integrator needs to write a connection manager.

#include <telepathy-vesko/telepathy-vesko-version.h>

#include <telepathy-vesko/server/abstract-service.h>
#include <telepathy-vesko/server/abstract-connection-manager.h>
#include <telepathy-vesko/server/abstract-protocol.h>
#include <telepathy-vesko/server/abstract-protocol-interface-presence.h>
#include <telepathy-vesko/server/abstract-protocol-interface-avatars.h>
#include <telepathy-vesko/server/abstract-protocol-interface-addressing.h>
#include <telepathy-vesko/server/abstract-connection.h>
#include <telepathy-vesko/server/abstract-channel.h>
#include <telepathy-vesko/server/abstract-channel-type-text.h>
#include <telepathy-vesko/server/abstract-channel-type-server-authentication.h>
#include <telepathy-vesko/server/abstract-channel-interface-sasl-authentication.h>
#include <telepathy-vesko/server/abstract-channel-interface-message.h>
#include <telepathy-vesko/server/abstract-channel-interface-download.h>
#include <telepathy-vesko/server/abstract-channel-interface-group.h>
#include <telepathy-vesko/server/abstract-channel-interface-room.h>
#include <telepathy-vesko/server/abstract-channel-interface-subject.h>
#include <telepathy-vesko/server/abstract-channel-interface-chat-state.h>
#include <telepathy-vesko/server/abstract-channel-interface-destroyable.h>
#include <telepathy-vesko/server/abstract-channel-type-room-list.h>
#include <telepathy-vesko/server/abstract-connection-interface-simple-presence.h>
#include <telepathy-vesko/server/abstract-connection-interface-aliasing.h>
#include <telepathy-vesko/server/abstract-connection-interface-avatars.h>
#include <telepathy-vesko/server/abstract-connection-interface-contact-groups.h>
#include <telepathy-vesko/server/abstract-connection-interface-contact-list.h>
#include <telepathy-vesko/server/error-code.h>
#include <telepathy-vesko/server/telepathy-error-string.h>
#include <telepathy-vesko/server/log.h>
#include <telepathy-vesko/server/register-types.h>
#include <telepathy-vesko/server/name-escaping.h>
#include <telepathy-vesko/server/manager-file.h>
#include <telepathy-vesko/server/debug-service.h>
#include <telepathy-vesko/base/handle-repository.h>
#include <telepathy-vesko/base/base-connection-manager.h>
#include <telepathy-vesko/base/protocol-definition.h>
#include <telepathy-vesko/base/base-protocol.h>
#include <telepathy-vesko/base/base-connection.h>
#include <telepathy-vesko/base/base-text-channel.h>
#include <telepathy-vesko/base/base-password-channel.h>
#include <telepathy-vesko/base/presence-store.h>
#include <telepathy-vesko/base/alias-store.h>
#include <telepathy-vesko/base/avatar-store.h>
#include <telepathy-vesko/base/contact-groups-store.h>
#include <telepathy-vesko/base/contact-list-store.h>
#include <telepathy-vesko/base/base-room-channel.h>
#include <telepathy-vesko/base/base-room-list-channel.h>
#include <telepathy-vesko/base/member-store.h>
#include <telepathy-vesko/base/subject-store.h>
#include <telepathy-vesko/base/chat-state-store.h>
#include <telepathy-vesko/server/pending-call.h>
#include <telepathy-vesko/types/channel-details.h>
#include <telepathy-vesko/types/requestable-channel-class.h>
#include <telepathy-vesko/types/message-part.h>
#include <telepathy-vesko/adaptors/connection-manager-adaptor.h>
#include <telepathy-vesko/adaptors/protocol-adaptor.h>
#include <telepathy-vesko/adaptors/debug-adaptor.h>
#include <telepathy-vesko/adaptors/protocol-interface-presence-adaptor.h>
#include <telepathy-vesko/adaptors/protocol-interface-avatars-adaptor.h>
#include <telepathy-vesko/adaptors/protocol-interface-addressing-adaptor.h>
#include <telepathy-vesko/adaptors/connection-adaptor.h>
#include <telepathy-vesko/adaptors/connection-interface-requests-adaptor.h>
#include <telepathy-vesko/adaptors/connection-interface-contacts-adaptor.h>
#include <telepathy-vesko/adaptors/channel-adaptor.h>
#include <telepathy-vesko/adaptors/channel-type-text-adaptor.h>
#include <telepathy-vesko/adaptors/channel-type-server-authentication-adaptor.h>
#include <telepathy-vesko/adaptors/channel-interface-sasl-authentication-adaptor.h>
#include <telepathy-vesko/adaptors/channel-interface-progress-adaptor.h>
#include <telepathy-vesko/adaptors/channel-interface-message-adaptor.h>
#include <telepathy-vesko/adaptors/channel-interface-download-adaptor.h>
#include <telepathy-vesko/adaptors/channel-interface-group-adaptor.h>
#include <telepathy-vesko/adaptors/channel-interface-room-adaptor.h>
#include <telepathy-vesko/adaptors/channel-interface-subject-adaptor.h>
#include <telepathy-vesko/adaptors/channel-interface-chat-state-adaptor.h>
#include <telepathy-vesko/adaptors/channel-interface-destroyable-adaptor.h>
#include <telepathy-vesko/adaptors/channel-type-room-list-adaptor.h>
#include <telepathy-vesko/adaptors/connection-interface-simple-presence-adaptor.h>
#include <telepathy-vesko/adaptors/connection-interface-aliasing-adaptor.h>
#include <telepathy-vesko/adaptors/connection-interface-avatars-adaptor.h>
#include <telepathy-vesko/adaptors/connection-interface-contact-groups-adaptor.h>
#include <telepathy-vesko/adaptors/connection-interface-contact-list-adaptor.h>
#include <telepathy-vesko/client/channel-interface-download-proxy.h>

#endif
