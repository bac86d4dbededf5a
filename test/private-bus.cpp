// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "private-bus.h"

#include <QByteArray>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace VeskoTest {

namespace {

const char ownedMarker[] = "VESKO_TEST_PRIVATE_BUS";

} // namespace

class PrivateBusPrivate
{
public:
    pid_t pid = -1;
    QString address;
};

PrivateBus::PrivateBus()
    : d(new PrivateBusPrivate)
{
    // Never fall back to a bus found in the environment: only one that a
    // test of this project started (and marked) is reused.
    const QByteArray inherited = qgetenv(ownedMarker);
    if (!inherited.isEmpty() && inherited == qgetenv("DBUS_SESSION_BUS_ADDRESS")) {
        d->address = QString::fromUtf8(inherited);
        return;
    }
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");

    int fds[2];
    if (pipe(fds) != 0)
        return;
    const pid_t parent = getpid();
    d->pid = fork();
    if (d->pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nosyslog", "--print-address=1",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (d->pid < 0) {
        close(fds[0]);
        return;
    }

    QByteArray line;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        line.append(c);
    close(fds[0]);
    if (line.isEmpty()) {
        fprintf(stderr, "PrivateBus: dbus-daemon did not start\n");
        return;
    }
    d->address = QString::fromUtf8(line);
    qputenv("DBUS_SESSION_BUS_ADDRESS", line);
    qputenv(ownedMarker, line);
}

PrivateBus::~PrivateBus()
{
    if (d->pid > 0) {
        kill(d->pid, SIGTERM);
        waitpid(d->pid, nullptr, 0);
    }
}

bool PrivateBus::isRunning() const
{
    return !d->address.isEmpty();
}

QString PrivateBus::address() const
{
    return d->address;
}

} // namespace VeskoTest
