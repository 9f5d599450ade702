#pragma once
// Runs a coroutine to its end on a private event loop, for callers on a plain thread.
#include <boost/asio/awaitable.hpp>

#include <functional>

namespace velmor_sdk {

void block_on(std::function<boost::asio::awaitable<void>()> body);

} // namespace velmor_sdk
