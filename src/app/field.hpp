#pragma once
// The kind of every text field of the workspace's forms: what Return does in it and which
// shortcuts apply while it has the input focus.
#include <cstdint>

namespace velmor_client::app {

struct Field {
    enum Kind : std::uint8_t {
        Composer = 0,
        Address = 1,
        Token = 2,
        Title = 3,
        Handle = 4,
        Name = 5,
        Instructions = 6,
        Search = 7,
        Code = 8,
        Email = 9,
        Option = 10,
    };
    Kind kind = Composer;
    std::uint8_t option = 0; // for Option only: the option's place in the runner's option list

    bool operator==(const Field&) const = default;
};

} // namespace velmor_client::app
