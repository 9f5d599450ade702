// HTTP/1.1 exchanges on Beast: resolve, connect, TLS for https, write, read head, read body.
#include "text.hpp"
#include "tls_config.hpp"
#include "tuple_awaitable.hpp"

#include <velmor_sdk/http.hpp>

#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <boost/beast/ssl.hpp>

#include <algorithm>

namespace velmor_sdk {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;
using Outcome = engine::expected<Response, TransportError>;

namespace {

// Header names compare without regard to ASCII case, as HTTP requires, so "content-type" finds
// "Content-Type".
bool same_name(std::string_view a, std::string_view b) { return beast::iequals(a, b); }

// The cause of a transport failure in words, with the TLS library's reason when there is one.
std::string cause(const beast::error_code& ec) {
    // An expired stream deadline arrives as Beast's own timeout code and gets fixed words here;
    // other codes keep the message of their category.
    if (ec == beast::error::timeout) return "operation timed out";
    return ec.message();
}

// Serves plain and TLS streams alike. The request and address are taken by value because the
// coroutine's frame must own them across suspensions; the stream is only borrowed, so the caller
// has to keep it alive until the result is there, which send() does by awaiting at once.
template <class Stream>
asio::awaitable<Outcome> exchange(Stream& stream, http::request<http::string_body> req, std::size_t body_limit,
                                  std::string url) {
    auto fail = [&](const std::string& why) {
        return engine::unexpected(TransportError{"error sending request for url (" + shown_address(url) + "): " + why});
    };
    auto [wec, written] = co_await http::async_write(stream, req, tuple_awaitable);
    (void)written;
    if (wec) co_return fail(cause(wec));
    // One buffer serves both reads: reading the head may already pull in the first bytes of the
    // body, and the second read has to find them here.
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // Set before the first read, so that it holds for the whole message in place of Beast's own
    // limit.
    parser.body_limit(body_limit);
    auto [hec, head] = co_await http::async_read_header(stream, buffer, parser, tuple_awaitable);
    (void)head;
    if (hec) co_return fail(cause(hec));
    Response out;
    // The number is taken as received, so a status that Beast has no name for still comes through.
    out.status = static_cast<std::uint16_t>(parser.get().result_int());
    for (const auto& field : parser.get())
        out.headers.push_back({std::string(field.name_string()), std::string(field.value())});
    // A message without a body is done after its head. Otherwise a failed body read is no
    // transport error: the caller gets the status, the headers and what arrived of the body, with
    // body_complete false.
    if (!parser.is_done()) {
        auto [bec, n] = co_await http::async_read(stream, buffer, parser, tuple_awaitable);
        (void)n;
        out.body_complete = !bec;
    }
    out.body = std::move(parser.get().body());
    co_return out;
}

} // namespace

// Removes user name and password from an address before it goes into an error text. Only the part
// between "://" and the first '/', '?' or '#' is searched, so an '@' in a path stays. The last '@'
// counts: "u:p@q@h" becomes "h".
std::string shown_address(std::string_view url) {
    const auto scheme = url.find("://");
    if (scheme == std::string_view::npos) return std::string(url);
    const auto start = scheme + 3;
    const auto end = std::min(url.find_first_of("/?#", start), url.size());
    const auto at = url.substr(start, end - start).rfind('@');
    if (at == std::string_view::npos) return std::string(url);
    return std::string(url.substr(0, start)) + std::string(url.substr(start + at + 1));
}

// The first match wins when a name repeats. The view points into this Response, so it must not
// outlive it or a change to its headers.
std::optional<std::string_view> Response::header(std::string_view name) const {
    for (const auto& h : headers)
        if (same_name(h.name, name)) return std::string_view(h.value);
    return std::nullopt;
}

Http::Http(Settings settings) : settings_(std::make_shared<const Settings>(std::move(settings))) {}

asio::awaitable<Outcome> Http::send(Request request) const {
    auto settings = settings_; // the exchange outlives no one's copy
    // Reads request.url when a failure happens, so the request must not be moved from in this
    // coroutine; exchange() gets a copy of the address for that reason.
    auto fail = [&](const std::string& why) {
        return engine::unexpected(
            TransportError{"error sending request for url (" + shown_address(request.url) + "): " + why});
    };
    auto address = parse_address(request.url, "http", "https");
    if (!address) co_return fail(address.error());
    // Method names are case-sensitive: "GET" is known, "get" is refused.
    http::verb verb = http::string_to_verb(request.method);
    if (verb == http::verb::unknown) co_return fail("unknown method");

    http::request<http::string_body> req{verb, address->target, 11};
    req.set(http::field::host, address->host_header);
    for (const auto& h : request.headers) {
        // The refusal never shows the value, and for a sensitive header not even its name.
        if (!text::header_safe(h.value) || h.name.empty())
            co_return fail(h.sensitive ? "a sensitive header value is not a valid header value"
                                       : "invalid header value for " + h.name);
        req.insert(h.name, h.value);
    }
    if (request.body) req.body() = *request.body;
    // Works out the length header from the body, so it has to come after the body is set.
    req.prepare_payload();

    auto executor = co_await asio::this_coro::executor;
    tcp::resolver resolver(executor);
    auto [rec, endpoints] = co_await resolver.async_resolve(address->host, address->port, tuple_awaitable);
    if (rec) co_return fail("could not resolve " + address->host + ": " + rec.message());

    beast::tcp_stream tcp(executor);
    // Set once and not renewed: connecting, the handshake, writing and both reads share this one
    // span, which starts after the name is resolved.
    if (settings->timeout) tcp.expires_after(*settings->timeout);
    auto [cec, endpoint] = co_await tcp.async_connect(endpoints, tuple_awaitable);
    (void)endpoint;
    if (cec) co_return fail("connection failed: " + cause(cec));

    if (!address->secure) co_return co_await exchange(tcp, std::move(req), settings->body_limit, request.url);

    beast::ssl_stream<beast::tcp_stream> tls(std::move(tcp), settings->tls->context);
    // The handle must know the host before the handshake starts, since the check of the peer
    // belongs to it.
    if (!tls::prepare_peer_check(tls.native_handle(), address->host)) co_return fail("invalid host name for TLS");
    auto [sec] = co_await tls.async_handshake(asio::ssl::stream_base::client, tuple_awaitable);
    if (sec) co_return fail("TLS handshake failed: " + cause(sec));
    co_return co_await exchange(tls, std::move(req), settings->body_limit, request.url);
}

// Blocks the calling thread on an io_context of its own. Transport failures come back in the
// Outcome; an exception from the coroutine is rethrown in the handler and leaves through io.run(),
// so result is filled whenever run() returns normally.
Outcome Http::send_blocking(Request request) const {
    asio::io_context io;
    std::optional<Outcome> result;
    asio::co_spawn(io, send(std::move(request)), [&](std::exception_ptr e, Outcome r) {
        if (e) std::rethrow_exception(e);
        result.emplace(std::move(r));
    });
    io.run();
    return std::move(*result);
}

} // namespace velmor_sdk
