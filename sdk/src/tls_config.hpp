#pragma once
// Inside the library only: the shape of the shared TLS configuration and the address parts.
#include <velmor_sdk/tls.hpp>

#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream_base.hpp>
#include <engine/expected.hpp>

#include <string>

namespace velmor_sdk::tls {

struct Config {
    // Mutable because the stream types want a non-const context; it is never changed after
    // it is made.
    mutable boost::asio::ssl::context context{boost::asio::ssl::context::tls_client};
    bool embedded = false;
};

// Sets SNI (names only) and the host-name or IP check on a fresh SSL connection.
bool prepare_peer_check(SSL* ssl, const std::string& host);

} // namespace velmor_sdk::tls

namespace velmor_sdk {

struct Address {
    bool secure = false;
    std::string host;        // without brackets
    std::string port;        // always set: the given one or the scheme's default
    std::string host_header; // as written in the address, port included when given
    std::string target;      // path (at least "/") and query
};

// Parses an absolute address whose scheme is `plain` or `secure` (any case).
engine::expected<Address, std::string> parse_address(const std::string& url, std::string_view plain,
                                                     std::string_view secure);

} // namespace velmor_sdk
