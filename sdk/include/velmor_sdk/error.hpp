#pragma once
// The client's failure: one of five kinds, each shown to the person as one sentence.
#include <cstdint>
#include <string>

namespace velmor_sdk {

class Error {
public:
    enum class Kind : std::uint8_t { Refused, Status, Unreachable, Stream, Unreadable };

    Error() = default;
    // The server refused the token; `text` is its "error" text or the close reason.
    static Error refused(std::string text);
    // Any other answer outside 2xx; `text` is the answer's "error" text (possibly empty).
    static Error status(std::uint16_t status, std::string text);
    // The request did not go out or no answer head came back; `transport` is the HTTP error text.
    static Error unreachable(std::string transport);
    // The live stream could not be opened; `websocket` is the WebSocket error text.
    static Error stream(std::string websocket);
    // An answer the caller reads was not what it can read; `reader` is the reader's own sentence.
    static Error unreadable(std::string reader);

    Kind kind() const { return kind_; }
    bool is(Kind k) const { return kind_ == k; }
    // The carried text: the bare refusal/status text, the transport/WebSocket error text, or the
    // reader's sentence.
    const std::string& text() const { return text_; }
    // Only meaningful for Kind::Status.
    std::uint16_t code() const { return status_; }
    // The sentence shown to the person.
    std::string message() const;

    friend bool operator==(const Error&, const Error&) = default;

private:
    Error(Kind kind, std::string text, std::uint16_t status) : kind_(kind), text_(std::move(text)), status_(status) {}
    Kind kind_ = Kind::Unreachable;
    std::string text_;
    std::uint16_t status_ = 0;
};

} // namespace velmor_sdk
