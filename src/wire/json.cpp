/*
 * Key lookup, equality and compact text output for the shared JSON value. Equality of objects is
 * built on the lookup, and output walks the value recursively, appending to a single string.
 */
#include "wire/json.hpp"

#include <charconv>
#include <cmath>

namespace velmor_client::wire {

// Scans the members in order, so the cost grows with their number. A value that is no object gives
// null just as a missing key does. The pointer refers into this value and must not outlive it.
const Json* Json::find(std::string_view key) const {
    const Object* members = object();
    if (members == nullptr) return nullptr;
    for (const Member& m : *members) {
        if (m.first == key) return &m.second;
    }
    return nullptr;
}

// Kinds are compared first, so integer 1 differs from float 1.0. Members are matched by key, so
// their order does not count; this relies on keys being unique, as the parser leaves them.
bool operator==(const Json& a, const Json& b) {
    if (a.kind() != b.kind()) return false;
    if (const Json::Object* oa = a.object()) {
        const Json::Object& ob = *b.object();
        // Without the size test, an object would equal any larger one that contains its members.
        if (oa->size() != ob.size()) return false;
        for (const Json::Member& m : *oa) {
            const Json* other = b.find(m.first);
            if (other == nullptr || !(*other == m.second)) return false;
        }
        return true;
    }
    return a.v_ == b.v_;
}

namespace {

void dump_string(const std::string& s, std::string& out) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (char c : s) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters; as unsigned they are copied through, which keeps UTF-8 intact.
        const auto b = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (b < 0x20) {
                out += "\\u00";
                out += hex[b >> 4];
                out += hex[b & 0x0F];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void dump_value(const Json& v, std::string& out) {
    // An int64 takes at most 20 characters and a shortest-form double 24, so to_chars cannot run
    // out of room and its error code is not read.
    char buffer[32];
    switch (v.kind()) {
    case Json::Kind::Null: out += "null"; break;
    case Json::Kind::Boolean: out += *v.boolean() ? "true" : "false"; break;
    case Json::Kind::Integer: {
        auto r = std::to_chars(buffer, buffer + sizeof buffer, *v.integer());
        out.append(buffer, r.ptr);
        break;
    }
    case Json::Kind::Unsigned: {
        auto r = std::to_chars(buffer, buffer + sizeof buffer, *v.unsigned_integer());
        out.append(buffer, r.ptr);
        break;
    }
    case Json::Kind::Float: {
        const double d = *v.floating();
        // JSON has no notation for infinity or NaN, so these read back as null and not as a float.
        if (!std::isfinite(d)) {
            out += "null";
            break;
        }
        auto r = std::to_chars(buffer, buffer + sizeof buffer, d);
        // The shortest form of 2.0 is "2", which needs the suffix below; 1e+30 already shows that
        // it is a float.
        const std::string_view digits(buffer, static_cast<std::size_t>(r.ptr - buffer));
        out += digits;
        // A float stays a float when read back.
        if (digits.find_first_of(".e") == std::string_view::npos) out += ".0";
        break;
    }
    case Json::Kind::String: dump_string(*v.string(), out); break;
    case Json::Kind::Array: {
        out += '[';
        bool first = true;
        for (const Json& e : *v.array()) {
            if (!first) out += ',';
            first = false;
            dump_value(e, out);
        }
        out += ']';
        break;
    }
    case Json::Kind::Object: {
        out += '{';
        bool first = true;
        for (const Json::Member& m : *v.object()) {
            if (!first) out += ',';
            first = false;
            dump_string(m.first, out);
            out += ':';
            dump_value(m.second, out);
        }
        out += '}';
        break;
    }
    }
}

} // namespace

std::string Json::dump() const {
    std::string out;
    dump_value(*this, out);
    return out;
}

} // namespace velmor_client::wire
