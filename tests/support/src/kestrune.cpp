// The stand-in server: one io_context on its own thread, one coroutine per connection.
#include "certs.hpp"

#include <velmor_test/kestrune.hpp>

#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace velmor_test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using asio::ip::tcp;
constexpr auto tuple_awaitable = asio::as_tuple(asio::use_awaitable);

// ---- Request and Reply ----------------------------------------------------------------------

std::string Request::path() const { return target.substr(0, target.find('?')); }

std::string Request::query() const {
    auto at = target.find('?');
    return at == std::string::npos ? std::string() : target.substr(at + 1);
}

// HTTP header names ignore case, hence iequals; with repeated headers the first one wins.
std::optional<std::string> Request::header(std::string_view name) const {
    for (const auto& [n, v] : headers)
        if (beast::iequals(n, name)) return v;
    return std::nullopt;
}

Reply Reply::json(unsigned status, std::string body) {
    return Reply{status, {{"content-type", "application/json"}}, std::move(body)};
}
Reply Reply::text(unsigned status, std::string body) {
    return Reply{status, {{"content-type", "text/plain"}}, std::move(body)};
}
Reply Reply::websocket() { return Reply{101, {}, {}}; }
Reply Reply::drop() {
    Reply r;
    r.hang_up = true;
    return r;
}
// Meant for chains on a temporary: the returned reference points at that same object, so it must
// be used or moved before the full expression ends. The header is appended and does not replace
// one of the same name.
Reply&& Reply::with(std::string name, std::string value) && {
    headers.emplace_back(std::move(name), std::move(value));
    return std::move(*this);
}
Reply&& Reply::after(std::chrono::milliseconds wait) && {
    delay = wait;
    return std::move(*this);
}

// ---- WebSocket connections --------------------------------------------------------------------

struct Action {
    enum class Kind { Text, Binary, Ping, Pong, Close, Drop } kind;
    std::string data;
    std::uint16_t code = 0;
};

// Shared by Socket handles on the test's thread and the connection coroutine on the server's. lock
// guards received, closed and close_code. submit is set before the state is published and not
// changed afterwards, so it is called without the lock.
struct Socket::State {
    mutable std::mutex lock;
    mutable std::condition_variable changed;
    std::vector<std::string> received;
    bool closed = false;
    std::optional<std::uint16_t> close_code;
    std::function<void(Action)> submit; // runs the action on the server's thread
};

Socket::Socket(std::shared_ptr<State> state) : state_(std::move(state)) {}
void Socket::text(std::string message) { state_->submit({Action::Kind::Text, std::move(message)}); }
void Socket::binary(std::string message) { state_->submit({Action::Kind::Binary, std::move(message)}); }
void Socket::ping(std::string payload) { state_->submit({Action::Kind::Ping, std::move(payload)}); }
void Socket::pong(std::string payload) { state_->submit({Action::Kind::Pong, std::move(payload)}); }
void Socket::close(std::uint16_t code, std::string reason) {
    state_->submit({Action::Kind::Close, std::move(reason), code});
}
void Socket::drop() { state_->submit({Action::Kind::Drop, {}}); }

std::vector<std::string> Socket::received() const {
    std::lock_guard guard(state_->lock);
    return state_->received;
}

// Indexes count from zero since the connection opened, so index 2 waits until three messages are
// there. The predicate is tested first, so a message that already came returns at once.
std::string Socket::wait_received(std::size_t index, std::chrono::milliseconds limit) const {
    std::unique_lock guard(state_->lock);
    if (!state_->changed.wait_for(guard, limit, [&] { return state_->received.size() > index; }))
        throw std::runtime_error("the stand-in received no WebSocket message " + std::to_string(index));
    return state_->received[index];
}

bool Socket::wait_closed(std::chrono::milliseconds limit) const {
    std::unique_lock guard(state_->lock);
    return state_->changed.wait_for(guard, limit, [&] { return state_->closed; });
}

std::optional<std::uint16_t> Socket::close_code() const {
    std::lock_guard guard(state_->lock);
    return state_->close_code;
}

// ---- The server --------------------------------------------------------------------------------

struct Kestrune::Impl {
    Options options;
    asio::io_context io;
    tcp::acceptor acceptor{io};
    std::optional<asio::ssl::context> tls;
    std::thread thread;

    mutable std::mutex lock;
    mutable std::condition_variable changed;
    std::map<std::string, Handler> routes; // "METHOD /path"
    Handler otherwise;
    std::vector<Request> seen;
    std::vector<std::shared_ptr<Socket::State>> sockets;

    // Looks up the method and the path without its query, such as GET /api/orgs, as an exact
    // match. The handler is copied out and run without the lock, so it may call on, count or other
    // locking methods without deadlock, and a concurrent on cannot destroy it mid-call.
    Reply dispatch(const Request& request) {
        Handler handler;
        {
            std::lock_guard guard(lock);
            auto it = routes.find(request.method + " " + request.path());
            handler = it != routes.end() ? it->second : otherwise;
        }
        if (handler) return handler(request);
        return Reply::json(404, R"({"error":"not found"})");
    }

    void record(Request request) {
        std::lock_guard guard(lock);
        seen.push_back(std::move(request));
        changed.notify_all();
    }

    template <class Stream> asio::awaitable<void> serve(Stream stream);
    template <class WS>
    asio::awaitable<void> serve_socket(std::shared_ptr<WS> ws, http::request<http::string_body> req);
    asio::awaitable<void> accept_loop();
};

namespace {

// Cuts the TCP socket under the TLS and WebSocket layers, with no closing message from either.
// Errors are ignored because the peer may have gone already.
template <class Stream> void hang_up(Stream& stream) {
    beast::error_code ignored;
    beast::get_lowest_layer(stream).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(stream).socket().close(ignored);
}

} // namespace

// Runs one WebSocket connection: this coroutine reads, while a second one, started on demand,
// writes the queued actions. Both run on the server's single thread, so the outbox needs no lock.
// req is the upgrade request serve already read, which the handshake needs because its bytes have
// left the stream.
template <class WS>
asio::awaitable<void> Kestrune::Impl::serve_socket(std::shared_ptr<WS> ws, http::request<http::string_body> req) {
    auto [aec] = co_await ws->async_accept(req, tuple_awaitable);
    if (aec) co_return;
    auto executor = co_await asio::this_coro::executor;
    auto state = std::make_shared<Socket::State>();
    // Actions from the test thread are queued here and written one after another.
    struct Outbox {
        std::deque<Action> queue;
        bool writing = false;
    };
    auto outbox = std::make_shared<Outbox>();
    std::weak_ptr<WS> weak = ws;
    // The coroutine takes its state as parameters: a lambda's captures would die with the
    // closure while the coroutine is still suspended.
    auto writer = [](std::weak_ptr<WS> weak, std::shared_ptr<Outbox> outbox) -> asio::awaitable<void> {
        while (!outbox->queue.empty()) {
            // The stream may have ended since the action was queued; holding ws through this pass
            // keeps it alive during the write.
            auto ws = weak.lock();
            if (!ws) break;
            Action a = std::move(outbox->queue.front());
            outbox->queue.pop_front();
            beast::error_code ec;
            switch (a.kind) {
            case Action::Kind::Text:
                ws->text(true);
                std::tie(ec, std::ignore) = co_await ws->async_write(asio::buffer(a.data), tuple_awaitable);
                break;
            case Action::Kind::Binary:
                ws->binary(true);
                std::tie(ec, std::ignore) = co_await ws->async_write(asio::buffer(a.data), tuple_awaitable);
                break;
            case Action::Kind::Ping:
                std::tie(ec) = co_await ws->async_ping(websocket::ping_data(a.data), tuple_awaitable);
                break;
            case Action::Kind::Pong:
                std::tie(ec) = co_await ws->async_pong(websocket::ping_data(a.data), tuple_awaitable);
                break;
            case Action::Kind::Close:
                std::tie(ec) = co_await ws->async_close(
                    websocket::close_reason(static_cast<websocket::close_code>(a.code), a.data), tuple_awaitable);
                break;
            case Action::Kind::Drop: hang_up(ws->next_layer()); break;
            }
            if (ec) break;
        }
        // Nothing suspends between the last queue test and this line, so an action posted
        // meanwhile runs afterwards, sees false and starts a new writer.
        outbox->writing = false;
    };
    // Called from the test's thread; the post moves the action to the server's thread. Beast
    // allows one write at a time, so while a writer is active the action just joins the queue. The
    // captured executor belongs to the server, which must therefore outlive sending.
    state->submit = [executor, outbox, writer, weak](Action a) {
        asio::post(executor, [outbox, writer, weak, a = std::move(a), executor]() mutable {
            outbox->queue.push_back(std::move(a));
            if (outbox->writing) return;
            outbox->writing = true;
            asio::co_spawn(executor, writer(weak, outbox), asio::detached);
        });
    };
    {
        // Published after the handshake and after submit is set, so a Socket from Kestrune::socket
        // can send at once.
        std::lock_guard guard(lock);
        sockets.push_back(state);
        changed.notify_all();
    }
    for (;;) {
        beast::flat_buffer buffer;
        auto [ec, n] = co_await ws->async_read(buffer, tuple_awaitable);
        (void)n;
        // Taken after the await, so the mutex is not held while the coroutine is suspended.
        std::lock_guard guard(state->lock);
        if (ec) {
            // A close from the client with code 1000 leaves 1000 in close_code; a cut connection
            // or a close without a code leaves it empty, yet closed becomes true in both cases.
            if (ec == websocket::error::closed && ws->reason().code != websocket::close_code::none)
                state->close_code = static_cast<std::uint16_t>(ws->reason().code);
            state->closed = true;
            state->changed.notify_all();
            break;
        }
        state->received.push_back(beast::buffers_to_string(buffer.data()));
        state->changed.notify_all();
    }
    // Keep the stream alive while queued actions finish.
    while (outbox->writing) {
        // Suspending lets the writer run, since it shares this thread; a plain loop would block it
        // for good.
        asio::steady_timer t(executor, std::chrono::milliseconds(1));
        co_await t.async_wait(tuple_awaitable);
    }
}

// Handles one connection, plain or TLS: read, record, dispatch, wait out the delay, then drop,
// upgrade or answer, and repeat while the connection is kept alive.
template <class Stream> asio::awaitable<void> Kestrune::Impl::serve(Stream stream) {
    // Lives across requests because a read can pull in the start of the next one.
    beast::flat_buffer buffer;
    auto executor = co_await asio::this_coro::executor;
    for (;;) {
        http::request_parser<http::string_body> parser;
        parser.body_limit(64u << 20);
        auto [ec, n] = co_await http::async_read(stream, buffer, parser, tuple_awaitable);
        (void)n;
        if (ec) co_return;
        http::request<http::string_body> req = parser.release();
        Request seen_request{std::string(req.method_string()), std::string(req.target()), {}, req.body()};
        for (const auto& field : req) seen_request.headers.emplace_back(field.name_string(), field.value());
        // Recorded before dispatch, so tests can see a request whose reply is delayed or dropped.
        record(seen_request);
        Reply reply = dispatch(seen_request);
        if (reply.delay.count() > 0) {
            // A timer, not a sleep, so other connections go on during the wait.
            asio::steady_timer timer(executor, reply.delay);
            co_await timer.async_wait(tuple_awaitable);
        }
        if (reply.hang_up) {
            hang_up(stream);
            co_return;
        }
        if (reply.status == 101 && websocket::is_upgrade(req)) {
            // stream is moved from here on, hence the co_return below; shared ownership gives the
            // writer something to hold weakly.
            auto ws = std::make_shared<websocket::stream<Stream>>(std::move(stream));
            co_await serve_socket(ws, std::move(req));
            co_return;
        }
        http::response<http::string_body> res{static_cast<http::status>(reply.status), req.version()};
        // insert adds a line without replacing one of the same name, so repeated headers reach the
        // client.
        for (const auto& [name, value] : reply.headers) res.insert(name, value);
        res.body() = reply.body;
        res.keep_alive(req.keep_alive());
        res.prepare_payload();
        auto [wec, written] = co_await http::async_write(stream, res, tuple_awaitable);
        (void)written;
        if (wec || !res.keep_alive()) {
            hang_up(stream);
            co_return;
        }
    }
}

asio::awaitable<void> Kestrune::Impl::accept_loop() {
    for (;;) {
        auto [ec, socket] = co_await acceptor.async_accept(tuple_awaitable);
        if (ec) co_return;
        if (!tls) {
            asio::co_spawn(io, serve(beast::tcp_stream(std::move(socket))), asio::detached);
            continue;
        }
        // The handshake gets its own coroutine, so a slow client does not hold up accepting.
        // co_spawn keeps the lambda itself until the coroutine ends, so its captures stay usable
        // across awaits.
        asio::co_spawn(
            io,
            [this, socket = std::move(socket)]() mutable -> asio::awaitable<void> {
                beast::ssl_stream<beast::tcp_stream> stream(std::move(socket), *tls);
                auto [hec] = co_await stream.async_handshake(asio::ssl::stream_base::server, tuple_awaitable);
                if (hec) co_return; // the client refused our certificate, as some tests want
                co_await serve(std::move(stream));
            },
            asio::detached);
    }
}

Kestrune::Kestrune() : Kestrune(Options{}) {}

Kestrune::Kestrune(Options options) : impl_(std::make_unique<Impl>()) {
    impl_->options = options;
    if (options.tls) {
        Pem pem = server_cert(options.names, options.self_signed);
        impl_->tls.emplace(asio::ssl::context::tls_server);
        impl_->tls->use_certificate_chain(asio::buffer(pem.cert));
        impl_->tls->use_private_key(asio::buffer(pem.key), asio::ssl::context::pem);
    }
    // Port 0 lets the system choose a free port, which port() reads back. Listening starts before
    // the constructor returns, so clients may connect right away.
    tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    impl_->acceptor.open(endpoint.protocol());
    impl_->acceptor.bind(endpoint);
    impl_->acceptor.listen();
    // Spawned before the thread starts, since run() returns at once when the context has no work.
    asio::co_spawn(impl_->io, impl_->accept_loop(), asio::detached);
    impl_->thread = std::thread([io = &impl_->io] { io->run(); });
}

Kestrune::~Kestrune() {
    // Stops the loop, then waits for a running handler to return, so no handler is active when
    // impl_ is destroyed.
    impl_->io.stop();
    impl_->thread.join();
}

std::uint16_t Kestrune::port() const { return impl_->acceptor.local_endpoint().port(); }
std::string Kestrune::url() const {
    return std::string(impl_->options.tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port());
}
std::string Kestrune::ws_url() const {
    return std::string(impl_->options.tls ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(port());
}

void Kestrune::on(std::string method, std::string path, Handler handler) {
    std::lock_guard guard(impl_->lock);
    impl_->routes[method + " " + path] = std::move(handler);
}

void Kestrune::on(std::string method, std::string path, Reply reply) {
    on(std::move(method), std::move(path), [reply](const Request&) { return reply; });
}

// Gives the replies in order and then repeats the last: with three, calls 1 to 5 use indexes 0, 1,
// 2, 2, 2. The list must hold at least one reply.
void Kestrune::script(std::string method, std::string path, std::vector<Reply> replies) {
    // Held by pointer because dispatch copies the handler for a request; a counter stored in the
    // closure itself would start from the same value in each copy.
    auto turn = std::make_shared<std::size_t>(0);
    auto list = std::make_shared<std::vector<Reply>>(std::move(replies));
    on(std::move(method), std::move(path), [turn, list](const Request&) {
        // Called on the server's one thread only, so the counter needs no lock.
        std::size_t i = std::min(*turn, list->size() - 1);
        ++*turn;
        return (*list)[i];
    });
}

void Kestrune::fallback(Handler handler) {
    std::lock_guard guard(impl_->lock);
    impl_->otherwise = std::move(handler);
}

std::vector<Request> Kestrune::requests() const {
    std::lock_guard guard(impl_->lock);
    return impl_->seen;
}

std::size_t Kestrune::count() const {
    std::lock_guard guard(impl_->lock);
    return impl_->seen.size();
}

Request Kestrune::request(std::size_t index, std::chrono::milliseconds limit) const {
    std::unique_lock guard(impl_->lock);
    if (!impl_->changed.wait_for(guard, limit, [&] { return impl_->seen.size() > index; }))
        throw std::runtime_error("the stand-in received no request " + std::to_string(index));
    return impl_->seen[index];
}

// Counts accepted WebSocket connections, not requests. The Socket shares the state, so it can
// still read what was received after the connection ends.
Socket Kestrune::socket(std::size_t index, std::chrono::milliseconds limit) const {
    std::unique_lock guard(impl_->lock);
    if (!impl_->changed.wait_for(guard, limit, [&] { return impl_->sockets.size() > index; }))
        throw std::runtime_error("no WebSocket connection " + std::to_string(index) + " reached the stand-in");
    return Socket(impl_->sockets[index]);
}

} // namespace velmor_test
