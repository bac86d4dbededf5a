#ifndef VESKO_TESTS_ROBUST_CONNECTION_H
#define VESKO_TESTS_ROBUST_CONNECTION_H

#include <telepathy-vesko/server/abstract-connection.h>

#include <QMap>
#include <QPointer>

class RobustChannel;

// A connection of the robustness service: contact handles for any
// identifier, text channels (with Messages, Download and Progress) to them.
class RobustConnection : public Server::AbstractConnection
{
    Q_OBJECT

public:
    RobustConnection(const QString& manager, const QString& protocol, const QString& name, const QString& account,
                     QObject* parent);

    void Connect() override;
    void Disconnect() override;
    uint GetStatus() override;
    uint selfHandle() override;
    int RequestHandles(uint Handle_Type, const QStringList& Identifiers, Tp::UIntList& list) override;
    int HoldHandles(uint Handle_Type, const Tp::UIntList& Handles) override;
    int InspectHandles(uint Handle_Type, const Tp::UIntList& Handles, QStringList& list) override;
    int ReleaseHandles(uint Handle_Type, const Tp::UIntList& Handles) override;
    QStringList contactAttributeInterfaces() override;
    int GetContactAttributes(Tp::UIntList Handles, const QStringList& Interfaces, bool Hold,
                             Tp::ContactAttributesMap& Attributes) override;
    int CreateChannel(const Tp::QualifiedPropertyValueMap& Request, QDBusObjectPath& Channel,
                      Tp::QualifiedPropertyValueMap& Properties) override;
    int EnsureChannel(const Tp::QualifiedPropertyValueMap& Request, bool& Yours, QDBusObjectPath& Channel,
                      Tp::QualifiedPropertyValueMap& Properties) override;
    ChannelDetailsList channels() override;
    RequestableChannelClassList requestableChannelClasses() override;

    // The handle of a contact identifier, made on first use.
    uint handleFor(const QString& identifier);
    QString identifierOf(uint handle) const;
    void channelClosed(RobustChannel* channel);

private:
    int targetOf(const Tp::QualifiedPropertyValueMap& request, uint& handle);
    RobustChannel* openChannel(uint target, bool requested);
    Tp::QualifiedPropertyValueMap propertiesOf(const RobustChannel* channel) const;
    void setStatus(uint status, uint reason);

    uint m_status = 2; // Disconnected
    QStringList m_identifiers; // handle n is m_identifiers[n - 1]
    QMap<uint, QPointer<RobustChannel>> m_channels; // by target handle
    uint m_channelCount = 0;
};

#endif
