// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "connection-interface-contacts-adaptor.h"

#include "adaptor-support-p.h"
#include "contact-attributes-p.h"

#include <telepathy-vesko/server/abstract-connection.h>

#include <QPointer>

namespace Server {

// Nothing yet: the private part is there for what a later version keeps.
class ConnectionInterfaceContactsAdaptorPrivate
{
};

namespace {

// The cast is unchecked, so the parent must be an AbstractConnection.
AbstractConnection* connection(const QObject* adaptor)
{
    return static_cast<AbstractConnection*>(adaptor->parent());
}

} // namespace

ConnectionInterfaceContactsAdaptor::ConnectionInterfaceContactsAdaptor(QObject* parent)
    : QDBusAbstractAdaptor(parent)
{
    relaySignals(this);
}

ConnectionInterfaceContactsAdaptor::~ConnectionInterfaceContactsAdaptor() = default;

QStringList ConnectionInterfaceContactsAdaptor::contactAttributeInterfaces() const
{
    traceForward(this, "contactAttributeInterfaces");
    QStringList names = connection(this)->contactAttributeInterfaces();
    // With A and B from the connection and B and C gathered, the property reads A, B, C.
    for (const QString& gathered : gatheredAttributeInterfaces(connection(this))) {
        if (!names.contains(gathered))
            names << gathered;
    }
    return names;
}

Tp::ContactAttributesMap ConnectionInterfaceContactsAdaptor::GetContactAttributes(Tp::UIntList Handles,
                                                                                  const QStringList& Interfaces,
                                                                                  bool Hold,
                                                                                  const QDBusMessage& message)
{
    Tp::ContactAttributesMap result;
    // Taken by the connection, the call gets the interface classes'
    // attributes added to the connection's answer when it comes.
    forwardCompleted(this, message,
        QStringLiteral("Tp::ContactAttributesMap Server::ConnectionInterfaceContactsAdaptor::GetContactAttributes("
                       "Tp::UIntList, const QStringList&, bool, const QDBusMessage&)"),
        [owner = QPointer<AbstractConnection>(connection(this)), Interfaces](QVariantList& results) {
            // This can run after the slot has returned, so Interfaces is held by value and the
            // connection through a QPointer; with the connection gone, the results stay untouched.
            return owner ? addInterfaceAttributes(owner, Interfaces, results) : 0;
        },
        [&] {
            const int code = connection(this)->GetContactAttributes(Handles, Interfaces, Hold, result);
            // An error skips the additions. Asked for 1, 2, 3 and answered for 1, 3, the
            // operations get 1, 3 from the answer's keys instead of Handles.
            return code != 0 ? code : addInterfaceAttributes(connection(this), Interfaces, result, &Handles);
        },
        result);
    return result;
}

} // namespace Server
