// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_TEST_BUS_SIGNAL_SPY_H
#define TELEPATHY_VESKO_TEST_BUS_SIGNAL_SPY_H

#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/telepathy-vesko-test-export.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace VeskoTest {

class BusSignalSpyPrivate;

/**
 * Collects one D-Bus signal, from any sender, as a client connection
 * receives it: what a Telepathy client listening for it would see.
 *
 * The match rule is in place when the constructor returns, so a signal
 * caused by the next call is not missed.
 *
 * @ingroup testkit
 */
class TELEPATHY_VESKO_TEST_EXPORT BusSignalSpy : public QObject
{
    Q_OBJECT

public:
    /** Listens for @p name of @p interface emitted from @p path, on @p connection. */
    BusSignalSpy(const QString& path, const QString& interface, const QString& name,
                 const QDBusConnection& connection = BusTest::client());
    /** Removes the match. */
    ~BusSignalSpy() override;

    /** Whether the match could be added. */
    bool isValid() const;
    /** The signals received so far, in order. */
    const QList<QDBusMessage>& messages() const;
    /** Serves the event loop until at least @p count signals arrived (true) or @p timeout ms passed. */
    bool wait(int count = 1, int timeout = 5000);

private Q_SLOTS:
    void onSignal(const QDBusMessage& message);

private:
    std::unique_ptr<BusSignalSpyPrivate> const d;
};

} // namespace VeskoTest

#endif
