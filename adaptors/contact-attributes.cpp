#include "contact-attributes-p.h"

#include <telepathy-vesko/server/abstract-connection-interface-aliasing.h>
#include <telepathy-vesko/server/abstract-connection-interface-avatars.h>
#include <telepathy-vesko/server/abstract-connection-interface-contact-list.h>
#include <telepathy-vesko/server/abstract-connection-interface-simple-presence.h>
#include <telepathy-vesko/server/abstract-connection.h>

namespace Server {

namespace {

const QString simplePresence = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.SimplePresence");
const QString aliasing = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.Aliasing");
const QString avatars = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.Avatars");
const QString contactList = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.ContactList");

// Puts name -> convert(value) into the attributes of every contact that is
// both in @p attributes and in @p values and does not have it yet. Both maps
// are ordered by handle, so one pass over the two does it.
template <typename Map, typename Convert>
void merge(Tp::ContactAttributesMap& attributes, const Map& values, const QString& name, Convert convert)
{
    auto contact = attributes.begin();
    auto value = values.constBegin();
    while (contact != attributes.end() && value != values.constEnd()) {
        if (contact.key() < value.key()) {
            ++contact;
        } else if (value.key() < contact.key()) {
            ++value;
        } else {
            if (!contact->contains(name))
                contact->insert(name, convert(value.value()));
            ++contact;
            ++value;
        }
    }
}

QVariant asVariant(const QString& value)
{
    return value;
}

void mergeSubscriptions(Tp::ContactAttributesMap& attributes, const Tp::ContactSubscriptionMap& subscriptions)
{
    const QString subscribe = contactList + QLatin1String("/subscribe");
    const QString publish = contactList + QLatin1String("/publish");
    const QString publishRequest = contactList + QLatin1String("/publish-request");
    merge(attributes, subscriptions, subscribe, [](const Tp::ContactSubscriptions& s) { return QVariant(s.subscribe); });
    merge(attributes, subscriptions, publish, [](const Tp::ContactSubscriptions& s) { return QVariant(s.publish); });
    // The request message is left out where there is none.
    Tp::ContactSubscriptionMap requests;
    for (auto it = subscriptions.constBegin(); it != subscriptions.constEnd(); ++it) {
        if (!it->publishRequest.isEmpty())
            requests.insert(it.key(), *it);
    }
    merge(attributes, requests, publishRequest,
          [](const Tp::ContactSubscriptions& s) { return QVariant(s.publishRequest); });
}

} // namespace

QStringList gatheredAttributeInterfaces(AbstractConnection* connection)
{
    QStringList names;
    if (dynamic_cast<AbstractConnectionInterfaceSimplePresence*>(connection))
        names << simplePresence;
    if (dynamic_cast<AbstractConnectionInterfaceAliasing*>(connection))
        names << aliasing;
    if (dynamic_cast<AbstractConnectionInterfaceAvatars*>(connection))
        names << avatars;
    if (dynamic_cast<AbstractConnectionInterfaceContactList*>(connection))
        names << contactList;
    return names;
}

int addInterfaceAttributes(AbstractConnection* connection, const QStringList& interfaces,
                           Tp::ContactAttributesMap& attributes, const Tp::ContactSubscriptionMap* subscriptions)
{
    if (attributes.isEmpty() || interfaces.isEmpty())
        return 0;
    Tp::UIntList handles;
    auto handlesOnce = [&]() -> const Tp::UIntList& {
        if (handles.isEmpty())
            handles = attributes.keys();
        return handles;
    };

    if (interfaces.contains(simplePresence)) {
        if (auto* presence = dynamic_cast<AbstractConnectionInterfaceSimplePresence*>(connection)) {
            Tp::SimpleContactPresences presences;
            if (const int code = presence->GetPresences(handlesOnce(), presences))
                return code;
            merge(attributes, presences, simplePresence + QLatin1String("/presence"),
                  [](const Tp::SimplePresence& p) { return QVariant::fromValue(p); });
        }
    }
    if (interfaces.contains(aliasing)) {
        if (auto* alias = dynamic_cast<AbstractConnectionInterfaceAliasing*>(connection)) {
            Tp::AliasMap aliases;
            if (const int code = alias->GetAliases(handlesOnce(), aliases))
                return code;
            merge(attributes, aliases, aliasing + QLatin1String("/alias"), asVariant);
        }
    }
    if (interfaces.contains(avatars)) {
        if (auto* avatar = dynamic_cast<AbstractConnectionInterfaceAvatars*>(connection)) {
            Tp::AvatarTokenMap tokens;
            if (const int code = avatar->GetKnownAvatarTokens(handlesOnce(), tokens))
                return code;
            merge(attributes, tokens, avatars + QLatin1String("/token"), asVariant);
        }
    }
    if (interfaces.contains(contactList)) {
        if (auto* list = dynamic_cast<AbstractConnectionInterfaceContactList*>(connection)) {
            if (subscriptions) {
                mergeSubscriptions(attributes, *subscriptions);
            } else {
                Tp::ContactSubscriptionMap states;
                if (const int code = list->contactSubscriptions(handlesOnce(), states))
                    return code;
                mergeSubscriptions(attributes, states);
            }
        }
    }
    return 0;
}

} // namespace Server
