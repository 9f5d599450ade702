#pragma once
// Inside the library only: the completion the HTTP client and the stream await Beast's operations
// with, which hands back the error code beside the result instead of throwing it.
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace velmor_sdk {

inline constexpr auto tuple_awaitable = boost::asio::as_tuple(boost::asio::use_awaitable);

} // namespace velmor_sdk
