#include "bus-signal-spy.h"

namespace VeskoTest {

BusSignalSpy::BusSignalSpy(const QString& path, const QString& interface, const QString& name,
                           const QDBusConnection& connection)
    : m_connection(connection)
    , m_path(path)
    , m_interface(interface)
    , m_name(name)
{
    m_valid = m_connection.connect(QString(), path, interface, name, this, SLOT(onSignal(QDBusMessage)));
    // The match rule reaches the bus asynchronously; a round trip on the same
    // connection makes sure it is in place before the test goes on.
    BusTest::call(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                  QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
}

BusSignalSpy::~BusSignalSpy()
{
    m_connection.disconnect(QString(), m_path, m_interface, m_name, this, SLOT(onSignal(QDBusMessage)));
}

bool BusSignalSpy::wait(int count, int timeout)
{
    return BusTest::waitFor([this, count] { return messages.size() >= count; }, timeout);
}

void BusSignalSpy::onSignal(const QDBusMessage& message)
{
    messages.append(message);
}

} // namespace VeskoTest
