#ifndef TELEPATHY_VESKO_ADAPTORS_CONNECTION_INTERFACE_ALIASING_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_CONNECTION_INTERFACE_ALIASING_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QStringList>

#include <TelepathyQt/Types>

#include <typeinfo>

namespace Server {

class AbstractConnectionInterfaceAliasing;

/**
 * Exports org.freedesktop.Telepathy.Connection.Interface.Aliasing on a
 * connection that implements AbstractConnectionInterfaceAliasing;
 * AbstractConnection::startService() creates it.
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
    // What getInterfaceOrFail() found last, and the parent and the parent's
    // dynamic type it found it for; checked again when either has changed.
    mutable const QObject* checkedParent = nullptr;
    mutable const std::type_info* checkedParentType = nullptr;
    mutable AbstractConnectionInterfaceAliasing* checkedInterface = nullptr;
};

} // namespace Server

#endif
