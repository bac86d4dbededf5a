#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
# SPDX-License-Identifier: LGPL-2.1-or-later

"""logged-text-events.py ACCOUNT_PATH ID [room]: prints the text events that
telepathy-logger keeps for one account's chats with one contact (or, with
"room", in one room), read
through its own library (gi TelepathyLogger), one JSON object a line:
{"text", "sender", "sender_self", "receiver", "receiver_self", "type"}.
Exits 1 when the log cannot be read."""

import json
import sys

import gi

gi.require_version('TelepathyGLib', '0.12')
gi.require_version('TelepathyLogger', '0.2')
from gi.repository import GLib, TelepathyGLib, TelepathyLogger  # noqa: E402


def main():
    account_path, contact = sys.argv[1], sys.argv[2]
    kind = TelepathyLogger.EntityType.ROOM if sys.argv[3:] == ['room'] else TelepathyLogger.EntityType.CONTACT
    loop = GLib.MainLoop()
    result = {'events': None, 'error': None}
    manager = TelepathyLogger.LogManager.dup_singleton()
    account = TelepathyGLib.SimpleClientFactory.new(None).ensure_account(account_path, {})
    entity = TelepathyLogger.Entity.new(contact, kind, contact, '')
    text = TelepathyLogger.EventTypeMask.TEXT

    def finish(error=None, events=None):
        result['error'], result['events'] = error, events
        loop.quit()

    def on_events(source, async_result, _data=None):
        try:
            _, events = manager.get_events_for_date_finish(async_result)
        except GLib.Error as error:
            return finish(error=error.message)
        result.setdefault('all', []).extend(events)
        result['dates'] -= 1
        if result['dates'] == 0:
            finish(events=result['all'])

    def on_dates(source, async_result, _data=None):
        try:
            _, dates = manager.get_dates_finish(async_result)
        except GLib.Error as error:
            return finish(error=error.message)
        if not dates:
            return finish(events=[])
        result['dates'] = len(dates)
        for date in dates:
            manager.get_events_for_date_async(account, entity, text, date, on_events, None)

    def on_prepared(source, async_result, _data=None):
        try:
            account.prepare_finish(async_result)
        except GLib.Error as error:
            return finish(error=error.message)
        manager.get_dates_async(account, entity, text, on_dates, None)

    account.prepare_async(None, on_prepared, None)
    GLib.timeout_add_seconds(20, lambda: finish(error='timed out') or False)
    loop.run()
    if result['error']:
        print('cannot read the log: %s' % result['error'], file=sys.stderr)
        return 1
    self_type = TelepathyLogger.EntityType.SELF
    for event in sorted(result['events'], key=lambda e: e.get_timestamp()):
        print(json.dumps({
            'text': event.get_message(),
            'sender': event.get_sender().get_identifier(),
            'sender_self': event.get_sender().get_entity_type() == self_type,
            'receiver': event.get_receiver().get_identifier(),
            'receiver_self': event.get_receiver().get_entity_type() == self_type,
            'type': int(event.get_message_type()),
        }))
    return 0


if __name__ == '__main__':
    sys.exit(main())
