// The WebSocket side: the handshake through the shared TLS configuration and the open stream.
#include "text.hpp"
#include "tls_config.hpp"
#include "tuple_awaitable.hpp"

#include <velmor_sdk/stream.hpp>
#include <velmor_sdk/tls.hpp>

#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <variant>

namespace velmor_sdk {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using asio::ip::tcp;

namespace {
using Plain = websocket::stream<beast::tcp_stream>;
using Secure = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// The kind's numeric value indexes the prefix table, so the table must keep the order of the enum
// and grow with it. Status and body start as 0 and empty; the handshake fills them in when a
// server answered with an HTTP refusal.
StreamError error(StreamError::Kind kind, std::string detail) {
    static constexpr const char* prefix[] = {
        "IO error: ", "TLS error: ", "URL error: ", "HTTP error: ", "IO error: ", "IO error: "};
    return {kind, prefix[static_cast<int>(kind)] + std::move(detail), 0, {}};
}

// Watches a read: when no frame at all came for `idle`, the connection is dropped.
struct Watch {
    explicit Watch(asio::any_io_executor ex) : timer(ex) {}
    asio::steady_timer timer;
    // Starts at construction, so a peer that never sends anything is also given the full idle
    // time.
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    bool done = false;
    bool fired = false;
};

} // namespace

struct Stream::Impl {
    // Index 0 is plain, index 1 is TLS, and the members of Stream pick by that index. A fresh Impl
    // holds a null pointer at index 0, which is_open reports as closed.
    std::variant<std::unique_ptr<Plain>, std::unique_ptr<Secure>> ws;
};

namespace {

// Reads one whole message. With an idle limit, a second coroutine waits on a timer beside the read
// and shares the Watch with it; the shared pointer keeps the Watch alive for whichever of the two
// ends last.
template <class WS>
asio::awaitable<engine::expected<Message, StreamError>> read_on(WS& ws, std::optional<std::chrono::milliseconds> idle) {
    std::shared_ptr<Watch> watch;
    if (idle) {
        auto executor = co_await asio::this_coro::executor;
        watch = std::make_shared<Watch>(executor);
        // A raw pointer is enough, because this coroutine holds the Watch until the callback is
        // taken off again below.
        ws.control_callback([w = watch.get()](websocket::frame_type, beast::string_view) {
            w->last = std::chrono::steady_clock::now();
        });
        auto& socket = beast::get_lowest_layer(ws).socket();
        asio::co_spawn(
            executor,
            [watch, &socket, limit = *idle]() -> asio::awaitable<void> {
                for (;;) {
                    // Each control frame moves `last`, not the timer, so a wake-up can come too
                    // early and must look again. With a limit of 30 s and a ping at 20 s, the
                    // timer fires at 30 s, finds the deadline is now 50 s, and waits again.
                    watch->timer.expires_at(watch->last + limit);
                    auto [ec] = co_await watch->timer.async_wait(tuple_awaitable);
                    if (watch->done) co_return; // the read is over; the stream may be gone
                    if (!ec && std::chrono::steady_clock::now() >= watch->last + limit) {
                        // Set before the close: closing the socket makes the pending read fail,
                        // and the flag tells that failure apart from a real network error.
                        watch->fired = true;
                        beast::error_code ignored;
                        socket.close(ignored);
                        co_return;
                    }
                }
            },
            asio::detached);
    }
    beast::flat_buffer buffer;
    auto [ec, n] = co_await ws.async_read(buffer, tuple_awaitable);
    (void)n;
    if (watch) {
        // Set before the cancel, so the woken watcher sees it and returns without touching the
        // socket, which it holds only by reference.
        watch->done = true;
        watch->timer.cancel();
        ws.control_callback();
        // Checked before `ec`, which would otherwise report the closed socket as a plain IO error.
        if (watch->fired) co_return engine::unexpected(error(StreamError::Kind::TimedOut, "no message for too long"));
    }
    // A close by the peer is a normal result, not an error: the caller gets a Close message with
    // the reason. When the peer gave no code, `code` stays empty.
    if (ec == websocket::error::closed) {
        Message m{Message::Kind::Close, std::string(ws.reason().reason.c_str()), std::nullopt};
        if (ws.reason().code != websocket::close_code::none) m.code = static_cast<std::uint16_t>(ws.reason().code);
        co_return m;
    }
    if (ec) co_return engine::unexpected(error(StreamError::Kind::Io, ec.message()));
    co_return Message{ws.got_text() ? Message::Kind::Text : Message::Kind::Binary,
                      beast::buffers_to_string(buffer.data()), std::nullopt};
}

// The text is taken by value because asio::buffer only points at it; the coroutine frame keeps it
// alive until the write ends.
template <class WS> asio::awaitable<engine::expected<void, StreamError>> write_on(WS& ws, std::string text) {
    ws.text(true);
    auto [ec, n] = co_await ws.async_write(asio::buffer(text), tuple_awaitable);
    (void)n;
    if (ec) co_return engine::unexpected(error(StreamError::Kind::Io, ec.message()));
    co_return engine::expected<void, StreamError>{};
}

template <class WS>
asio::awaitable<engine::expected<void, StreamError>> close_on(WS& ws, std::uint16_t code, std::string reason) {
    auto [ec] = co_await ws.async_close(websocket::close_reason(static_cast<websocket::close_code>(code), reason),
                                        tuple_awaitable);
    if (ec) co_return engine::unexpected(error(StreamError::Kind::Io, ec.message()));
    // Drain until the peer's close arrives, so the closing handshake completes.
    for (;;) {
        beast::flat_buffer buffer;
        auto [rec, n] = co_await ws.async_read(buffer, tuple_awaitable);
        (void)n;
        // Messages still under way are dropped, and any read error ends the loop as success, since
        // our own close has already been sent.
        if (rec) break;
    }
    co_return engine::expected<void, StreamError>{};
}

// Sends the upgrade request over a transport that is already connected, and encrypted where
// needed, then sorts failures into an HTTP refusal or an IO error.
template <class WS>
asio::awaitable<engine::expected<tls::Handshake, StreamError>> handshake(WS& ws, const Address& address,
                                                                         const std::vector<Header>& headers) {
    ws.set_option(websocket::stream_base::decorator([&headers](websocket::request_type& req) {
        // `set` replaces a field of the same name, so of two headers with one name the last wins.
        for (const auto& h : headers) req.set(h.name, h.value);
    }));
    websocket::response_type answer;
    auto [ec] = co_await ws.async_handshake(answer, address.host_header, address.target, tuple_awaitable);
    // Only the answer checks fail in the WebSocket category; then an answer head was read. Any
    // other failure (the peer hung up, a reset) left `answer` at Beast's placeholder status.
    static const auto& answer_checks = websocket::make_error_code(websocket::error::upgrade_declined).category();
    if (ec && ec.category() == answer_checks) {
        // A 401 answer, for instance, gives the detail "HTTP error: 401 Unauthorized" with status
        // 401 and the server's body, so callers need not parse the text.
        StreamError e =
            error(StreamError::Kind::Http, std::to_string(answer.result_int()) + " " + std::string(answer.reason()));
        e.status = static_cast<std::uint16_t>(answer.result_int());
        e.body = answer.body();
        co_return engine::unexpected(std::move(e));
    }
    if (ec) co_return engine::unexpected(error(StreamError::Kind::Io, ec.message()));
    co_return tls::Handshake{static_cast<std::uint16_t>(answer.result_int())};
}

} // namespace

Stream::Stream(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Stream::Stream(Stream&&) noexcept = default;
Stream& Stream::operator=(Stream&&) noexcept = default;
// The constructor, moves and destructor are defined here because unique_ptr needs the complete
// Impl to delete it. A moved-from Stream has no Impl, so its other methods must not be called.
Stream::~Stream() = default;

// Beast allows one read at a time on a stream, so await this one before starting another read or a
// close, which reads too.
asio::awaitable<engine::expected<Message, StreamError>> Stream::read(std::optional<std::chrono::milliseconds> idle) {
    if (auto* p = std::get_if<0>(&impl_->ws)) co_return co_await read_on(**p, idle);
    co_return co_await read_on(*std::get<1>(impl_->ws), idle);
}

asio::awaitable<engine::expected<void, StreamError>> Stream::send_text(std::string text) {
    if (auto* p = std::get_if<0>(&impl_->ws)) co_return co_await write_on(**p, std::move(text));
    co_return co_await write_on(*std::get<1>(impl_->ws), std::move(text));
}

asio::awaitable<engine::expected<void, StreamError>> Stream::close(std::uint16_t code, std::string reason) {
    if (auto* p = std::get_if<0>(&impl_->ws)) co_return co_await close_on(**p, code, std::move(reason));
    co_return co_await close_on(*std::get<1>(impl_->ws), code, std::move(reason));
}

bool Stream::is_open() const {
    return std::visit([](const auto& ws) { return ws && ws->is_open(); }, impl_->ws);
}

namespace tls {

// Goes from URL to open stream in a fixed order: parse, check headers, resolve, connect, TLS for
// wss, then the WebSocket upgrade. The first failing step ends it, and the local objects close
// whatever was opened.
asio::awaitable<engine::expected<Connected, StreamError>> connect(WsRequest request) {
    auto address = parse_address(request.url, "ws", "wss");
    if (!address) co_return engine::unexpected(error(StreamError::Kind::Url, address.error()));
    // Done before any network traffic. A value such as "a\r\nb" would otherwise start a new header
    // line in the request.
    for (const auto& h : request.headers)
        if (!text::header_safe(h.value))
            co_return engine::unexpected(error(StreamError::Kind::Http, "invalid header value for " + h.name));

    auto executor = co_await asio::this_coro::executor;
    tcp::resolver resolver(executor);
    auto [rec, endpoints] = co_await resolver.async_resolve(address->host, address->port, tuple_awaitable);
    if (rec)
        co_return engine::unexpected(
            error(StreamError::Kind::Io, "could not resolve " + address->host + ": " + rec.message()));
    beast::tcp_stream tcp(executor);
    // Tries the resolved endpoints in turn until one accepts.
    auto [cec, endpoint] = co_await tcp.async_connect(endpoints, tuple_awaitable);
    (void)endpoint;
    if (cec) co_return engine::unexpected(error(StreamError::Kind::Io, cec.message()));
    // An open stream may stay quiet for long, so no deadline of the TCP layer may cut it off; idle
    // limits are given per read instead.
    tcp.expires_never();

    auto impl = std::make_unique<Stream::Impl>();
    engine::expected<Handshake, StreamError> shaken;
    if (!address->secure) {
        auto ws = std::make_unique<Plain>(std::move(tcp));
        shaken = co_await handshake(*ws, *address, request.headers);
        impl->ws = std::move(ws);
    } else {
        auto ws = std::make_unique<Secure>(std::move(tcp), config()->context);
        // Must come before the TLS handshake: the server name goes out in its first message, and
        // the certificate is checked against the host during it.
        if (!prepare_peer_check(ws->next_layer().native_handle(), address->host))
            co_return engine::unexpected(error(StreamError::Kind::Tls, "invalid host name"));
        auto [sec] = co_await ws->next_layer().async_handshake(asio::ssl::stream_base::client, tuple_awaitable);
        if (sec) co_return engine::unexpected(error(StreamError::Kind::Tls, sec.message()));
        shaken = co_await handshake(*ws, *address, request.headers);
        impl->ws = std::move(ws);
    }
    // The stream was stored even when the upgrade failed; returning here destroys it with `impl`.
    if (!shaken) co_return engine::unexpected(std::move(shaken).error());
    co_return Connected{Stream(std::move(impl)), *shaken};
}

} // namespace tls
} // namespace velmor_sdk
