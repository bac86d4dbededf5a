// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef VESKO_TESTS_PASSWORD_HANDLER_H
#define VESKO_TESTS_PASSWORD_HANDLER_H

#include "echo-chat-handler.h"

#include <QString>

// Makes a Telepathy-Qt handler for password prompts (ServerAuthentication
// with SASLAuthentication) and registers it as the client @p name, through
// a new @p registrar that the caller keeps; the test answers each channel
// it takes. It bypasses approval, so Mission Control offers it the prompt
// before the handlers installed on the machine (Polari's, ktp-auth-handler),
// which do not. Null when the registration fails.
Tp::SharedPtr<EchoChatHandler> registerPasswordHandler(const QString& name, Tp::ClientRegistrarPtr& registrar);

// Writes into @p folder an activation file for @p name that runs @p program
// with @p environment ("NAME=value ...") and appends what it prints to @p log,
// so that a test can read a service's output.
void writeLoggingActivationFile(const QString& folder, const QString& name, const QString& program,
                                const QString& environment, const QString& log);

#endif
