// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "channel-interface-subject-adaptor.h"

#include "adaptor-support-p.h"

#include <telepathy-vesko/server/abstract-channel-interface-subject.h>

namespace Server {

class ChannelInterfaceSubjectAdaptorPrivate
{
public:
    InterfaceCheck<AbstractChannelInterfaceSubject> interface;
};

ChannelInterfaceSubjectAdaptor::ChannelInterfaceSubjectAdaptor(QObject* parent)
    : QDBusAbstractAdaptor(parent)
    , d(new ChannelInterfaceSubjectAdaptorPrivate)
{
}

ChannelInterfaceSubjectAdaptor::~ChannelInterfaceSubjectAdaptor() = default;

AbstractChannelInterfaceSubject* ChannelInterfaceSubjectAdaptor::getInterfaceOrFail() const
{
    return interfaceOrFail<AbstractChannelInterfaceSubject>(
        parent(), d->interface,
        "Server::AbstractChannelInterfaceSubject* Server::ChannelInterfaceSubjectAdaptor::getInterfaceOrFail() const",
        "AbstractChannelInterfaceSubject");
}

QString ChannelInterfaceSubjectAdaptor::subject() const
{
    traceForward(this, "subject");
    return getInterfaceOrFail()->subject();
}

QString ChannelInterfaceSubjectAdaptor::actor() const
{
    traceForward(this, "actor");
    return getInterfaceOrFail()->actor();
}

uint ChannelInterfaceSubjectAdaptor::actorHandle() const
{
    traceForward(this, "actorHandle");
    return getInterfaceOrFail()->actorHandle();
}

qlonglong ChannelInterfaceSubjectAdaptor::timestamp() const
{
    traceForward(this, "timestamp");
    return getInterfaceOrFail()->timestamp();
}

bool ChannelInterfaceSubjectAdaptor::canSet() const
{
    traceForward(this, "canSet");
    return getInterfaceOrFail()->canSet();
}

void ChannelInterfaceSubjectAdaptor::SetSubject(const QString& Subject, const QDBusMessage& message)
{
    forward(this, message,
            QStringLiteral("void Server::ChannelInterfaceSubjectAdaptor::SetSubject(const QString&, const QDBusMessage&)"),
            [&] { return getInterfaceOrFail()->SetSubject(Subject); });
}

} // namespace Server
