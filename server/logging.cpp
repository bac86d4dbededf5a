/*
 * Defines the library's logging category, with messages below QtInfoMsg off by default.
 */
#include "logging-p.h"

namespace Server {

Q_LOGGING_CATEGORY(lcVesko, "telepathy.vesko", QtInfoMsg)

} // namespace Server
