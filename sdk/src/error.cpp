#include <velmor_sdk/error.hpp>

namespace velmor_sdk {

Error Error::refused(std::string text) { return {Kind::Refused, std::move(text), 0}; }
Error Error::status(std::uint16_t status, std::string text) { return {Kind::Status, std::move(text), status}; }
Error Error::unreachable(std::string transport) { return {Kind::Unreachable, std::move(transport), 0}; }
Error Error::stream(std::string websocket) { return {Kind::Stream, std::move(websocket), 0}; }
Error Error::unreadable(std::string reader) { return {Kind::Unreadable, std::move(reader), 0}; }

std::string Error::message() const {
    switch (kind_) {
    case Kind::Refused: return "the kestrune refused the token: " + text_;
    case Kind::Status: return std::to_string(status_) + " " + text_;
    case Kind::Unreachable: return "could not reach the kestrune (is it running?): " + text_;
    case Kind::Stream: return "could not open the stream: " + text_;
    case Kind::Unreadable: return "the kestrune said something this app cannot read: " + text_;
    }
    return text_;
}

} // namespace velmor_sdk
