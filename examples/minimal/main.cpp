// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

// veskominimal: a complete connection manager on libtelepathy-vesko's base
// classes. On its "minimal" protocol every account has the same two friends,
// always available, who send each message straight back. An account with
// password-prompt set logs in with a password that the user types into an
// authentication handler; the minimal network refuses those starting with
// "wrong".

//! [includes]
#include <telepathy-vesko/base/base-connection-manager.h>
#include <telepathy-vesko/base/base-connection.h>
#include <telepathy-vesko/base/base-password-channel.h>
#include <telepathy-vesko/base/base-text-channel.h>
#include <telepathy-vesko/base/contact-list-store.h>
#include <telepathy-vesko/base/presence-store.h>
#include <telepathy-vesko/base/protocol-definition.h>
#include <telepathy-vesko/server/manager-file.h>
#include <telepathy-vesko/server/name-escaping.h>
#include <telepathy-vesko/server/register-types.h>

#include <QCoreApplication>
#include <QTimer>

#include <TelepathyQt/Constants>
#include <TelepathyQt/Types>

using namespace Server;
//! [includes]

//! [channel]
// A chat in which the contact answers every message with the same text.
class EchoChannel : public BaseTextChannel
{
public:
    using BaseTextChannel::BaseTextChannel;

protected:
    int sendMessage(const MessagePartList& message, uint, QString&) override
    {
        QTimer::singleShot(0, this, [this, text = textOf(message)]() { messageReceived(text); });
        return 0;
    }
};
//! [channel]

//! [connection]
class MinimalConnection : public BaseConnection, public PresenceStore, public ContactListStore
{
public:
    MinimalConnection(const QString& account, bool passwordPrompt, QObject* parent)
        : BaseConnection("veskominimal", "minimal", escapeName(account), parent)
        , PresenceStore(this)
        , ContactListStore(this)
        , m_passwordPrompt(passwordPrompt)
    {
        handles().addHandleType(Tp::HandleTypeContact, HandleRepository::caseFolded);
        setSelfIdentifier(account);
        addRequestableChannelClass(TP_QT_IFACE_CHANNEL_TYPE_TEXT, Tp::HandleTypeContact);
    }
//! [connection]

//! [connect]
protected:
    void connectToNetwork() override
    {
        if (!m_passwordPrompt)
            return logIn();
        // Ask the user; a mistyped password may be typed again.
        auto* prompt = new BasePasswordChannel(this);
        prompt->setCanTryAgain(true);
        requestPassword(prompt);
        connect(prompt, &BasePasswordChannel::passwordProvided, this, [prompt](const QString& password) {
            password.startsWith("wrong") ? prompt->rejectPassword() : prompt->acceptPassword();
        });
        connect(prompt, &BasePasswordChannel::succeeded, this, [this]() { logIn(); });
    }

    void logIn()
    {
        for (const char* id : {"alice@example.com", "bob@example.com"}) {
            const uint contact = handles().ensureHandle(Tp::HandleTypeContact, id);
            setSubscription(contact, Tp::SubscriptionStateYes, Tp::SubscriptionStateYes);
            setPresence(contact, "available");
        }
        setContactListState(Tp::ContactListStateSuccess);
        BaseConnection::connectToNetwork(); // connected at the next turn of the event loop
    }
//! [connect]

//! [create-channel]
    AbstractChannel* createChannel(const ChannelRequest& request, int&) override
    {
        return new EchoChannel(this, request.targetHandle, request.requested);
    }

private:
    const bool m_passwordPrompt;
};
//! [create-channel]

//! [protocol]
// What account dialogs and Mission Control learn before an account connects;
// the manager answers from it, and its .manager file is written from it.
ProtocolDefinition minimalProtocol()
{
    ProtocolDefinition minimal("minimal");
    minimal.setEnglishName("Minimal");
    minimal.setIcon("im-minimal");
    minimal.addParameter("account", "s", Tp::ConnMgrParamFlagRequired);
    minimal.addParameter("password-prompt", "b", 0, false); // ask the user for the password
    minimal.setAuthenticationTypes({TP_QT_IFACE_CHANNEL_INTERFACE_SASL_AUTHENTICATION});
    minimal.setStatuses(PresenceStore::defaultStatuses());
    minimal.addRequestableChannelClass(TP_QT_IFACE_CHANNEL_TYPE_TEXT, Tp::HandleTypeContact);
    minimal.setNormalizer(HandleRepository::caseFolded);
    return minimal;
}
//! [protocol]

//! [manager]
class MinimalManager : public BaseConnectionManager
{
public:
    MinimalManager()
        : BaseConnectionManager("veskominimal", {minimalProtocol()})
    {
    }

protected:
    BaseConnection* createConnection(const QVariantMap& parameters, int&) override
    {
        const QString account = HandleRepository::caseFolded(parameters.value("account").toString());
        const bool prompt = parameters.value("password-prompt").toBool();
        return account.isEmpty() ? nullptr : new MinimalConnection(account, prompt, this);
    }
};
//! [manager]

//! [main]
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Tp::registerTypes();
    Server::registerTypes();
    MinimalManager manager;
    if (isManagerFileRequested(app.arguments())) // at build time, by vesko_generate_manager_file()
        return writeManagerFile(manager, app.arguments());
    manager.startService();
    // A connection manager lives as long as its session bus.
    QDBusConnection(manager.getBusName())
        .connect(QString(), "/org/freedesktop/DBus/Local", "org.freedesktop.DBus.Local", "Disconnected", &app,
                 SLOT(quit()));
    return app.exec();
}
//! [main]
