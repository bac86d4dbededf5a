// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_ERROR_CODE_H
#define TELEPATHY_VESKO_SERVER_ERROR_CODE_H

namespace Server {

/**
 * Names for the error codes that the operations behind the adaptors return.
 *
 * Every such operation returns an `int`: write `return
 * Server::ErrorCode::InvalidArgument;` rather than `return 428;`. The values
 * convert to `int` by themselves, and TelepathyErrorString() gives the D-Bus
 * error name that the caller receives for each.
 *
 * @ingroup core
 */
namespace ErrorCode {

/** The error codes; see the description of namespace ErrorCode. */
enum Code : int {
    /** Success: no error reply is sent and the call gets its results. */
    NoError = 0,

    /** @name Standard D-Bus errors (1 to 21)
     * The error types of Qt's D-Bus module; the caller gets
     * "org.freedesktop.DBus.Error." followed by the name. Failed is the
     * general one. */
    ///@{
    /** The D-Bus module's catch-all type; its name is not a valid D-Bus error name, so the reply is sent as Failed. */
    Other = 1,
    /** org.freedesktop.DBus.Error.Failed: the operation failed, for no more specific reason. */
    Failed = 2,
    /** org.freedesktop.DBus.Error.NoMemory: out of memory. */
    NoMemory = 3,
    /** org.freedesktop.DBus.Error.ServiceUnknown: a bus name the operation needed has no owner. */
    ServiceUnknown = 4,
    /** org.freedesktop.DBus.Error.NoReply: a call the operation made got no reply. */
    NoReply = 5,
    /** org.freedesktop.DBus.Error.BadAddress: a bus address is malformed. */
    BadAddress = 6,
    /** org.freedesktop.DBus.Error.NotSupported: the request is not supported. */
    NotSupported = 7,
    /** org.freedesktop.DBus.Error.LimitsExceeded: a resource limit was reached. */
    LimitsExceeded = 8,
    /** org.freedesktop.DBus.Error.AccessDenied: the caller may not do this. */
    AccessDenied = 9,
    /** org.freedesktop.DBus.Error.NoServer: no server to connect to. */
    NoServer = 10,
    /** org.freedesktop.DBus.Error.Timeout: an operation timed out. */
    Timeout = 11,
    /** org.freedesktop.DBus.Error.NoNetwork: no network. */
    NoNetwork = 12,
    /** org.freedesktop.DBus.Error.AddressInUse: an address is already in use. */
    AddressInUse = 13,
    /** org.freedesktop.DBus.Error.Disconnected: a bus connection was lost. Not Telepathy's
     *  Disconnected (436), which is what a connection that is not connected returns. */
    DBusDisconnected = 14,
    /** org.freedesktop.DBus.Error.InvalidArgs: the arguments are not what the method takes. */
    InvalidArgs = 15,
    /** org.freedesktop.DBus.Error.UnknownMethod: no such method. */
    UnknownMethod = 16,
    /** org.freedesktop.DBus.Error.TimedOut: a call timed out. */
    TimedOut = 17,
    /** org.freedesktop.DBus.Error.InvalidSignature: a signature is malformed. */
    InvalidSignature = 18,
    /** org.freedesktop.DBus.Error.UnknownInterface: no such interface. */
    UnknownInterface = 19,
    /** An internal error of Qt's D-Bus module (org.qtproject.QtDBus.Error.InternalError). */
    InternalError = 20,
    /** org.freedesktop.DBus.Error.UnknownObject: no object at that path. */
    UnknownObject = 21,
    ///@}

    /** @name Telepathy errors (401 to 438)
     * The caller gets "org.freedesktop.Telepathy.Error." followed by the
     * name; Channel* and Cert* are the names below Channel. and Cert.
     * (ChannelFull is "org.freedesktop.Telepathy.Error.Channel.Full"). */
    ///@{
    /** EncryptionError: encryption was required and failed. */
    EncryptionError = 401,
    /** NoAnswer: the contact did not answer. */
    NoAnswer = 402,
    /** ServiceBusy: the server is too busy to handle the request. */
    ServiceBusy = 403,
    /** NetworkError: the network or the server could not be reached. */
    NetworkError = 404,
    /** ConnectionReplaced: another client connected with the same account. */
    ConnectionReplaced = 405,
    /** Channel.Full: the room is full. */
    ChannelFull = 406,
    /** ConnectionFailed: the connection could not be made. */
    ConnectionFailed = 407,
    /** ConnectionLost: an established connection was lost. */
    ConnectionLost = 408,
    /** Cert.Invalid: the server's certificate is invalid. */
    CertInvalid = 409,
    /** DoesNotExist: the contact, room or other thing asked for does not exist. */
    DoesNotExist = 410,
    /** NotImplemented: the method, protocol or request is not implemented. */
    NotImplemented = 411,
    /** EncryptionNotAvailable: encryption was required and is not available. */
    EncryptionNotAvailable = 412,
    /** Channel.Banned: the user is banned from the room. */
    ChannelBanned = 413,
    /** PermissionDenied: the user may not do this. */
    PermissionDenied = 414,
    /** AlreadyConnected: the account is already connected elsewhere. */
    AlreadyConnected = 415,
    /** Cert.SelfSigned: the server's certificate is self-signed. */
    CertSelfSigned = 416,
    /** Cert.Untrusted: the server's certificate is signed by an untrusted authority. */
    CertUntrusted = 417,
    /** Cert.NotProvided: the server provided no certificate. */
    CertNotProvided = 418,
    /** Cert.FingerprintMismatch: the certificate's fingerprint is not the expected one. */
    CertFingerprintMismatch = 419,
    /** NotCapable: the contact's client cannot do this. */
    NotCapable = 420,
    /** Terminated: the channel or call was ended. */
    Terminated = 421,
    /** InvalidHandle: a handle is not valid (never given out, or of the wrong type). */
    InvalidHandle = 422,
    /** Cert.NotActivated: the server's certificate is not valid yet. */
    CertNotActivated = 423,
    /** Channel.InviteOnly: the room needs an invitation. */
    ChannelInviteOnly = 424,
    /** Channel.Kicked: the user was kicked from the room. */
    ChannelKicked = 425,
    /** Busy: the contact is busy. */
    Busy = 426,
    /** NotYours: the resource belongs to someone else (for example a handled channel). */
    NotYours = 427,
    /** InvalidArgument: an argument is invalid (unknown parameter, bad value). */
    InvalidArgument = 428,
    /** NotAvailable: the request cannot be met now (for example while not connected). */
    NotAvailable = 429,
    /** ConnectionRefused: the server refused the connection. */
    ConnectionRefused = 430,
    /** AuthenticationFailed: the user name or password was rejected. */
    AuthenticationFailed = 431,
    /** Cancelled: the user or the connection manager cancelled the operation. */
    Cancelled = 432,
    /** ResourceUnavailable: a resource needed (memory, ports, a device) is not available. */
    ResourceUnavailable = 433,
    /** Cert.HostnameMismatch: the certificate names another host. */
    CertHostnameMismatch = 434,
    /** Offline: the contact is offline. */
    Offline = 435,
    /** Disconnected: the connection is not connected (yet, or any more). */
    Disconnected = 436,
    /** Cert.Expired: the server's certificate has expired. */
    CertExpired = 437,
    /** RegistrationExists: the account to register exists already. */
    RegistrationExists = 438,
    ///@}
};

} // namespace ErrorCode

} // namespace Server

#endif
