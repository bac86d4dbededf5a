// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_TYPES_REQUESTABLE_CHANNEL_CLASS_H
#define TELEPATHY_VESKO_TYPES_REQUESTABLE_CHANNEL_CLASS_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QStringList>
#include <QVariantMap>

/**
 * A class of channels that clients may request (D-Bus (a{sv}as)): the
 * property values every such channel has, and the names of the further
 * properties a request may set.
 *
 * At global scope, beside Telepathy-Qt's Tp::RequestableChannelClass: with
 * `using namespace Tp;` write <code>\::RequestableChannelClass</code> for
 * this one (see ChannelDetails).
 *
 * @ingroup types
 */
struct RequestableChannelClass
{
    /** Properties a request must have with exactly these values, e.g. ChannelType and TargetHandleType. */
    QVariantMap fixedProperties;
    /** Further properties a request may set, e.g. "org.freedesktop.Telepathy.Channel.TargetID". */
    QStringList allowedProperties;
};

/** The value of the Requests interface's RequestableChannelClasses property, a(a{sv}as). @ingroup types */
typedef QList<RequestableChannelClass> RequestableChannelClassList;

/** Writes @p channelClass as (a{sv}as); Server::registerTypes() hands this encoding to QtDBus. @ingroup types */
TELEPATHY_VESKO_EXPORT QDBusArgument& operator<<(QDBusArgument& argument, const RequestableChannelClass& channelClass);
/** Reads an (a{sv}as) into @p channelClass. @ingroup types */
TELEPATHY_VESKO_EXPORT const QDBusArgument& operator>>(const QDBusArgument& argument, RequestableChannelClass& channelClass);

Q_DECLARE_METATYPE(RequestableChannelClass)
Q_DECLARE_METATYPE(RequestableChannelClassList)

#endif
