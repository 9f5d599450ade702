/*
 * Turns one parsed JSON value into one typed field, and reads a whole record from either of its
 * two forms, an object or an array. A conversion returns success or an error text that says what
 * was found and what was expected. `fields` walks a record's table and calls the reader stored
 * with each field, which leads through `into` back to an overload of `to`. The first fault ends
 * the reading and is handed up unchanged.
 */
#include "wire/convert.hpp"

#include <engine/utf8.hpp>

#include <charconv>
#include <cmath>

namespace velmor_client::wire::convert {

namespace {

std::string quoted(const std::string& s) { return "\"" + escaped(s) + "\""; }

// Writes the shortest digits that read back as the same double, which fit well within the 32
// bytes.
std::string number(double d) {
    char buffer[32];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, d);
    std::string out(buffer, r.ptr);
    // A whole number comes out without a point, so 2.0 gives "2" and gets ".0" to tell it from an
    // integer. An exponent ("1e+30") is mark enough, and the "n" keeps "inf" and "nan" as they
    // are.
    if (out.find_first_of(".en") == std::string::npos) out += ".0";
    return out;
}

// Takes the found part as text, not as a value, so that `to_enum` can say just "map".
engine::unexpected<std::string> invalid_value(std::string found_text, std::string_view expected) {
    return engine::unexpected("invalid value: " + found_text + ", expected " + std::string(expected));
}

// One name stands alone, two are joined by "or", and three give "one of `a`, `b`, `c`".
std::string listed(std::span<const std::string_view> names) {
    auto tick = [](std::string_view n) { return "`" + std::string(n) + "`"; };
    if (names.size() == 1) return tick(names[0]);
    if (names.size() == 2) return tick(names[0]) + " or " + tick(names[1]);
    std::string out = "one of ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += ", ";
        out += tick(names[i]);
    }
    return out;
}

constexpr std::string_view i64_text = "a signed 64-bit integer";
constexpr std::string_view u32_text = "an unsigned 32-bit integer";

} // namespace

std::string escaped(const std::string& s) {
    // Counted in bytes of the input, before escaping, so the result can be longer: a control byte
    // grows to six characters.
    constexpr std::size_t most = 64;
    // Cut at a character boundary.
    const std::size_t cut = s.size() > most ? engine::utf8_char_start(s, most) : s.size();
    std::string out;
    std::size_t i = 0;
    for (; i < cut; ++i) {
        // Unsigned, because the bytes of a multi-byte character could be negative as plain char
        // and would then pass for control characters below 0x20.
        const auto b = static_cast<unsigned char>(s[i]);
        if (s[i] == '"' || s[i] == '\\') {
            out += '\\';
            out += s[i];
        } else if (b < 0x20 || b == 0x7f) {
            static constexpr char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[b >> 4];
            out += hex[b & 0x0F];
        } else {
            out += s[i];
        }
    }
    if (cut < s.size()) out += "...";
    return out;
}

std::string found(const Json& value) {
    // The kind decides which accessor is dereferenced, so each pointer used below is the one that
    // belongs to the value's kind.
    switch (value.kind()) {
    case Json::Kind::Null: return "null";
    case Json::Kind::Boolean: return *value.boolean() ? "boolean `true`" : "boolean `false`";
    case Json::Kind::Integer: return "integer `" + std::to_string(*value.integer()) + "`";
    case Json::Kind::Unsigned: return "integer `" + std::to_string(*value.unsigned_integer()) + "`";
    case Json::Kind::Float: return "floating point `" + number(*value.floating()) + "`";
    case Json::Kind::String: return "string " + quoted(*value.string());
    case Json::Kind::Array: return "sequence";
    case Json::Kind::Object: return "map";
    }
    return "null";
}

engine::unexpected<std::string> invalid_type(const Json& value, std::string_view expected) {
    return engine::unexpected("invalid type: " + found(value) + ", expected " + std::string(expected));
}

Done to(const Json& value, Uuid& out) {
    const std::string* s = value.string();
    if (s == nullptr) return invalid_type(value, "a UUID string");
    auto parsed = Uuid::parse(*s);
    if (!parsed) return engine::unexpected(std::move(parsed).error());
    out = *parsed;
    return {};
}

Done to(const Json& value, std::string& out) {
    const std::string* s = value.string();
    if (s == nullptr) return invalid_type(value, "a string");
    out = *s;
    return {};
}

Done to(const Json& value, std::int64_t& out) {
    if (const std::int64_t* i = value.integer()) {
        out = *i;
        return {};
    }
    // An integer held as unsigned is of the right type but does not fit here, so the error speaks
    // of the value and not of the type.
    if (value.unsigned_integer() != nullptr) return invalid_value(found(value), i64_text);
    return invalid_type(value, i64_text);
}

Done to(const Json& value, std::uint32_t& out) {
    if (const std::int64_t* i = value.integer()) {
        // Compared as signed 64-bit before narrowing: -1 and 4294967296 are refused, where the
        // cast alone would turn them into 4294967295 and 0.
        if (*i < 0 || *i > static_cast<std::int64_t>(UINT32_MAX)) return invalid_value(found(value), u32_text);
        out = static_cast<std::uint32_t>(*i);
        return {};
    }
    if (value.unsigned_integer() != nullptr) return invalid_value(found(value), u32_text);
    return invalid_type(value, u32_text);
}

Done to(const Json& value, bool& out) {
    const bool* b = value.boolean();
    if (b == nullptr) return invalid_type(value, "a boolean");
    out = *b;
    return {};
}

Done to(const Json& value, DateTime& out) {
    const std::string* s = value.string();
    if (s == nullptr) return invalid_type(value, "an RFC 3339 date-time string");
    auto parsed = DateTime::parse(*s);
    if (!parsed) return engine::unexpected(std::move(parsed).error());
    out = *parsed;
    return {};
}

// Takes any value, null included, and keeps it unread for a later reader.
Done to(const Json& value, Json& out) {
    out = value;
    return {};
}

Done to_enum(const Json& value, std::span<const std::string_view> names, bool catch_all, std::size_t& out) {
    const std::string* s = value.string();
    // An object leaves `s` null until its single key has been taken, after which both forms share
    // the lookup below.
    if (const Json::Object* members = value.object()) {
        // The tagged form: an object whose one key names the member and whose value is null.
        if (members->size() != 1) return invalid_value("map", "map with a single key");
        if (!members->front().second.is_null()) return invalid_type(members->front().second, "null");
        s = &members->front().first;
    }
    if (s == nullptr) return invalid_type(value, listed(names));
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (*s == names[i]) {
            out = i;
            return {};
        }
    }
    // Only the name may be unknown: a number or a malformed object has already failed above, even
    // with `catch_all`.
    if (catch_all) {
        out = names.size();
        return {};
    }
    return engine::unexpected("unknown variant `" + escaped(*s) + "`, expected " + listed(names));
}

// `out` must point to the struct whose members the record's fields were made for, since their
// readers cast it back without a check. On failure the members read so far stay written;
// `read_record` drops such a half-filled result.
Done fields(const Json& value, const Record& record, void* out) {
    const std::span<const Field> all = record.fields;
    if (const Json::Object* members = value.object()) {
        std::uint32_t seen = 0; // bit i: fields[i] was read; no record has more than 32 fields
        // A key that matches no field is passed over. A repeated key is read again, so its last
        // value stands.
        for (const Json::Member& m : *members) {
            for (std::size_t i = 0; i < all.size(); ++i) {
                if (m.first != all[i].key) continue;
                Done done = all[i].read(m.second, out);
                if (!done) return done;
                seen |= std::uint32_t(1) << i;
                break;
            }
        }
        for (std::size_t i = 0; i < all.size(); ++i) {
            // The shift binds tighter than the `&`. With fields 0 and 2 read, `seen` is 5, and 5
            // >> 1 & 1 is 0, so field 1 is missing if it is required.
            if (all[i].required && (seen >> i & 1) == 0)
                return engine::unexpected("missing field `" + std::string(all[i].key) + "`");
        }
        return {};
    }
    if (const Json::Array* elements = value.array()) {
        // Elements are matched by position, so an optional field before a required one still needs
        // its place. Required, optional, required, optional gives a minimum of 3, and arrays of 3
        // or 4 elements pass.
        std::size_t minimum = 0; // up to the last required field
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].required) minimum = i + 1;
        if (elements->size() < minimum || elements->size() > all.size()) {
            // With a minimum of 0 no array is too short, so only one that is too long gets here.
            const std::string expected = minimum == 0 ? std::string("fewer elements in array")
                                                      : "struct " + std::string(record.name) + " with " +
                                                            std::to_string(all.size()) + " elements";
            return engine::unexpected("invalid length " + std::to_string(elements->size()) + ", expected " + expected);
        }
        // The length check keeps `i` within the fields. Optional fields past the end of the array
        // keep the value they had in `out`.
        for (std::size_t i = 0; i < elements->size(); ++i) {
            Done done = all[i].read((*elements)[i], out);
            if (!done) return done;
        }
        return {};
    }
    return invalid_type(value, "struct " + std::string(record.name));
}

} // namespace velmor_client::wire::convert
