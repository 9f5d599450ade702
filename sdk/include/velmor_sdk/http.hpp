#pragma once
// A small HTTP/1.1 client over the process's TLS configuration. One connection per request;
// redirects are never followed (a 3xx comes back as it is). Safe to share between threads: each
// send runs on the executor of the coroutine that awaits it.
#include <boost/asio/awaitable.hpp>
#include <engine/expected.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmor_sdk {

struct Header {
    std::string name;
    std::string value;
    bool sensitive = false; // never shown in any text (the bearer token)
};

struct Request {
    std::string method = "GET";
    std::string url;
    std::vector<Header> headers;
    std::optional<std::string> body; // none: no body at all
};

struct Response {
    std::uint16_t status = 0;
    std::vector<Header> headers;
    std::string body;
    bool body_complete = true; // false when the body could not be read after the head arrived

    // The first header of that name (case-insensitive), if any.
    std::optional<std::string_view> header(std::string_view name) const;
};

// The HTTP client's own failure: "error sending request for url (...)" and, after ": ", the cause.
struct TransportError {
    std::string text;
};

// The address as it may be shown in a sentence or a log line: without its user-info part
// ("http://user:secret@host/x" is shown as "http://host/x"), which may hold a password.
std::string shown_address(std::string_view url);

namespace tls {
struct Config;
}

class Http {
public:
    // Sends the request and reads the answer. A failure before the answer's head is a
    // TransportError; a failure while reading the body marks the response incomplete.
    boost::asio::awaitable<engine::expected<Response, TransportError>> send(Request request) const;
    // The same on a private event loop, for callers on a plain thread.
    engine::expected<Response, TransportError> send_blocking(Request request) const;

    struct Settings {
        std::shared_ptr<const tls::Config> tls;
        std::optional<std::chrono::milliseconds> timeout; // for the whole exchange
        std::size_t body_limit = 64u << 20;
    };
    explicit Http(Settings settings);

private:
    std::shared_ptr<const Settings> settings_;
};

} // namespace velmor_sdk
