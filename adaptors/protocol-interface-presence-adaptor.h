// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_ADAPTORS_PROTOCOL_INTERFACE_PRESENCE_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_PROTOCOL_INTERFACE_PRESENCE_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusAbstractAdaptor>

#include <TelepathyQt/Types>

#include <memory>

namespace Server {

class AbstractProtocolInterfacePresence;
class ProtocolInterfacePresenceAdaptorPrivate;

/**
 * Exports org.freedesktop.Telepathy.Protocol.Interface.Presence on a
 * Protocol object that implements AbstractProtocolInterfacePresence;
 * AbstractProtocol::startService() creates it.
 *
 * @ingroup adaptors
 */
class TELEPATHY_VESKO_EXPORT ProtocolInterfacePresenceAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Protocol.Interface.Presence")
    /** The read-only D-Bus property Statuses (see statuses()). */
    Q_PROPERTY(Tp::SimpleStatusSpecMap Statuses READ statuses)

public:
    /** Serves @p parent, which must implement AbstractProtocolInterfacePresence. */
    explicit ProtocolInterfacePresenceAdaptor(QObject* parent);
    ~ProtocolInterfacePresenceAdaptor() override;

    /** The parent as the interface class; a parent without it ends the process. */
    AbstractProtocolInterfacePresence* getInterfaceOrFail() const;
    /** Property Statuses: the object's statuses(). */
    Tp::SimpleStatusSpecMap statuses() const;

private:
    std::unique_ptr<ProtocolInterfacePresenceAdaptorPrivate> const d;
};

} // namespace Server

#endif
