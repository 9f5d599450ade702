#include "view/orders.hpp"

#include <engine/unicode.hpp>

#include <algorithm>
#include <tuple>

namespace velmor_client::view {

std::optional<wire::Uuid> me_of(const ledger::Ledger& ledger) {
    return ledger.me ? std::optional<wire::Uuid>(ledger.me->person.id) : std::nullopt;
}

bool you_first_by_name(const std::string& a, const std::string& b) {
    const bool a_other = a != "you", b_other = b != "you";
    if (a_other != b_other) return !a_other;
    return engine::unicode::lower(a) < engine::unicode::lower(b);
}

bool me_first_by_name(const wire::Actor& a, const wire::Actor& b, const std::optional<wire::Uuid>& me) {
    const bool a_other = !me || a.id != *me, b_other = !me || b.id != *me;
    if (a_other != b_other) return !a_other;
    return engine::unicode::lower(a.name) < engine::unicode::lower(b.name);
}

std::vector<const wire::Actor*> known_members(const std::vector<wire::Uuid>& members, const ledger::Ledger& ledger) {
    std::vector<const wire::Actor*> known;
    for (const wire::Uuid& id : members)
        if (const wire::Actor* actor = ledger.actor(id)) known.push_back(actor);
    return known;
}

std::vector<std::string> member_names(const std::vector<wire::Uuid>& members, const std::optional<wire::Uuid>& me,
                                      const ledger::Ledger& ledger) {
    std::vector<std::string> names;
    for (const wire::Uuid& id : members) {
        const wire::Actor* actor = ledger.actor(id);
        if (!actor) continue;
        names.push_back(me && *me == id ? std::string("you") : actor->name);
    }
    return names;
}

std::vector<const wire::Actor*> present_people(const std::vector<wire::Actor>& people) {
    std::vector<const wire::Actor*> present;
    for (const wire::Actor& person : people)
        if (!person.removed_at) present.push_back(&person);
    return present;
}

std::vector<const wire::Runner*> runners_elsewhere(const ledger::Ledger& ledger,
                                                   const std::vector<hosting::SlotView>& slots) {
    std::vector<const wire::Runner*> elsewhere;
    for (const auto& [id, runner] : ledger.runners) {
        const std::string text = id.to_string();
        if (std::none_of(slots.begin(), slots.end(), [&](const hosting::SlotView& v) { return v.runner == text; }))
            elsewhere.push_back(&runner);
    }
    std::sort(elsewhere.begin(), elsewhere.end(), [](const wire::Runner* a, const wire::Runner* b) { return a->id < b->id; });
    return elsewhere;
}

bool own_runners_first_by_name(const wire::Runner& a, const wire::Runner& b, const std::optional<wire::Uuid>& me) {
    return std::tuple{a.owner != me, std::string_view(a.name)} < std::tuple{b.owner != me, std::string_view(b.name)};
}

} // namespace velmor_client::view
