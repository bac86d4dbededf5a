// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "echo-test-environment.h"

#include <telepathy-vesko/test/manager-activation.h>

#include <QDir>

namespace {

EchoTestEnvironment* current = nullptr;

} // namespace

EchoTestEnvironment::EchoTestEnvironment(const QString& dataFolder)
    : m_root(QDir::tempPath() + QLatin1String("/veskoecho-test-XXXXXX"))
{
    current = this;
    const QString root = m_root.path();
    const struct {
        const char* variable;
        const char* folder;
    } folders[] = {{"HOME", "/home"},
                   {"XDG_CONFIG_HOME", "/config"},
                   {"XDG_DATA_HOME", "/data"},
                   {"XDG_CACHE_HOME", "/cache"},
                   {"XDG_RUNTIME_DIR", "/runtime"}};
    for (const auto& folder : folders) {
        QDir().mkpath(root + QLatin1String(folder.folder));
        qputenv(folder.variable, QFile::encodeName(root + QLatin1String(folder.folder)));
    }
    QFile::setPermissions(root + QLatin1String("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!dataFolder.isEmpty())
        VeskoTest::ManagerActivation::addDataFolder(dataFolder);
}

EchoTestEnvironment* EchoTestEnvironment::instance()
{
    return current;
}

QString EchoTestEnvironment::downloadFolder() const
{
    return m_root.path() + QLatin1String("/cache/veskoecho/downloads");
}
