#ifndef TELEPATHY_VESKO_H
#define TELEPATHY_VESKO_H

// Everything an integrator needs to write a connection manager.

#include <telepathy-vesko/telepathy-vesko-version.h>

#include <telepathy-vesko/server/abstract-service.h>
#include <telepathy-vesko/server/abstract-connection-manager.h>
#include <telepathy-vesko/server/abstract-connection.h>
#include <telepathy-vesko/server/abstract-channel.h>
#include <telepathy-vesko/server/abstract-channel-type-text.h>
#include <telepathy-vesko/server/abstract-channel-type-server-authentication.h>
#include <telepathy-vesko/server/abstract-channel-interface-sasl-authentication.h>
#include <telepathy-vesko/server/abstract-channel-interface-message.h>
#include <telepathy-vesko/server/abstract-channel-interface-download.h>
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
#include <telepathy-vesko/base/handle-repository.h>
#include <telepathy-vesko/base/base-connection-manager.h>
#include <telepathy-vesko/base/base-connection.h>
#include <telepathy-vesko/base/base-text-channel.h>
#include <telepathy-vesko/base/base-password-channel.h>
#include <telepathy-vesko/base/presence-store.h>
#include <telepathy-vesko/base/alias-store.h>
#include <telepathy-vesko/base/avatar-store.h>
#include <telepathy-vesko/base/contact-groups-store.h>
#include <telepathy-vesko/base/contact-list-store.h>
#include <telepathy-vesko/server/pending-call.h>
#include <telepathy-vesko/types/channel-details.h>
#include <telepathy-vesko/types/requestable-channel-class.h>
#include <telepathy-vesko/types/message-part.h>
#include <telepathy-vesko/adaptors/connection-manager-adaptor.h>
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
#include <telepathy-vesko/adaptors/connection-interface-simple-presence-adaptor.h>
#include <telepathy-vesko/adaptors/connection-interface-aliasing-adaptor.h>
#include <telepathy-vesko/adaptors/connection-interface-avatars-adaptor.h>
#include <telepathy-vesko/adaptors/connection-interface-contact-groups-adaptor.h>
#include <telepathy-vesko/adaptors/connection-interface-contact-list-adaptor.h>
#include <telepathy-vesko/client/channel-interface-download-proxy.h>

#endif
