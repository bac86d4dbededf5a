#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
# SPDX-License-Identifier: LGPL-2.1-or-later
"""tp-protocols.py MANAGER [normalize:PROTOCOL=CONTACT | identify:PROTOCOL=KEY=VALUE;KEY=VALUE ...]:
what telepathy-glib's TpConnectionManager and TpProtocol say of a connection
manager, as one JSON object: "file", read from its .manager file while it is
not running, then "live", read from the running manager (started by D-Bus
activation), each {protocol: {english_name, icon, vcard_field, params,
statuses, avatars, authentication_types, vcard_fields, uri_schemes}}, and
"answers", ["normalize:PROTOCOL=what NormalizeContact gave for CONTACT",
"identify:PROTOCOL=what IdentifyAccount gave for the string parameters"],
or "...=error: ..." for an error. Exits 1 when the manager cannot be
read."""

import json
import sys

import gi

gi.require_version('TelepathyGLib', '0.12')
from gi.repository import Gio, GLib, TelepathyGLib as Tp  # noqa: E402


def describe_protocol(protocol):
    params = []
    for param in protocol.dup_params():
        default = param.dup_default_variant()
        params.append([param.get_name(), param.get_dbus_signature(), param.is_required(), param.is_secret(),
                       bool(param.flags & Tp.ConnMgrParamFlags.HAS_DEFAULT),
                       default.print_(True) if default is not None else None])
    statuses = sorted([status.get_name(), int(status.get_presence_type()), status.can_set_on_self(),
                       status.has_message()] for status in protocol.dup_presence_statuses())
    requirements = protocol.get_avatar_requirements()
    avatars = None
    if requirements is not None:
        avatars = [list(requirements.supported_mime_types or []), requirements.minimum_width,
                   requirements.minimum_height, requirements.recommended_width, requirements.recommended_height,
                   requirements.maximum_width, requirements.maximum_height, requirements.maximum_bytes]
    return {
        'english_name': protocol.get_english_name(),
        'icon': protocol.get_icon_name(),
        'vcard_field': protocol.get_vcard_field(),
        'params': params,
        'statuses': statuses,
        'avatars': avatars,
        'authentication_types': list(protocol.get_authentication_types() or []),
        'vcard_fields': list(protocol.get_addressable_vcard_fields() or []),
        'uri_schemes': list(protocol.get_addressable_uri_schemes() or []),
    }


def prepared(manager, loop):
    outcome = {}

    def done(source, result, _data=None):
        try:
            manager.prepare_finish(result)
        except GLib.Error as error:
            outcome['error'] = error.message
        loop.quit()

    manager.prepare_async(None, done, None)
    loop.run()
    return outcome.get('error')


def describe_manager(manager):
    return {protocol.get_name(): describe_protocol(protocol) for protocol in manager.dup_protocols()}


def main():
    name = sys.argv[1]
    requests = sys.argv[2:]
    loop = GLib.MainLoop()
    dbus = Tp.DBusDaemon.dup()
    result = {}

    from_file = Tp.ConnectionManager.new(dbus, name, None)
    error = prepared(from_file, loop)
    if error or from_file.get_info_source() != Tp.CMInfoSource.FILE:
        print(json.dumps({'error': error or 'not read from the .manager file'}))
        return 1
    result['file'] = describe_manager(from_file)

    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus', 'StartServiceByName',
                  GLib.Variant('(su)', ('org.freedesktop.Telepathy.ConnectionManager.' + name, 0)), None,
                  Gio.DBusCallFlags.NONE, 20000, None)
    # Without this, a manager with a .manager file is not asked; the answer
    # may come after the proxy is prepared.
    live = Tp.ConnectionManager.new(dbus, name, None)
    live.set_property('always-introspect', True)
    error = prepared(live, loop)
    if not error and live.get_info_source() != Tp.CMInfoSource.LIVE:
        live.connect('got-info', lambda manager, source: loop.quit() if source == Tp.CMInfoSource.LIVE else None)
        GLib.timeout_add(20000, loop.quit)
        loop.run()
    if error or live.get_info_source() != Tp.CMInfoSource.LIVE:
        print(json.dumps({'error': error or 'not read from the running manager'}))
        return 1
    result['live'] = describe_manager(live)

    result['answers'] = []
    for request in requests:
        kind, rest = request.split(':', 1)
        protocol_name, argument = rest.split('=', 1)
        protocol = live.get_protocol_object(protocol_name)

        def answered(source, async_result, prefix=request.split('=', 1)[0], kind=kind):
            try:
                finish = source.normalize_contact_finish if kind == 'normalize' else source.identify_account_finish
                result['answers'].append(prefix + '=' + finish(async_result))
            except GLib.Error as error:
                result['answers'].append(prefix + '=error: ' + error.message)
            loop.quit()

        if kind == 'normalize':
            protocol.normalize_contact_async(argument, None, answered)
        else:
            parameters = dict(pair.split('=', 1) for pair in argument.split(';'))
            protocol.identify_account_async(
                GLib.Variant('a{sv}', {key: GLib.Variant('s', value) for key, value in parameters.items()}), None,
                answered)
        loop.run()
    print(json.dumps(result, sort_keys=True))
    return 0


if __name__ == '__main__':
    sys.exit(main())
