// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The one client of every benchmark: plain libdbus-1, so that what it costs
// is small and the same whichever server answers.
//   vesko-bench-client --dest NAME --connection PATH --channel PATH
//                      --member inspect|inspect-error|inspect-delayed|interfaces|getall-connection|getall-messages|send|signals|members|request|create|dump
//                      --calls N [--pipeline K] [--ids N]
//                      [--first-id K] [--label TEXT] [--size N]
// Prints "RESULT <member> <calls> <seconds> <per second>"; exits non-zero
// when an answer is not the one expected: every reply's signature and content
// are checked, so that a server that answers fast but wrongly fails the run.
// InspectHandles of handles 1, 2, 3 must answer contactK@example.com,
// contactK+1@... and contactK+2@..., K given by --first-id (default 1).
// create: Requests.CreateChannel of a text channel to contact3@example.com.
// dump: the server's org.vesko.Bench.Dump(--label), which writes callgrind's
// counts so far.
// members: as signals, for Group's MembersChangedDetailed: --calls changes of
// --size members each, each with the identifiers of its members.
#include <dbus/dbus.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <vector>

namespace {

const char* const connectionInterface = "org.freedesktop.Telepathy.Connection";
const char* const messagesInterface = "org.freedesktop.Telepathy.Channel.Interface.Messages";
const char* const requestsInterface = "org.freedesktop.Telepathy.Connection.Interface.Requests";
const char* const textType = "org.freedesktop.Telepathy.Channel.Type.Text";
// How long a server may take to answer: under callgrind, one that announced
// thousands of channels at its start may still be sending those
// announcements when the first call comes.
const int answerTimeoutMs = 600000;
const char* const groupInterface = "org.freedesktop.Telepathy.Channel.Interface.Group";

struct Options
{
    std::string dest;
    std::string connectionPath;
    std::string channelPath;
    std::string member;
    long calls = 1000;
    long pipeline = 1;
    long ids = 10; // identifiers per RequestHandles call
    long firstId = 1; // handle 1 is contact<firstId>@example.com
    std::string label; // of a dump
    long size = 0; // members in each change ("members")
};

// Points @p iter at the argument at @p index of @p message, which must be an
// array.
bool arrayAt(DBusMessage* message, int index, DBusMessageIter* iter)
{
    if (!dbus_message_iter_init(message, iter))
        return false;
    for (int i = 0; i < index; ++i) {
        if (!dbus_message_iter_next(iter))
            return false;
    }
    return dbus_message_iter_get_arg_type(iter) == DBUS_TYPE_ARRAY;
}

// The elements of the array in @p array.
long elements(DBusMessageIter* array)
{
    DBusMessageIter element;
    dbus_message_iter_recurse(array, &element);
    long count = 0;
    for (; dbus_message_iter_get_arg_type(&element) != DBUS_TYPE_INVALID; dbus_message_iter_next(&element))
        ++count;
    return count;
}

// The elements of the array argument at @p index of @p message.
long arrayLength(DBusMessage* message, int index)
{
    DBusMessageIter iter;
    return arrayAt(message, index, &iter) ? elements(&iter) : -1;
}

// The entries of details["contact-ids"] in MembersChangedDetailed's last
// argument, -1 when it has none.
long contactIds(DBusMessage* message)
{
    DBusMessageIter iter;
    if (!arrayAt(message, 4, &iter))
        return -1;
    DBusMessageIter entries;
    dbus_message_iter_recurse(&iter, &entries);
    for (; dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&entries)) {
        DBusMessageIter entry;
        dbus_message_iter_recurse(&entries, &entry);
        const char* key = nullptr;
        dbus_message_iter_get_basic(&entry, &key);
        if (std::string(key) != "contact-ids")
            continue;
        dbus_message_iter_next(&entry);
        DBusMessageIter variant;
        dbus_message_iter_recurse(&entry, &variant);
        return dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_ARRAY ? elements(&variant) : -1;
    }
    return -1;
}

// The monotonic clock is not moved by changes to the system time. Its zero point is arbitrary, so
// only the difference between two readings means anything.
double now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Being noreturn lets callers read on after a failed check without an else branch: code after a
// null test can rely on the pointer. Exit status 1 is how a failed run is told from a good one.
[[noreturn]] void fail(const char* what, const char* detail = "")
{
    std::fprintf(stderr, "vesko-bench-client: %s %s\n", what, detail);
    std::exit(1);
}

// libdbus takes the address of a basic value and copies from it while appending, so the address of
// a parameter is enough.
void appendUint(DBusMessageIter* iter, dbus_uint32_t value)
{
    dbus_message_iter_append_basic(iter, DBUS_TYPE_UINT32, &value);
}

// Appends one {sv} entry whose variant holds a string. Containers must be closed from the inside
// out, the variant before the entry, and a parent iterator may not be appended to while its child
// is open. For strings libdbus wants the address of the char pointer.
void appendEntry(DBusMessageIter* dict, const char* key, const char* value)
{
    DBusMessageIter entry;
    DBusMessageIter variant;
    dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "s", &variant);
    dbus_message_iter_append_basic(&variant, DBUS_TYPE_STRING, &value);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(dict, &entry);
}

// The same for a variant that holds a uint32. The overload is picked by the type of the value,
// which is why "message-type" is passed as 0u: a plain 0 would convert equally well to a null
// string pointer, and the call would be ambiguous.
void appendEntry(DBusMessageIter* dict, const char* key, dbus_uint32_t value)
{
    DBusMessageIter entry;
    DBusMessageIter variant;
    dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "u", &variant);
    appendUint(&variant, value);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(dict, &entry);
}

// A header and three alternatives of the body: four parts.
void appendMessage(DBusMessageIter* args)
{
    DBusMessageIter parts;
    DBusMessageIter part;
    // An array is opened with the signature of its elements: "a{sv}" here makes the argument
    // aa{sv}, and "{sv}" below makes each part a{sv}.
    dbus_message_iter_open_container(args, DBUS_TYPE_ARRAY, "a{sv}", &parts);

    dbus_message_iter_open_container(&parts, DBUS_TYPE_ARRAY, "{sv}", &part);
    appendEntry(&part, "message-type", 0u);
    appendEntry(&part, "message-token", "client-token-0001");
    dbus_message_iter_close_container(&parts, &part);

    const char* const alternatives[][2] = {
        {"text/plain", "Hello, this is the benchmark speaking."},
        {"text/html", "<p>Hello, this is the <b>benchmark</b> speaking.</p>"},
        {"text/x-bench", "hello"},
    };
    for (const auto& alternative : alternatives) {
        dbus_message_iter_open_container(&parts, DBUS_TYPE_ARRAY, "{sv}", &part);
        appendEntry(&part, "alternative", "main");
        appendEntry(&part, "content-type", alternative[0]);
        appendEntry(&part, "content", alternative[1]);
        dbus_message_iter_close_container(&parts, &part);
    }
    dbus_message_iter_close_container(args, &parts);
    // The flags are the second argument of SendMessage, so they go to args, after the array has
    // been closed.
    appendUint(args, 0);
}

DBusMessage* buildCall(const Options& options)
{
    DBusMessage* message = nullptr;
    DBusMessageIter args;
    if (options.member == "inspect" || options.member == "inspect-error" || options.member == "inspect-delayed") {
        message = dbus_message_new_method_call(options.dest.c_str(), options.connectionPath.c_str(),
                                               connectionInterface, "InspectHandles");
        dbus_message_iter_init_append(message, &args);
        appendUint(&args, options.member == "inspect" ? 1u : options.member == "inspect-delayed" ? 2u : 99u);
        DBusMessageIter handles;
        dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "u", &handles);
        for (dbus_uint32_t handle = 1; handle <= 3; ++handle)
            appendUint(&handles, handle);
        dbus_message_iter_close_container(&args, &handles);
    } else if (options.member == "request") {
        // The same identifiers every call, in mixed case: after the first
        // call each is a lookup, after normalisation.
        message = dbus_message_new_method_call(options.dest.c_str(), options.connectionPath.c_str(),
                                               connectionInterface, "RequestHandles");
        dbus_message_iter_init_append(message, &args);
        appendUint(&args, 1u);
        DBusMessageIter identifiers;
        dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &identifiers);
        for (long i = 0; i < options.ids; ++i) {
            const std::string id = "Contact" + std::to_string(i) + "@Example.com";
            const char* text = id.c_str();
            dbus_message_iter_append_basic(&identifiers, DBUS_TYPE_STRING, &text);
        }
        dbus_message_iter_close_container(&args, &identifiers);
    } else if (options.member == "interfaces") {
        message = dbus_message_new_method_call(options.dest.c_str(), options.connectionPath.c_str(),
                                               connectionInterface, "GetInterfaces");
    } else if (options.member == "getall-connection" || options.member == "getall-messages") {
        const bool connection = options.member == "getall-connection";
        message = dbus_message_new_method_call(options.dest.c_str(),
                                               connection ? options.connectionPath.c_str() : options.channelPath.c_str(),
                                               "org.freedesktop.DBus.Properties", "GetAll");
        const char* interface = connection ? connectionInterface : messagesInterface;
        dbus_message_append_args(message, DBUS_TYPE_STRING, &interface, DBUS_TYPE_INVALID);
    } else if (options.member == "send") {
        message = dbus_message_new_method_call(options.dest.c_str(), options.channelPath.c_str(), messagesInterface,
                                               "SendMessage");
        dbus_message_iter_init_append(message, &args);
        appendMessage(&args);
    } else if (options.member == "create") {
        message = dbus_message_new_method_call(options.dest.c_str(), options.connectionPath.c_str(),
                                               requestsInterface, "CreateChannel");
        dbus_message_iter_init_append(message, &args);
        DBusMessageIter request;
        dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &request);
        appendEntry(&request, "org.freedesktop.Telepathy.Channel.ChannelType", textType);
        appendEntry(&request, "org.freedesktop.Telepathy.Channel.TargetHandleType", 1u);
        appendEntry(&request, "org.freedesktop.Telepathy.Channel.TargetID", "contact3@example.com");
        dbus_message_iter_close_container(&args, &request);
    } else if (options.member == "dump") {
        message = dbus_message_new_method_call(options.dest.c_str(), "/bench", "org.vesko.Bench", "Dump");
        const char* label = options.label.c_str();
        dbus_message_append_args(message, DBUS_TYPE_STRING, &label, DBUS_TYPE_INVALID);
    } else {
        fail("unknown member", options.member.c_str());
    }
    return message;
}

// The iterator must stand on an array; callers make sure of that by checking the signature first.
// Past the last element, or at once in an empty array, the type is DBUS_TYPE_INVALID and the loop
// ends, so an empty array gives an empty vector. The strings are copied, as the originals belong
// to the message.
std::vector<std::string> readStrings(DBusMessageIter* iter)
{
    std::vector<std::string> strings;
    DBusMessageIter array;
    dbus_message_iter_recurse(iter, &array);
    while (dbus_message_iter_get_arg_type(&array) == DBUS_TYPE_STRING) {
        const char* text = nullptr;
        dbus_message_iter_get_basic(&array, &text);
        strings.emplace_back(text);
        dbus_message_iter_next(&array);
    }
    return strings;
}

std::vector<dbus_uint32_t> readUints(DBusMessageIter* iter)
{
    std::vector<dbus_uint32_t> values;
    DBusMessageIter array;
    dbus_message_iter_recurse(iter, &array);
    while (dbus_message_iter_get_arg_type(&array) == DBUS_TYPE_UINT32) {
        dbus_uint32_t value = 0;
        dbus_message_iter_get_basic(&array, &value);
        values.push_back(value);
        dbus_message_iter_next(&array);
    }
    return values;
}

// The signature must have been checked before: dbus_message_iter_get_basic writes whatever type it
// finds, which could be wider than this variable.
dbus_uint32_t readUint(DBusMessageIter* iter)
{
    dbus_uint32_t value = 0;
    dbus_message_iter_get_basic(iter, &value);
    return value;
}

std::string readString(DBusMessageIter* iter)
{
    const char* text = nullptr;
    dbus_message_iter_get_basic(iter, &text);
    return text;
}

// libdbus allocates this string for the caller, so it must be released with dbus_free after the
// copy. A null result becomes an empty signature, which then matches no expected one.
std::string signatureOf(DBusMessageIter* iter)
{
    char* signature = dbus_message_iter_get_signature(iter);
    std::string result = signature ? signature : "";
    dbus_free(signature);
    return result;
}

// Interface lists are sets: Telepathy-Qt's order changes from run to run.
bool sameInterfaces(std::vector<std::string> interfaces)
{
    // Sorts its own copy, taken by value. The expected list must be kept in alphabetical order for
    // the comparison to hold. A missing, extra or repeated interface makes the answer fail.
    std::sort(interfaces.begin(), interfaces.end());
    return interfaces
        == std::vector<std::string>{"org.freedesktop.Telepathy.Connection.Interface.Contacts",
                                    "org.freedesktop.Telepathy.Connection.Interface.Requests"};
}

std::string identifier(long index)
{
    return "contact" + std::to_string(index) + "@example.com";
}

// One property of a GetAll answer: its name, the signature of its value and
// a check of the value (null: any value of that signature).
struct Property
{
    const char* name;
    const char* signature;
    bool (*valid)(DBusMessageIter* value);
};

// Walks the answer in whatever order it comes and ticks off each expected property. Properties
// that are not expected are ignored; expected ones left unticked at the end fail the run.
void checkProperties(const Options& options, DBusMessageIter* args, const std::vector<Property>& expected)
{
    std::vector<bool> seen(expected.size(), false);
    DBusMessageIter dict;
    dbus_message_iter_recurse(args, &dict);
    while (dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY) {
        DBusMessageIter entry;
        DBusMessageIter value;
        dbus_message_iter_recurse(&dict, &entry);
        const std::string name = readString(&entry);
        dbus_message_iter_next(&entry);
        // Steps into the variant, so the signature compared below is that of the value inside,
        // such as "as", and not "v".
        dbus_message_iter_recurse(&entry, &value);
        for (size_t i = 0; i < expected.size(); ++i) {
            if (name != expected[i].name)
                continue;
            // This has to come before the value check, whose readers trust the type they are
            // pointed at.
            if (signatureOf(&value) != expected[i].signature)
                fail("wrong signature of property", name.c_str());
            if (expected[i].valid && !expected[i].valid(&value))
                fail("wrong value of property", name.c_str());
            seen[i] = true;
        }
        dbus_message_iter_next(&dict);
    }
    for (size_t i = 0; i < expected.size(); ++i) {
        if (!seen[i])
            fail(options.member.c_str(), (std::string("answered without ") + expected[i].name).c_str());
    }
}

// Fails the run unless the reply is the one the member asks for: for an
// error reply its name, for a method return its signature and content.
void checkReturn(const Options& options, DBusMessage* reply)
{
    const char* const signature = dbus_message_get_signature(reply);
    const std::string& member = options.member;
    const char* const expectedSignature = member == "inspect" || member == "inspect-delayed" || member == "interfaces"
        ? "as"
        : member == "request"                                         ? "au"
        : member == "getall-connection" || member == "getall-messages" ? "a{sv}"
        : member == "send"                                            ? "s"
        : member == "create"                                          ? "oa{sv}"
                                                                      : "";
    if (std::strcmp(signature, expectedSignature) != 0)
        fail(("wrong signature " + std::string(signature) + " of the answer to").c_str(), member.c_str());
    DBusMessageIter args;
    dbus_message_iter_init(reply, &args);
    if (member == "inspect" || member == "inspect-delayed") {
        const std::vector<std::string> expected = {identifier(options.firstId), identifier(options.firstId + 1),
                                                   identifier(options.firstId + 2)};
        if (readStrings(&args) != expected)
            fail("wrong identifiers in the answer to", member.c_str());
    } else if (member == "interfaces") {
        if (!sameInterfaces(readStrings(&args)))
            fail("wrong interfaces in the answer to", member.c_str());
    } else if (member == "request") {
        const std::vector<dbus_uint32_t> handles = readUints(&args);
        if (long(handles.size()) != options.ids)
            fail("wrong number of handles in the answer to", member.c_str());
        for (dbus_uint32_t handle : handles) {
            if (handle == 0)
                fail("handle 0 in the answer to", member.c_str());
        }
    } else if (member == "send") {
        if (readString(&args) != "bench-token")
            fail("wrong token in the answer to", member.c_str());
    } else if (member == "create") {
        const char* path = nullptr;
        dbus_message_iter_get_basic(&args, &path);
        dbus_message_iter_next(&args);
        if (!path || std::strlen(path) < 2)
            fail("no channel in the answer to", member.c_str());
        checkProperties(options, &args,
                        {{"org.freedesktop.Telepathy.Channel.ChannelType", "s",
                          [](DBusMessageIter* v) { return readString(v) == textType; }},
                         {"org.freedesktop.Telepathy.Channel.TargetID", "s",
                          [](DBusMessageIter* v) { return readString(v) == "contact3@example.com"; }}});
    } else if (member == "getall-connection") {
        checkProperties(options, &args,
                        {{"Interfaces", "as", [](DBusMessageIter* v) { return sameInterfaces(readStrings(v)); }},
                         {"SelfHandle", "u", [](DBusMessageIter* v) { return readUint(v) == 1; }},
                         {"SelfID", "s", [](DBusMessageIter* v) { return readString(v) == identifier(1); }},
                         {"Status", "u", [](DBusMessageIter* v) { return readUint(v) == 0; }},
                         {"HasImmortalHandles", "b", nullptr}});
    } else if (member == "getall-messages") {
        checkProperties(
            options, &args,
            {{"SupportedContentTypes", "as",
              [](DBusMessageIter* v) { return readStrings(v) == std::vector<std::string>{"text/plain"}; }},
             {"MessageTypes", "au", [](DBusMessageIter* v) { return readUints(v) == std::vector<dbus_uint32_t>{0}; }},
             {"MessagePartSupportFlags", "u", [](DBusMessageIter* v) { return readUint(v) == 0; }},
             {"DeliveryReportingSupport", "u", [](DBusMessageIter* v) { return readUint(v) == 0; }},
             {"PendingMessages", "aaa{sv}", [](DBusMessageIter* v) {
                  DBusMessageIter array;
                  dbus_message_iter_recurse(v, &array);
                  return dbus_message_iter_get_arg_type(&array) == DBUS_TYPE_INVALID;
              }}});
    }
}

// Sorts answers by whether an error is wanted: an unexpected error and an unexpected success both
// end the run. The reply stays the caller's to release.
void checkReply(const Options& options, DBusMessage* reply)
{
    if (!reply)
        fail("no reply to", options.member.c_str());
    const bool wantError = options.member == "inspect-error";
    if (dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_ERROR) {
        const char* const name = dbus_message_get_error_name(reply);
        // Stays null if the error carries no string as its first argument, hence the fallback to
        // an empty detail. The text belongs to the reply and must not be freed.
        const char* text = nullptr;
        dbus_message_get_args(reply, nullptr, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID);
        if (!wantError)
            fail(name, text ? text : "");
        // The signature "s" demands exactly one string beside the error name, so an error without
        // a message text fails as well.
        if (std::strcmp(name, "org.freedesktop.Telepathy.Error.InvalidArgument") != 0
            || std::strcmp(dbus_message_get_signature(reply), "s") != 0)
            fail("expected an InvalidArgument error with a message for", options.member.c_str());
        return;
    }
    if (wantError)
        fail("expected an InvalidArgument error for", options.member.c_str());
    checkReturn(options, reply);
}

double runCalls(DBusConnection* connection, const Options& options)
{
    const double start = now();
    if (options.pipeline <= 1) {
        for (long i = 0; i < options.calls; ++i) {
            DBusMessage* call = buildCall(options);
            // Not send_with_reply_and_block: that turns an error reply into
            // a DBusError, without the reply's signature.
            DBusPendingCall* pending = nullptr;
            if (!dbus_connection_send_with_reply(connection, call, &pending, answerTimeoutMs) || !pending)
                fail("cannot send", options.member.c_str());
            dbus_message_unref(call);
            dbus_pending_call_block(pending);
            DBusMessage* reply = dbus_pending_call_steal_reply(pending);
            checkReply(options, reply);
            dbus_message_unref(reply);
            dbus_pending_call_unref(pending);
        }
        return now() - start;
    }

    std::deque<DBusPendingCall*> inFlight;
    long sent = 0;
    long answered = 0;
    while (answered < options.calls) {
        while (sent < options.calls && long(inFlight.size()) < options.pipeline) {
            DBusMessage* call = buildCall(options);
            DBusPendingCall* pending = nullptr;
            if (!dbus_connection_send_with_reply(connection, call, &pending, answerTimeoutMs) || !pending)
                fail("cannot send", options.member.c_str());
            dbus_message_unref(call);
            inFlight.push_back(pending);
            ++sent;
        }
        DBusPendingCall* pending = inFlight.front();
        inFlight.pop_front();
        dbus_pending_call_block(pending);
        DBusMessage* reply = dbus_pending_call_steal_reply(pending);
        checkReply(options, reply);
        dbus_message_unref(reply);
        dbus_pending_call_unref(pending);
        ++answered;
    }
    return now() - start;
}

// Subscribes to MessageReceived from the server, asks it to emit `calls`
// signals, and times their arrival. For "members": `calls` member changes
// of `size` members, each a MembersChangedDetailed with them added or
// removed and the identifier of each in its details.
double runSignals(DBusConnection* connection, const Options& options)
{
    const bool members = options.member == "members";
    const char* const interface = members ? groupInterface : messagesInterface;
    const char* const signal = members ? "MembersChangedDetailed" : "MessageReceived";
    DBusError error;
    dbus_error_init(&error);
    const std::string rule = "type='signal',sender='" + options.dest + "',interface='" + interface
        + "',path='" + options.channelPath + "'";
    dbus_bus_add_match(connection, rule.c_str(), &error);
    if (dbus_error_is_set(&error))
        fail("cannot subscribe:", error.message);

    DBusMessage* call = dbus_message_new_method_call(options.dest.c_str(), "/bench", "org.vesko.Bench", "Emit");
    const dbus_uint32_t count = dbus_uint32_t(options.calls);
    dbus_message_append_args(call, DBUS_TYPE_UINT32, &count, DBUS_TYPE_INVALID);
    dbus_uint32_t serial = 0;
    const double start = now();
    dbus_connection_send(connection, call, &serial);
    dbus_message_unref(call);

    long received = 0;
    bool answered = false;
    double idleSince = now();
    while (received < options.calls || !answered) {
        if (now() - idleSince > answerTimeoutMs / 1000)
            fail("signals stopped arriving");
        dbus_connection_read_write(connection, 1000);
        while (DBusMessage* message = dbus_connection_pop_message(connection)) {
            idleSince = now();
            // A change of other members (the user joining as a server
            // starts) is not one of those asked for.
            if (dbus_message_is_signal(message, interface, signal)
                && (!members || arrayLength(message, 0) + arrayLength(message, 1) == options.size)) {
                // Each change names the contacts in it.
                if (members && contactIds(message) != options.size)
                    fail("a member change without the identifiers of its members", "");
                ++received;
            } else if (dbus_message_get_reply_serial(message) == serial) {
                if (dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_ERROR)
                    fail("Emit failed:", dbus_message_get_error_name(message));
                answered = true;
            }
            dbus_message_unref(message);
        }
    }
    return now() - start;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--dest")
            options.dest = value;
        else if (name == "--connection")
            options.connectionPath = value;
        else if (name == "--channel")
            options.channelPath = value;
        else if (name == "--member")
            options.member = value;
        else if (name == "--calls")
            options.calls = std::atol(value);
        else if (name == "--pipeline")
            options.pipeline = std::atol(value);
        else if (name == "--ids")
            options.ids = std::atol(value);
        else if (name == "--first-id")
            options.firstId = std::atol(value);
        else if (name == "--label")
            options.label = value;
        else if (name == "--size")
            options.size = std::atol(value);
        else
            fail("unknown option", name.c_str());
    }
    if (options.dest.empty() || options.member.empty())
        fail("usage: --dest NAME --connection PATH --channel PATH --member MEMBER --calls N [--pipeline K]");

    DBusError error;
    dbus_error_init(&error);
    DBusConnection* connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (!connection)
        fail("cannot reach the session bus:", error.message);
    dbus_connection_set_exit_on_disconnect(connection, FALSE);

    const double seconds = options.member == "signals" || options.member == "members" ? runSignals(connection, options)
                                                                                        : runCalls(connection, options);
    std::printf("RESULT %s %ld %.6f %.1f\n", options.member.c_str(), options.calls, seconds,
                seconds > 0 ? double(options.calls) / seconds : 0.0);

    dbus_connection_close(connection);
    dbus_connection_unref(connection);
    return 0;
}
