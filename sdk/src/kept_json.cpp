// The JSON form of a token place: {"in": tag, then the variant's one field}.
#include "text.hpp"

#include <velmor_sdk/secret.hpp>
#include <velmor_sdk/strict_json.hpp>

namespace velmor_sdk::secret {
namespace {

constexpr const char* expected_tags = "expected one of `keychain`, `file`, `env`";

// The tag as the error line shows it: control characters written as escapes, so that the error
// stays one line whatever the file held.
std::string quoted(const std::string& tag) {
    std::string out;
    for (const char c : tag) {
        // Where char is signed, bytes from 0x80 up are negative; unsigned, they pass the test
        // below and UTF-8 sequences stay whole.
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b != 0x7f) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            static constexpr char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return out;
}

// Which field the tag asks for, and the reading of it; shared by both readers below.
template <class Fail>
engine::expected<Kept, std::string> by_tag(const std::string& tag, const std::string* field_text, Fail fail) {
    // The env variant has no field, so it is settled before field_text is looked at. For the
    // others a null field_text means the field was absent; an empty string counts as present.
    if (tag == "env") return Kept::env();
    if (tag != "keychain" && tag != "file") return fail("unknown variant `" + quoted(tag) + "`, " + expected_tags);
    const char* field = tag == "keychain" ? "item" : "path";
    if (!field_text) return fail(std::string("missing field `") + field + "`");
    if (tag == "keychain") return Kept::keychain(*field_text);
    return Kept::file(std::filesystem::path(*field_text));
}

} // namespace

// Fails only for a file path that is not UTF-8. The keychain item is not checked here;
// Settings::text() does that before it writes.
engine::expected<engine::Json, std::string> Kept::to_json() const {
    engine::Json::Object out;
    if (auto* k = std::get_if<Keychain>(&in)) {
        out.emplace_back("in", "keychain");
        out.emplace_back("item", k->item);
    } else if (auto* f = std::get_if<File>(&in)) {
        std::string path = f->path.native();
        if (!text::valid_utf8(path)) return engine::unexpected(std::string("path contains invalid UTF-8 characters"));
        out.emplace_back("in", "file");
        out.emplace_back("path", std::move(path));
    } else {
        out.emplace_back("in", "env");
    }
    return engine::Json(std::move(out));
}

namespace {

// How a JSON value found is named where it is the wrong type.
std::string type_name(const engine::Json& v) {
    switch (v.kind()) {
    case engine::Json::Kind::Null: return "null";
    case engine::Json::Kind::Boolean: return "boolean";
    case engine::Json::Kind::Integer:
    case engine::Json::Kind::Unsigned:
    case engine::Json::Kind::Float: return "number";
    case engine::Json::Kind::String: return "string";
    case engine::Json::Kind::Array: return "array";
    case engine::Json::Kind::Object: return "object";
    }
    return "null";
}

} // namespace

// Reads a value that is already parsed, so its errors carry no position; read() below applies the
// same rules to strict values and adds one.
engine::expected<Kept, std::string> Kept::from_json(const engine::Json& value) {
    auto fail = [](std::string why) { return engine::unexpected(std::move(why)); };
    if (!value.is_object()) return fail("invalid type: " + type_name(value) + ", expected internally tagged enum Kept");
    const engine::Json* tag = value.find("in");
    if (tag == nullptr) return fail("missing field `in`");
    if (!tag->is_string()) return fail("invalid type: " + type_name(*tag) + ", expected variant identifier");
    const std::string& name = *tag->string();
    // The field is looked up here because by_tag() takes only text and could not tell a wrong type
    // from a missing field. An unknown tag leaves it null and by_tag() names the tag.
    const char* field = name == "keychain" ? "item" : name == "file" ? "path" : nullptr;
    const engine::Json* field_value = field ? value.find(field) : nullptr;
    if (field_value != nullptr && !field_value->is_string())
        return fail("invalid type: " + type_name(*field_value) + ", expected a string");
    return by_tag(name, field_value != nullptr ? field_value->string() : nullptr, fail);
}

engine::expected<Kept, std::string> Kept::read(const strict::Value& value) {
    using strict::Value;
    // Makes a failure function bound to one position, in the shape by_tag() expects, so the shared
    // code needs to know nothing of positions.
    auto fail_at = [](strict::Pos pos) {
        return [pos](std::string why) { return engine::unexpected(why + strict::at(pos)); };
    };
    if (value.kind != Value::Kind::Object)
        return fail_at(value.end)("invalid type: " + value.describe() + ", expected internally tagged enum Kept");
    // The tag decides which field counts; a repeated tag or field is refused where it repeats.
    const strict::Member* tag = nullptr;
    // Goes through all members even after a match, since a second "in" must be found. The tag may
    // stand anywhere in the object, so it is settled before any field is judged.
    for (const auto& m : value.members) {
        if (m.key != "in") continue;
        if (tag) return fail_at(m.key_end)("duplicate field `in`");
        tag = &m;
    }
    if (!tag) return fail_at(value.end)("missing field `in`");
    if (tag->value.kind != Value::Kind::String)
        return fail_at(tag->value.end)("invalid type: " + tag->value.describe() + ", expected variant identifier");
    const std::string& name = tag->value.text;
    const char* field = name == "keychain" ? "item" : name == "file" ? "path" : nullptr;
    const strict::Member* found = nullptr;
    // Members that the chosen variant does not use are ignored whatever they hold:
    // {"in":"env","path":1} reads as env. With "file", the same path would be refused for its
    // type.
    if (field) {
        for (const auto& m : value.members) {
            if (m.key != field) continue;
            if (found) return fail_at(m.key_end)(std::string("duplicate field `") + field + "`");
            if (m.value.kind != Value::Kind::String)
                return fail_at(m.value.end)("invalid type: " + m.value.describe() + ", expected a string");
            found = &m;
        }
    }
    // A missing field is certain only at the end of the object, while an unknown tag is already
    // wrong where the tag ends.
    strict::Pos where = name == "keychain" || name == "file" ? value.end : tag->value.end;
    return by_tag(name, found ? &found->value.text : nullptr, fail_at(where));
}

} // namespace velmor_sdk::secret
