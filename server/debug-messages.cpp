// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "debug-messages-p.h"

#include "debug-service.h"
#include "log-p.h"
#include "logging-p.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

#include <atomic>
#include <cstring>

namespace Server {

namespace {

// Tp::DebugLevel values.
enum : uint { LevelError = 0, LevelCritical = 1, LevelWarning = 2, LevelMessage = 3, LevelInfo = 4, LevelDebug = 5 };

const char libraryDomain[] = "telepathy-vesko";

std::atomic<QtMessageHandler> previousHandler{nullptr};
DebugMessages* hub = nullptr;

uint levelOf(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return LevelDebug;
    case QtInfoMsg:
        return LevelInfo;
    case QtWarningMsg:
        return LevelWarning;
    case QtCriticalMsg:
        return LevelCritical;
    case QtFatalMsg:
        break;
    }
    return LevelError;
}

bool isLibraryCategory(const char* category)
{
    const char name[] = "telepathy.vesko";
    const size_t length = sizeof(name) - 1;
    return category && std::strncmp(category, name, length) == 0
        && (category[length] == '\0' || category[length] == '.');
}

// From any thread; a message of another thread is added on the hub's.
void collect(const QString& domain, uint level, const QString& text)
{
    DebugMessages* messages = hub;
    if (!messages)
        return;
    if (QCoreApplication::instance() && QThread::currentThread() != messages->thread()) {
        QMetaObject::invokeMethod(
            messages, [messages, domain, level, text]() { messages->add(domain, level, text); }, Qt::QueuedConnection);
        return;
    }
    messages->add(domain, level, text);
}

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const bool library = isLibraryCategory(context.category);
    if (library && type != QtFatalMsg)
        collect(QLatin1String(libraryDomain), levelOf(type), text);
    if (const QtMessageHandler previous = previousHandler)
        previous(type, context, text);
}

void collectLogLine(const QString& line)
{
    const QString domain = QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
    collect(domain.isEmpty() ? QStringLiteral("log") : domain, LevelMessage, line);
}

} // namespace

DebugMessages::DebugMessages()
{
    m_ring.reserve(capacity);
}

DebugMessages* DebugMessages::instance()
{
    if (!hub) {
        // Never deleted: the log stream may still write out lines when the
        // process exits.
        hub = new DebugMessages;
        previousHandler = qInstallMessageHandler(handleMessage);
        setLogLineSink(collectLogLine);
    }
    return hub;
}

void DebugMessages::add(const QString& domain, uint level, const QString& text)
{
    const Tp::DebugMessage message{double(QDateTime::currentMSecsSinceEpoch()) / 1000.0, domain, level, logged(text, longestMessage)};
    if (m_ring.size() < capacity) {
        m_ring.append(message);
    } else {
        m_ring[m_next] = message;
        m_next = (m_next + 1) % capacity;
    }
    // A message logged while one is being announced is kept, not announced:
    // announcing it might log again.
    if (m_delivering || !QCoreApplication::instance())
        return;
    m_delivering = true;
    const QList<DebugService*> services = m_services;
    for (DebugService* service : services) {
        if (m_services.contains(service) && service->isEnabled())
            emit service->NewDebugMessage(message.timestamp, message.domain, message.level, message.message);
    }
    m_delivering = false;
}

Tp::DebugMessageList DebugMessages::messages() const
{
    Tp::DebugMessageList list;
    list.reserve(m_ring.size());
    for (int i = 0; i < m_ring.size(); ++i)
        list << m_ring.at((m_next + i) % m_ring.size());
    return list;
}

void DebugMessages::addService(DebugService* service)
{
    m_services.append(service);
}

void DebugMessages::removeService(DebugService* service)
{
    m_services.removeAll(service);
}

} // namespace Server
