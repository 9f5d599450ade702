/*
 * Gathers people, agents and runners as pointers, or names as strings, and sorts them so that the
 * signed-in person's own come first. The comparators and the sort functions share one rule,
 * by_key, but the sort functions work out each item's flag and text beforehand. Collectors that
 * walk the ledger's maps sort by id, and the stable sort then keeps that order among equal keys.
 * The pointers refer to the caller's ledger or vector, so they must be used before it changes.
 */
#include "view/orders.hpp"

#include <engine/unicode.hpp>

#include <algorithm>

namespace velmor_client::view {

namespace {

// Flag first (false before true), then the texts byte for byte.
bool by_key(bool a_flag, const std::string& a_text, bool b_flag, const std::string& b_text) {
    // Flags are worded as "not mine", so the wanted group carries false and goes first. The texts
    // matter only within one group: mine with "zed" still precedes another's "amy".
    if (a_flag != b_flag) return !a_flag;
    return a_text < b_text;
}

// With nobody signed in, or no owner on the agent, the flag is true; before sign-in the agents are
// therefore ordered by handle alone.
bool not_mine(const Me& me, const wire::Actor& agent) { return !agent.owner || !me || *agent.owner != *me; }
bool not_me(const Me& me, const wire::Actor& actor) { return !me || actor.id != *me; }

// Lower-cases each key once, not once per comparison.
template <class T, class Flag, class Text> void sort_keyed(std::vector<T>& items, const Flag& flag, const Text& text) {
    if (items.size() < 2) return;
    struct Keyed {
        bool flag;
        std::string text;
        T item;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(items.size());
    for (const T& item : items) keyed.push_back({flag(item), text(item), item});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& b) { return by_key(a.flag, a.text, b.flag, b.text); });
    for (std::size_t i = 0; i < items.size(); ++i) items[i] = std::move(keyed[i].item);
}

template <class T> void sort_by_id(std::vector<const T*>& items) {
    std::sort(items.begin(), items.end(), [](const T* a, const T* b) { return a->id < b->id; });
}

} // namespace

bool you_first_by_name(const std::string& a, const std::string& b) {
    return by_key(a != "you", engine::unicode::lower(a), b != "you", engine::unicode::lower(b));
}

bool own_agents_first_by_handle(const Me& me, const wire::Actor& a, const wire::Actor& b) {
    return by_key(not_mine(me, a), a.handle, not_mine(me, b), b.handle);
}

bool me_first_by_name(const Me& me, const wire::Actor& a, const wire::Actor& b) {
    return by_key(not_me(me, a), engine::unicode::lower(a.name), not_me(me, b), engine::unicode::lower(b.name));
}

bool own_runners_first_by_name(const Me& me, const wire::Runner& a, const wire::Runner& b) {
    // Two empty optionals compare equal: with no one signed in, runners without an owner come
    // first, unlike agents without one in not_mine.
    return by_key(a.owner != me, a.name, b.owner != me, b.name);
}

Me me_of(const ledger::Ledger& ledger) { return ledger.me ? Me(ledger.me->person.id) : std::nullopt; }

std::vector<std::string> member_names(const std::vector<wire::Uuid>& members, const Me& me,
                                      const ledger::Ledger& ledger) {
    std::vector<std::string> names;
    for (const wire::Uuid& id : members) {
        const wire::Actor* actor = ledger.actor(id);
        // An id the ledger lacks is dropped, so the result can be shorter than `members` and its
        // positions need not match theirs.
        if (!actor) continue;
        names.push_back(me && *me == id ? std::string("you") : actor->name);
    }
    return names;
}

std::vector<const wire::Actor*> known_members(const std::vector<wire::Uuid>& members, const ledger::Ledger& ledger) {
    std::vector<const wire::Actor*> known;
    for (const wire::Uuid& id : members)
        if (const wire::Actor* actor = ledger.actor(id)) known.push_back(actor);
    return known;
}

std::vector<const wire::Actor*> present_people(const std::vector<wire::Actor>& people) {
    std::vector<const wire::Actor*> present;
    // By reference, because the address is kept: with a copy the pointers would refer to a loop
    // variable that is gone.
    for (const wire::Actor& person : people)
        if (!person.removed_at) present.push_back(&person);
    return present;
}

std::vector<const wire::Actor*> all_agents(const ledger::Ledger& ledger) {
    std::vector<const wire::Actor*> agents;
    for (const auto& [id, actor] : ledger.actors)
        if (actor.kind == wire::ActorKind::Agent) agents.push_back(&actor);
    sort_by_id(agents);
    return agents;
}

std::vector<const wire::Runner*> runners_elsewhere(const ledger::Ledger& ledger,
                                                   const std::vector<hosting::SlotView>& slots) {
    std::vector<const wire::Runner*> elsewhere;
    for (const auto& [id, runner] : ledger.runners) {
        // Slots hold the runner's id as text, so the id is turned into text once, before the slots
        // are searched.
        const std::string text = id.to_string();
        const bool here =
            std::any_of(slots.begin(), slots.end(), [&](const hosting::SlotView& slot) { return slot.runner == text; });
        if (!here) elsewhere.push_back(&runner);
    }
    sort_by_id(elsewhere);
    return elsewhere;
}

void sort_you_first(std::vector<std::string>& names) {
    // The same keys as in you_first_by_name; change both together, or the list and the comparator
    // disagree.
    sort_keyed(
        names, [](const std::string& n) { return n != "you"; },
        [](const std::string& n) { return engine::unicode::lower(n); });
}

void sort_own_agents_first(const Me& me, std::vector<const wire::Actor*>& agents) {
    sort_keyed(
        agents, [&](const wire::Actor* a) { return not_mine(me, *a); }, [](const wire::Actor* a) { return a->handle; });
}

void sort_me_first(const Me& me, std::vector<const wire::Actor*>& actors) {
    sort_keyed(
        actors, [&](const wire::Actor* a) { return not_me(me, *a); },
        [](const wire::Actor* a) { return engine::unicode::lower(a->name); });
}

void sort_own_runners_first(const Me& me, std::vector<const wire::Runner*>& runners) {
    sort_keyed(
        runners, [&](const wire::Runner* r) { return r->owner != me; }, [](const wire::Runner* r) { return r->name; });
}

} // namespace velmor_client::view
