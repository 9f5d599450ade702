#pragma once
// How the views order the lists they gather themselves: the signed-in person (or what is theirs)
// first, then by a text.
#include "ledger/ledger.hpp"

#include <optional>
#include <string>
#include <vector>

namespace velmor_client::view {

// "you" first, then by the lower-cased name; a stable order.
bool you_first_by_name(const std::string& a, const std::string& b);

// The names of the members the ledger knows, in the conversation's order; the signed-in person is
// "you".
std::vector<std::string> member_names(const std::vector<wire::Uuid>& members, const std::optional<wire::Uuid>& me,
                                      const ledger::Ledger& ledger);

} // namespace velmor_client::view
