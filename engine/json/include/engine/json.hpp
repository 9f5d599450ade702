#pragma once
// A parsed JSON value, held unchanged: what the server's answers are read into, and what a record
// keeps of data it does not interpret. Integers keep their integer nature (signed when they fit in
// 64 bits, unsigned above that), so readers can tell 2 from 2.0. Objects keep their members in
// text order; a key given twice keeps only its last value.
//
// Copying and destroying recurse only down to a fixed depth and go on with a list of their own
// below it; comparing and writing always use such a list. So no value, however deep it was built,
// can exhaust the stack.
#include <engine/expected.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Json {
public:
    enum class Kind : std::uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };
    using Array = std::vector<Json>;
    using Member = std::pair<std::string, Json>;
    using Object = std::vector<Member>;

    Json() = default;
    Json(std::nullptr_t) {}
    Json(bool b) : v_(b) {}
    template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>) Json(I i) {
        if constexpr (std::is_signed_v<I>) {
            v_ = static_cast<std::int64_t>(i);
        } else if (static_cast<std::uint64_t>(i) <= static_cast<std::uint64_t>(INT64_MAX)) {
            v_ = static_cast<std::int64_t>(i);
        } else {
            v_ = static_cast<std::uint64_t>(i);
        }
    }
    Json(double d) : v_(d) {}
    Json(std::string s) : v_(std::move(s)) {}
    Json(std::string_view s) : v_(std::string(s)) {}
    Json(const char* s) : v_(std::string(s)) {}
    Json(Array a) : v_(std::move(a)) {}
    Json(Object o) : v_(std::move(o)) {}

    Json(const Json& other) {
        if (other.v_.index() < container_index) {
            v_ = other.v_;
        } else {
            copy_container(other);
        }
    }
    Json(Json&& other) noexcept = default;
    Json& operator=(const Json& other);
    Json& operator=(Json&& other) noexcept = default;
    ~Json() {
        if (v_.index() >= container_index) release();
    }

    // Parses one JSON text (RFC 8259, UTF-8). The error is one line with the place of the fault,
    // such as "expected value at line 1 column 1". Nesting deeper than 128 levels is refused. Half
    // a surrogate pair escaped alone reads as U+FFFD, as readers of JSON commonly take it.
    static engine::expected<Json, std::string> parse(std::string_view text);

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool is_null() const { return kind() == Kind::Null; }
    bool is_object() const { return kind() == Kind::Object; }
    bool is_array() const { return kind() == Kind::Array; }
    bool is_string() const { return kind() == Kind::String; }

    // Each gives nothing (a null pointer) when the value is of another kind.
    const bool* boolean() const { return std::get_if<bool>(&v_); }
    const std::int64_t* integer() const { return std::get_if<std::int64_t>(&v_); }
    const std::uint64_t* unsigned_integer() const { return std::get_if<std::uint64_t>(&v_); }
    const double* floating() const { return std::get_if<double>(&v_); }
    const std::string* string() const { return std::get_if<std::string>(&v_); }
    const Array* array() const { return std::get_if<Array>(&v_); }
    const Object* object() const { return std::get_if<Object>(&v_); }
    Array* array() { return std::get_if<Array>(&v_); }
    Object* object() { return std::get_if<Object>(&v_); }

    // The member under `key` of an object; nothing when absent or when this is no object.
    const Json* find(std::string_view key) const;
    // The text under `key` of an object; nothing when absent, not a string, or this is no object.
    const std::string* text(std::string_view key) const;

    // JSON text of the value: compact, or with each member and element on a line of its own,
    // indented by `indent` spaces a level, ": " after keys, and "{}" and "[]" for empty ones.
    // Only quotes, backslashes and control characters are escaped (lower-case hex); other bytes
    // are written as they are.
    std::string dump(int indent = -1) const;

    // Objects compare as sets of members; everything else by kind and value.
    friend bool operator==(const Json& a, const Json& b);

private:
    struct Build; // the reader's builder (parse.cpp)
    static constexpr std::size_t container_index = static_cast<std::size_t>(Kind::Array);

    void copy_container(const Json& other);
    void release() noexcept;

    std::variant<std::nullptr_t, bool, std::int64_t, std::uint64_t, double, std::string, Array, Object> v_;
};

} // namespace engine
