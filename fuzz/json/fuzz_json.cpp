// Arbitrary bytes through the one JSON tokenizer and both of its builders: they accept and refuse
// the same texts with the same one-line fault, they hold the same values, and what the value
// writes back reads back the same. The one difference is a lone surrogate escape: the reader of
// our own files refuses it, the reader of other parties' answers takes it as U+FFFD.
#include <engine/json.hpp>
#include <velmor_sdk/strict_json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using engine::Json;
using velmor_sdk::strict::Value;

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// The strict value holds every member; the Json keeps the last of a repeated key.
bool same(const Value& s, const Json& j) {
    switch (s.kind) {
    case Value::Kind::Null: return j.is_null();
    case Value::Kind::Bool: return j.boolean() != nullptr && *j.boolean() == s.boolean;
    case Value::Kind::Number: {
        const bool written_integral = s.text.find_first_of(".eE") == std::string::npos;
        if (j.integer() != nullptr || j.unsigned_integer() != nullptr) return written_integral;
        return j.floating() != nullptr;
    }
    case Value::Kind::String: return j.string() != nullptr && *j.string() == s.text;
    case Value::Kind::Array: {
        if (j.array() == nullptr || j.array()->size() != s.items.size()) return false;
        for (std::size_t i = 0; i < s.items.size(); ++i)
            if (!same(s.items[i], (*j.array())[i])) return false;
        return true;
    }
    case Value::Kind::Object: {
        if (j.object() == nullptr) return false;
        for (std::size_t i = 0; i < s.members.size(); ++i) {
            const Json* kept = j.find(s.members[i].key);
            if (kept == nullptr) return false;
            bool last = true;
            for (std::size_t k = i + 1; k < s.members.size() && last; ++k) last = s.members[k].key != s.members[i].key;
            if (last && !same(s.members[i].value, *kept)) return false;
        }
        return j.object()->size() <= s.members.size();
    }
    }
    return false;
}

// Every place lies inside the text and a value never ends before it begins.
bool ordered(const Value& v) {
    const bool after = v.end.line > v.begin.line || (v.end.line == v.begin.line && v.end.column >= v.begin.column);
    if (!after) return false;
    for (const Value& item : v.items)
        if (!ordered(item)) return false;
    for (const auto& m : v.members)
        if (!ordered(m.value)) return false;
    return true;
}

// What a value writes reads back as the same value, written the same.
void writes_back(const Json& value) {
    const std::string written = value.dump();
    auto again = Json::parse(written);
    check(again.has_value() && *again == value && again->dump() == written);
    const Json copy = value;
    check(copy == value);
}

bool lone_surrogate(const std::string& fault) {
    return fault.starts_with("lone leading surrogate") || fault.starts_with("lone trailing surrogate");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto value = Json::parse(text);
    auto strict = velmor_sdk::strict::parse(text);
    if (!strict && lone_surrogate(strict.error())) {
        // Past the replaced escape the answer's reader may find another fault, or none.
        if (value) writes_back(*value);
        else check(value.error().find('\n') == std::string::npos && value.error().find(" at line ") != std::string::npos);
        return 0;
    }
    check(value.has_value() == strict.has_value());
    if (!value) {
        check(value.error() == strict.error());
        check(value.error().find('\n') == std::string::npos && value.error().find(" at line ") != std::string::npos);
        return 0;
    }
    check(same(*strict, *value));
    check(ordered(*strict));
    writes_back(*value);
    return 0;
}
