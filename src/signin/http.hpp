#pragma once
// The attempt's own HTTP client: no stored token, no retries, one deadline per request. Requests
// run on the attempt's thread, beside the loopback listener.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include <engine/expected.hpp>

namespace velmor_client::signin {

struct Request {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

struct Reply {
    unsigned status = 0;
    std::string body;
    std::optional<std::string> location;
};

struct HttpOptions {
    std::chrono::milliseconds timeout{20000}; // connection, sending and the whole answer
    bool follow_redirects = true;
};

class Http {
public:
    struct State;
    // The builder's sentence when the TLS setup cannot be made.
    static engine::expected<std::shared_ptr<Http>, std::string> make(const boost::asio::any_io_executor& executor,
                                                                      HttpOptions options = {});
    explicit Http(std::shared_ptr<State> state) : state_(std::move(state)) {}

    // The answer, or the client's description of what went wrong (without the address).
    boost::asio::awaitable<engine::expected<Reply, std::string>> send(Request request);

private:
    std::shared_ptr<State> state_;
};

// Request makers. (GCC 12 miscompiles braced lists inside coroutines, so requests are made here.)
Request get(std::string url, const std::optional<std::string>& bearer = std::nullopt);
Request del(std::string url, const std::optional<std::string>& bearer);
Request post_json(std::string url, std::string body, const std::optional<std::string>& bearer = std::nullopt);
Request post_form(std::string url, std::string body);

} // namespace velmor_client::signin
