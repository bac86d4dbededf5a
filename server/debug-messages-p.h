// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_DEBUG_MESSAGES_P_H
#define TELEPATHY_VESKO_SERVER_DEBUG_MESSAGES_P_H

#include <QList>
#include <QObject>
#include <QVector>

#include <TelepathyQt/Types>

namespace Server {

class DebugService;

// The process's recent diagnostics for the Debug interface, in a ring of
// the last capacity messages: the messages of the library's logging
// category (and categories below it) and the lines of the log stream. It
// is made with the first DebugService, installs a message handler that
// hands every message on to the one installed before, and lives until the
// process ends.
class DebugMessages : public QObject
{
    Q_OBJECT

public:
    static constexpr int capacity = 800;
    // The longest message kept whole.
    static constexpr int longestMessage = 4096;

    static DebugMessages* instance();

    // Adds a message, on the thread the hub lives in; each enabled service
    // announces it.
    void add(const QString& domain, uint level, const QString& text);
    Tp::DebugMessageList messages() const;

    void addService(DebugService* service);
    void removeService(DebugService* service);

private:
    DebugMessages();

    QVector<Tp::DebugMessage> m_ring;
    int m_next = 0; // where the next message goes once the ring is full
    QList<DebugService*> m_services;
    bool m_delivering = false;
};

} // namespace Server

#endif
