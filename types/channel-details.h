// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_TYPES_CHANNEL_DETAILS_H
#define TELEPATHY_VESKO_TYPES_CHANNEL_DETAILS_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QList>
#include <QMetaType>
#include <QVariantMap>

/**
 * One open channel as the Requests interface lists it (D-Bus (oa{sv})):
 * its object path and its immutable properties, keyed by fully qualified
 * property name.
 *
 * The type is at global scope, and Telepathy-Qt has a Tp::ChannelDetails
 * (and Tp::ChannelDetailsList) of the same shape: in a file with
 * `using namespace Tp;` the bare name `ChannelDetails` is ambiguous and
 * does not compile. Write <code>\::ChannelDetails</code> for this one (and
 * <code>\::ChannelDetailsList</code>, as the overrides of
 * AbstractConnection::channels() return it) and `Tp::ChannelDetails` for
 * Telepathy-Qt's, or leave the using-directive out. The same holds for
 * RequestableChannelClass and MessagePart.
 *
 * @ingroup types
 */
struct ChannelDetails
{
    /** The channel's object path. */
    QDBusObjectPath channel;
    /** The channel's immutable properties, by qualified name (as CreateChannel() returns them). */
    QVariantMap properties;
};

/** The value of the Requests interface's Channels property, a(oa{sv}). @ingroup types */
typedef QList<ChannelDetails> ChannelDetailsList;

/** Writes @p details as (oa{sv}); Server::registerTypes() hands this encoding to QtDBus. @ingroup types */
TELEPATHY_VESKO_EXPORT QDBusArgument& operator<<(QDBusArgument& argument, const ChannelDetails& details);
/** Reads an (oa{sv}) into @p details. @ingroup types */
TELEPATHY_VESKO_EXPORT const QDBusArgument& operator>>(const QDBusArgument& argument, ChannelDetails& details);

Q_DECLARE_METATYPE(ChannelDetails)
Q_DECLARE_METATYPE(ChannelDetailsList)

#endif
