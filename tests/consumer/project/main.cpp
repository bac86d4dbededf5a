// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The least a connection manager needs: one subclass, the two type
// registrations and startService(). Tp::registerTypes() is a Telepathy-Qt
// function, so the program only links if the library's package brings
// Telepathy-Qt's link interface along.
#include <telepathy-vesko/telepathy-vesko.h>

#include <TelepathyQt/Types>

#include <QCoreApplication>

static_assert(TELEPATHY_VESKO_VERSION >= TELEPATHY_VESKO_VERSION_CHECK(1, 0, 0), "the version header is there");

namespace {

class ConsumerManager : public Server::AbstractConnectionManager
{
public:
    ConsumerManager()
        : AbstractConnectionManager(Server::escapeName(QStringLiteral("vesko consumer")),
                                    QStringLiteral(CONSUMER_PROTOCOL), nullptr)
    {
    }

    int GetParameters(const QString& protocol, Tp::ParamSpecList& parametersList) override
    {
        Q_UNUSED(parametersList)
        return protocol == MyProtocol() ? Server::ErrorCode::NoError : Server::ErrorCode::NotImplemented;
    }

    QStringList ListProtocols() override { return QStringList{MyProtocol()}; }

    int RequestConnection(const QString& protocol, const QVariantMap& parameters, QString& busName,
                          QDBusObjectPath& objectPath) override
    {
        Q_UNUSED(protocol)
        Q_UNUSED(parameters)
        Q_UNUSED(busName)
        Q_UNUSED(objectPath)
        return Server::ErrorCode::NotImplemented;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Tp::registerTypes();
    Server::registerTypes();
    ConsumerManager manager;
    manager.startService();
    return app.exec();
}
