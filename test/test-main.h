// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_TEST_TEST_MAIN_H
#define TELEPATHY_VESKO_TEST_TEST_MAIN_H

#include <telepathy-vesko/test/telepathy-vesko-test-export.h>

#include <QByteArray>
#include <QObject>
#include <QString>

namespace VeskoTest {

/**
 * The body of a bus test's main(): gives the process a private session bus
 * (PrivateBus) before anything touches the bus, creates the application and
 * runs the test object that @p createTest makes. With @p childFunction, a
 * copy of the program started by runChild() runs childFunction(mode) instead.
 * Returns the exit code. VESKO_TEST_MAIN() writes the main() around it.
 */
TELEPATHY_VESKO_TEST_EXPORT int veskoTestMain(int argc, char** argv, QObject* (*createTest)(),
                                              int (*childFunction)(const QString& mode));

/** How a child started by runChild() ended. @ingroup testkit */
struct ChildResult
{
    /** Whether it ended within the time given; if not, it was killed. */
    bool finished = false;
    /** Whether it ended by a signal (a crash or a fatal diagnostic). */
    bool crashed = false;
    /** Its exit code. */
    int exitCode = -1;
    /** What it wrote to stdout and stderr. */
    QByteArray output;
};

/**
 * Runs this test program again as a child, on the same private bus, with
 * VESKO_TEST_CHILD=@p mode, and waits up to @p timeout ms for it while
 * serving the event loop. For what must happen in a process of its own: a
 * crash, a fatal diagnostic, a second client.
 */
TELEPATHY_VESKO_TEST_EXPORT ChildResult runChild(const QString& mode, int timeout = 20000);

} // namespace VeskoTest

/** main() of a bus test running the QtTest object @p TestObject on a private bus. @ingroup testkit */
#define VESKO_TEST_MAIN(TestObject)                                                                                   \
    int main(int argc, char** argv)                                                                                   \
    {                                                                                                                 \
        return VeskoTest::veskoTestMain(argc, argv, []() -> QObject* { return new TestObject; }, nullptr);            \
    }

/** As VESKO_TEST_MAIN(), with @p childFunction (int (const QString& mode)) run in children of runChild(). @ingroup testkit */
#define VESKO_TEST_MAIN_WITH_CHILD(TestObject, childFunction)                                                         \
    int main(int argc, char** argv)                                                                                   \
    {                                                                                                                 \
        return VeskoTest::veskoTestMain(argc, argv, []() -> QObject* { return new TestObject; }, childFunction);      \
    }

#endif
