#pragma once
// An open WebSocket connection (the live stream), usable from the coroutine that opened it.
// Pings are answered on their own while reading.
#include <boost/asio/awaitable.hpp>
#include <engine/expected.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace velmor_sdk {

struct Message {
    enum class Kind { Text, Binary, Close };
    Kind kind = Kind::Text;
    std::string data;                  // the payload; for Close the reason
    std::optional<std::uint16_t> code; // Close only: the close code, when the frame had one
};

// The WebSocket client's failure. The text begins with its kind: "IO error: ", "TLS error: ",
// "URL error: " or "HTTP error: ". For a declined handshake the answer's status and body are kept.
struct StreamError {
    enum class Kind { Io, Tls, Url, Http, Closed, TimedOut };
    Kind kind = Kind::Io;
    std::string text;
    std::uint16_t status = 0; // Http: the handshake's answer status
    std::string body;         // Http: the handshake's answer body
};

class Stream {
public:
    struct Impl;
    explicit Stream(std::unique_ptr<Impl> impl);
    Stream(Stream&&) noexcept;
    Stream& operator=(Stream&&) noexcept;
    ~Stream();

    // The next data message, or the peer's close as a Close message. With `idle` the read ends
    // with TimedOut (and the connection is dropped) when no frame at all, ping or pong included,
    // arrived for that long.
    boost::asio::awaitable<engine::expected<Message, StreamError>>
    read(std::optional<std::chrono::milliseconds> idle = {});
    boost::asio::awaitable<engine::expected<void, StreamError>> send_text(std::string text);
    // Sends a close frame with the code and reason and waits for the peer's answer.
    boost::asio::awaitable<engine::expected<void, StreamError>> close(std::uint16_t code, std::string reason);
    bool is_open() const;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace velmor_sdk
