// The code sketch of README.md, compiled with the examples so that it keeps
// compiling; the test readme-sketch checks that README.md shows exactly the
// lines between the two markers. EchoConnection is the example's own.
#include "echo-connection.h"

//! [readme]
#include <telepathy-vesko/telepathy-vesko.h>

#include <QCoreApplication>

class EchoManager : public Server::AbstractConnectionManager
{
    Q_OBJECT
public:
    EchoManager() : AbstractConnectionManager(QStringLiteral("veskoecho"), QStringLiteral("echo"), nullptr) {}

    QStringList ListProtocols() override { return {QStringLiteral("echo")}; }

    int GetParameters(const QString& protocol, Tp::ParamSpecList& parameters) override
    {
        if (protocol != QLatin1String("echo"))
            return Server::ErrorCode::NotImplemented;
        parameters << Tp::ParamSpec{QStringLiteral("account"), 1 /* required */, QStringLiteral("s"), QDBusVariant(QString())};
        return 0;
    }

    int RequestConnection(const QString& protocol, const QVariantMap& parameters,
                          QString& busName, QDBusObjectPath& objectPath) override
    {
        const QString account = parameters.value(QStringLiteral("account")).toString();
        if (protocol != QLatin1String("echo") || account.isEmpty())
            return Server::ErrorCode::InvalidArgument;
        auto* connection = new EchoConnection(Server::escapeName(account), this); // a Server::AbstractConnection
        connection->startService();
        busName = connection->getBusName();
        objectPath = QDBusObjectPath(connection->getObjectPath());
        emit NewConnection(busName, objectPath, protocol);
        return 0;
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Tp::registerTypes();      // D-Bus encodings of the Telepathy-Qt types
    Server::registerTypes();  // the library's records
    EchoManager manager;
    manager.startService();   // org.freedesktop.Telepathy.ConnectionManager.veskoecho
    return app.exec();
}
//! [readme]

#include "readme-sketch.moc"
