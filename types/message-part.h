// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_TYPES_MESSAGE_PART_H
#define TELEPATHY_VESKO_TYPES_MESSAGE_PART_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusVariant>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>

/**
 * One part of a multi-part message of the Messages interface (D-Bus a{sv}).
 * Values stay wrapped as QDBusVariant, so what is read from the bus goes
 * back out unchanged. Written and read with QtDBus's map operators.
 *
 * At global scope, beside Telepathy-Qt's Tp::MessagePart: with
 * `using namespace Tp;` write <code>\::MessagePart</code> and
 * <code>\::MessagePartList</code> for these (see ChannelDetails).
 *
 * @ingroup types
 */
class MessagePart : public QMap<QString, QDBusVariant>
{
};

/** One message: the header part, then the content parts (D-Bus aa{sv}). @ingroup types */
typedef QList<MessagePart> MessagePartList;

/** Several messages, as in the PendingMessages property (D-Bus aaa{sv}). @ingroup types */
typedef QList<QList<MessagePart> > MessagePartListList;

Q_DECLARE_METATYPE(MessagePart)
Q_DECLARE_METATYPE(MessagePartList)
Q_DECLARE_METATYPE(MessagePartListList)

#endif
