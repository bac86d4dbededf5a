// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_ADAPTORS_CONNECTION_INTERFACE_CONTACTS_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_CONNECTION_INTERFACE_CONTACTS_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QStringList>

#include <TelepathyQt/Types>

#include <memory>

namespace Server {

class ConnectionInterfaceContactsAdaptorPrivate;

/**
 * Exports org.freedesktop.Telepathy.Connection.Interface.Contacts on an
 * AbstractConnection; created by its startService().
 *
 * GetContactAttributes answers with the connection's own attributes, to
 * which it adds, for the contacts in that answer, those of the connection
 * interface classes the connection implements (presence, alias, avatar
 * token, list states) where the call asks for their interface and the
 * connection did not fill them in itself. ContactAttributeInterfaces lists
 * those interfaces after the connection's own names.
 *
 * @ingroup adaptors
 */
class TELEPATHY_VESKO_EXPORT ConnectionInterfaceContactsAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Connection.Interface.Contacts")
    /** The read-only D-Bus property ContactAttributeInterfaces (see contactAttributeInterfaces()). */
    Q_PROPERTY(QStringList ContactAttributeInterfaces READ contactAttributeInterfaces)

public:
    /**
     * Creates the adaptor as a child of @p parent, the connection it exports; AbstractConnection::startService()
     * creates it.
     */
    explicit ConnectionInterfaceContactsAdaptor(QObject* parent);
    /** Destroyed with its connection. */
    ~ConnectionInterfaceContactsAdaptor() override;

    /** The ContactAttributeInterfaces property, read from the connection's contactAttributeInterfaces(). */
    QStringList contactAttributeInterfaces() const;

public Q_SLOTS:
    /**
     * D-Bus method GetContactAttributes: forwards to the connection's GetContactAttributes() and answers with its
     * results or its error code. Called by QtDBus, not by the integrator.
     */
    Tp::ContactAttributesMap GetContactAttributes(Tp::UIntList Handles, const QStringList& Interfaces, bool Hold,
                                                  const QDBusMessage& message);

private:
    std::unique_ptr<ConnectionInterfaceContactsAdaptorPrivate> const d;
};

} // namespace Server

#endif
