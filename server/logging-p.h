#ifndef TELEPATHY_VESKO_SERVER_LOGGING_P_H
#define TELEPATHY_VESKO_SERVER_LOGGING_P_H

#include <QLoggingCategory>

namespace Server {

// The library's diagnostics: warnings are on by default, debug messages
// (one per forwarded call and per error reply) are off.
Q_DECLARE_LOGGING_CATEGORY(lcVesko)

} // namespace Server

#endif
