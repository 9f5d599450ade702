#pragma once
// How the views order the lists they gather themselves: the signed-in person (or what is theirs)
// first, then by a text.
#include "hosting/messages.hpp"
#include "ledger/ledger.hpp"

#include <optional>
#include <string>
#include <vector>

namespace velmor_client::view {

// The signed-in person's id, once the ledger knows the person.
std::optional<wire::Uuid> me_of(const ledger::Ledger& ledger);

// "you" first, then by the lower-cased name; a stable order.
bool you_first_by_name(const std::string& a, const std::string& b);

// The signed-in person first (when known), then by the lower-cased name; a stable order.
bool me_first_by_name(const wire::Actor& a, const wire::Actor& b, const std::optional<wire::Uuid>& me);

// The members the ledger knows, in the conversation's order.
std::vector<const wire::Actor*> known_members(const std::vector<wire::Uuid>& members, const ledger::Ledger& ledger);

// The names of the members the ledger knows, in the conversation's order; the signed-in person is
// "you".
std::vector<std::string> member_names(const std::vector<wire::Uuid>& members, const std::optional<wire::Uuid>& me,
                                      const ledger::Ledger& ledger);

// The people of the people panel: those not removed, in the order received.
std::vector<const wire::Actor*> present_people(const std::vector<wire::Actor>& people);

// The organization's runners that none of this computer's slots is, by id (the map's order is no
// order).
std::vector<const wire::Runner*> runners_elsewhere(const ledger::Ledger& ledger,
                                                   const std::vector<hosting::SlotView>& slots);
// The signed-in person's runners first (by owner: both unknown counts as the same), then by name
// as bytes; a stable order.
bool own_runners_first_by_name(const wire::Runner& a, const wire::Runner& b, const std::optional<wire::Uuid>& me);

} // namespace velmor_client::view
