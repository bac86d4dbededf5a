// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "password-handler.h"

#include <QFile>

#include <TelepathyQt/AccountFactory>
#include <TelepathyQt/ChannelClassSpec>
#include <TelepathyQt/ChannelFactory>
#include <TelepathyQt/ConnectionFactory>
#include <TelepathyQt/Constants>
#include <TelepathyQt/ContactFactory>
#include <TelepathyQt/MethodInvocationContext>

PasswordHandler::PasswordHandler()
    : AbstractClientHandler(Tp::ChannelClassSpec::serverAuthentication(
        {{TP_QT_IFACE_CHANNEL_TYPE_SERVER_AUTHENTICATION + QLatin1String(".AuthenticationMethod"),
          TP_QT_IFACE_CHANNEL_INTERFACE_SASL_AUTHENTICATION}}))
{
}

Tp::SharedPtr<PasswordHandler> PasswordHandler::registerAs(const QString& name, Tp::ClientRegistrarPtr& registrar)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    Tp::ChannelFactoryPtr channels = Tp::ChannelFactory::create(bus);
    channels->addCommonFeatures(Tp::Channel::FeatureCore);
    registrar = Tp::ClientRegistrar::create(Tp::AccountFactory::create(bus), Tp::ConnectionFactory::create(bus),
                                            channels, Tp::ContactFactory::create());
    Tp::SharedPtr<PasswordHandler> handler(new PasswordHandler);
    if (!registrar->registerClient(Tp::AbstractClientPtr::dynamicCast(handler), name))
        return Tp::SharedPtr<PasswordHandler>();
    return handler;
}

void PasswordHandler::handleChannels(const Tp::MethodInvocationContextPtr<>& context, const Tp::AccountPtr&,
                                     const Tp::ConnectionPtr&, const QList<Tp::ChannelPtr>& channels,
                                     const QList<Tp::ChannelRequestPtr>&, const QDateTime&, const HandlerInfo&)
{
    handled << channels;
    context->setFinished();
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
