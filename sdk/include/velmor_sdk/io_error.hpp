#pragma once
// File and credential-store failures: a kind callers can branch on, and the sentence to show.
#include <string>

namespace velmor_sdk {

struct IoError {
    enum class Kind { NotFound, PermissionDenied, InvalidData, Other };
    Kind kind = Kind::Other;
    std::string message;
    int os_code = 0; // errno when the operating system reported it, else 0

    // From errno: the kind follows the code, the message is the system's own words.
    static IoError from_errno(int code);
    static IoError invalid_data(std::string message) { return {Kind::InvalidData, std::move(message), 0}; }
    static IoError other(std::string message) { return {Kind::Other, std::move(message), 0}; }
};

} // namespace velmor_sdk
