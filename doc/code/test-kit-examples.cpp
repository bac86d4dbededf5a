// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

// The examples of the test kit's headers, compiled (never run); see
// header-examples.cpp.

#include <telepathy-vesko/test/manager-activation.h>
#include <telepathy-vesko/test/test-main.h>

#include <QObject>

#define MY_CM_BUILD_DIR "/home/me/build/mycm"

class MyTest : public QObject
{
};

//! [test/manager-activation.h]
int main(int argc, char** argv)
{
    VeskoTest::ManagerActivation::addDataFolder(MY_CM_BUILD_DIR "/share");
    return VeskoTest::veskoTestMain(argc, argv, []() -> QObject* { return new MyTest; }, nullptr);
}
//! [test/manager-activation.h]
