#pragma once
// Keeping one slot's runner running: start it, pass on its lines, restart it after a growing
// pause, and stop it on request.
#include <cstdint>
#include <memory>

#include <boost/asio/awaitable.hpp>

#include "hosting/child.hpp"
#include "hosting/events.hpp"
#include "hosting/setup.hpp"

namespace velmor_client::hosting {

boost::asio::awaitable<void> watch_runner(Command command, std::chrono::milliseconds restart, Times times,
                                          Events events, std::shared_ptr<StopLine> stop, std::uint32_t slot);

// Sends every line of the pipe as Event::Said; a line keeps at most its first 2048 bytes
// (enough for 500 characters), so a runner that never ends a line costs bounded memory.
boost::asio::awaitable<void> read_stderr(Child::Pipe pipe, Events events, std::uint32_t slot);

} // namespace velmor_client::hosting
