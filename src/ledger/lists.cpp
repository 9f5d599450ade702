// The sidebar's lists and who a draft asks. Every order has a full key ending in the id, so that
// records with equal names or times never swap places between two frames.
#include <engine/unicode.hpp>

#include <algorithm>

#include "ledger/ledger.hpp"
#include "wire/conversation_time.hpp"

namespace velmor_client::ledger {

using wire::Uuid;

std::vector<const wire::Conversation*> Ledger::groups() const {
    struct Keyed {
        const wire::Conversation* c;
        wire::DateTime time;
    };
    std::vector<Keyed> keyed;
    for (const auto& c : conversations) {
        if (c.kind == wire::ConversationKind::Group) keyed.push_back({&c, wire::conversation_time(c)});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.c->left != b.c->left) return !a.c->left;
        if (a.time != b.time) return a.time > b.time;
        return a.c->id < b.c->id;
    });
    std::vector<const wire::Conversation*> out;
    out.reserve(keyed.size());
    for (const auto& k : keyed) out.push_back(k.c);
    return out;
}

namespace {

// Full Unicode lower-casing; ASCII text, the common case, maps letter by letter without a trip
// through the Unicode library.
std::string lower(const std::string& text) {
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        return engine::unicode::lower(text);
    }
    std::string out = text;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

} // namespace

std::vector<Team> Ledger::teams() const {
    struct Keyed {
        const wire::Actor* person;
        bool other;           // not the signed-in person
        std::uint64_t prefix; // the first eight bytes of `lower`, for a quick first comparison
        std::string lower;    // the name lower-cased; UTF-8 bytes order as code points do
    };
    std::vector<Keyed> people;
    std::vector<const wire::Actor*> agents;
    for (const auto& [id, a] : actors) {
        if (a.kind == wire::ActorKind::Agent) {
            if (a.owner) agents.push_back(&a);
            continue;
        }
        if (a.removed_at) continue;
        Keyed k{&a, !me || me->person.id != id, 0, lower(a.name)};
        for (std::size_t i = 0; i < 8; ++i) {
            k.prefix = (k.prefix << 8) | (i < k.lower.size() ? static_cast<unsigned char>(k.lower[i]) : 0u);
        }
        people.push_back(std::move(k));
    }
    std::sort(people.begin(), people.end(), [](const Keyed& a, const Keyed& b) {
        if (a.other != b.other) return !a.other;
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        if (int c = a.lower.compare(b.lower); c != 0) return c < 0;
        return a.person->id < b.person->id;
    });

    std::vector<Team> out(people.size());
    std::unordered_map<Uuid, std::size_t, wire::UuidHash> place;
    place.reserve(people.size());
    for (std::size_t i = 0; i < people.size(); ++i) {
        out[i].person = people[i].person;
        place.emplace(people[i].person->id, i);
    }
    for (const wire::Actor* a : agents) {
        auto it = place.find(*a->owner);
        if (it != place.end()) out[it->second].agents.push_back(a);
    }
    for (auto& team : out) {
        std::sort(team.agents.begin(), team.agents.end(), [](const wire::Actor* a, const wire::Actor* b) {
            if (int c = a->handle.compare(b->handle); c != 0) return c < 0;
            return a->id < b->id;
        });
    }
    return out;
}

namespace {

bool handle_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// The handle a word names: after the "@", without the trailing characters that cannot end a
// handle. Every byte of a character past ASCII is such a character, so trimming bytes trims whole
// characters.
std::string_view mention(std::string_view word) {
    std::string_view handle = word.substr(1);
    while (!handle.empty() && !handle_char(handle.back())) handle.remove_suffix(1);
    return handle;
}

} // namespace

std::vector<Uuid> Ledger::asks(const wire::Conversation* conversation, const std::optional<Uuid>& fallback,
                               std::string_view draft) const {
    std::vector<Uuid> out;
    if (conversation == nullptr) {
        if (fallback) out.push_back(*fallback);
        return out;
    }
    if (conversation->kind == wire::ConversationKind::DirectMessage) {
        if (const wire::Actor* o = other(*conversation)) out.push_back(o->id);
        return out;
    }
    if (conversation->members.empty() || actors.empty()) return out;
    for (std::string_view word : engine::unicode::split_white_space(draft)) {
        if (word.front() != '@') continue;
        const std::string_view handle = mention(word);
        for (const Uuid& m : conversation->members) {
            const wire::Actor* a = actor(m);
            if (a == nullptr || a->handle != handle) continue;
            if (std::find(out.begin(), out.end(), m) == out.end()) out.push_back(m);
            break;
        }
    }
    return out;
}

} // namespace velmor_client::ledger
