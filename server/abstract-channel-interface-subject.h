// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_ABSTRACT_CHANNEL_INTERFACE_SUBJECT_H
#define TELEPATHY_VESKO_SERVER_ABSTRACT_CHANNEL_INTERFACE_SUBJECT_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QString>
#include <QStringList>

namespace Server {

/**
 * The operations of org.freedesktop.Telepathy.Channel.Interface.Subject2:
 * the subject (topic) of a room, or of a chat whose protocol has one.
 *
 * A channel derives from AbstractChannel first and from this class; its
 * startService() then exports the interface and lists it among the
 * channel's interfaces. The five properties change by the network or by
 * SetSubject(); after each change call notifySubjectChanged(), which sends
 * org.freedesktop.DBus.Properties.PropertiesChanged with the new values.
 * SubjectStore keeps them for a BaseTextChannel.
 *
 * The defaults describe a subject that the user cannot set: canSet() is
 * false and SetSubject() fails with NotImplemented (411).
 *
 * @ingroup interfaces
 */
class TELEPATHY_VESKO_EXPORT AbstractChannelInterfaceSubject
{
public:
    /** Destroys the interface part of the channel. */
    virtual ~AbstractChannelInterfaceSubject();

    /** Property Subject: the subject, e.g. an IRC channel's topic; empty if there is none. */
    virtual QString subject() = 0;
    /** Property Actor: the normalised contact id of who set the subject last; empty (unknown) by default. */
    virtual QString actor();
    /** Property ActorHandle: the contact handle of actor(); 0 (unknown) by default. */
    virtual uint actorHandle();
    /** Property Timestamp: when the subject was set, in seconds since 1970; INT64_MAX (unknown) by default. */
    virtual qlonglong timestamp();
    /** Property CanSet: whether the user may call SetSubject(), as far as the channel knows; false by default. */
    virtual bool canSet();

    /**
     * Subject2.SetSubject: make @p Subject the subject. Success means that it
     * changed (announce it with notifySubjectChanged()); PermissionDenied
     * (414) where the user may not. NotImplemented (411) by default.
     */
    virtual int SetSubject(const QString& Subject);

    /**
     * Sends PropertiesChanged for Subject2 from the channel with the current
     * values of @p properties ("Subject", "Actor", "ActorHandle",
     * "Timestamp", "CanSet"; all five when empty). Does nothing while the
     * channel is not on the bus.
     */
    void notifySubjectChanged(const QStringList& properties = QStringList());
};

} // namespace Server

#endif
