#include "view/orders.hpp"

#include <engine/unicode.hpp>

namespace velmor_client::view {

bool you_first_by_name(const std::string& a, const std::string& b) {
    const bool a_other = a != "you", b_other = b != "you";
    if (a_other != b_other) return !a_other;
    return engine::unicode::lower(a) < engine::unicode::lower(b);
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

} // namespace velmor_client::view
