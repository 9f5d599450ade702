#pragma once
// How the views order the lists they gather themselves: the signed-in person (or what is theirs)
// first, then by a text.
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

} // namespace velmor_client::view
