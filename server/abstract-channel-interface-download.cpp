/*
 * Anchors the otherwise pure virtual download interface.
 */
#include "abstract-channel-interface-download.h"

namespace Server {

// Out of line, so the vtable and type information are emitted here.
AbstractChannelInterfaceDownload::~AbstractChannelInterfaceDownload() = default;

} // namespace Server
