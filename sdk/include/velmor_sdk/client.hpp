#pragma once
// The one road to a Kestrune server's REST API and live stream. Copies share the HTTP client and
// the token cell, so a renewal through one copy is seen by all.
#include <velmor_sdk/error.hpp>
#include <velmor_sdk/http.hpp>
#include <velmor_sdk/saved_token.hpp>
#include <velmor_sdk/stream.hpp>

#include <boost/asio/awaitable.hpp>
#include <engine/expected.hpp>
#include <engine/json.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace velmor_sdk {

// A successful request gives the answer's body read as JSON, or null when it is empty or does not
// read (not JSON, or nested too deep). Bodies sent are written with nlohmann-json, which refuses
// text that is not UTF-8.
using Result = engine::expected<engine::Json, Error>;

// What a successful answer's body that does not read as JSON gives: null, or for a caller that
// reads what it asked for, an Unreadable error with the JSON reader's sentence (which says what
// is wrong and where, where null would only say that something was missing).
enum class Body : std::uint8_t { NullWhenUnread, Read };

// Turns the pause a retry is due into the pause actually slept. The default sleeps it as it is;
// tests record it and sleep less.
using Pacing = std::function<std::chrono::milliseconds(std::chrono::milliseconds due)>;

// Every request and the stream work on a copy of the client taken when they are made, so they
// may outlive the client they were made from (as a request left running after a time limit does).
class Client {
public:
    using Saved = SavedToken;

    // Trailing "/" are removed from `base`; nothing else is checked.
    Client(std::string base, std::string token, std::optional<Saved> saved = std::nullopt);

    const std::string& base() const { return base_; }
    std::string token() const;
    // Given the token a refused request carried: true when the cell now holds another token.
    bool renew(const std::string& refused) const;

    boost::asio::awaitable<Result> get(std::string path, Body answer = Body::NullWhenUnread) const;
    boost::asio::awaitable<Result> post(std::string path, nlohmann::json body) const;
    boost::asio::awaitable<Result> put(std::string path, nlohmann::json body) const;
    boost::asio::awaitable<Result> delete_(std::string path) const;
    boost::asio::awaitable<Result> post_once(std::string path, nlohmann::json body) const;

    // Opens the live stream, from the event after `after` when given.
    boost::asio::awaitable<engine::expected<Stream, Error>> stream(std::optional<std::int64_t> after) const;

    void set_pacing(Pacing pacing) { pacing_ = std::move(pacing); }

private:
    struct Cell {
        mutable std::mutex lock;
        std::string token;
    };
    static boost::asio::awaitable<Result> authorised(Client self, std::string method, std::string path,
                                                     std::optional<nlohmann::json> body, std::uint32_t attempts,
                                                     Body answer = Body::NullWhenUnread);
    static boost::asio::awaitable<engine::expected<Stream, Error>> open_stream(Client self,
                                                                               std::optional<std::int64_t> after);

    std::string base_;
    std::optional<Saved> saved_;
    std::shared_ptr<const Http> http_;
    std::shared_ptr<Cell> cell_;
    Pacing pacing_;
};

// The send loop under every request: up to `attempts` answers, 429 retried after a pause.
// It keeps its own copies of the client and the pacing for as long as it runs.
boost::asio::awaitable<Result> send_with_retry(Http http, Request request, std::uint32_t attempts, Pacing pacing = {},
                                               Body answer = Body::NullWhenUnread);
// The pause due for a "retry-after" header (absent: none), before the spread.
std::chrono::milliseconds wait(std::optional<std::string_view> retry_after);
// The spread added to every pause: the wall clock's milliseconds within the second, modulo 250.
std::chrono::milliseconds spread();
std::chrono::milliseconds spread_at(std::chrono::system_clock::time_point now);
// The server's refusal of the token on an open stream: a close with code 4001.
std::optional<Error> refused(const Message& message);
// A JSON file's content, or null when it is missing, unreadable, not UTF-8 or not JSON.
engine::Json read_saved(const std::filesystem::path& file);

} // namespace velmor_sdk
