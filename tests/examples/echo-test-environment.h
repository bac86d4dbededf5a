// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef VESKO_TESTS_ECHO_TEST_ENVIRONMENT_H
#define VESKO_TESTS_ECHO_TEST_ENVIRONMENT_H

#include <telepathy-vesko/test/test-main.h>

#include <QString>
#include <QTemporaryDir>

// The surroundings of a test that runs the example connection manager: a
// temporary home with its own XDG folders, and XDG_DATA_DIRS leading to the
// build tree's veskoecho.manager and D-Bus activation file, so that the
// private bus starts the example on the first call and an account manager
// finds it. Made before the private bus starts (see ECHO_TEST_MAIN).
class EchoTestEnvironment
{
public:
    // @p dataFolder holds the manager and activation files of the example
    // under test (share/ of its build tree); none for a test that publishes
    // its manager itself.
    explicit EchoTestEnvironment(const QString& dataFolder);

    static EchoTestEnvironment* instance();
    QString root() const { return m_root.path(); }
    // Where the example puts the attachments it downloads.
    QString downloadFolder() const;

private:
    QTemporaryDir m_root;
};

#define ECHO_TEST_MAIN(TestObject)                                                                                    \
    int main(int argc, char** argv)                                                                                   \
    {                                                                                                                 \
        EchoTestEnvironment environment(QStringLiteral(VESKO_ECHO_DATA_DIR));                                         \
        return VeskoTest::veskoTestMain(argc, argv, []() -> QObject* { return new TestObject; }, nullptr);            \
    }

#endif
