#include "abstract-channel-interface-message.h"

namespace Server {

AbstractChannelInterfaceMessage::~AbstractChannelInterfaceMessage() = default;

} // namespace Server
