// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_ADAPTORS_CONNECTION_INTERFACE_ALIASING_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_CONNECTION_INTERFACE_ALIASING_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QStringList>

#include <TelepathyQt/Types>

#include <memory>

namespace Server {

class AbstractConnectionInterfaceAliasing;
class ConnectionInterfaceAliasingAdaptorPrivate;

/**
 * Exports org.freedesktop.Telepathy.Connection.Interface.Aliasing on a
 * connection that implements AbstractConnectionInterfaceAliasing;
 * AbstractConnection::startService() creates it.
 *
 * @ingroup adaptors
 */
class TELEPATHY_VESKO_EXPORT ConnectionInterfaceAliasingAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Connection.Interface.Aliasing")

public:
    /** Serves @p parent, which must implement AbstractConnectionInterfaceAliasing. */
    explicit ConnectionInterfaceAliasingAdaptor(QObject* parent);
    ~ConnectionInterfaceAliasingAdaptor() override;

    /** The parent as the interface class; a parent without it ends the process. */
    AbstractConnectionInterfaceAliasing* getInterfaceOrFail() const;

public Q_SLOTS:
    /** D-Bus method GetAliasFlags. */
    uint GetAliasFlags(const QDBusMessage& message);
    /** D-Bus method RequestAliases. */
    QStringList RequestAliases(const Tp::UIntList& Contacts, const QDBusMessage& message);
    /** D-Bus method GetAliases. */
    Tp::AliasMap GetAliases(const Tp::UIntList& Contacts, const QDBusMessage& message);
    /** D-Bus method SetAliases. */
    void SetAliases(const Tp::AliasMap& Aliases, const QDBusMessage& message);

Q_SIGNALS:
    /** Relayed from the connection's signal of the same name. */
    void AliasesChanged(const Tp::AliasPairList& Aliases);

private:
    std::unique_ptr<ConnectionInterfaceAliasingAdaptorPrivate> const d;
};

} // namespace Server

#endif
