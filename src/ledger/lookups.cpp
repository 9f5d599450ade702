// Questions about one conversation, actor or turn.
#include "ledger/ledger.hpp"

#include <algorithm>

namespace velmor_client::ledger {

using wire::Uuid;

const wire::Conversation* Ledger::conversation(const Uuid& id) const {
    for (const auto& c : conversations) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

const wire::Actor* Ledger::actor(const Uuid& id) const {
    auto it = actors.find(id);
    return it == actors.end() ? nullptr : &it->second;
}

std::string Ledger::name(const Uuid& id) const {
    const wire::Actor* a = actor(id);
    if (a == nullptr) return "someone";
    if (me && me->person.id == id) return "you";
    return a->name;
}

const wire::Actor* Ledger::other(const wire::Conversation& conversation) const {
    if (!me || conversation.kind == wire::ConversationKind::Group) return nullptr;
    if (conversation.members.empty()) return nullptr;
    const Uuid& person = me->person.id;
    auto it = std::find_if(conversation.members.begin(), conversation.members.end(),
                           [&](const Uuid& m) { return m != person; });
    const Uuid& chosen = it != conversation.members.end() ? *it : conversation.members.front();
    return actor(chosen);
}

std::string Ledger::title(const wire::Conversation& conversation) const {
    if (conversation.kind == wire::ConversationKind::Group) return conversation.title.value_or("group");
    const wire::Actor* o = other(conversation);
    return o != nullptr ? o->name : "direct message";
}

const wire::Conversation* Ledger::dm_with(const Uuid& who) const {
    if (!me) return nullptr;
    const Uuid& person = me->person.id;
    for (const auto& c : conversations) {
        if (c.kind != wire::ConversationKind::DirectMessage) continue;
        const auto& m = c.members;
        const bool has_person = std::find(m.begin(), m.end(), person) != m.end();
        if (!has_person) continue;
        if (who == person) {
            if (std::all_of(m.begin(), m.end(), [&](const Uuid& x) { return x == person; })) return &c;
        } else if (std::find(m.begin(), m.end(), who) != m.end()) {
            return &c;
        }
    }
    return nullptr;
}

bool Ledger::left(const Uuid& id) const {
    const wire::Conversation* c = conversation(id);
    return c != nullptr && c->left;
}

std::uint32_t Ledger::unread(const Uuid& id) const {
    const wire::Conversation* c = conversation(id);
    return c != nullptr ? c->unread : 0;
}

std::optional<Uuid> Ledger::removed_by(const Uuid& id) const {
    if (!me) return std::nullopt;
    const Thread* t = thread(id);
    if (t == nullptr) return std::nullopt;
    for (auto it = t->events.rbegin(); it != t->events.rend(); ++it) {
        auto m = it->membership();
        if (m && m->change == wire::Membership::Change::Removed && m->actor == me->person.id) return it->actor();
    }
    return std::nullopt;
}

const Thread* Ledger::thread(const Uuid& id) const {
    auto it = threads.find(id);
    return it == threads.end() ? nullptr : &it->second;
}

const std::string& Ledger::typing(const Uuid& task) const {
    static const std::string none;
    auto it = typed.find(task);
    return it == typed.end() ? none : it->second;
}

std::optional<std::int64_t> Ledger::oldest(const Uuid& id) const {
    const Thread* t = thread(id);
    if (t == nullptr || t->events.empty()) return std::nullopt;
    return t->events.begin()->seq();
}

} // namespace velmor_client::ledger
