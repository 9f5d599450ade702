#pragma once
// The process's one TLS client configuration and the HTTP and WebSocket clients built on it.
#include <velmor_sdk/http.hpp>
#include <velmor_sdk/stream.hpp>

#include <memory>
#include <string>
#include <vector>

namespace velmor_sdk::tls {

// Opaque: an OpenSSL client context verifying servers (chain, host name, SNI).
struct Config;

// The configuration, made on first use from the system trust store (OpenSSL default verify
// paths, so SSL_CERT_FILE and SSL_CERT_DIR count); when no system store can be found, from the
// CA bundle embedded in the build. Every caller gets the same instance.
std::shared_ptr<const Config> config();
// True when `config()` fell back to the embedded bundle.
bool uses_embedded_roots();

// A builder that starts from the shared configuration and nothing else.
class Builder {
public:
    Builder& timeout(std::chrono::milliseconds limit);
    engine::expected<Http, std::string> build() const;

private:
    friend Builder http();
    Builder() = default;
    Http::Settings settings_;
};

Builder http();
// An HTTP client with nothing added; stops the program when it cannot be made.
Http client();

struct WsRequest {
    std::string url;             // ws:// or wss://
    std::vector<Header> headers; // added to the handshake request
};

struct Handshake {
    std::uint16_t status = 0;
};

struct Connected {
    Stream stream;
    Handshake answer;
};

// Opens TCP (and TLS for wss), then the WebSocket handshake. Port 80/443 unless given.
boost::asio::awaitable<engine::expected<Connected, StreamError>> connect(WsRequest request);

} // namespace velmor_sdk::tls
