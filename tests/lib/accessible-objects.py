#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
# SPDX-License-Identifier: LGPL-2.1-or-later
"""Reads and drives a desktop program through the accessibility bus, as a
screen reader does (gi Atspi, on the session bus of the environment).

  accessible-objects.py list APP
      prints the accessible objects of the application named APP, depth
      first, one JSON object a line: {"role", "name", "text"}
  accessible-objects.py act APP ROLE NAME ACTION
      performs ACTION (an action name such as "click", "focus" for the
      keyboard focus, or "mouse" for a click of the mouse in its middle, for
      objects that offer no action) on the first object of ROLE whose name
      contains NAME and that takes room on the window; exits 1 when there is
      none. GTK 4 gives the places of objects in the window: "mouse" fits a
      window at the top left of the screen.
Objects a window hides are listed too: GTK 4 does not tell them apart.
Exits 2 when the application is not on the accessibility bus."""

import json
import subprocess
import sys

import gi

gi.require_version('Atspi', '2.0')
from gi.repository import Atspi, GLib  # noqa: E402


def application(name):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is not None and app.get_name() == name:
            return app
    return None


def objects(node):
    """The object and those below it, depth first, skipping vanished ones."""
    stack = [node]
    while stack:
        current = stack.pop()
        try:
            count = current.get_child_count()
            yield current
        except GLib.Error:
            continue
        children = [current.get_child_at_index(i) for i in range(count)]
        stack.extend(reversed([child for child in children if child is not None]))


def describe(node):
    text = ''
    if 'Text' in node.get_interfaces():
        text = Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))
    return {'role': node.get_role_name(), 'name': node.get_name() or '', 'text': text or ''}


def act(app, role, name, action):
    for node in objects(app):
        try:
            found = describe(node)
        except GLib.Error:
            continue
        if found['role'] != role or name not in found['name']:
            continue
        interfaces = node.get_interfaces()
        if 'Component' in interfaces:
            extents = Atspi.Component.get_extents(node, Atspi.CoordType.SCREEN)
            if extents.width <= 0 or extents.height <= 0:
                continue
        if action == 'mouse':
            return 'Component' in interfaces and subprocess.run(
                ['xdotool', 'mousemove', '--sync', str(extents.x + extents.width // 2),
                 str(extents.y + extents.height // 2), 'click', '1']).returncode == 0
        if action == 'focus':
            return 'Component' in interfaces and Atspi.Component.grab_focus(node)
        if 'Action' not in interfaces:
            return False
        for index in range(Atspi.Action.get_n_actions(node)):
            if Atspi.Action.get_action_name(node, index) == action:
                return Atspi.Action.do_action(node, index)
        return False
    return False


def main():
    mode, name = sys.argv[1], sys.argv[2]
    app = application(name)
    if app is None:
        print('%s is not on the accessibility bus' % name, file=sys.stderr)
        return 2
    if mode == 'list':
        for node in objects(app):
            try:
                print(json.dumps(describe(node)))
            except GLib.Error:
                pass
        return 0
    return 0 if act(app, *sys.argv[3:6]) else 1


if __name__ == '__main__':
    sys.exit(main())
