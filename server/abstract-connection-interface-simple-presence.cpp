#include "abstract-connection-interface-simple-presence.h"

namespace Server {

AbstractConnectionInterfaceSimplePresence::~AbstractConnectionInterfaceSimplePresence() = default;

uint AbstractConnectionInterfaceSimplePresence::maximumStatusMessageLength()
{
    return 0;
}

} // namespace Server
