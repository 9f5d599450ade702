#pragma once
// Inside the worker: one connection attempt, one command's REST calls, and how their failures are
// told. Only the worker's own sources include this.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include <boost/asio/awaitable.hpp>
#include <engine/channel.hpp>
#include <engine/expected.hpp>
#include <velmor_sdk/client.hpp>
#include <velmor_sdk/within.hpp>

#include "link/connect.hpp"
#include "link/messages.hpp"
#include "wire/json.hpp"

namespace velmor_client::link {

using velmor_sdk::duration_text;
using velmor_sdk::within;

// A command's failure: the client's error, or a sentence of the link's own, shown unchanged.
using Failure = std::variant<velmor_sdk::Error, std::string>;
// A command's result: an update to send, nothing, or a failure.
using Done = engine::expected<std::optional<Update>, Failure>;

// What the loop keeps of a command while it runs, to report its failure.
// The commands whose failures are told otherwise than by their phrase and the reason.
enum class Quirk { None, Stop, MakeGroup, MarkRead, DeleteAccount };
struct Facts {
    std::string_view what;
    std::optional<std::string> unsent;
    Quirk quirk = Quirk::None;
};
Facts facts_of(const Command& command);
// The failure as the person sees it, or nothing for failures that are dropped quietly.
std::optional<Update::Failed> report(const Facts& facts, const Failure& failure);

// One connection attempt: stream, snapshots after each hello, frames passed on.
boost::asio::awaitable<Down> open(const velmor_sdk::Client& client, std::optional<std::int64_t>& cursor,
                                  bool& delivered, const engine::Sender<Update>& updates, const Timings& timings);

// One command's REST calls.
boost::asio::awaitable<Done> perform(const velmor_sdk::Client& client, const engine::Sender<Update>& updates,
                                     Command command, const Timings& timings);

} // namespace velmor_client::link
