#pragma once
// How the views order the lists they gather themselves: the signed-in person (or what is theirs)
// first, then by a text. Each order is a strict less-than for a stable sort; the collectors give
// the lists in the order they are found, for the caller to sort.
#include "hosting/messages.hpp"
#include "ledger/ledger.hpp"

#include <optional>
#include <string>
#include <vector>

namespace velmor_client::view {

using Me = std::optional<wire::Uuid>;

// "you" first, then by the lower-cased name.
bool you_first_by_name(const std::string& a, const std::string& b);
// The signed-in person's agents first, then by handle as written.
bool own_agents_first_by_handle(const Me& me, const wire::Actor& a, const wire::Actor& b);
// The signed-in person first, then by the lower-cased name.
bool me_first_by_name(const Me& me, const wire::Actor& a, const wire::Actor& b);
// The runners owned as the signed-in person is (no owner matches no person), then by name as written.
bool own_runners_first_by_name(const Me& me, const wire::Runner& a, const wire::Runner& b);

// The signed-in person's id, once the ledger knows it.
Me me_of(const ledger::Ledger& ledger);

// The names of the members the ledger knows, in the conversation's order; the signed-in person is
// "you".
std::vector<std::string> member_names(const std::vector<wire::Uuid>& members, const Me& me,
                                      const ledger::Ledger& ledger);
// The members the ledger knows, in the conversation's order.
std::vector<const wire::Actor*> known_members(const std::vector<wire::Uuid>& members, const ledger::Ledger& ledger);
// The people not removed, in the order received.
std::vector<const wire::Actor*> present_people(const std::vector<wire::Actor>& people);
// Every agent of the ledger, by id: the map's own order changes as it grows, and equal handles
// would trade places between two rebuilds.
std::vector<const wire::Actor*> all_agents(const ledger::Ledger& ledger);
// The runners of the ledger that none of this computer's slots hosts, by id (as above).
std::vector<const wire::Runner*> runners_elsewhere(const ledger::Ledger& ledger,
                                                   const std::vector<hosting::SlotView>& slots);

// The lists above in their orders (stable: equal keys keep the collector's order).
void sort_you_first(std::vector<std::string>& names);
void sort_own_agents_first(const Me& me, std::vector<const wire::Actor*>& agents);
void sort_me_first(const Me& me, std::vector<const wire::Actor*>& actors);
void sort_own_runners_first(const Me& me, std::vector<const wire::Runner*>& runners);

} // namespace velmor_client::view
