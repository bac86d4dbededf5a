// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "test-main.h"

#include "bus-test.h"
#include "private-bus.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopedPointer>
#include <QTest>

namespace VeskoTest {

int veskoTestMain(int argc, char** argv, QObject* (*createTest)(), int (*childFunction)(const QString&))
{
    PrivateBus bus;
    if (!bus.isRunning())
        return 1;
    QCoreApplication app(argc, argv);
    const QString childMode = qEnvironmentVariable("VESKO_TEST_CHILD");
    if (!childMode.isEmpty()) {
        if (!childFunction)
            return 2;
        return childFunction(childMode);
    }
    QScopedPointer<QObject> test(createTest());
    return QTest::qExec(test.data(), argc, argv);
}

ChildResult runChild(const QString& mode, int timeout)
{
    ChildResult result;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VESKO_TEST_CHILD"), mode);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    // The child may call back into services of this process: keep serving.
    result.finished = BusTest::waitFor([&child] { return child.state() == QProcess::NotRunning; }, timeout);
    if (!result.finished) {
        child.kill();
        child.waitForFinished();
    }
    result.output = child.readAll();
    result.crashed = child.exitStatus() == QProcess::CrashExit;
    result.exitCode = child.exitCode();
    return result;
}

} // namespace VeskoTest
