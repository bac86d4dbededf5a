// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "password-handler.h"

#include <QFile>

#include <TelepathyQt/Constants>

Tp::SharedPtr<EchoChatHandler> registerPasswordHandler(const QString& name, Tp::ClientRegistrarPtr& registrar)
{
    return EchoChatHandler::registerAs(
        name, registrar,
        {Tp::ChannelClassSpec::serverAuthentication(
            {{TP_QT_IFACE_CHANNEL_TYPE_SERVER_AUTHENTICATION + QLatin1String(".AuthenticationMethod"),
              TP_QT_IFACE_CHANNEL_INTERFACE_SASL_AUTHENTICATION}})});
}

void writeLoggingActivationFile(const QString& folder, const QString& name, const QString& program,
                                const QString& environment, const QString& log)
{
    QFile file(folder + QLatin1Char('/') + name + QLatin1String(".service"));
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(file.fileName()));
    file.write(QStringLiteral("[D-BUS Service]\nName=%1\nExec=/bin/sh -c \"exec /usr/bin/env %2 %3 >>%4 2>&1\"\n")
                   .arg(name, environment, program, log)
                   .toUtf8());
}
