// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_TEST_REPLY_MONITOR_H
#define TELEPATHY_VESKO_TEST_REPLY_MONITOR_H

#include <telepathy-vesko/test/telepathy-vesko-test-export.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace VeskoTest {

class ReplyMonitorPrivate;

/**
 * Every reply and error the bus carries to BusTest::client(), seen by a
 * dbus-monitor beside the test. QtDBus hands a caller only the first reply
 * to a call and drops any other, so a service that answers a call twice
 * shows it only here: a test makes its calls, then one control call, and
 * compares untilControl() with the replies it expects, one per call.
 *
 * Entries read "return" followed by the first line of the printed arguments,
 * if any, or "error <name>". Needs dbus-monitor (package dbus-bin).
 *
 * @ingroup testkit
 */
class TELEPATHY_VESKO_TEST_EXPORT ReplyMonitor
{
public:
    /**
     * Starts the monitor and waits until it watches. @p controlEntry is the
     * entry of the reply to the control call the test makes last.
     */
    explicit ReplyMonitor(const QString& controlEntry);
    /** Stops the monitor. */
    ~ReplyMonitor();
    /** Not copyable: it owns its monitor process. */
    ReplyMonitor(const ReplyMonitor&) = delete;
    /** Not assignable, for the same reason. */
    ReplyMonitor& operator=(const ReplyMonitor&) = delete;

    /** Whether the monitor watches; a test should give up when it does not. */
    bool isReady() const;
    /** The replies seen so far, in order. */
    QStringList replies();
    /** The replies up to the answer of the control call: once it is here, everything before it is. */
    QStringList untilControl();

private:
    QByteArray read();

    std::unique_ptr<ReplyMonitorPrivate> const d;
};

} // namespace VeskoTest

#endif
