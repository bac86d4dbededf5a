#ifndef VESKO_TESTS_PRIVATE_BUS_H
#define VESKO_TESTS_PRIVATE_BUS_H

#include <QString>

#include <sys/types.h>

// A dbus-daemon of the test's own, used as the session bus of the process.
// It dies with the process that started it (even if that one crashes).
// A child process started by a test inherits the address and uses the same
// bus instead of starting another one.
class PrivateBus
{
public:
    PrivateBus();
    ~PrivateBus();

    bool isRunning() const { return !m_address.isEmpty(); }
    QString address() const { return m_address; }

private:
    pid_t m_pid = -1;
    QString m_address;
};

#endif
