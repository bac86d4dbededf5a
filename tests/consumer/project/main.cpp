// The least a connection manager needs: one subclass, the type registration
// and startService(). It calls no Telepathy-Qt function, so it must not end
// up linked to Telepathy-Qt.
#include <telepathy-vesko/telepathy-vesko.h>

#include <QCoreApplication>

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
        return protocol == MyProtocol() ? 0 : 411; // NotImplemented
    }

    QStringList ListProtocols() override { return QStringList{MyProtocol()}; }

    int RequestConnection(const QString& protocol, const QVariantMap& parameters, QString& busName,
                          QDBusObjectPath& objectPath) override
    {
        Q_UNUSED(protocol)
        Q_UNUSED(parameters)
        Q_UNUSED(busName)
        Q_UNUSED(objectPath)
        return 411; // NotImplemented
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Server::registerTypes();
    ConsumerManager manager;
    manager.startService();
    return app.exec();
}
