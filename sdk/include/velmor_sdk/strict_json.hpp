#pragma once
// The strict JSON value: what a typed reader needs to explain a fault. It keeps every member in
// order (duplicates included, for the reader to refuse) and where each key and value stands, as
// line and column. It is read by the one JSON tokenizer, so its grammar, limits and fault texts
// are those of every other JSON read here.
#include <engine/expected.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmor_sdk::strict {

struct Pos {
    std::size_t line = 1;
    std::size_t column = 0; // bytes read on the line so far
};

struct Member;

struct Value {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    std::string text; // a string's content, or a number as written
    std::vector<Value> items;
    std::vector<Member> members;
    Pos begin; // just after the value's first character
    Pos end;   // just after its last character

    const Value* find(std::string_view key) const; // the first member of that name
    // How a fault names the value found: "a string", "boolean `true`", "integer `5`", "a map" ...
    std::string describe() const;
};

struct Member {
    std::string key;
    Pos key_end;
    Value value;
};

// " at line L column C"
std::string at(Pos pos);

// One JSON value followed by nothing but white space; the error is "{fault} at line L column C".
// Nesting deeper than 128 levels is refused.
engine::expected<Value, std::string> parse(std::string_view text);

} // namespace velmor_sdk::strict
