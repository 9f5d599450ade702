/*
 * Runs the sign-in callback listener on a loopback port and plays the browser against it with
 * blocking sockets. The fixture owns an io_context and its thread; the listener is created and
 * destroyed there, while tests send raw requests from their own thread. A request with the right
 * path and state yields a code, which the test takes from the listener's codes, and a page or
 * redirect for the browser. Answers are mostly compared byte for byte, and the time limits are
 * shortened where a test needs them to run out. The last test calls the judging function directly,
 * without a socket.
 */
#include "signin/listener.hpp"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/asio/executor_work_guard.hpp>

namespace signin = velmor_client::signin;
namespace asio = boost::asio;
using asio::ip::tcp;
using namespace std::chrono_literals;

namespace {

// Tests that alter the state rely on its text: one escapes the leading "5", another shifts it by
// one character.
const std::string state = "5f1c2e9a4b7d4e0f8a6b3c2d1e0f9a8b5f1c2e9a4b7d4e0f8a6b3c2d1e0f9a8b";

// Builds the whole expected response, so header order and spacing count as well as content.
// Location is left out when empty, and Content-Length is the body's size in bytes, giving 0 for a
// redirect.
std::string answer(std::string_view status, std::string_view location, std::string_view body) {
    std::string text = "HTTP/1.1 " + std::string(status) + "\r\n";
    if (!location.empty()) text += "Location: " + std::string(location) + "\r\n";
    return text + "Content-Type: text/html; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nAccess-Control-Allow-Origin: *\r\nAccess-Control-Allow-Private-Network: true\r\nConnection: "
           "close\r\n\r\n" +
           std::string(body);
}
const std::string not_found = answer("404 Not Found", "", "This is not the sign-in Velmor is waiting for.");
const std::string no_content = answer("204 No Content", "", "");
const std::string signed_in_page =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Velmor</title></head>"
    "<body style=\"font:16px system-ui;margin:20vh auto;max-width:28em;text-align:center\">"
    "<h1 style=\"font-size:22px\">You are signed in</h1><p>Velmor is open. You can close this tab.</p></body></html>";

// A listener on its own thread, as on the attempt's thread; the test is the browser.
class Listener {
public:
    // The first time bounds a single read and the second the whole head; the tests below shorten
    // these two. Without a login_done address the listener serves its own page instead of
    // redirecting.
    explicit Listener(std::optional<std::string> login_done = {}, bool in_bundle = false,
                      signin::ListenTimes times = {5000ms, 10000ms, 200ms}) {
        std::promise<void> ready;
        // The work is queued before the thread starts and runs as soon as it does. Waiting on the
        // promise means port_ and back_ are set before the constructor returns, so the test thread
        // can read them without a lock.
        asio::post(io_, [&] {
            // Port 0 lets the system pick a free port, which is why the real number is read back
            // afterwards.
            tcp::acceptor acceptor(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
            port_ = acceptor.local_endpoint().port();
            back_.emplace(signin::Back::listen(std::move(acceptor), state, login_done, in_bundle, {}, times));
            ready.set_value();
        });
        thread_ = std::thread([this] { io_.run(); });
        ready.get_future().wait();
    }
    // The order matters. stop() needs the loop still running to execute its handler, and the work
    // guard has to go before the join, or run() would not return and the join would hang.
    ~Listener() {
        stop();
        work_.reset();
        thread_.join();
    }
    // Destroys the listener on the thread that runs it and returns only once that is done. A
    // second call, as when a test stops it and the destructor follows, just resets an empty
    // optional.
    void stop() {
        std::promise<void> done;
        asio::post(io_, [&] {
            back_.reset();
            done.set_value();
        });
        done.get_future().wait();
    }
    unsigned short port() const { return port_; }
    // Valid only until stop(), which empties the optional.
    signin::Back& back() { return *back_; }

    // Sends the pieces (pausing between them) and reads the answer to the end.
    std::string exchange(const std::vector<std::string>& pieces, std::chrono::milliseconds gap = 0ms) {
        // Each exchange has its own context and socket and shares only port_, which no longer
        // changes, so two threads may call it at once.
        asio::io_context io;
        tcp::socket socket(io);
        socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_));
        // Errors are collected instead of thrown, because the listener may close while pieces are
        // still being written, and the read below normally ends with an end-of-file error.
        boost::system::error_code ec;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (i > 0) std::this_thread::sleep_for(gap);
            asio::write(socket, asio::buffer(pieces[i]), ec);
        }
        std::string got;
        // Reads until the peer closes, so the answer's length need not be known. With no pieces
        // nothing is sent, and this simply waits for the listener to act.
        asio::read(socket, asio::dynamic_buffer(got), ec);
        return got;
    }
    std::string exchange(const std::string& request) { return exchange(std::vector<std::string>{request}); }

private:
    // Declared first so that it outlives the guard and the listener built on it.
    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> work_ = asio::make_work_guard(io_);
    std::thread thread_;
    unsigned short port_ = 0;
    std::optional<signin::Back> back_;
};

std::string get(const std::string& target) { return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"; }

TEST(SigninListener, AnswersEveryRequestExactly) {
    struct C {
        std::string name;
        std::string request;
        std::string expected;
    };
    const std::string good = "/callback?code=abc&state=" + state;
    // The wrong state drops the first character and appends a "0", keeping the length at 64, so a
    // length check alone would not catch it. OPTIONS gets a 204 for any target, or for none, while
    // a missing code is refused even when the state is right.
    const C cases[] = {
        {"wrong state", get("/callback?code=abc&state=" + state.substr(1) + "0"), not_found},
        {"no state", get("/callback?code=abc"), not_found},
        {"error without code", get("/callback?error=access_denied&state=" + state), not_found},
        {"wrong path", get("/favicon.ico"), not_found},
        {"trailing slash", get("/callback/?code=abc&state=" + state), not_found},
        {"capital letter", get("/Callback?code=abc&state=" + state), not_found},
        {"post", "POST " + good + " HTTP/1.1\r\n\r\n", not_found},
        {"lower-case get", "get " + good + " HTTP/1.1\r\n\r\n", not_found},
        {"options", "OPTIONS /anything HTTP/1.1\r\nOrigin: https://x.example\r\n\r\n", no_content},
        {"options without target", "OPTIONS\r\n\r\n", no_content},
        {"empty line", "\r\n\r\n", not_found},
        {"not utf-8", "GET /callback?code=\xff\xfe&state=" + state.substr(2) + " HTTP/1.1\r\n\r\n", not_found},
    };
    // One listener serves all the cases, so a refused request must not end the waiting.
    Listener listener;
    for (const auto& c : cases) EXPECT_EQ(listener.exchange(c.request), c.expected) << c.name;
    // A head that reaches the limit without its blank line is judged on what arrived. Exactly the
    // limit, so nothing is left unread when the listener closes (which would reset the answer).
    std::string line = "GET " + good + " HTTP/1.1\r\nX-Pad: ";
    EXPECT_EQ(listener.exchange(line + std::string(16384 - line.size(), 'a')), answer("200 OK", "", signed_in_page));
    EXPECT_EQ(listener.back().codes().take(), "abc");
    // None of the others was taken for a callback; the next good one is.
    EXPECT_EQ(listener.exchange(get(good)), answer("200 OK", "", signed_in_page));
    EXPECT_EQ(listener.back().codes().take(), "abc");
    // Many refused requests carry "abc" too, so the values alone could not tell them apart. Two
    // good callbacks and two takes must leave nothing over.
    EXPECT_FALSE(listener.back().codes().try_take());
}

TEST(SigninListener, DecodesStateAndCodeAndGoesOnAnswering) {
    Listener listener;
    // The state is compared after decoding, and the order of the parameters does not matter. In
    // the code, "+" becomes a space and %2F a slash.
    std::string escaped_state = "%" + std::string("35") + state.substr(1); // "5" written as %35
    EXPECT_EQ(listener.exchange(get("/callback?state=" + escaped_state + "&code=a+b%2Fc")),
              answer("200 OK", "", signed_in_page));
    EXPECT_EQ(listener.back().codes().take(), "a b/c");
    // A second good callback sends its code again; an empty code counts.
    EXPECT_EQ(listener.exchange(get("/callback?code=&state=" + state)), answer("200 OK", "", signed_in_page));
    EXPECT_EQ(listener.back().codes().take(), "");
}

TEST(SigninListener, RedirectsToTheFrontDoorPage) {
    struct D {
        std::string login_done;
        bool in_bundle;
        std::string location;
    };
    // Running in a bundle adds app=open, joined with "?" or, when the address already has a query,
    // with "&". Otherwise the address is passed on unchanged.
    const D cases[] = {
        {"https://front.example/login/done", false, "https://front.example/login/done"},
        {"https://front.example/login/done", true, "https://front.example/login/done?app=open"},
        {"https://front.example/login/done?from=app", false, "https://front.example/login/done?from=app"},
        {"https://front.example/login/done?from=app", true, "https://front.example/login/done?from=app&app=open"},
    };
    for (const auto& c : cases) {
        Listener listener(c.login_done, c.in_bundle);
        EXPECT_EQ(listener.exchange(get("/callback?code=k&state=" + state)), answer("302 Found", c.location, ""));
        EXPECT_EQ(listener.back().codes().take(), "k");
    }
}

TEST(SigninListener, BundlePageLinksBackToTheApp) {
    // With no front door address, the bundle variant serves its own page, whose link uses the
    // app's velmor scheme.
    Listener listener(std::nullopt, true);
    std::string got = listener.exchange(get("/callback?code=k&state=" + state));
    EXPECT_NE(got.find("<a href=\"velmor://signed-in\" style=\"color:#1F74C8\">Open Velmor</a>"), std::string::npos);
    EXPECT_NE(got.find("<script>"), std::string::npos);
}

TEST(SigninListener, ReadsAHeadThatArrivesInPieces) {
    Listener listener;
    std::string request = get("/callback?code=pieces&state=" + state);
    // The blank line that ends the head falls across two packets.
    std::vector<std::string> pieces{request.substr(0, 10), request.substr(10, request.size() - 12),
                                    request.substr(request.size() - 2)};
    EXPECT_EQ(listener.exchange(pieces, 20ms), answer("200 OK", "", signed_in_page));
    EXPECT_EQ(listener.back().codes().take(), "pieces");
}

TEST(SigninListener, ASilentPeerIsAnsweredAfterTheReadLimit) {
    // The socket stays open throughout, so silence and not a close ends the read after 100 ms.
    // What has arrived is then judged: nothing gives a 404, while a full request line without its
    // line end still counts as a callback.
    Listener listener(std::nullopt, false, {100ms, 5000ms, 200ms});
    EXPECT_EQ(listener.exchange(std::vector<std::string>{}), not_found);
    EXPECT_EQ(listener.exchange("GET /callback?state=" + state + "&code=late HTTP/1.1"),
              answer("200 OK", "", signed_in_page));
    EXPECT_EQ(listener.back().codes().take(), "late");
}

TEST(SigninListener, APeerThatTricklesIsDroppedAtTheWholeLimit) {
    // Forty bytes have 39 gaps of 50 ms, about 1950 ms in all: each gap is under the 300 ms read
    // limit, but the sum passes the 600 ms whole limit. Unlike a read that runs out, this closes
    // the connection with no answer at all.
    Listener listener(std::nullopt, false, {300ms, 600ms, 200ms});
    // One byte every 50 ms never lets a single read run out, but the whole head takes too long.
    std::string request = get("/callback?code=slow&state=" + state);
    std::vector<std::string> bytes;
    for (std::size_t i = 0; i < 40; ++i) bytes.emplace_back(1, request[i]);
    auto started = std::chrono::steady_clock::now();
    // A second browser connects meanwhile and must still be served, so a slow peer cannot hold up
    // the sign-in for good.
    std::thread browser([&] {
        EXPECT_EQ(listener.exchange(get("/callback?code=next&state=" + state)), answer("200 OK", "", signed_in_page));
    });
    EXPECT_EQ(listener.exchange(bytes, 50ms), "");
    browser.join();
    // A loose bound against a hang, since sending the slow bytes alone can take about two seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    EXPECT_EQ(listener.back().codes().take(), "next");
}

TEST(SigninListener, StoppingClosesThePort) {
    Listener listener;
    auto port = listener.port();
    // Waits for the listener's destruction, so the connect below cannot race with the closing of
    // the port.
    listener.stop();
    asio::io_context io;
    tcp::socket socket(io);
    boost::system::error_code ec;
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), ec);
    EXPECT_EQ(ec, asio::error::connection_refused);
}

TEST(SigninListener, JudgesOnlyTheRequestLine) {
    // The target ends at the next space, so the state is "s" and the words after it are ignored,
    // as is the header line.
    auto judged = signin::judge("GET /callback?code=x&state=s extra pieces\nHost: y", "s", std::nullopt, false);
    EXPECT_EQ(judged.code, "x");
    // Two spaces leave an empty target between them, so the path does not match and no code comes
    // back.
    EXPECT_FALSE(signin::judge("GET  /callback?code=x&state=s", "s", std::nullopt, false).code);
    EXPECT_FALSE(signin::judge("", "s", std::nullopt, false).code);
}

} // namespace
