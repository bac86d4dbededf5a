// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef VESKO_TESTS_NETWORK_WAIT_H
#define VESKO_TESTS_NETWORK_WAIT_H

#include <functional>

// Runs an event loop, as an operation that waits on the network does, in
// which @p meanwhile happens (a channel closes, the connection drops); what
// that posts, a deferred deletion too, is handled before the loop returns.
void waitOnTheNetwork(const std::function<void()>& meanwhile);

#endif
