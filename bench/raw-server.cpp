// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The floor of a signal: plain libdbus-1, no Qt. It registers a connection
// and N channels as object paths of libdbus's own (which finds a path
// without walking the others) and answers org.vesko.Bench.Emit(u count) on
// /bench by sending `count` Messages.MessageReceived signals with the same
// message as the other servers from its last channel, then the reply.
//   vesko-bench-raw [--channels N]
#include <dbus/dbus.h>

#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

const char* const busName = "org.freedesktop.Telepathy.Connection.benchcm.bench.raw";
const char* const connectionPath = "/org/freedesktop/Telepathy/Connection/benchcm/bench/raw";
const char* const messagesInterface = "org.freedesktop.Telepathy.Channel.Interface.Messages";

std::string lastChannel;

void appendEntry(DBusMessageIter* part, const char* key, int type, const char* signature, const void* value)
{
    DBusMessageIter entry;
    DBusMessageIter variant;
    dbus_message_iter_open_container(part, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
    dbus_message_iter_append_basic(&variant, type, value);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(part, &entry);
}

// Bench::receivedMessage(): a header and a plain-text body.
void sendReceived(DBusConnection* connection)
{
    DBusMessage* signal = dbus_message_new_signal(lastChannel.c_str(), messagesInterface, "MessageReceived");
    DBusMessageIter args;
    DBusMessageIter parts;
    DBusMessageIter part;
    dbus_message_iter_init_append(signal, &args);
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "a{sv}", &parts);
    const dbus_uint32_t type = 0;
    const dbus_uint32_t sender = 2;
    dbus_message_iter_open_container(&parts, DBUS_TYPE_ARRAY, "{sv}", &part);
    appendEntry(&part, "message-type", DBUS_TYPE_UINT32, "u", &type);
    appendEntry(&part, "message-sender", DBUS_TYPE_UINT32, "u", &sender);
    dbus_message_iter_close_container(&parts, &part);
    const char* contentType = "text/plain";
    const char* content = "hello from the bench";
    dbus_message_iter_open_container(&parts, DBUS_TYPE_ARRAY, "{sv}", &part);
    appendEntry(&part, "content-type", DBUS_TYPE_STRING, "s", &contentType);
    appendEntry(&part, "content", DBUS_TYPE_STRING, "s", &content);
    dbus_message_iter_close_container(&parts, &part);
    dbus_message_iter_close_container(&args, &parts);
    dbus_connection_send(connection, signal, nullptr);
    dbus_message_unref(signal);
}

DBusHandlerResult control(DBusConnection* connection, DBusMessage* message, void*)
{
    if (dbus_message_is_method_call(message, "org.vesko.Bench", "Emit")) {
        dbus_uint32_t count = 0;
        dbus_message_get_args(message, nullptr, DBUS_TYPE_UINT32, &count, DBUS_TYPE_INVALID);
        for (dbus_uint32_t i = 0; i < count; ++i)
            sendReceived(connection);
    } else if (dbus_message_is_method_call(message, "org.vesko.Bench", "Dump")) {
        const char* label = "";
        dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &label, DBUS_TYPE_INVALID);
        CALLGRIND_DUMP_STATS_AT(label);
    } else {
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }
    DBusMessage* reply = dbus_message_new_method_return(message);
    dbus_connection_send(connection, reply, nullptr);
    dbus_message_unref(reply);
    return DBUS_HANDLER_RESULT_HANDLED;
}

DBusHandlerResult unhandled(DBusConnection*, DBusMessage*, void*)
{
    return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

} // namespace

int main(int argc, char** argv)
{
    int channels = 1;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--channels") == 0)
            channels = std::atoi(argv[i + 1]);
    }
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (!connection) {
        std::fprintf(stderr, "vesko-bench-raw: %s\n", error.message);
        return 1;
    }
    dbus_connection_set_exit_on_disconnect(connection, FALSE);
    const DBusObjectPathVTable objects = {nullptr, unhandled, nullptr, nullptr, nullptr, nullptr};
    const DBusObjectPathVTable bench = {nullptr, control, nullptr, nullptr, nullptr, nullptr};
    dbus_connection_register_object_path(connection, connectionPath, &objects, nullptr);
    dbus_connection_register_object_path(connection, "/bench", &bench, nullptr);
    for (int i = 0; i < channels; ++i) {
        lastChannel = std::string(connectionPath) + "/chan" + std::to_string(i);
        dbus_connection_register_object_path(connection, lastChannel.c_str(), &objects, nullptr);
    }
    dbus_bus_request_name(connection, busName, DBUS_NAME_FLAG_DO_NOT_QUEUE, &error);

    // Ends the process when the driver closes standard input, as the other
    // servers do.
    std::thread([] {
        char buffer[256];
        while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
        }
        std::fflush(stdout);
        _exit(0);
    }).detach();

    CALLGRIND_START_INSTRUMENTATION;
    std::printf("READY %s %s %s\n", busName, connectionPath, lastChannel.c_str());
    std::fflush(stdout);
    while (dbus_connection_read_write_dispatch(connection, -1)) {
    }
    return 0;
}
