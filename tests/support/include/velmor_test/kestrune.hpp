#pragma once
// A stand-in Kestrune for tests: a real HTTP/1.1 and WebSocket server on 127.0.0.1 (a free port),
// plain or TLS with the test CA, on its own thread. Tests script answers per method and path,
// push WebSocket frames, and read back every request it received.
//
// The front door and the OpenID provider stand in on servers of their own (front_door.hpp,
// openid.hpp); a single answer can still be scripted here:
//     server.on("GET", "/api/invites", [](const velmor_test::Request& r) { return Reply::json(200, "{}"); });
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmor_test {

using Fields = std::vector<std::pair<std::string, std::string>>;

struct Request {
    std::string method;
    std::string target; // path and query, as sent
    Fields headers;     // in the order received
    std::string body;

    std::string path() const;                                       // target without the query
    std::string query() const;                                      // after "?", empty when none
    std::optional<std::string> header(std::string_view name) const; // case-insensitive
};

struct Reply {
    unsigned status = 200;
    Fields headers;
    std::string body;
    std::chrono::milliseconds delay{0}; // wait before answering
    bool hang_up = false;               // close the connection instead of answering

    static Reply json(unsigned status, std::string body);
    static Reply text(unsigned status, std::string body);
    static Reply websocket(); // accept a WebSocket upgrade
    static Reply drop();      // hang up without an answer
    Reply&& with(std::string name, std::string value) &&;
    Reply&& after(std::chrono::milliseconds wait) &&;
};

using Handler = std::function<Reply(const Request&)>;

// One accepted WebSocket connection. Every call is safe from the test thread.
class Socket {
public:
    struct State;
    explicit Socket(std::shared_ptr<State> state);

    void text(std::string message);
    void binary(std::string message);
    void ping(std::string payload = {});
    void pong(std::string payload = {}); // unasked, as a heartbeat
    void close(std::uint16_t code, std::string reason = {});
    void drop(); // close the TCP connection without a close frame

    std::vector<std::string> received() const;   // text messages from the client
    std::string wait_received(std::size_t index, // 0-based
                              std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
    // True once the client's close frame (or the end of the connection) arrived.
    bool wait_closed(std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
    std::optional<std::uint16_t> close_code() const; // the client's close code, if it sent one

private:
    std::shared_ptr<State> state_;
};

class Kestrune {
public:
    struct Options {
        bool tls = false;
        bool self_signed = false;                                    // a certificate no CA vouches for
        std::vector<std::string> names = {"127.0.0.1", "localhost"}; // names the certificate carries
    };

    Kestrune();
    explicit Kestrune(Options options);
    ~Kestrune();
    Kestrune(const Kestrune&) = delete;
    Kestrune& operator=(const Kestrune&) = delete;

    std::uint16_t port() const;
    std::string url() const;    // "http://127.0.0.1:PORT" or "https://…"
    std::string ws_url() const; // "ws://127.0.0.1:PORT" or "wss://…"

    // Answers for a method and an exact path (query not part of it); a later call replaces.
    void on(std::string method, std::string path, Handler handler);
    void on(std::string method, std::string path, Reply reply);
    // One reply per request in turn; the last one repeats.
    void script(std::string method, std::string path, std::vector<Reply> replies);
    // For everything without a route (default: 404 with {"error":"not found"}).
    void fallback(Handler handler);

    std::vector<Request> requests() const;
    std::size_t count() const;
    // The request with that 0-based index, waiting for it; fails the test when it never comes.
    Request request(std::size_t index, std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
    // The WebSocket connection with that 0-based index, waiting for it.
    Socket socket(std::size_t index, std::chrono::milliseconds limit = std::chrono::seconds(20)) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// The test CA of this process: made once, written to a temporary folder as PEM.
std::string test_ca_file();
// Makes TLS clients of this process trust the test CA (SSL_CERT_FILE); call before the first
// TLS use, since the TLS configuration is made once per process.
void trust_test_ca();

} // namespace velmor_test
