#pragma once
// The attempt's HTTP client: the client library's TLS client with a deadline per request, no
// stored token and no retries. Redirects are followed unless the options say otherwise.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include <engine/expected.hpp>

namespace velmor_sdk {
class Http;
}

namespace velmor_client::signin {

struct Request {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::string> bearer; // sent as "authorization", never shown in any text
    std::optional<std::string> body;
};

struct Reply {
    unsigned status = 0;
    std::string body;
    bool complete = true; // false when the body could not be read after the head arrived
    std::optional<std::string> location;
};

struct HttpOptions {
    std::chrono::milliseconds timeout{20000}; // connection, sending and the whole answer
    bool follow_redirects = true;
};

class Http {
public:
    // The builder's sentence when the client cannot be made.
    static engine::expected<std::shared_ptr<Http>, std::string> make(HttpOptions options = {});

    // The answer, or the client's description of what went wrong (without the address).
    boost::asio::awaitable<engine::expected<Reply, std::string>> send(Request request) const;

    Http(std::shared_ptr<const velmor_sdk::Http> client, HttpOptions options)
        : client_(std::move(client)), options_(options) {}

private:
    std::shared_ptr<const velmor_sdk::Http> client_;
    HttpOptions options_;
};

// Request makers. (GCC 12 miscompiles braced lists inside coroutines, so requests are made here.)
Request get(std::string url, const std::optional<std::string>& bearer = std::nullopt);
Request del(std::string url, const std::optional<std::string>& bearer);
Request post_json(std::string url, std::string body, const std::optional<std::string>& bearer = std::nullopt);
Request post_form(std::string url, std::string body);

} // namespace velmor_client::signin
