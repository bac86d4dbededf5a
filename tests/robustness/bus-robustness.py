#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
# SPDX-License-Identifier: LGPL-2.1-or-later

"""Attacks a connection manager built on libtelepathy-vesko over D-Bus.

Every run starts a private dbus-daemon, a bus monitor (dbus-monitor
--monitor --profile) that counts the method returns and errors sent to each
(destination, reply serial), and the connection manager under test. It then
requests a connection, connects it, opens a channel of every requestable
class and, depending on the mode:

  control  shows that the monitor sees a second reply to one call (a fake
           service on the bus answers twice), so the counting cannot pass
           by seeing nothing;
  attack   calls every member of every introspected interface rightly,
           with wrong argument types, too few and too many arguments, at
           the edges (empty and 1 MiB strings, 100 000-element arrays,
           containers nested as deep as the bus allows), without wanting a
           reply, from callers that vanish before their reply, plus unknown
           members and interfaces and Properties Get/GetAll/Set, checking
           the library's properties against their Telepathy types; and sends
           what only a hand-made client can (invalid UTF-8, invalid object
           paths, nesting beyond the limit) to see the bus refuse it;
  load     32 client processes, each with its own channel, make 1000 mixed
           calls each while listening to their channel's signals, for three
           rounds: every call is answered once, every signal reaches its
           subscriber, the service's resident memory stays flat.

After every batch the service must still answer plain calls correctly, and
every call of the batch must have had exactly one reply (none for calls sent
without wanting one). The service must finish with exit code 0 on SIGTERM,
which is where a sanitizer build reports what it found.
"""

import argparse
import os
import random
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import xml.etree.ElementTree as ElementTree

import dbus
import dbus.bus
import dbus.lowlevel

TP = 'org.freedesktop.Telepathy'
CM_IFACE = TP + '.ConnectionManager'
CONN_IFACE = TP + '.Connection'
REQUESTS_IFACE = TP + '.Connection.Interface.Requests'
CHANNEL_IFACE = TP + '.Channel'
SIMPLE_PRESENCE_IFACE = TP + '.Connection.Interface.SimplePresence'
ALIASING_IFACE = TP + '.Connection.Interface.Aliasing'
AVATARS_IFACE = TP + '.Connection.Interface.Avatars'
CONTACT_LIST_IFACE = TP + '.Connection.Interface.ContactList'
CONTACT_GROUPS_IFACE = TP + '.Connection.Interface.ContactGroups'
CONTACT_IFACES = [SIMPLE_PRESENCE_IFACE, ALIASING_IFACE, AVATARS_IFACE, CONTACT_LIST_IFACE, CONTACT_GROUPS_IFACE]
SERVER_AUTH_TYPE = TP + '.Channel.Type.ServerAuthentication'
SASL_IFACE = TP + '.Channel.Interface.SASLAuthentication'
PASSWORD_MECHANISM = 'X-TELEPATHY-PASSWORD'
TEXT_IFACE = TP + '.Channel.Type.Text'
GROUP_IFACE = TP + '.Channel.Interface.Group'
ROOM_LIST_IFACE = TP + '.Channel.Type.RoomList'
PROPS_IFACE = 'org.freedesktop.DBus.Properties'
INTROSPECTABLE = 'org.freedesktop.DBus.Introspectable'
PEER = 'org.freedesktop.DBus.Peer'
# Interfaces every Qt object answers itself; they are not the service's own.
STANDARD_IFACES = {PROPS_IFACE, INTROSPECTABLE, PEER}

# Property types as the Telepathy D-Bus specification defines them, for the
# interfaces of the library's own adaptors: an object exporting one of these
# interfaces publishes each property, in this type, in every status.
TELEPATHY_PROPERTIES = {
    CONN_IFACE: {'Interfaces': 'as', 'SelfHandle': 'u', 'SelfID': 's', 'Status': 'u', 'HasImmortalHandles': 'b'},
    REQUESTS_IFACE: {'Channels': 'a(oa{sv})', 'RequestableChannelClasses': 'a(a{sv}as)'},
    CONN_IFACE + '.Interface.Contacts': {'ContactAttributeInterfaces': 'as'},
    CONTACT_GROUPS_IFACE: {'DisjointGroups': 'b', 'GroupStorage': 'u', 'Groups': 'as'},
    SERVER_AUTH_TYPE: {'AuthenticationMethod': 's'},
    SASL_IFACE: {'AvailableMechanisms': 'as', 'HasInitialData': 'b', 'CanTryAgain': 'b', 'SASLStatus': 'u',
                 'SASLError': 's', 'SASLErrorDetails': 'a{sv}', 'AuthorizationIdentity': 's',
                 'DefaultUsername': 's', 'DefaultRealm': 's', 'MaySaveResponse': 'b'},
    TP + '.Channel.Interface.Messages': {'SupportedContentTypes': 'as', 'MessageTypes': 'au',
                                         'MessagePartSupportFlags': 'u', 'DeliveryReportingSupport': 'u',
                                         'PendingMessages': 'aaa{sv}'},
    GROUP_IFACE: {'GroupFlags': 'u', 'HandleOwners': 'a{uu}', 'LocalPendingMembers': 'a(uuus)', 'Members': 'au',
                  'RemotePendingMembers': 'au', 'SelfHandle': 'u', 'MemberIdentifiers': 'a{us}'},
    TP + '.Channel.Interface.Room2': {'RoomName': 's', 'Server': 's', 'Creator': 's', 'CreatorHandle': 'u',
                                      'CreationTimestamp': 'x'},
    TP + '.Channel.Interface.Subject2': {'Subject': 's', 'Actor': 's', 'ActorHandle': 'u', 'Timestamp': 'x',
                                         'CanSet': 'b'},
    TP + '.Channel.Interface.ChatState': {'ChatStates': 'a{uu}'},
    ROOM_LIST_IFACE: {'Server': 's'},
}

METHOD_RETURN = dbus.lowlevel.MESSAGE_TYPE_METHOD_RETURN
ERROR = dbus.lowlevel.MESSAGE_TYPE_ERROR
SIGNAL = dbus.lowlevel.MESSAGE_TYPE_SIGNAL

MIB = 1 << 20
BIG_ARRAY = 100000
CALL_TIMEOUT = 30.0


class Failure(Exception):
    pass


failures = []


def fail(text):
    failures.append(text)
    print('FAIL: ' + text, flush=True)


def info(text):
    print(text, flush=True)


# --------------------------------------------------------------------------
# Bus, monitor, service


class PrivateBus:
    def __init__(self, workdir):
        self.process = subprocess.Popen(
            ['dbus-daemon', '--session', '--nofork', '--nosyslog', '--print-address=1'],
            stdout=subprocess.PIPE, stderr=open(os.path.join(workdir, 'dbus-daemon.log'), 'w'))
        self.address = self.process.stdout.readline().decode().strip()
        if not self.address:
            raise Failure('dbus-daemon did not start')

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait()


class ReplyMonitor:
    """Counts, from a monitor connection, every reply and signal on the bus."""

    def __init__(self, address):
        self.lock = threading.Lock()
        self.replies = {}  # (destination, reply serial) -> count
        self.signals = []  # (sender, serial, path, interface, member)
        # Method calls are left out: the calls of interest are known to the sender.
        self.process = subprocess.Popen(['dbus-monitor', '--address', address, '--monitor', '--profile',
                                         "type='method_return'", "type='error'", "type='signal'"],
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        for raw in self.process.stdout:
            fields = raw.decode('utf-8', 'replace').rstrip('\n').split('\t')
            if fields[0] in ('mr', 'err') and len(fields) >= 6:
                key = (fields[4], int(fields[5]))
                with self.lock:
                    self.replies[key] = self.replies.get(key, 0) + 1
            elif fields[0] == 'sig' and len(fields) >= 8:
                with self.lock:
                    self.signals.append((fields[3], int(fields[2]), fields[5], fields[6], fields[7]))

    def count(self, destination, serial):
        with self.lock:
            return self.replies.get((destination, serial), 0)

    def wait_for(self, destination, serial, timeout=10.0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.count(destination, serial) > 0:
                return True
            time.sleep(0.01)
        return False

    def signals_from(self, senders, path=None, start=0):
        with self.lock:
            return [s for s in self.signals[start:] if s[0] in senders and (path is None or s[2] == path)]

    def signal_count(self):
        with self.lock:
            return len(self.signals)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait()


class Ledger:
    """The calls sent during a batch and how many replies each must get."""

    def __init__(self):
        self.entries = []  # (sender, serial, wanted, label); wanted: 1, 0, or None (0 or 1)

    def add(self, sender, serial, wanted, label):
        self.entries.append((sender, serial, wanted, label))


class IrcServer:
    """Debian's ngircd on a free port of 127.0.0.1, for a manager that needs
    an IRC server to connect to; stopped by its process id."""

    def __init__(self, workdir):
        probe = socket.socket()
        probe.bind(('127.0.0.1', 0))
        self.port = probe.getsockname()[1]
        probe.close()
        folder = os.path.join(workdir, 'ngircd')
        os.makedirs(os.path.join(folder, 'include'))
        config = os.path.join(folder, 'ngircd.conf')
        with open(config, 'w') as out:
            out.write('[Global]\nName = irc.test\nListen = 127.0.0.1\nPorts = %d\nMotdPhrase = robust\n'
                      '[Limits]\nMaxConnectionsIP = 0\nMaxJoins = 0\nMaxNickLength = 30\nMaxPenaltyTime = 0\n'
                      '[Options]\nDNS = no\nIdent = no\nPAM = no\nIncludeDir = %s/include\n' % (self.port, folder))
        self.log = open(os.path.join(folder, 'ngircd.log'), 'w+')
        self.process = subprocess.Popen([shutil.which('ngircd', path='/usr/sbin:/usr/bin') or 'ngircd', '--nodaemon',
                                         '--config', config], stdout=self.log, stderr=subprocess.STDOUT)
        deadline = time.time() + 10
        while time.time() < deadline and self.process.poll() is None:
            self.log.seek(0)
            if ' ready.' in self.log.read():
                return
            time.sleep(0.05)
        self.stop()
        raise Failure('ngircd did not come up on port %d' % self.port)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=10)
        self.log.close()


class Session:
    """The bus, the monitor and the service under test, and a client."""

    def __init__(self, args):
        self.args = args
        self.workdir = tempfile.mkdtemp(prefix='vesko-robust-')
        self.bus = PrivateBus(self.workdir)
        self.monitor = ReplyMonitor(self.bus.address)
        self.client = self.connect()
        self.ledger = Ledger()
        self.service = None
        self.service_log = None
        self.service_names = []
        self.irc_server = IrcServer(self.workdir) if args.ngircd else None
        # The monitor is ready once it has seen a reply.
        for _ in range(100):
            reply, serial = self.raw_call(self.client, 'org.freedesktop.DBus', '/org/freedesktop/DBus',
                                          'org.freedesktop.DBus', 'GetId', record=False)
            if self.monitor.wait_for(self.client.get_unique_name(), serial, timeout=0.1):
                break
        else:
            raise Failure('the bus monitor sees no replies')

    def connect(self):
        return dbus.bus.BusConnection(self.bus.address)

    # ---- service

    def start_service(self):
        env = dict(os.environ)
        env['DBUS_SESSION_BUS_ADDRESS'] = self.bus.address
        home = os.path.join(self.workdir, 'home')
        os.makedirs(home, exist_ok=True)
        env['HOME'] = home
        env['XDG_DATA_HOME'] = os.path.join(home, 'data')
        env['XDG_CACHE_HOME'] = os.path.join(home, 'cache')
        env['XDG_CONFIG_HOME'] = os.path.join(home, 'config')
        env['XDG_DOWNLOAD_DIR'] = os.path.join(home, 'Downloads')
        env['TMPDIR'] = os.path.join(self.workdir, 'tmp')
        os.makedirs(env['TMPDIR'], exist_ok=True)
        self.service_log = open(os.path.join(self.workdir, 'service.log'), 'w+')
        self.service = subprocess.Popen([os.path.abspath(self.args.service)], env=env, cwd=self.workdir,
                                        stdout=self.service_log, stderr=subprocess.STDOUT)
        self.cm_bus = CM_IFACE + '.' + self.args.manager
        self.cm_path = '/' + self.cm_bus.replace('.', '/')
        deadline = time.time() + 20
        while time.time() < deadline:
            if self.service.poll() is not None:
                raise Failure('the service exited at start with %s' % self.service.returncode)
            if self.name_has_owner(self.cm_bus):
                break
            time.sleep(0.05)
        else:
            raise Failure('the service did not claim ' + self.cm_bus)
        self.service_names = [self.owner_of(self.cm_bus)]

    def stop_service(self):
        # A service may end when its bus goes away, or on SIGTERM; either
        # way it should exit cleanly, which is when a sanitizer reports.
        self.monitor.stop()
        self.bus.stop()
        try:
            self.service.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.service.send_signal(signal.SIGTERM)
            try:
                self.service.wait(timeout=60)
            except subprocess.TimeoutExpired:
                self.service.kill()
                self.service.wait()
                fail('the service did not end on SIGTERM')
        self.service_log.seek(0)
        log = self.service_log.read()
        if self.args.password and self.args.password in log:
            fail('the service printed the password')
        if self.service.returncode != 0:
            fail('the service ended with exit code %s; its output ends with:\n%s'
                 % (self.service.returncode, log[-6000:]))
        for marker in ('runtime error:', 'ERROR: AddressSanitizer', 'ERROR: LeakSanitizer'):
            if marker in log:
                fail('the service reported "%s":\n%s' % (marker, log[-6000:]))

    def rss_kib(self):
        with open('/proc/%d/status' % self.service.pid) as status:
            for line in status:
                if line.startswith('VmRSS:'):
                    return int(line.split()[1])
        return 0

    def sanitized(self):
        with open('/proc/%d/maps' % self.service.pid) as maps:
            return 'libasan' in maps.read()

    def close(self):
        self.monitor.stop()
        self.bus.stop()
        if self.irc_server:
            self.irc_server.stop()
        shutil.rmtree(self.workdir, ignore_errors=True)

    # ---- calls

    def name_has_owner(self, name):
        reply, _ = self.raw_call(self.client, 'org.freedesktop.DBus', '/org/freedesktop/DBus',
                                 'org.freedesktop.DBus', 'NameHasOwner', 's', [name], record=False)
        return bool(reply.get_args_list()[0])

    def owner_of(self, name):
        reply, _ = self.raw_call(self.client, 'org.freedesktop.DBus', '/org/freedesktop/DBus',
                                 'org.freedesktop.DBus', 'GetNameOwner', 's', [name], record=False)
        return str(reply.get_args_list()[0])

    def raw_call(self, connection, destination, path, interface, member, signature=None, args=(),
                 record=True, label=None, timeout=CALL_TIMEOUT):
        """Sends one call and waits for its reply (a message of either kind)."""
        message = dbus.lowlevel.MethodCallMessage(destination, path, interface, member)
        if signature:
            message.append(signature=signature, *args)
        replies = []
        pending = connection.send_message_with_reply(message, replies.append, timeout, require_main_loop=False)
        pending.block()
        serial = message.get_serial()
        if record:
            self.ledger.add(connection.get_unique_name(), serial, 1, label or '%s.%s' % (interface, member))
        if not replies:
            raise Failure('no reply object for %s.%s' % (interface, member))
        reply = replies[0]
        if reply.get_type() == ERROR and reply.get_error_name() == 'org.freedesktop.DBus.Error.NoReply':
            fail('%s got no reply in %ss' % (label or member, timeout))
        return reply, serial

    def call_ok(self, destination, path, interface, member, signature=None, args=(), label=None):
        reply, _ = self.raw_call(self.client, destination, path, interface, member, signature, args, label=label)
        if reply.get_type() != METHOD_RETURN:
            raise Failure('%s.%s failed: %s %s' % (interface, member, reply.get_error_name(),
                                                   reply.get_args_list()))
        return reply.get_args_list()

    def send_no_reply(self, connection, destination, path, interface, member, signature, args, label, wanted=0):
        message = dbus.lowlevel.MethodCallMessage(destination, path, interface, member)
        if signature:
            message.append(signature=signature, *args)
        message.set_no_reply(True)
        connection.send_message(message)
        connection.flush()
        self.ledger.add(connection.get_unique_name(), message.get_serial(), wanted, label)

    def send_async(self, connection, destination, path, interface, member, signature, args, label):
        message = dbus.lowlevel.MethodCallMessage(destination, path, interface, member)
        if signature:
            message.append(signature=signature, *args)
        connection.send_message(message)
        connection.flush()
        self.ledger.add(connection.get_unique_name(), message.get_serial(), 1, label)

    def send_and_vanish(self, destination, path, interface, member, signature, args, label):
        connection = self.connect()
        message = dbus.lowlevel.MethodCallMessage(destination, path, interface, member)
        if signature:
            message.append(signature=signature, *args)
        connection.send_message(message)
        connection.flush()
        self.ledger.add(connection.get_unique_name(), message.get_serial(), None, label)
        connection.close()

    def settle(self, what, report=True):
        """Waits until the batch is over, then checks its reply counts."""
        # A Ping to each of the service's connections comes back after
        # everything that connection sent before it.
        time.sleep(0.3)
        for name in self.service_names:
            reply, serial = self.raw_call(self.client, name, '/', PEER, 'Ping', record=False)
            if reply.get_type() != METHOD_RETURN or not self.monitor.wait_for(self.client.get_unique_name(),
                                                                              serial):
                fail('%s: the service connection %s no longer answers Ping' % (what, name))
        bad = 0
        for sender, serial, wanted, label in self.ledger.entries:
            count = self.monitor.count(sender, serial)
            ok = count == wanted if wanted is not None else count <= 1
            if not ok:
                bad += 1
                if bad <= 20 and report:
                    fail('%s: %s (serial %d from %s) had %d replies, wanted %s'
                         % (what, label, serial, sender, count, 'at most 1' if wanted is None else wanted))
        info('%s: %d calls, %d with a wrong number of replies' % (what, len(self.ledger.entries), bad))
        self.ledger = Ledger()
        return bad


# --------------------------------------------------------------------------
# Values from signatures


def complete_types(signature):
    return [str(t) for t in dbus.Signature(signature)]


def sample(t, big=False):
    """A value of D-Bus type t; with big, 1 MiB strings and 100 000-element arrays."""
    basic = {
        'y': lambda: dbus.Byte(1), 'b': lambda: dbus.Boolean(False), 'n': lambda: dbus.Int16(1),
        'q': lambda: dbus.UInt16(1), 'i': lambda: dbus.Int32(1), 'u': lambda: dbus.UInt32(1),
        'x': lambda: dbus.Int64(1), 't': lambda: dbus.UInt64(1), 'd': lambda: dbus.Double(1.0),
        's': lambda: dbus.String('x' * MIB if big else 'robust'), 'o': lambda: dbus.ObjectPath('/'),
        'g': lambda: dbus.Signature('s'), 'h': lambda: dbus.types.UnixFd(0),
        'v': lambda: dbus.String('x' * MIB if big else 'robust', variant_level=1),
    }
    if t in basic:
        return basic[t]()
    if t.startswith('a{'):
        key, value = complete_types(t[2:-1])
        if big:
            return dbus.Dictionary({sample_key(key, i): sample(value) for i in range(BIG_ARRAY)},
                                   signature=key + value)
        return dbus.Dictionary({sample(key): sample(value)}, signature=key + value)
    if t.startswith('a'):
        element = t[1:]
        return dbus.Array([sample(element)] * (BIG_ARRAY if big else 1), signature=element)
    if t.startswith('('):
        return dbus.Struct(tuple(sample(m, big) for m in complete_types(t[1:-1])), signature=t[1:-1])
    raise Failure('no sample for type ' + t)


def sample_key(key, i):
    if key in 'sog':
        return {'s': dbus.String, 'o': lambda v: dbus.ObjectPath('/k' + v), 'g': lambda v: dbus.Signature('s')}[key](
            str(i))
    return sample_int(key, i)


def sample_int(t, i):
    return {'y': dbus.Byte, 'n': dbus.Int16, 'q': dbus.UInt16, 'i': dbus.Int32, 'u': dbus.UInt32,
            'x': dbus.Int64, 't': dbus.UInt64, 'd': dbus.Double, 'b': dbus.Boolean}[t](i % 250)


def other_type(t):
    """A type that is not t, to send where t is expected."""
    if t == 'v':
        return None  # anything goes into a variant
    return 'u' if t in ('s', 'o', 'g') or not t in basic_types() else 's'


def basic_types():
    return 'ybnqiuxtdsogh'


def signature_of(value, unwrapped=0):
    """The D-Bus type of a value as dbus-python unpacks it; unwrapped: the
    variants around it that the caller already took off (a property value)."""
    if getattr(value, 'variant_level', 0) > unwrapped:
        return 'v'
    for kind, code in ((dbus.Boolean, 'b'), (dbus.Byte, 'y'), (dbus.Int16, 'n'), (dbus.UInt16, 'q'),
                       (dbus.Int32, 'i'), (dbus.UInt32, 'u'), (dbus.Int64, 'x'), (dbus.UInt64, 't'),
                       (dbus.Double, 'd'), (dbus.ObjectPath, 'o'), (dbus.Signature, 'g'), (dbus.String, 's')):
        if isinstance(value, kind):
            return code
    if isinstance(value, dbus.Dictionary):
        return 'a{%s}' % value.signature
    if isinstance(value, dbus.Array):
        return 'a' + value.signature
    if isinstance(value, dbus.Struct):
        return '(%s)' % ''.join(signature_of(member) for member in value)
    return '?'


def as_variant(value):
    level = getattr(value, 'variant_level', 0) + 1
    if isinstance(value, (dbus.Array, dbus.Dictionary, dbus.Struct)):
        return type(value)(value, signature=value.signature, variant_level=level)
    return type(value)(value, variant_level=level)


def nested_variant(depth):
    """A variant holding depth nested arrays around a string."""
    value = dbus.String('deep')
    signature = 's'
    for _ in range(depth):
        value = dbus.Array([value], signature=signature)
        signature = 'a' + signature
    return value


def deepen(t, deep):
    """A value of type t whose every variant slot holds the deep value."""
    if t == 'v':
        return deep
    if t.startswith('a{'):
        key, value = complete_types(t[2:-1])
        return dbus.Dictionary({sample(key): deepen(value, deep)}, signature=key + value)
    if t.startswith('a'):
        return dbus.Array([deepen(t[1:], deep)], signature=t[1:])
    if t.startswith('('):
        return dbus.Struct(tuple(deepen(m, deep) for m in complete_types(t[1:-1])), signature=t[1:-1])
    return sample(t)


def variant_depth(t):
    """How many containers of t enclose its deepest variant (None: no variant)."""
    if t == 'v':
        return 0
    inner = None
    for member in (complete_types(t[2:-1]) if t.startswith('a{') else
                   [t[1:]] if t.startswith('a') else
                   complete_types(t[1:-1]) if t.startswith('(') else []):
        d = variant_depth(member)
        if d is not None:
            inner = max(inner or 0, d)
    if inner is None:
        return None
    # A dict entry is a container of its own, inside its array.
    return inner + (2 if t.startswith('a{') else 1)


# --------------------------------------------------------------------------
# Introspection


class Method:
    def __init__(self, interface, name, ins, outs):
        self.interface, self.name, self.ins, self.outs = interface, name, ins, outs

    @property
    def in_signature(self):
        return ''.join(self.ins)

    @property
    def out_signature(self):
        return ''.join(self.outs)


def introspect(session, destination, path):
    (xml,) = session.call_ok(destination, path, INTROSPECTABLE, 'Introspect')
    root = ElementTree.fromstring(str(xml))
    interfaces = {}
    for node in root.findall('interface'):
        name = node.get('name')
        methods = []
        for m in node.findall('method'):
            ins = [a.get('type') for a in m.findall('arg') if a.get('direction', 'in') == 'in']
            outs = [a.get('type') for a in m.findall('arg') if a.get('direction') == 'out']
            methods.append(Method(name, m.get('name'), ins, outs))
        properties = {p.get('name'): (p.get('type'), p.get('access')) for p in node.findall('property')}
        interfaces[name] = (methods, properties)
    return interfaces


# --------------------------------------------------------------------------
# The service's objects


class Target:
    """One object of the service: its bus name, path and interfaces."""

    def __init__(self, session, kind, bus_name, path):
        self.kind, self.bus_name, self.path = kind, bus_name, path
        self.interfaces = introspect(session, bus_name, path)


def message_parts(text):
    return dbus.Array([dbus.Dictionary({'message-type': dbus.UInt32(0)}, signature='sv'),
                       dbus.Dictionary({'content-type': 'text/plain', 'content': dbus.String(text)},
                                       signature='sv')], signature='a{sv}')


def parameter_value(text):
    """A --param value as RequestConnection takes it: true and false as booleans."""
    return dbus.Boolean(text == 'true') if text in ('true', 'false') else dbus.String(text)


def attack_sasl_order(session, world, path):
    """The SASL members of a password prompt in random order, Respond before
    Start, Accept before the server, Start twice and the like: each call is
    answered once, a refusal is NotAvailable, NotImplemented or
    InvalidArgument with a text that says why, and none repeats a password."""
    wrong = dbus.ByteArray(b'wrong-robust-9d2c')
    password = world.args.password.encode()
    calls = [('StartMechanismWithData', 'say', [PASSWORD_MECHANISM, wrong]),
             ('StartMechanismWithData', 'say', ['PLAIN', dbus.ByteArray(b'\0robust\0' + password)]),
             ('StartMechanism', 's', [PASSWORD_MECHANISM]),
             ('StartMechanism', 's', ['SCRAM-SHA-1']),
             ('Respond', 'ay', [dbus.ByteArray(password)]),
             ('Respond', 'ay', [dbus.ByteArray(b'')]),
             ('AcceptSASL', None, []),
             ('AbortSASL', 'us', [dbus.UInt32(1), 'robust abort']),
             ('AbortSASL', 'us', [dbus.UInt32(0), '']),
             ('AbortSASL', 'us', [dbus.UInt32(99), 'no such reason'])]
    allowed = {TP + '.Error.' + name for name in ('NotAvailable', 'NotImplemented', 'InvalidArgument')}
    clear = ('SASLStatus', 'mechanism', 'SASL_Abort_Reason', PASSWORD_MECHANISM)
    rng = random.Random(25)
    sequence = [rng.choice(calls) for _ in range(300)]
    # The plain out-of-order cases come first, from Not_Started.
    sequence[:0] = [calls[4], calls[6], calls[2], calls[1], calls[9], calls[0], calls[4], calls[6], calls[0]]
    refused = 0
    for member, signature, args in sequence:
        label = 'SASL %s(%s) out of order' % (member, signature or '')
        reply, _ = session.raw_call(session.client, world.conn_bus, path, SASL_IFACE, member, signature, args,
                                    label=label)
        if reply.get_type() != ERROR:
            continue
        refused += 1
        name = reply.get_error_name()
        text = str(reply.get_args_list()[0]) if reply.get_args_list() else ''
        if name not in allowed:
            fail('%s: error %s, not NotAvailable, NotImplemented or InvalidArgument' % (label, name))
        elif not any(word in text for word in clear):
            fail('%s: %s says not why: %r' % (label, name, text))
        if password.decode() in text or 'wrong-robust' in text:
            fail('%s: the error text repeats the password: %r' % (label, text))
    if not refused:
        fail('no out-of-order SASL call was refused')
    info('%d SASL calls out of order, %d refused' % (len(sequence), refused))
    details = session.call_ok(world.conn_bus, path, PROPS_IFACE, 'GetAll', 's', [SASL_IFACE])[0]
    if password.decode() in repr(details) or 'wrong-robust' in repr(details):
        fail('the SASL properties repeat a password: %r' % details)


class World:
    """Brings the service up to a connected connection with channels."""

    def __init__(self, session, args):
        self.session = session
        self.args = args
        self.parameters = dict(kv.split('=', 1) for kv in args.param) or {'account': 'robust@example.com'}
        if session.irc_server:
            self.parameters.update(server='127.0.0.1', port=str(session.irc_server.port))
        self.protocol = args.protocol
        self.contact_suffix = args.contact_suffix
        s = session
        protocols = s.call_ok(s.cm_bus, s.cm_path, CM_IFACE, 'ListProtocols')[0]
        if self.protocol not in protocols:
            raise Failure('protocol %s not in %s' % (self.protocol, list(protocols)))
        self.signatures = {str(parameter[0]): str(parameter[2]) for parameter in
                           s.call_ok(s.cm_bus, s.cm_path, CM_IFACE, 'GetParameters', 's', [self.protocol])[0]}
        self.conn_bus, self.conn_path = self.request_connection(self.parameters)
        self.conn_unique = s.owner_of(self.conn_bus)
        s.service_names.append(self.conn_unique)
        self.check_connection_properties('before Connect', 2)
        s.call_ok(self.conn_bus, self.conn_path, CONN_IFACE, 'Connect')
        self.prompt = self.answer_prompt() if args.password else None
        deadline = time.time() + 20
        while s.call_ok(self.conn_bus, self.conn_path, CONN_IFACE, 'GetStatus')[0] != 0:
            if time.time() > deadline:
                raise Failure('the connection did not reach Connected')
            time.sleep(0.05)
        self.self_handle = int(s.call_ok(self.conn_bus, self.conn_path, PROPS_IFACE, 'Get', 'ss',
                                         [CONN_IFACE, 'SelfHandle'])[0])
        self.check_connection_properties('connected', 0)
        self.classes = s.call_ok(self.conn_bus, self.conn_path, PROPS_IFACE, 'Get', 'ss',
                                 [REQUESTS_IFACE, 'RequestableChannelClasses'])[0]
        self.channels = []
        for index in range(len(self.classes)):
            room = self.classes[index][0].get(CHANNEL_IFACE + '.TargetHandleType') == 2
            self.channels.append(self.open_channel(index, '%srobust-peer-%d%s' % (
                args.room_prefix if room else '', index, self.contact_suffix)))
        if not self.channels:
            raise Failure('the connection offers no requestable channel class')
        # The chats and rooms (a room list has no text); a message waits on
        # each of them, for the calls that take a pending message id.
        self.text_channels = [path for index, path in enumerate(self.channels)
                              if self.classes[index][0].get(CHANNEL_IFACE + '.ChannelType') == TEXT_IFACE]
        for path in self.text_channels:
            s.call_ok(self.conn_bus, path, TEXT_IFACE, 'Send', 'us', [dbus.UInt32(0), 'seed'])
        # A contact other than the user, for the members of rooms.
        self.peer_handle = s.call_ok(self.conn_bus, self.conn_path, CONN_IFACE, 'RequestHandles', 'uas',
                                     [dbus.UInt32(1), dbus.Array(['robust-peer-0' + self.contact_suffix],
                                                                 signature='s')])[0][0]
        self.targets = [Target(s, 'manager', s.cm_bus, s.cm_path),
                        Target(s, 'connection', self.conn_bus, self.conn_path)]
        self.targets += [Target(s, 'channel', self.conn_bus, path) for path in self.channels]
        # The password prompt stays open once answered: its members are
        # attacked as well, in the status Succeeded.
        if self.prompt:
            self.targets.append(Target(s, 'channel', self.conn_bus, self.prompt))
        self.extra_accounts = 0

    def sasl_status(self, path):
        s = self.session
        return int(s.call_ok(self.conn_bus, path, PROPS_IFACE, 'Get', 'ss', [SASL_IFACE, 'SASLStatus'],
                             label='SASLStatus')[0])

    def answer_prompt(self):
        """The password prompt the connection opens while connecting: its
        members called out of order first, then answered as a handler does."""
        s = self.session
        deadline = time.time() + 20
        prompt = None
        while prompt is None:
            channels = s.call_ok(self.conn_bus, self.conn_path, PROPS_IFACE, 'Get', 'ss',
                                 [REQUESTS_IFACE, 'Channels'])[0]
            for path, properties in channels:
                if properties.get(CHANNEL_IFACE + '.ChannelType') == SERVER_AUTH_TYPE:
                    prompt = str(path)
            if prompt is None and time.time() > deadline:
                raise Failure('no ServerAuthentication channel while connecting')
            time.sleep(0.02)
        attack_sasl_order(s, self, prompt)
        password = dbus.ByteArray(self.args.password.encode())
        if self.sasl_status(prompt) in (0, 5, 6):
            s.call_ok(self.conn_bus, prompt, SASL_IFACE, 'StartMechanismWithData', 'say',
                      [PASSWORD_MECHANISM, password])
        while self.sasl_status(prompt) == 1 and time.time() < deadline:
            time.sleep(0.02)
        if self.sasl_status(prompt) == 2:
            s.call_ok(self.conn_bus, prompt, SASL_IFACE, 'AcceptSASL')
        if self.sasl_status(prompt) != 4:
            raise Failure('the prompt did not reach Succeeded (SASLStatus %d)' % self.sasl_status(prompt))
        return prompt

    def check_connection_properties(self, when, status):
        """GetAll(Connection) as clients read it, before and after connecting:
        every property in its Telepathy type, agreeing with the methods."""
        s = self.session
        where = 'GetAll(Connection) %s' % when
        values = s.call_ok(self.conn_bus, self.conn_path, PROPS_IFACE, 'GetAll', 's', [CONN_IFACE], label=where)[0]
        types = {name: signature_of(value, 1) for name, value in values.items()}
        wanted = TELEPATHY_PROPERTIES[CONN_IFACE]
        if {name: types.get(name) for name in wanted} != wanted:
            fail('%s has the types %s, Telepathy defines %s' % (where, types, wanted))
            return
        if values['Status'] != status:
            fail('%s: Status %s, wanted %s' % (where, values['Status'], status))
        methods = s.call_ok(self.conn_bus, self.conn_path, CONN_IFACE, 'GetInterfaces', label=where)[0]
        if list(values['Interfaces']) != list(methods):
            fail('%s: Interfaces %s, GetInterfaces %s' % (where, list(values['Interfaces']), list(methods)))
        self_id = ''
        if values['SelfHandle']:
            reply, _ = s.raw_call(s.client, self.conn_bus, self.conn_path, CONN_IFACE, 'InspectHandles', 'uau',
                                  [dbus.UInt32(1), dbus.Array([values['SelfHandle']], signature='u')], label=where)
            if reply.get_type() == METHOD_RETURN:
                self_id = reply.get_args_list()[0][0]
        if values['SelfID'] != self_id:
            fail('%s: SelfID %r, InspectHandles gives %r' % (where, values['SelfID'], self_id))

    def typed(self, parameters):
        """The parameters in the types GetParameters gives for them."""
        integers = {'y': dbus.Byte, 'n': dbus.Int16, 'q': dbus.UInt16, 'i': dbus.Int32, 'u': dbus.UInt32,
                    'x': dbus.Int64, 't': dbus.UInt64}
        values = dbus.Dictionary(signature='sv')
        for key, value in parameters.items():
            signature = self.signatures.get(key, 's')
            if signature in integers:
                values[key] = integers[signature](int(value))
            elif key in self.signatures:
                values[key] = dbus.Boolean(value == 'true') if signature == 'b' else dbus.String(value)
            else:
                values[key] = parameter_value(value)
        return values

    def request_connection(self, parameters):
        s = self.session
        values = self.typed(parameters)
        bus_name, path = s.call_ok(s.cm_bus, s.cm_path, CM_IFACE, 'RequestConnection', 'sa{sv}',
                                   [self.protocol, values])
        return str(bus_name), str(path)

    def channel_request(self, index, target_id):
        fixed, allowed = self.classes[index]
        request = dbus.Dictionary(signature='sv')
        for key, value in fixed.items():
            request[key] = value
        if CHANNEL_IFACE + '.TargetID' in allowed:
            request[CHANNEL_IFACE + '.TargetID'] = dbus.String(target_id)
        return request

    def open_channel(self, index, target_id):
        s = self.session
        _, path, _ = s.call_ok(self.conn_bus, self.conn_path, REQUESTS_IFACE, 'EnsureChannel', 'a{sv}',
                               [self.channel_request(index, target_id)])
        return str(path)

    def right_args(self, target, method):
        """Arguments a well-behaved client would send, for the members it knows."""
        key = (method.interface, method.name)
        peer = 'robust-peer-0' + self.contact_suffix
        known = {
            (CM_IFACE, 'GetParameters'): lambda: [self.protocol],
            (CM_IFACE, 'RequestConnection'): lambda: [self.protocol, self.fresh_parameters()],
            (CONN_IFACE, 'RequestHandles'): lambda: [dbus.UInt32(1), dbus.Array([peer], signature='s')],
            (CONN_IFACE, 'HoldHandles'): lambda: [dbus.UInt32(1), dbus.Array([self.self_handle], signature='u')],
            (CONN_IFACE, 'ReleaseHandles'): lambda: [dbus.UInt32(1),
                                                    dbus.Array([self.self_handle], signature='u')],
            (CONN_IFACE, 'InspectHandles'): lambda: [dbus.UInt32(1), dbus.Array([self.self_handle], signature='u')],
            (CONN_IFACE + '.Interface.Contacts', 'GetContactAttributes'): lambda: [
                dbus.Array([self.self_handle], signature='u'), dbus.Array(CONTACT_IFACES, signature='s'), False],
            (SIMPLE_PRESENCE_IFACE, 'SetPresence'): lambda: ['available', 'robust'],
            (ALIASING_IFACE, 'SetAliases'): lambda: [dbus.Dictionary({self.self_handle: 'Robust'}, signature='us')],
            (AVATARS_IFACE, 'SetAvatar'): lambda: [dbus.ByteArray(b'\x89PNG robust'), 'image/png'],
            (CONTACT_LIST_IFACE, 'GetContactListAttributes'): lambda: [dbus.Array(CONTACT_IFACES, signature='s'),
                                                                       False],
            (CONTACT_LIST_IFACE, 'RequestSubscription'): lambda: [dbus.Array([self.self_handle], signature='u'),
                                                                  'robust'],
            (CONTACT_GROUPS_IFACE, 'SetContactGroups'): lambda: [self.self_handle,
                                                                 dbus.Array(['Robust'], signature='s')],
            (CONTACT_GROUPS_IFACE, 'SetGroupMembers'): lambda: ['Robust', dbus.Array([], signature='u')],
            (CONTACT_GROUPS_IFACE, 'AddToGroup'): lambda: ['Robust', dbus.Array([], signature='u')],
            (CONTACT_GROUPS_IFACE, 'RemoveFromGroup'): lambda: ['Robust', dbus.Array([self.self_handle],
                                                                                     signature='u')],
            (CONTACT_GROUPS_IFACE, 'RemoveGroup'): lambda: ['Robust-gone'],
            (CONTACT_GROUPS_IFACE, 'RenameGroup'): lambda: ['Robust', 'Robust-renamed'],
            (REQUESTS_IFACE, 'CreateChannel'): lambda: [self.channel_request(0, self.fresh_target())],
            (REQUESTS_IFACE, 'EnsureChannel'): lambda: [self.channel_request(0, peer)],
            # Removing the user would leave the room: nobody is removed.
            (CHANNEL_IFACE + '.Interface.Group', 'RemoveMembers'): lambda: [dbus.Array([], signature='u'), 'bye'],
            (CHANNEL_IFACE + '.Interface.Group', 'RemoveMembersWithReason'): lambda: [
                dbus.Array([], signature='u'), 'bye', dbus.UInt32(0)],
            (TP + '.Channel.Type.Text', 'Send'): lambda: [dbus.UInt32(0), 'hello'],
            (TP + '.Channel.Type.Text', 'ListPendingMessages'): lambda: [False],
            (TP + '.Channel.Type.Text', 'AcknowledgePendingMessages'): lambda: [dbus.Array([], signature='u')],
            (TP + '.Channel.Interface.Messages', 'SendMessage'): lambda: [message_parts('hello'), dbus.UInt32(0)],
            (TP + '.Channel.Interface.Messages', 'GetPendingMessageContent'): lambda: [
                self.pending_id(target), dbus.Array([], signature='u')],
            (SASL_IFACE, 'StartMechanismWithData'): lambda: [PASSWORD_MECHANISM,
                                                             dbus.ByteArray((self.args.password or '').encode())],
            (SASL_IFACE, 'StartMechanism'): lambda: [PASSWORD_MECHANISM],
            (SASL_IFACE, 'AbortSASL'): lambda: [dbus.UInt32(1), 'robust'],
            (TP + '.Channel.Interface.Download', 'Download'): lambda: ['robust-msg-1',
                                                                        'http://example.invalid/robust'],
            (TP + '.Channel.Interface.Download', 'Cancel'): lambda: ['robust-msg-1'],
            (TP + '.Channel.Interface.Download', 'SendReadReport'): lambda: ['robust-msg-1', peer, True],
            # A room's members: a peer is invited.
            (GROUP_IFACE, 'AddMembers'): lambda: [dbus.Array([self.peer_handle], signature='u'), 'robust'],
            (GROUP_IFACE, 'GetHandleOwners'): lambda: [dbus.Array([self.self_handle], signature='u')],
            (TP + '.Channel.Interface.ChatState', 'SetChatState'): lambda: [dbus.UInt32(4)],
        }
        if key in known:
            return known[key]()
        # Contacts: the self handle, which is always valid.
        if method.interface in CONTACT_IFACES and method.in_signature == 'au':
            return [dbus.Array([self.self_handle], signature='u')]
        return [sample(t) for t in method.ins]

    def pending_id(self, target):
        s = self.session
        reply, _ = s.raw_call(s.client, target.bus_name, target.path, PROPS_IFACE, 'Get', 'ss',
                              [TP + '.Channel.Interface.Messages', 'PendingMessages'], label='PendingMessages')
        if reply.get_type() == METHOD_RETURN:
            for message in reply.get_args_list()[0]:
                if message and 'pending-message-id' in message[0]:
                    return dbus.UInt32(message[0]['pending-message-id'])
        return dbus.UInt32(1)

    def fresh_parameters(self):
        self.extra_accounts += 1
        values = dict(self.parameters)
        for k in values:
            if self.signatures.get(k, 's') == 's' and (k == 'account' or 'account' not in values):
                values[k] = 'extra%d-%s' % (self.extra_accounts, values[k])
        return self.typed(values)

    def is_room(self, path):
        index = self.channels.index(path)
        return self.classes[index][0].get(CHANNEL_IFACE + '.TargetHandleType') == 2

    def fresh_target(self):
        self.extra_accounts += 1
        return 'robust-fresh-%d%s' % (self.extra_accounts, self.contact_suffix)

    def check_alive(self, what):
        """A plain call to each object still gets the right answer."""
        s = self.session
        if s.service.poll() is not None:
            raise Failure('%s: the service died (exit %s)' % (what, s.service.returncode))
        try:
            protocols = s.call_ok(s.cm_bus, s.cm_path, CM_IFACE, 'ListProtocols', label='alive')[0]
            if self.protocol not in protocols:
                fail('%s: ListProtocols lost %s' % (what, self.protocol))
            status = s.call_ok(self.conn_bus, self.conn_path, CONN_IFACE, 'GetStatus', label='alive')[0]
            if status != 0:
                fail('%s: the connection is no longer connected (status %s)' % (what, status))
            # A room the user left (the attack may remove the user) has
            # closed and left the connection's list; every listed one answers.
            listed = {str(path) for path, _ in s.call_ok(self.conn_bus, self.conn_path, PROPS_IFACE, 'Get', 'ss',
                                                         [REQUESTS_IFACE, 'Channels'], label='alive')[0]}
            for path in self.channels:
                if path not in listed and self.is_room(path):
                    continue
                kind = s.call_ok(self.conn_bus, path, PROPS_IFACE, 'Get', 'ss', [CHANNEL_IFACE, 'ChannelType'],
                                 label='alive')[0]
                if not str(kind).startswith(TP + '.Channel.Type.'):
                    fail('%s: channel %s answers ChannelType %r' % (what, path, kind))
        except Failure as error:
            fail('%s: a plain call failed: %s' % (what, error))


# --------------------------------------------------------------------------
# Attack


DELAYED = {'SendMessage', 'GetPendingMessageContent'}
# Calls that end their object (leaving a room ends its channel) come last.
DESTRUCTIVE = {(CHANNEL_IFACE, 'Close'), (CONN_IFACE, 'Disconnect'), (CHANNEL_IFACE + '.Interface.Destroyable', 'Destroy')}
# Members whose arguments may name the user, who then leaves the room: the
# edge values (arrays of handle 1) would close it before the other calls.
LEAVING = {(GROUP_IFACE, 'RemoveMembers'), (GROUP_IFACE, 'RemoveMembersWithReason')}


def own_interfaces(target):
    return {name: value for name, value in target.interfaces.items() if name not in STANDARD_IFACES}


def all_interfaces(target):
    return target.interfaces


def expect_error(session, target, label, interface, member, signature, args, path=None):
    reply, _ = session.raw_call(session.client, target.bus_name, path or target.path, interface, member, signature,
                                args, label=label)
    # The D-Bus module answers the standard interfaces itself, and its Peer
    # members take any arguments: of those only one answer is asked.
    if reply.get_type() != ERROR and interface not in STANDARD_IFACES:
        fail('%s was answered with a method return, not an error' % label)
    return reply


def check_return(label, method, reply):
    if reply.get_type() == METHOD_RETURN and reply.get_signature() != method.out_signature:
        fail('%s returned signature %r, introspection says %r' % (label, reply.get_signature(),
                                                                  method.out_signature))


def attack_right_calls(session, world, strict):
    stats = {'return': 0, 'error': 0}
    for target in world.targets:
        for interface, (methods, _) in all_interfaces(target).items():
            for method in methods:
                if (interface, method.name) in DESTRUCTIVE:
                    continue
                label = 'right call %s.%s on %s' % (interface, method.name, target.path)
                args = world.right_args(target, method)
                reply, _ = session.raw_call(session.client, target.bus_name, target.path, interface, method.name,
                                            method.in_signature, args, label=label)
                check_return(label, method, reply)
                stats['return' if reply.get_type() == METHOD_RETURN else 'error'] += 1
                if reply.get_type() == ERROR:
                    (fail if strict and interface not in STANDARD_IFACES else info)('%s failed: %s %s' % (label, reply.get_error_name(),
                                                                     reply.get_args_list()))
                # The same without an interface name: the object finds the member.
                reply, _ = session.raw_call(session.client, target.bus_name, target.path, None, method.name,
                                            method.in_signature, world.right_args(target, method),
                                            label=label + ' (no interface)')
                check_return(label + ' (no interface)', method, reply)
                # The reply can be omitted then, and is, except by a member whose
                # answer the service sends itself later (a delayed reply) and by
                # the D-Bus module's own standard interfaces.
                session.send_no_reply(session.client, target.bus_name, target.path, interface, method.name,
                                      method.in_signature, world.right_args(target, method),
                                      label + ' (no reply wanted)',
                                      None if method.name in DELAYED or interface in STANDARD_IFACES else 0)
    info('right calls: %(return)d returns, %(error)d errors' % stats)


def attack_wrong_calls(session, world):
    for target in world.targets:
        for interface, (methods, _) in all_interfaces(target).items():
            for method in methods:
                name = '%s.%s on %s' % (interface, method.name, target.path)
                right = world.right_args(target, method)
                for i, t in enumerate(method.ins):
                    wrong = other_type(t)
                    if wrong is None:
                        continue
                    types = list(method.ins)
                    types[i] = wrong
                    args = list(right)
                    args[i] = sample(wrong)
                    expect_error(session, target, 'wrong type of argument %d of %s' % (i, name), interface,
                                 method.name, ''.join(types), args)
                if method.ins:
                    expect_error(session, target, 'too few arguments to ' + name, interface, method.name,
                                 ''.join(method.ins[:-1]), right[:-1])
                expect_error(session, target, 'too many arguments to ' + name, interface, method.name,
                             method.in_signature + 's', right + ['surplus'])
                expect_error(session, target, 'unknown interface for ' + name, 'org.example.Robust.Nothing',
                             method.name, method.in_signature, right)
            expect_error(session, target, 'unknown member of %s on %s' % (interface, target.path), interface,
                         'RobustNoSuchMember', None, [])
        expect_error(session, target, 'unknown member without interface on ' + target.path, None,
                     'RobustNoSuchMember', 's', ['x'])
        for interface in own_interfaces(target):
            expect_error(session, target, 'unknown object path below ' + target.path, interface, 'RobustNothing',
                         None, [], path=target.path.rstrip('/') + '/robust_nothing')


def attack_properties(session, world):
    for target in world.targets:
        for interface, (_, properties) in own_interfaces(target).items():
            where = '%s on %s' % (interface, target.path)
            wanted = TELEPATHY_PROPERTIES.get(interface, {})
            published = {name: properties[name][0] if name in properties else None for name in wanted}
            if published != wanted:
                fail('%s publishes the properties %s, Telepathy defines %s' % (where, published, wanted))
            reply = session.raw_call(session.client, target.bus_name, target.path, PROPS_IFACE, 'GetAll', 's',
                                     [interface], label='GetAll ' + where)[0]
            if reply.get_type() != METHOD_RETURN:
                fail('GetAll %s failed: %s' % (where, reply.get_error_name()))
            else:
                values = reply.get_args_list()[0]
                if set(values.keys()) != set(properties):
                    fail('GetAll %s gave %s, introspection lists %s' % (where, sorted(values), sorted(properties)))
                for name, value in values.items():
                    if name in properties and signature_of(value, 1) != properties[name][0]:
                        fail('GetAll %s: %s has type %s, introspection says %s'
                             % (where, name, signature_of(value), properties[name][0]))
            for name, (kind, access) in properties.items():
                reply = session.raw_call(session.client, target.bus_name, target.path, PROPS_IFACE, 'Get', 'ss',
                                         [interface, name], label='Get %s.%s' % (where, name))[0]
                if reply.get_type() != METHOD_RETURN:
                    fail('Get %s.%s failed: %s' % (where, name, reply.get_error_name()))
                elif signature_of(reply.get_args_list()[0], 1) != kind:
                    fail('Get %s.%s has type %s, introspection says %s'
                         % (where, name, signature_of(reply.get_args_list()[0], 1), kind))
                value = as_variant(sample(kind))
                reply = session.raw_call(session.client, target.bus_name, target.path, PROPS_IFACE, 'Set', 'ssv',
                                         [interface, name, value], label='Set %s.%s' % (where, name))[0]
                if access == 'read' and reply.get_type() != ERROR:
                    fail('Set of the read-only %s.%s was not refused' % (where, name))
                session.send_and_vanish(target.bus_name, target.path, PROPS_IFACE, 'Get', 'ss', [interface, name],
                                        'vanishing Get %s.%s' % (where, name))
            for member, sig, args in (('Get', 'ss', [interface, 'RobustNoSuchProperty']),
                                      ('Set', 'ssv', [interface, 'RobustNoSuchProperty', dbus.String('x',
                                                                                                      variant_level=1)]),
                                      ('Get', 'ss', ['org.example.Robust.Nothing', 'Interfaces']),
                                      ('GetAll', 's', ['org.example.Robust.Nothing']),
                                      ('Get', 's', [interface]),
                                      ('Get', 'ssu', [interface, 'x', dbus.UInt32(1)]),
                                      ('GetAll', 'u', [dbus.UInt32(1)])):
                expect_error(session, target, 'Properties.%s(%s) on %s' % (member, sig, where), PROPS_IFACE, member,
                             sig, args)
        expect_error(session, target, 'Properties.Get of an unknown interface on ' + target.path, PROPS_IFACE,
                     'Get', 'ss', ['', ''])


deepest_cache = {}


def deepest_variants(session, outer):
    """The deepest values for a variant slot enclosed by outer containers
    that the bus still lets through: 32 nested arrays (the signature limit),
    and the longest chain of variants within the limit of 64 containers,
    found by asking the bus itself."""
    if outer not in deepest_cache:
        arrays = nested_variant(min(32, 64 - outer - 1))
        chain = None
        for level in range(64 - outer, 0, -1):
            probe = session.connect()
            message = dbus.lowlevel.MethodCallMessage('org.freedesktop.DBus', '/org/freedesktop/DBus', PEER, 'Ping')
            message.append(dbus.String('deep', variant_level=level), signature='v')
            replies = []
            probe.send_message_with_reply(message, replies.append, 5.0, require_main_loop=False).block()
            refused = not replies or (replies[0].get_type() == ERROR and replies[0].get_error_name() in (
                'org.freedesktop.DBus.Error.NoReply', 'org.freedesktop.DBus.Error.Disconnected'))
            probe.close()
            if not refused:
                # The probe's own message had no outer containers around its variant.
                chain = level - outer
                break
        deepest_cache[outer] = (arrays, dbus.String('deep', variant_level=max(chain or 1, 1)))
        info('deepest for %d outer containers: 32 arrays, %s nested variants' % (outer, chain))
    return deepest_cache[outer]


def attack_edges(session, world):
    for target in world.targets:
        for interface, (methods, _) in all_interfaces(target).items():
            for method in methods:
                if (interface, method.name) in LEAVING:
                    continue
                if (interface, method.name) in DESTRUCTIVE or (interface, method.name) == (CM_IFACE,
                                                                                         'RequestConnection'):
                    # A new connection for every edge value would only test the bus.
                    if (interface, method.name) != (CM_IFACE, 'RequestConnection'):
                        continue
                name = '%s.%s on %s' % (interface, method.name, target.path)
                right = world.right_args(target, method)
                for i, t in enumerate(method.ins):
                    edges = []
                    if t == 's':
                        edges = [('empty string', dbus.String('')), ('1 MiB string', sample('s', True))]
                    elif t.startswith('a') and t != 'ay':
                        edges = [('empty array', sample(t)[:0] if not t.startswith('a{') else
                                  dbus.Dictionary({}, signature=t[2:-1])),
                                 ('100000-element array', sample(t, True))]
                    elif t in 'uiqnyxt':
                        edges = [('zero', sample_int(t, 0)),
                                 ('maximum', {'u': dbus.UInt32(2 ** 32 - 1), 'i': dbus.Int32(-2 ** 31),
                                              'q': dbus.UInt16(65535), 'n': dbus.Int16(-32768),
                                              'y': dbus.Byte(255), 'x': dbus.Int64(-2 ** 63),
                                              't': dbus.UInt64(2 ** 64 - 1)}[t])]
                    depth = variant_depth(t)
                    if depth is not None:
                        arrays, chain = deepest_variants(session, depth)
                        edges.append(('arrays nested as deep as allowed', deepen(t, arrays)))
                        edges.append(('variants nested as deep as allowed', deepen(t, chain)))
                    for edge, value in edges:
                        args = list(right)
                        args[i] = value
                        label = '%s as argument %d of %s' % (edge, i, name)
                        reply, _ = session.raw_call(session.client, target.bus_name, target.path, interface,
                                                    method.name, method.in_signature, args, label=label)
                        check_return(label, method, reply)


def attack_vanishing(session, world):
    for target in world.targets:
        for interface, (methods, _) in all_interfaces(target).items():
            for method in methods:
                if (interface, method.name) in DESTRUCTIVE:
                    continue
                session.send_and_vanish(target.bus_name, target.path, interface, method.name, method.in_signature,
                                        world.right_args(target, method),
                                        'vanishing caller of %s.%s on %s' % (interface, method.name, target.path))
    # Many callers of the delayed SendMessage go away before its answer.
    for path in world.text_channels:
        for i in range(50):
            session.send_and_vanish(world.conn_bus, path, TP + '.Channel.Interface.Messages', 'SendMessage',
                                    'aa{sv}u', [message_parts('vanish %d' % i), dbus.UInt32(0)],
                                    'vanishing caller of SendMessage on ' + path)


# ---- what only a hand-made client can send


class RawConnection:
    """A bus connection that marshals its own messages, so it can send bytes
    libdbus refuses to write: invalid UTF-8, invalid object paths, nesting
    beyond the limits."""

    def __init__(self, address):
        path = dict(part.split('=', 1) for part in address.split(':', 1)[1].split(','))
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        if 'abstract' in path:
            self.sock.connect('\0' + path['abstract'])
        else:
            self.sock.connect(path['path'])
        self.sock.sendall(b'\0AUTH EXTERNAL ' + str(os.getuid()).encode().hex().encode() + b'\r\n')
        if not self._line().startswith(b'OK'):
            raise Failure('raw connection: authentication refused')
        self.sock.sendall(b'BEGIN\r\n')
        self.serial = 0
        self.buffer = b''
        self.send('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus', 'Hello', '', b'')
        self.unique_name = None
        reply = self.receive(timeout=5)
        if reply:
            self.unique_name = reply[1].get(6)

    def _line(self):
        data = b''
        while not data.endswith(b'\r\n'):
            data += self.sock.recv(1)
        return data

    @staticmethod
    def _pad(data, n):
        return data + b'\0' * (-len(data) % n)

    @staticmethod
    def string(raw):
        return struct.pack('<I', len(raw)) + raw + b'\0'

    def send(self, destination, path, interface, member, signature, body):
        self.serial += 1
        fields = b''

        def field(code, sig, value):
            nonlocal fields
            fields = self._pad(self._pad(fields, 8) + bytes([code, len(sig)]) + sig.encode() + b'\0', 4) + value

        def sig_field(code, s):
            nonlocal fields
            fields = self._pad(fields, 8) + struct.pack('<BB', code, 1) + b'g\0' + struct.pack('<B', len(s)) + \
                s + b'\0'

        field(1, 'o', self.string(path.encode()))
        if interface:
            field(2, 's', self.string(interface.encode()))
        field(3, 's', self.string(member.encode()))
        field(6, 's', self.string(destination.encode()))
        if signature:
            sig_field(8, signature.encode())
        header = struct.pack('<cBBBII', b'l', 1, 0, 1, len(body), self.serial) + struct.pack('<I', len(fields))
        message = self._pad(header + fields, 8) + body
        self.sock.sendall(message)
        return self.serial

    def receive(self, timeout):
        """The next message as (type, header fields), or None on timeout or when the bus closed the connection."""
        self.sock.settimeout(timeout)
        try:
            while True:
                if len(self.buffer) >= 16:
                    body_length, _, fields_length = struct.unpack('<III', self.buffer[4:16])
                    total = 16 + fields_length + (-fields_length % 8) + body_length
                    if len(self.buffer) >= total:
                        message, self.buffer = self.buffer[:total], self.buffer[total:]
                        return message[1], self._fields(message[16:16 + fields_length])
                data = self.sock.recv(65536)
                if not data:
                    return None
                self.buffer += data
        except (socket.timeout, OSError):
            return None

    def _fields(self, data):
        fields = {}
        i = 0
        while i < len(data):
            i += -i % 8
            code = data[i]
            sig_len = data[i + 1]
            sig = data[i + 2:i + 2 + sig_len].decode()
            i += 3 + sig_len
            if sig in ('s', 'o'):
                i += -i % 4
                (n,) = struct.unpack('<I', data[i:i + 4])
                fields[code] = data[i + 4:i + 4 + n].decode('utf-8', 'replace')
                i += 5 + n
            elif sig == 'u':
                i += -i % 4
                (fields[code],) = struct.unpack('<I', data[i:i + 4])
                i += 4
            elif sig == 'g':
                n = data[i]
                fields[code] = data[i + 1:i + 1 + n].decode()
                i += 2 + n
            else:
                break
        return fields

    def close(self):
        self.sock.close()


def attack_raw(session, world):
    """Sends what a well-behaved library cannot; the bus must refuse it, and the service must not mind."""
    channel = world.channels[0]
    deep = RawConnection.string(b'deep')
    for _ in range(33):
        deep = struct.pack('<I', len(deep)) + deep
    signature = b'a' * 33 + b's'
    cases = [
        # Control: the same hand-made message, well-formed, reaches the service.
        ('a valid string (control)', channel, TP + '.Channel.Type.Text', 'Send', 'us',
         struct.pack('<I', 0) + RawConnection.string(b'robust \xc3\xa9')),
        ('invalid UTF-8 as a string', channel, TP + '.Channel.Type.Text', 'Send', 'us',
         struct.pack('<I', 0) + RawConnection.string(b'\xff\xfe robust \xc3')),
        ('an overlong UTF-8 encoding', channel, TP + '.Channel.Type.Text', 'Send', 'us',
         struct.pack('<I', 0) + RawConnection.string(b'\xc0\xaf robust')),
        # Noncharacters are valid UTF-8; whether the bus passes them on is its choice.
        ('the noncharacter U+FFFF in a string', channel, TP + '.Channel.Type.Text', 'Send', 'us',
         struct.pack('<I', 0) + RawConnection.string(b'robust \xef\xbf\xbf')),
        ('a string with a NUL inside', channel, TP + '.Channel.Type.Text', 'Send', 'us',
         struct.pack('<I', 0) + RawConnection.string(b'rob\0ust')),
        ('an invalid object path as an argument', channel, TP + '.Channel.Type.Text', 'Send', 'o',
         RawConnection.string(b'not//a path')),
        ('an invalid object path as the path', channel + '//bad path', TP + '.Channel.Type.Text', 'Send', 'us',
         struct.pack('<I', 0) + RawConnection.string(b'x')),
        ('arrays nested 33 deep in a variant', channel, TP + '.Channel.Type.Text', 'Send', 'v',
         RawConnection._pad(bytes([len(signature)]) + signature + b'\0', 4) + deep),
    ]
    for label, path, interface, member, signature, body in cases:
        raw = RawConnection(session.bus.address)
        serial = raw.send(world.conn_bus, path, interface, member, signature, body)
        outcome = 'disconnected by the bus'
        while True:
            message = raw.receive(timeout=5)
            if message is None:
                break
            kind, fields = message
            if kind in (2, 3) and fields.get(5) == serial:
                outcome = ('answered by %s with %s' % (fields.get(7), 'a return' if kind == 2 else
                                                       'the error ' + str(fields.get(4))))
                if kind == 2 and fields.get(7) != 'org.freedesktop.DBus' and 'control' not in label and \
                        'noncharacter' not in label:
                    fail('%s was accepted by the service' % label)
                break
        if 'control' in label and not outcome.startswith('answered by :'):
            fail('the well-formed hand-made message was not answered by the service: ' + outcome)
        info('raw: %s: %s' % (label, outcome))
        raw.close()


def run_attack(session, args):
    world = World(session, args)
    session.settle('set-up')
    batches = [('right calls', lambda: attack_right_calls(session, world, args.strict)),
               ('wrong calls', lambda: attack_wrong_calls(session, world)),
               ('properties', lambda: attack_properties(session, world)),
               ('edge values', lambda: attack_edges(session, world)),
               ('vanishing callers', lambda: attack_vanishing(session, world)),
               ('hand-made messages', lambda: attack_raw(session, world))]
    if args.download_dir:
        batches.append(('download paths', lambda: attack_download_paths(session, world, args)))
    for name, batch in batches:
        started = time.time()
        batch()
        session.settle(name)
        world.check_alive(name)
        info('batch %s took %.1fs' % (name, time.time() - started))
    # Last, the calls that end objects: each still gets its one answer, and
    # so does every call still waiting for its (delayed) answer when its
    # channel closes or its connection goes: SendMessage, also with a text
    # the service never confirms ("stall"), and EnsureChannel for a ".slow"
    # contact, whose server answers late or never.
    messages = TP + '.Channel.Interface.Messages'
    for target in reversed(world.targets):
        if target.kind == 'channel' and messages in target.interfaces:
            for i, text in enumerate(['before close 0', 'stall', 'before close 1', 'stall']):
                session.send_async(session.client, target.bus_name, target.path, messages, 'SendMessage', 'aa{sv}u',
                                   [message_parts(text), dbus.UInt32(0)],
                                   'SendMessage %d just before Close on %s' % (i, target.path))
        # The user leaves a room: the reply, then the change and the closing.
        if target.kind == 'channel' and GROUP_IFACE in target.interfaces:
            session.send_async(session.client, target.bus_name, target.path, GROUP_IFACE, 'RemoveMembers', 'aus',
                               [dbus.Array([world.self_handle], signature='u'), 'leaving'],
                               'RemoveMembers of the user just before Close on %s' % target.path)
        if target.kind == 'connection' and world.classes:
            for i in range(3):
                session.send_async(session.client, target.bus_name, target.path, REQUESTS_IFACE, 'EnsureChannel',
                                   'a{sv}', [world.channel_request(0, 'late%d.slow' % i)],
                                   'EnsureChannel %d for a slow contact just before Disconnect' % i)
        for interface, (methods, _) in own_interfaces(target).items():
            for method in methods:
                if (interface, method.name) in DESTRUCTIVE:
                    label = 'closing call %s.%s on %s' % (interface, method.name, target.path)
                    reply, _ = session.raw_call(session.client, target.bus_name, target.path, interface,
                                                method.name, method.in_signature, [], label=label)
                    check_return(label, method, reply)
    s = session
    # A connection that disconnected may leave the bus for good, its own bus
    # connection with it once its name is released: nothing is left to ping.
    if not s.name_has_owner(world.conn_bus):
        deadline = time.time() + 5
        while s.name_has_owner(world.conn_unique) and time.time() < deadline:
            time.sleep(0.05)
        if s.name_has_owner(world.conn_unique):
            fail('the disconnected connection released %s but kept its bus connection' % world.conn_bus)
        else:
            s.service_names.remove(world.conn_unique)
    session.settle('closing calls')
    s.call_ok(s.cm_bus, s.cm_path, CM_IFACE, 'ListProtocols', label='alive after closing')


def attack_download_paths(session, world, args):
    """Message ids are arbitrary text: none may lead a download out of its folder."""
    home = os.path.join(session.workdir, 'home')
    folder = os.path.join(home, args.download_dir)
    source = os.path.join(session.workdir, 'source.txt')
    with open(source, 'w') as f:
        f.write('robust download\n')
    outside = os.path.join(session.workdir, 'outside-target')
    ids = ['../../etc/x', '../outside', '../../outside-target', outside, '/etc/robust-x', '..', '.', '',
           'a/../../b', 'sub/dir/x', '%2e%2e%2fx', '..\\..\\x', '~/x', '\u2025/x', 'x' * 300]
    before = snapshot(session.workdir, exclude=folder)
    for path in world.text_channels:
        for message_id in ids:
            for url in ('file://' + source, 'http://127.0.0.1:9/none'):
                session.raw_call(session.client, world.conn_bus, path, TP + '.Channel.Interface.Download',
                                 'Download', 'ss', [message_id, url], label='Download(%r)' % message_id)
    time.sleep(1.0)
    after = snapshot(session.workdir, exclude=folder)
    created = sorted(set(after) - set(before))
    if created:
        fail('downloads wrote outside %s: %s' % (folder, created))
    for forbidden in ('/etc/x', '/etc/robust-x', outside):
        if os.path.exists(forbidden):
            fail('a download wrote ' + forbidden)
    inside = snapshot(folder, exclude=None) if os.path.isdir(folder) else []
    info('the download folder holds %s' % sorted(os.path.basename(f) for f in inside))
    if not inside:
        fail('no download reached the download folder: the hostile ids were never written anywhere')


def snapshot(root, exclude):
    found = []
    for directory, dirs, files in os.walk(root):
        if exclude and (directory == exclude or directory.startswith(exclude + os.sep)):
            dirs[:] = []
            continue
        for name in files + dirs:
            full = os.path.join(directory, name)
            if exclude and (exclude + os.sep).startswith(full + os.sep):
                continue  # the folder itself and the folders leading to it
            found.append(full)
    return [f for f in found if not os.path.basename(f) in ('service.log', 'dbus-daemon.log')]


# --------------------------------------------------------------------------
# Control: the monitor must see a second reply


def run_control(session, args):
    from dbus.mainloop.glib import DBusGMainLoop
    from gi.repository import GLib
    del args
    server = dbus.bus.BusConnection(session.bus.address, mainloop=DBusGMainLoop())
    answered = threading.Event()

    def answer_twice(connection, message):
        if message.get_type() == dbus.lowlevel.MESSAGE_TYPE_METHOD_CALL and message.get_member() == 'Twice':
            for _ in range(2):
                connection.send_message(dbus.lowlevel.MethodReturnMessage(message))
            connection.flush()
            answered.set()
            return dbus.lowlevel.HANDLER_RESULT_HANDLED
        return dbus.lowlevel.HANDLER_RESULT_NOT_YET_HANDLED

    server.add_message_filter(answer_twice)
    caller = session.connect()
    message = dbus.lowlevel.MethodCallMessage(server.get_unique_name(), '/', 'org.example.Robust', 'Twice')
    caller.send_message(message)
    caller.flush()
    session.ledger.add(caller.get_unique_name(), message.get_serial(), 1, 'a call answered twice')
    deadline = time.time() + 10
    while not answered.is_set() and time.time() < deadline:
        GLib.MainContext.default().iteration(False)
        time.sleep(0.001)
    if not answered.is_set():
        raise Failure('the fake service never saw the call')
    time.sleep(0.3)
    count = session.monitor.count(caller.get_unique_name(), message.get_serial())
    info('control: the monitor counted %d replies to the call answered twice' % count)
    if count != 2:
        fail('the monitor counted %d replies to a call answered twice' % count)
    bad = session.settle('control', report=False)
    if bad != 1:
        fail('the reply check flagged %d calls, not the one answered twice' % bad)


# --------------------------------------------------------------------------
# Load


def load_worker(address, conn_bus, conn_path, channel, calls, seed):
    """One load client: mixed calls on its channel, pipelined, while it
    counts the channel's signals. Prints its tallies as one line."""
    from dbus.mainloop.glib import DBusGMainLoop
    from gi.repository import GLib
    loop = GLib.MainLoop()
    connection = dbus.bus.BusConnection(address, mainloop=DBusGMainLoop())
    rng = random.Random(seed)
    text = TP + '.Channel.Type.Text'
    messages = TP + '.Channel.Interface.Messages'
    download = TP + '.Channel.Interface.Download'
    mix = [
        (25, 'delayed', conn_bus, channel, messages, 'SendMessage', 'aa{sv}u',
         lambda i: [message_parts('load %d' % i), dbus.UInt32(0)]),
        (15, 'call', conn_bus, channel, text, 'Send', 'us', lambda i: [dbus.UInt32(0), 'load %d' % i]),
        # A few message ids, used again and again: a service may answer that
        # one is still being downloaded. Few, as a download may write a file.
        (3, 'any', conn_bus, channel, download, 'Download', 'ss',
         lambda i: ['load-%d' % (i % 8), 'data:,load%d' % i]),
        (5, 'call', conn_bus, channel, text, 'ListPendingMessages', 'b', lambda i: [True]),
        (10, 'call', conn_bus, channel, PROPS_IFACE, 'GetAll', 's', lambda i: [CHANNEL_IFACE]),
        (5, 'call', conn_bus, channel, PROPS_IFACE, 'Get', 'ss', lambda i: [messages, 'PendingMessages']),
        (10, 'call', conn_bus, conn_path, CONN_IFACE, 'GetStatus', None, lambda i: []),
        (12, 'call', conn_bus, conn_path, CONN_IFACE, 'RequestHandles', 'uas',
         lambda i: [dbus.UInt32(1), dbus.Array(['load-contact-%d' % (i % 7)], signature='s')]),
        (5, 'call', conn_bus, conn_path, PROPS_IFACE, 'Get', 'ss', lambda i: [REQUESTS_IFACE, 'Channels']),
        (5, 'bad', conn_bus, channel, text, 'Send', 'su', lambda i: ['wrong', dbus.UInt32(0)]),
        (5, 'bad', conn_bus, channel, messages, 'SendMessage', 'aa{sv}u',
         lambda i: [dbus.Array([], signature='a{sv}'), dbus.UInt32(0)]),
    ]
    weights = [m[0] for m in mix]
    received = {}  # sender serial of each signal on the channel
    tallies = {'sent': 0, 'answered': 0, 'errors': 0, 'unexpected_errors': 0, 'stray': 0, 'max_in_flight': 0}
    in_flight = {}
    window = 16

    last_signal = [time.time()]

    def on_message(conn, message):
        kind = message.get_type()
        if kind == SIGNAL and message.get_path() == channel:
            received[message.get_serial()] = received.get(message.get_serial(), 0) + 1
            last_signal[0] = time.time()
        elif kind in (METHOD_RETURN, ERROR):
            # Replies to pending calls never reach a filter: one that does is a second one.
            tallies['stray'] += 1
        return dbus.lowlevel.HANDLER_RESULT_NOT_YET_HANDLED

    connection.add_message_filter(on_message)
    connection.add_match_string("type='signal',path='%s'" % channel)
    state = {'next': 0}

    def on_reply(serial, kind, reply):
        entry = in_flight.pop(serial, None)
        if entry is None:
            tallies['stray'] += 1
            return
        tallies['answered'] += 1
        if reply.get_type() == ERROR:
            tallies['errors'] += 1
            if kind == 'call' or kind == 'delayed':
                tallies['unexpected_errors'] += 1
                if tallies['unexpected_errors'] <= 3:
                    sys.stderr.write('load worker: unexpected error %s %s\n' % (reply.get_error_name(),
                                                                               reply.get_args_list()))
        elif kind == 'bad':
            tallies['unexpected_errors'] += 1
        fill()

    def fill():
        while len(in_flight) < window and state['next'] < calls:
            i = state['next']
            state['next'] += 1
            _, kind, dest, path, interface, member, signature, make = rng.choices(mix, weights)[0]
            message = dbus.lowlevel.MethodCallMessage(dest, path, interface, member)
            if signature:
                message.append(signature=signature, *make(i))
            holder = {}

            def handler(reply, holder=holder, kind=kind):
                on_reply(holder['serial'], kind, reply)

            connection.send_message_with_reply(message, handler, CALL_TIMEOUT)
            holder['serial'] = message.get_serial()
            in_flight[holder['serial']] = kind
            tallies['sent'] += 1
            tallies['max_in_flight'] = max(tallies['max_in_flight'], len(in_flight))
        if not in_flight and state['next'] >= calls:
            loop.quit()

    print('ready %s' % connection.get_unique_name(), flush=True)
    sys.stdin.readline()  # start
    GLib.idle_add(lambda: fill() and False)
    loop.run()
    print('done', flush=True)
    # Keep receiving until told that the service is quiet, then until no
    # signal has come for a while.
    channel_in = GLib.IOChannel.unix_new(sys.stdin.fileno())

    def quit_when_idle():
        if time.time() - last_signal[0] < 0.3:
            return True
        loop.quit()
        return False

    def on_stdin(*_):
        GLib.timeout_add(50, quit_when_idle)
        return False

    GLib.io_add_watch(channel_in, GLib.IO_IN, on_stdin)
    loop.run()
    duplicates = sum(1 for n in received.values() if n > 1)
    print('result %s %d %d %d %d %d %d %s' % (connection.get_unique_name(), tallies['sent'], tallies['answered'],
                                              tallies['errors'], tallies['unexpected_errors'], tallies['stray'],
                                              duplicates, ','.join(str(s) for s in sorted(received))), flush=True)


def run_load(session, args):
    world = World(session, args)
    workers = args.clients
    channels = [world.open_channel(0, 'load-peer-%d%s' % (n, world.contact_suffix)) for n in range(workers)]
    session.settle('load set-up')
    rss = []
    sanitized = session.sanitized()
    # Rounds 2 and 3 are there to compare memory, which a sanitizer build
    # cannot show: there one round checks the answers and the signals.
    rounds = (1,) if sanitized else (1, 2, 3)
    for round_number in rounds:
        started = time.time()
        processes = []
        for n in range(workers):
            p = subprocess.Popen([sys.executable, os.path.abspath(__file__), 'load-worker', session.bus.address,
                                  world.conn_bus, world.conn_path, channels[n], str(args.calls),
                                  str(round_number * 1000 + n)],
                                 stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
            processes.append(p)
        names = []
        for p in processes:
            line = p.stdout.readline().split()
            if not line or line[0] != 'ready':
                raise Failure('a load worker did not start')
            names.append(line[1])
        # Every worker has subscribed: from here on each signal of its channel is its.
        first_signal = session.monitor.signal_count()
        for p in processes:
            p.stdin.write('go\n')
            p.stdin.flush()
        for p in processes:
            if p.stdout.readline().strip() != 'done':
                raise Failure('a load worker did not finish its calls')
        # The service is quiet once a Ping has come back on each of its connections.
        session.settle('load round %d (quiet)' % round_number)
        time.sleep(0.3)
        total = {'sent': 0, 'answered': 0, 'errors': 0}
        for n, p in enumerate(processes):
            p.stdin.write('report\n')
            p.stdin.flush()
            fields = p.stdout.readline().split()
            p.wait()
            if not fields or fields[0] != 'result':
                fail('load worker %d gave no result' % n)
                continue
            name, sent, answered, errors, unexpected, stray, duplicates = fields[1], *map(int, fields[2:8])
            got = set(int(s) for s in fields[8].split(',')) if len(fields) > 8 and fields[8] else set()
            total['sent'] += sent
            total['answered'] += answered
            total['errors'] += errors
            if answered != sent or sent != args.calls:
                fail('round %d worker %d: %d calls sent, %d answered' % (round_number, n, sent, answered))
            if unexpected:
                fail('round %d worker %d: %d calls were answered against expectation' % (round_number, n,
                                                                                         unexpected))
            if stray or duplicates:
                fail('round %d worker %d: %d second replies, %d doubled signals' % (round_number, n, stray,
                                                                                     duplicates))
            emitted = set(s[1] for s in session.monitor.signals_from(session.service_names, channels[n], first_signal))
            lost = emitted - got
            if lost:
                fail('round %d worker %d: %d of %d signals of its channel never reached it'
                     % (round_number, n, len(lost), len(emitted)))
            if not emitted:
                fail('round %d worker %d: its channel emitted no signal at all' % (round_number, n))
            # Every reply to this worker's calls, seen on the bus, answered exactly one call.
            with session.monitor.lock:
                replies = [c for (dest, _), c in session.monitor.replies.items() if dest == name]
            if len(replies) != sent + 2 or any(c != 1 for c in replies):  # + Hello and AddMatch
                fail('round %d worker %d: the monitor saw %d replied serials (%d calls, Hello, AddMatch), '
                     '%d more than once'
                     % (round_number, n, len(replies), sent, sum(1 for c in replies if c != 1)))
        world.check_alive('load round %d' % round_number)
        rss.append(session.rss_kib())
        info('load round %d: %d calls (%d errors) in %.1fs, service RSS %d KiB'
             % (round_number, total['sent'], total['errors'], time.time() - started, rss[-1]))
    # Then accounts come and go, as over a desktop session.
    churn = []
    for round_number in (1, 2, 3):
        started = time.time()
        churn_round(session, world, 20)
        session.settle('churn round %d' % round_number)
        churn.append((session.rss_kib(), service_fds(session)))
        info('churn round %d: 20 accounts connected and gone in %.1fs, service RSS %d KiB, %d fds'
             % (round_number, time.time() - started, churn[-1][0], churn[-1][1]))
    if churn[2][1] > churn[1][1]:
        fail('the service holds %d file descriptors more after the third churn round than after the second'
             % (churn[2][1] - churn[1][1]))
    if sanitized:
        info('the service is built with AddressSanitizer, whose quarantine holds freed memory: '
             'RSS is not judged, LeakSanitizer judges leaks at exit')
        return
    for what, first, second in (('load', rss[1], rss[2]), ('churn', churn[1][0], churn[2][0])):
        growth = second - first
        # Noise: allocator and bus buffers settle within a couple of MiB.
        tolerance = max(2048, first // 50)
        info('RSS from %s round 2 to round 3: %+d KiB (tolerance %d KiB)' % (what, growth, tolerance))
        if growth > tolerance:
            fail('the service grew by %d KiB from the second to the third %s round' % (growth, what))


def service_fds(session):
    return len(os.listdir('/proc/%d/fd' % session.service.pid))


def churn_round(session, world, accounts):
    """Each account connects, chats, closes its channel and disconnects; its
    connection then leaves the bus, bus connection and all."""
    s = session
    for _ in range(accounts):
        bus_name, path = world.request_connection(world.fresh_parameters())
        unique = s.owner_of(bus_name)
        s.call_ok(bus_name, path, CONN_IFACE, 'Connect')
        deadline = time.time() + 20
        while s.call_ok(bus_name, path, CONN_IFACE, 'GetStatus')[0] != 0:
            if time.time() > deadline:
                raise Failure('a churn connection did not reach Connected')
            time.sleep(0.01)
        _, channel, _ = s.call_ok(bus_name, path, REQUESTS_IFACE, 'EnsureChannel', 'a{sv}',
                                  [world.channel_request(0, world.fresh_target())])
        s.call_ok(bus_name, channel, TP + '.Channel.Type.Text', 'Send', 'us', [dbus.UInt32(0), 'churn'])
        s.call_ok(bus_name, channel, CHANNEL_IFACE, 'Close')
        s.call_ok(bus_name, path, CONN_IFACE, 'Disconnect')
        deadline = time.time() + 5
        while s.name_has_owner(unique):
            if time.time() > deadline:
                fail('the disconnected connection %s kept its bus connection %s' % (bus_name, unique))
                break
            time.sleep(0.01)


# --------------------------------------------------------------------------


def main():
    if len(sys.argv) > 1 and sys.argv[1] == 'load-worker':
        address, conn_bus, conn_path, channel, calls, seed = sys.argv[2:8]
        load_worker(address, conn_bus, conn_path, channel, int(calls), int(seed))
        return 0
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('mode', choices=['control', 'attack', 'load'])
    parser.add_argument('--service', help='the connection manager executable')
    parser.add_argument('--manager', help='its name (org.freedesktop.Telepathy.ConnectionManager.<name>)')
    parser.add_argument('--protocol')
    parser.add_argument('--param', action='append', default=[], help='name=value for RequestConnection')
    parser.add_argument('--strict', action='store_true', help='the right calls must all succeed')
    parser.add_argument('--password', help='answer the password prompt the connection opens while connecting '
                                           'with this, after calling its members out of order')
    parser.add_argument('--download-dir', help="the service's download folder, relative to its HOME")
    parser.add_argument('--ngircd', action='store_true',
                        help='start an IRC server (ngircd) and pass its server and port to RequestConnection')
    parser.add_argument('--contact-suffix', default='@example.com', help='what contact ids end with')
    parser.add_argument('--room-prefix', default='', help='what room ids start with')
    parser.add_argument('--clients', type=int, default=32)
    parser.add_argument('--calls', type=int, default=1000)
    args = parser.parse_args()
    started = time.time()
    session = Session(args)
    try:
        if args.mode == 'control':
            run_control(session, args)
        else:
            session.start_service()
            try:
                {'attack': run_attack, 'load': run_load}[args.mode](session, args)
            finally:
                session.stop_service()
    except Failure as error:
        fail(str(error))
        if session.service and session.service.poll() is None:
            session.service.kill()
    finally:
        session.close()
    info('%s took %.1fs' % (args.mode, time.time() - started))
    print('%d passed, %d failed' % (0 if failures else 1, 1 if failures else 0))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
