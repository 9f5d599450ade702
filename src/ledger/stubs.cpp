/*
 * Answers the ledger's queries and two time helpers with fixed empty results: the arguments go
 * unread, and callers get an empty vector, no status, zero seconds or an empty string, whatever
 * they ask.
 */
#include "ledger/ledger.hpp"
#include "ledger/humanise.hpp"
namespace velmor_client::ledger {
std::vector<Item> Ledger::items(const wire::Uuid&, wire::DateTime) const { return {}; }
std::optional<Status> Ledger::status(const wire::Actor&, wire::DateTime) const { return std::nullopt; }
std::vector<const wire::Conversation*> Ledger::groups() const { return {}; }
std::vector<Team> Ledger::teams() const { return {}; }
std::vector<wire::Uuid> Ledger::asks(const wire::Conversation*, const std::optional<wire::Uuid>&, std::string_view) const { return {}; }
std::int64_t whole_seconds(wire::DateTime, wire::DateTime) { return 0; }
std::string humanised(std::int64_t) { return {}; }
}
