#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
# SPDX-License-Identifier: LGPL-2.1-or-later
"""room-client.py ACCOUNT_PATH ROOM MEMBER HANDLER: drives a room as GNOME's clients do, through telepathy-glib (gi TelepathyGLib, a
TpTextChannel prepared with its Group feature) and Polari's own room object
(gi Polari), and prints what it saw, one JSON object a line:

  {"members": [ids], "self": id, "flags": n}       the group, with contact ids
  {"topic": s}                                     Polari's topic of the room
  {"topic set": s}                                 after Polari set a new one
  {"left": [ids], "actor": id, "reason": n}        MEMBER removed by the user
  {"rooms": [[name, subject, members]]}            a TpRoomList's rooms
  {"invalidated": message, "domain": s}            after leaving the room

Exits 1, saying why on stderr, when a step fails or takes too long."""

import json
import sys
import traceback

import gi

gi.require_version('TelepathyGLib', '0.12')
from gi.repository import Gio, GLib, TelepathyGLib as Tp  # noqa: E402

try:
    gi.require_version('Polari', '1.0')
    from gi.repository import Polari  # noqa: E402
except (ValueError, ImportError):
    Polari = None

TIMEOUT = 20


class Step:
    """Runs the main loop until done() or the timeout."""

    def __init__(self, what):
        self.what, self.value, self.error = what, None, None
        self.loop = GLib.MainLoop()

    def done(self, value=True):
        self.value = value
        self.loop.quit()

    def fail(self, error):
        self.error = error
        self.loop.quit()

    def run(self):
        def expire():
            self.timer = None
            self.fail('timed out')
            return False
        self.timer = GLib.timeout_add_seconds(TIMEOUT, expire)
        self.loop.run()
        if self.timer:
            GLib.source_remove(self.timer)
        if self.error:
            raise RuntimeError('%s: %s' % (self.what, self.error))
        return self.value


def finish(step, finisher):
    def callback(source, result, *_):
        try:
            step.done(finisher(source, result))
        except GLib.Error as error:
            step.fail(error.message)
    return callback


def show(**facts):
    print(json.dumps(facts), flush=True)


def join(account, room, handler):
    """The room, as GNOME's clients ask for it: through the account, from
    Mission Control, which hands it to HANDLER and to this observer; a
    TpTextChannel prepared with its Group feature."""
    request = Tp.AccountChannelRequest.new_text(account, 0)
    request.set_target_id(Tp.HandleType.ROOM, room)
    step = Step('channel request')
    request.ensure_and_observe_channel_async(handler, None, finish(
        step, lambda r, result: r.ensure_and_observe_channel_finish(result)))
    channel = step.run()
    channel = channel[0] if isinstance(channel, tuple) else channel
    step = Step('channel')
    channel.prepare_async([Tp.Channel.get_feature_quark_core(), Tp.Channel.get_feature_quark_group()],
                          finish(step, lambda c, r: c.prepare_finish(r)))
    step.run()
    if not isinstance(channel, Tp.TextChannel):
        raise RuntimeError('telepathy-glib made a %s, not a TpTextChannel' % channel.__gtype__.name)
    return channel


def polari_topic(account, channel):
    """Polari's room object shows the room's subject, and sets it."""
    room = Polari.Room(account=account, type=1, channel_name=channel.get_identifier())
    room.props.channel = channel
    step = Step('topic')
    if room.props.topic:
        step.done()
    else:
        room.connect('notify::topic', lambda *_: step.done())
    step.run()
    show(topic=room.props.topic)
    wanted = 'set by polari'
    changed = Step('set topic')
    room.connect('notify::topic', lambda *_: room.props.topic == wanted and changed.done())
    room.set_topic(wanted)
    changed.run()
    show(**{'topic set': room.props.topic})


def member_leaves(channel, leaving):
    """A member leaves, removed by the user: telepathy-glib tells who went,
    by whom and why."""
    handle = next(c.get_handle() for c in channel.group_dup_members_contacts() if c.get_identifier() == leaving)
    step = Step('member leaving')

    def on_changed(_channel, added, removed, local_pending, remote_pending, actor, details):
        if removed:
            step.done({'left': sorted(c.get_identifier() for c in removed),
                       'actor': actor.get_identifier() if actor else None,
                       'reason': details.get('change-reason')})
    connection = channel.connect('group-contacts-changed', on_changed)
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call(channel.get_connection().get_bus_name(), channel.get_object_path(), Tp.IFACE_CHANNEL_INTERFACE_GROUP,
             'RemoveMembers', GLib.Variant('(aus)', ([handle], 'out')), None, Gio.DBusCallFlags.NONE, -1, None, None,
             None)
    show(**step.run())
    channel.disconnect(connection)


def room_list(account):
    """The rooms, through the TpRoomList that Polari browses them with."""
    step = Step('room list')
    # Made and initialised in two steps: PyGObject lets go of a list made by
    # TpRoomList.new_async() before it has finished.
    rooms = Tp.RoomList(account=account, server='')
    rooms.init_async(GLib.PRIORITY_DEFAULT, None, finish(step, lambda r, result: r.init_finish(result)))
    step.run()
    found = []
    listing = Step('listing')

    def on_room(_list, info):
        found.append([info.get_handle_name(), info.get_subject(), info.get_members_count(False)])
        if len(found) == 2:
            listing.done()
    rooms.connect('got-room', on_room)
    rooms.start()
    listing.run()
    show(rooms=sorted(found))


def leave(channel):
    """Leaving: the channel goes, for the reason the user gave."""
    step = Step('leave')
    channel.connect('invalidated', lambda _proxy, domain, code, message: step.done(
        (GLib.quark_to_string(domain), message)))
    channel.leave_async(Tp.ChannelGroupChangeReason.NONE, 'bye', None, None)
    domain, message = step.run()
    show(invalidated=message, domain=domain)


def main():
    account_path, room, leaving, handler = sys.argv[1:5]
    # The factory that makes a TpTextChannel of a text channel.
    factory = Tp.AutomaticClientFactory.new(None)
    account = factory.ensure_account(account_path, {})
    step = Step('account')
    account.prepare_async(None, finish(step, lambda a, r: a.prepare_finish(r)))
    step.run()
    channel = join(account, room, handler)
    show(members=sorted(contact.get_identifier() for contact in channel.group_dup_members_contacts()),
         self=channel.group_get_self_contact().get_identifier(), flags=int(channel.group_get_flags()))
    if Polari:
        polari_topic(account, channel)
    member_leaves(channel, leaving)
    room_list(account)
    leave(channel)
    return 0


if __name__ == '__main__':
    try:
        sys.exit(main())
    except RuntimeError as error:
        print(str(error), file=sys.stderr)
        sys.exit(1)
    except Exception:  # noqa: B902 - a failure of the client's API says where
        traceback.print_exc()
        sys.exit(1)
