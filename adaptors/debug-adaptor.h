// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_ADAPTORS_DEBUG_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_DEBUG_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>

#include <TelepathyQt/Types>

#include <memory>

namespace Server {

class DebugAdaptorPrivate;

/**
 * Exports org.freedesktop.Telepathy.Debug on a DebugService; created by its
 * startService().
 *
 * @ingroup adaptors
 */
class TELEPATHY_VESKO_EXPORT DebugAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Debug")
    /** The read-write D-Bus property Enabled (see isEnabled()). */
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)

public:
    /** Serves @p parent, a DebugService; its startService() creates the adaptor. */
    explicit DebugAdaptor(QObject* parent);
    /** Destroyed with its Debug object. */
    ~DebugAdaptor() override;

    /** Property Enabled: the object's isEnabled(). */
    bool isEnabled() const;
    /** Property Enabled, as a client sets it: the object's setEnabled(). */
    void setEnabled(bool enabled);

public Q_SLOTS:
    /**
     * D-Bus method GetMessages: forwards to the object's GetMessages() and answers with its result or its error
     * code. Called by QtDBus, not by the integrator.
     */
    Tp::DebugMessageList GetMessages(const QDBusMessage& message);

Q_SIGNALS:
    /** D-Bus signal NewDebugMessage: relayed from the object's signal of the same name; emit that one, not this. */
    void NewDebugMessage(double time, const QString& domain, uint level, const QString& message);

private:
    std::unique_ptr<DebugAdaptorPrivate> const d;
};

} // namespace Server

#endif
