/*
 * Serves one connection at a time on the acceptor it is given until the browser brings back a
 * sign-in code. Back::listen starts serve_callback as a detached coroutine that shares a Task with
 * the Back handle. An accepted connection goes through read_head, then judge, then the write, and
 * an accepted code enters the channel after that. Requests without an accepted code leave the loop
 * running; it ends when the Back is destroyed or the channel refuses a code. forward_callback is
 * the reader's side and polls the channel without waiting.
 */
#include "signin/listener.hpp"

#include <array>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/url/parse.hpp>
#include <engine/utf8.hpp>

#include "signin/form.hpp"

namespace velmor_client::signin {

namespace asio = boost::asio;
using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// Checked after a chunk is appended, so the held text can pass it: 16383 bytes plus a full read of
// 2048 make 18431.
constexpr std::size_t head_limit = 16384;
constexpr std::size_t read_size = 2048;
constexpr std::string_view not_waiting = "This is not the sign-in Velmor is waiting for.";

std::string signed_in_page(bool in_bundle) {
    std::string page =
        "<!doctype html><html><head><meta charset=\"utf-8\"><title>Velmor</title></head>"
        "<body style=\"font:16px system-ui;margin:20vh auto;max-width:28em;text-align:center\">"
        "<h1 style=\"font-size:22px\">You are signed in</h1><p>Velmor is open. You can close this tab.</p>";
    if (in_bundle)
        page += "<p><a href=\"velmor://signed-in\" style=\"color:#1F74C8\">Open Velmor</a></p>"
                "<script>window.addEventListener(\"load\",function(){location.href=\"velmor://signed-in\"})</script>";
    return page + "</body></html>";
}

std::string response(std::string_view status, std::string_view location, std::string_view body) {
    std::string text = "HTTP/1.1 " + std::string(status) + "\r\n";
    if (!location.empty()) text += "Location: " + std::string(location) + "\r\n";
    text += "Content-Type: text/html; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\nAccess-Control-Allow-Origin: *\r\nAccess-Control-Allow-Private-Network: true\r\n"
            "Connection: close\r\n\r\n";
    return text + std::string(body);
}

// The target is only a path and query, so a host is put in front to make it parse as an absolute
// address. With state "xy", "/callback?code=ab&state=xy" gets as far as the lookup of its code;
// another path, such as "/callback/", or another state gives nothing.
std::optional<std::string> accepted_code(std::string_view method, std::string_view target, std::string_view state) {
    if (method != "GET") return std::nullopt;
    std::string address = "http://127.0.0.1" + std::string(target);
    auto parsed = boost::urls::parse_uri(address);
    if (!parsed || parsed->encoded_path() != "/callback") return std::nullopt;
    auto given = parse_callback(address, "state");
    if (!given || *given != state) return std::nullopt;
    return parse_callback(address, "code");
}

} // namespace

Judged judge(std::string_view request, std::string_view state, const std::optional<std::string>& login_done,
             bool in_bundle) {
    // The views below point into this string, so it must outlive them.
    std::string text = engine::to_utf8_lossy(request);
    std::string_view line = text;
    line = line.substr(0, line.find('\n'));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Without a space the whole line is the method and the target stays empty, which ends in the
    // 404 answer unless the line is just "OPTIONS".
    auto space = line.find(' ');
    std::string_view method = line.substr(0, space);
    std::string_view target;
    if (space != std::string_view::npos) {
        target = line.substr(space + 1);
        target = target.substr(0, target.find(' '));
    }
    // A browser's preflight gets its permission headers from response() whatever the target is,
    // and never yields a code.
    if (method == "OPTIONS") return {response("204 No Content", "", ""), std::nullopt};
    auto code = accepted_code(method, target, state);
    if (!code) return {response("404 Not Found", "", not_waiting), std::nullopt};
    if (login_done) {
        // An address that already has a query gets the mark as one more pair.
        std::string location = *login_done;
        if (in_bundle) location += (location.find('?') == std::string::npos ? "?" : "&") + std::string("app=open");
        return {response("302 Found", location, ""), code};
    }
    return {response("200 OK", "", signed_in_page(in_bundle)), code};
}

// What the listener task owns. Every member is touched on the attempt's thread only.
struct Back::Task {
    Task(tcp::acceptor bound, ListenTimes times)
        : acceptor(std::move(bound)), socket(acceptor.get_executor()), timer(acceptor.get_executor()), times(times) {}
    // Declared before the socket and the timer because members are initialised in this order and
    // both take their executor from it; `bound` is already moved from by then.
    tcp::acceptor acceptor;
    tcp::socket socket;
    asio::steady_timer timer;
    ListenTimes times;
    // Raised before and after each read, so that a timer handler can tell whether its own read is
    // still the pending one.
    unsigned generation = 0;
    bool stopped = false;

    // Closing and cancelling complete whatever operation is pending, so the coroutine resumes and
    // finds the flag set. A second call is harmless and does happen: once from the destructor of
    // Back, then again at the end of serve_callback.
    void stop() {
        stopped = true;
        boost::system::error_code ignored;
        acceptor.close(ignored);
        socket.close(ignored);
        timer.cancel();
    }
};

namespace {

enum class Read { answer, drop };

// Reads the request head: until "\r\n\r\n", the size limit, a quiet spell of `read`, the peer's
// end, or the whole-request limit (then the connection is dropped unanswered, so that a peer
// that trickles bytes cannot hold the listener).
asio::awaitable<Read> read_head(std::shared_ptr<Back::Task> task, std::string& held) {
    const auto whole = Clock::now() + task->times.whole;
    std::array<char, read_size> buffer{};
    while (true) {
        // With the default times, a read begun at 7 seconds is due at 10, not at 12.
        const auto deadline = std::min(whole, Clock::now() + task->times.read);
        const unsigned generation = ++task->generation;
        bool late = false;
        task->timer.expires_at(deadline);
        task->timer.async_wait([task, generation, &late](boost::system::error_code ec) {
            // Cancelling comes too late for a handler that is already queued, and that one sees no
            // error. The number keeps it from writing to `late` of a finished pass or cancelling
            // the next read.
            if (ec || task->generation != generation) return;
            late = true;
            boost::system::error_code ignored;
            task->socket.cancel(ignored);
        });
        boost::system::error_code ec;
        std::size_t n =
            co_await task->socket.async_read_some(asio::buffer(buffer), asio::redirect_error(asio::use_awaitable, ec));
        ++task->generation;
        task->timer.cancel();
        if (task->stopped) co_return Read::drop;
        held.append(buffer.data(), n);
        if (ec || n == 0) {
            // `late` alone is not enough: a quiet spell sets it too, but before `whole` is
            // reached, and then the text held so far is still judged.
            if (late && Clock::now() >= whole) co_return Read::drop;
            co_return Read::answer;
        }
        // The whole text is searched because the blank line may be split between two reads.
        if (held.size() >= 4 && held.find("\r\n\r\n") != std::string::npos) co_return Read::answer;
        if (held.size() >= head_limit) co_return Read::answer;
    }
}

asio::awaitable<void> serve_callback(std::shared_ptr<Back::Task> task, std::string state,
                                     std::optional<std::string> login_done, bool in_bundle,
                                     engine::Sender<std::string> codes) {
    while (!task->stopped) {
        boost::system::error_code ec;
        task->socket = tcp::socket(task->acceptor.get_executor());
        co_await task->acceptor.async_accept(task->socket, asio::redirect_error(asio::use_awaitable, ec));
        // Tested before `ec`, because stop() makes the accept fail and the pause below would then
        // start the timer again after stop() had cancelled it.
        if (task->stopped) break;
        if (ec) {
            // Without the pause, an accept that keeps failing at once would spin this loop.
            task->timer.expires_after(task->times.pause);
            co_await task->timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
            continue;
        }
        std::string held;
        Read read = co_await read_head(task, held);
        if (task->stopped) break;
        if (read == Read::drop) {
            task->socket.close(ec);
            continue;
        }
        Judged judged = judge(held, state, login_done, in_bundle);
        // The buffer only borrows the response, so `judged` must stay in this frame until the
        // write is done. A failed write does not hold back the code, which is still sent below.
        co_await asio::async_write(task->socket, asio::buffer(judged.response),
                                   asio::redirect_error(asio::use_awaitable, ec));
        task->socket.shutdown(tcp::socket::shutdown_send, ec);
        task->socket.close(ec);
        if (task->stopped) break;
        if (judged.code) {
            if (!codes.send(std::move(*judged.code))) break;
        }
    }
    task->stop();
}

} // namespace

Back Back::listen(tcp::acceptor bound, std::string state, std::optional<std::string> login_done, bool in_bundle,
                  std::function<void()> waker, ListenTimes times) {
    auto [sender, receiver] = engine::make_channel<std::string>();
    // Set before the coroutine is spawned, so that no code can arrive without it.
    if (waker) receiver.set_waker(std::move(waker));
    // Must be taken before `bound` is moved into the Task.
    auto executor = bound.get_executor();
    auto task = std::make_shared<Task>(std::move(bound), times);
    asio::co_spawn(executor, serve_callback(task, state, std::move(login_done), in_bundle, std::move(sender)),
                   asio::detached);
    return Back(std::move(state), std::move(receiver), std::move(task));
}

// A moved-from Back has no task and leaves the listener alone. Otherwise stop() runs on the
// acceptor's executor, where the coroutine uses the same members, and the lambda keeps the Task
// alive until then.
Back::~Back() {
    if (!task_) return;
    auto executor = task_->acceptor.get_executor();
    asio::dispatch(executor, [task = std::move(task_)] { task->stop(); });
}

// The report goes out before the code is returned. If it is refused, the code already taken is
// discarded and only `quiet` is set.
std::optional<Forwarded> forward_callback(Back& back, const engine::Sender<Told>& told) {
    auto code = back.codes().try_take();
    if (!code) return std::nullopt;
    if (!told.send(Told{Told::Back{}})) return Forwarded{true, {}};
    return Forwarded{false, std::move(*code)};
}

} // namespace velmor_client::signin
