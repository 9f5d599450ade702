// The settings record in its file form: the exact writer and the strict reader.
#include "read_file.hpp"
#include "settings_form.hpp"
#include "text.hpp"

#include <velmor_sdk/settings.hpp>
#include <velmor_sdk/strict_json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace velmor_sdk::settings {
namespace fs = std::filesystem;
using strict::Value;
using Fail = engine::unexpected<std::string>;

// Names the agent program in one place for callers that need the default.
std::string default_harness() { return "claude"; }

namespace {

std::string type_fault(const Value& v, const char* expected) {
    // Containers are judged at their opening character, scalars once read whole.
    strict::Pos pos = v.kind == Value::Kind::Array || v.kind == Value::Kind::Object ? v.begin : v.end;
    return "invalid type: " + v.describe() + ", expected " + expected + strict::at(pos);
}

// Tracks which known keys of one object were seen, to refuse the second of a pair.
struct Seen {
    // Searched from front to back, which is enough for the few known keys of one object; unknown
    // keys are not added.
    std::vector<std::string> keys;
    bool first(const std::string& key) {
        for (const auto& k : keys)
            if (k == key) return false;
        keys.push_back(key);
        return true;
    }
};

engine::expected<std::string, std::string> text_of(const Value& v) {
    if (v.kind != Value::Kind::String) return Fail(type_fault(v, "a string"));
    return v.text;
}

// An explicit null reads as no value, while any other type than string is refused.
engine::expected<std::optional<std::string>, std::string> optional_text(const Value& v) {
    if (v.kind == Value::Kind::Null) return std::optional<std::string>();
    if (v.kind != Value::Kind::String) return Fail(type_fault(v, "a string"));
    return std::optional<std::string>(v.text);
}

engine::expected<bool, std::string> boolean(const Value& v) {
    if (v.kind != Value::Kind::Bool) return Fail(type_fault(v, "a boolean"));
    return v.boolean;
}

// Reads one agent: the folder is required, the handle may be absent or null. Other keys are
// skipped before the duplicate check, so they may repeat.
engine::expected<Agent, std::string> agent(const Value& v) {
    if (v.kind != Value::Kind::Object) return Fail(type_fault(v, "struct Agent"));
    Agent out;
    Seen seen;
    // Tracked apart from the path, because an empty string is accepted as a folder and an empty
    // path would not show whether the key was there.
    bool has_folder = false;
    for (const auto& m : v.members) {
        if (m.key != "handle" && m.key != "folder") continue;
        if (!seen.first(m.key)) return Fail("duplicate field `" + m.key + "`" + strict::at(m.key_end));
        if (m.key == "handle") {
            auto h = optional_text(m.value);
            if (!h) return Fail(std::move(h).error());
            out.handle = std::move(*h);
        } else {
            auto f = text_of(m.value);
            if (!f) return Fail(std::move(f).error());
            out.folder = fs::path(std::move(*f));
            has_folder = true;
        }
    }
    // Reported at the object's end, the first point where the absence is certain.
    if (!has_folder) return Fail("missing field `folder`" + strict::at(v.end));
    return out;
}

engine::expected<std::map<std::string, Agent>, std::string> agents(const Value& v) {
    if (v.kind != Value::Kind::Object) return Fail(type_fault(v, "a map"));
    std::map<std::string, Agent> out;
    for (const auto& m : v.members) {
        // Each entry is read before it is stored, so a faulty entry fails the file even when a
        // later one of the same name would replace it.
        auto a = agent(m.value);
        if (!a) return Fail(std::move(a).error());
        out.insert_or_assign(m.key, std::move(*a)); // a name given twice keeps its later entry
    }
    return out;
}

// Stores one member in the record by its key. The three helpers assign only after the type check,
// and their errors already hold the position, so callers pass them on unchanged.
engine::expected<void, std::string> field(Settings& s, const strict::Member& m) {
    const Value& v = m.value;
    auto take_text = [&](std::string& into) -> engine::expected<void, std::string> {
        auto t = text_of(v);
        if (!t) return Fail(std::move(t).error());
        into = std::move(*t);
        return {};
    };
    auto take_optional = [&](std::optional<std::string>& into) -> engine::expected<void, std::string> {
        auto t = optional_text(v);
        if (!t) return Fail(std::move(t).error());
        into = std::move(*t);
        return {};
    };
    auto take_bool = [&](bool& into) -> engine::expected<void, std::string> {
        auto b = boolean(v);
        if (!b) return Fail(std::move(b).error());
        into = *b;
        return {};
    };
    const std::string& k = m.key;
    if (k == "url") return take_text(s.url);
    if (k == "runner") return take_optional(s.runner);
    if (k == "name") return take_optional(s.name);
    if (k == "org") return take_optional(s.org);
    if (k == "harness") return take_text(s.harness);
    if (k == "model") return take_optional(s.model);
    if (k == "sandbox") return take_bool(s.sandbox);
    if (k == "tools") return take_bool(s.tools);
    if (k == "keep_awake") return take_bool(s.keep_awake);
    if (k == "folder") {
        // Read through a local text because the setting is a path; null clears it.
        std::optional<std::string> f;
        if (auto r = take_optional(f); !r) return r;
        s.folder = f ? std::optional<fs::path>(fs::path(*f)) : std::nullopt;
        return {};
    }
    if (k == "token") {
        auto kept = secret::Kept::read(v);
        if (!kept) return Fail(std::move(kept).error());
        s.token = std::move(*kept);
        return {};
    }
    if (k == "agents") {
        auto a = agents(v);
        if (!a) return Fail(std::move(a).error());
        s.agents = std::move(*a);
        return {};
    }
    // parse() asks known() first, so the keys here and there must stay in step: one listed only
    // there would be accepted and dropped at this point, and one handled only here would never be
    // read.
    return {};
}

bool known(const std::string& key) {
    static const char* const names[] = {"url",   "runner",  "name",  "org",        "token",  "harness",
                                        "model", "sandbox", "tools", "keep_awake", "folder", "agents"};
    for (const char* n : names)
        if (key == n) return true;
    return false;
}

} // namespace

// Members are taken in file order and the first fault ends the reading. No key is required: "{}"
// gives a record with its initial values.
engine::expected<Settings, std::string> Settings::parse(std::string_view text) {
    auto doc = strict::parse(text);
    if (!doc) return Fail(std::move(doc).error());
    if (doc->kind != Value::Kind::Object) return Fail(type_fault(*doc, "struct Settings"));
    Settings s;
    Seen seen;
    for (const auto& m : doc->members) {
        if (!known(m.key)) continue; // unknown keys are skipped whatever they hold
        // Comes before the value is judged, so {"url":"a","url":1} is reported as a duplicate and
        // not as a wrong type.
        if (!seen.first(m.key)) return Fail("duplicate field `" + m.key + "`" + strict::at(m.key_end));
        if (auto r = field(s, m); !r) return Fail(std::move(r).error());
    }
    return s;
}

engine::expected<Settings, IoError> Settings::load(const fs::path& path) {
    auto read = read_file(path);
    // The error passes through as it is, so a missing file keeps its kind NotFound and can be told
    // from a damaged one, which is invalid data.
    if (!read) return engine::unexpected(std::move(read.error()));
    const std::string& content = *read;
    // Checked on the whole content before parsing, so the texts in the record start out as valid
    // UTF-8.
    if (!text::valid_utf8(content))
        return engine::unexpected(IoError::invalid_data("stream did not contain valid UTF-8"));
    auto parsed = parse(content);
    if (!parsed)
        return engine::unexpected(IoError::invalid_data(path.string() + " is not a settings file: " + parsed.error()));
    return std::move(parsed).value();
}

// The record's JSON form: the file's members in the file's order, absent optionals left out.
engine::expected<engine::Json, IoError> form(const Settings& s) {
    // Checks paths only, since they may come from the system as arbitrary bytes. The other texts
    // are covered by all_utf8(), which text() calls before this; describe() calls form() without
    // it.
    auto path_text = [](const fs::path& p) -> engine::expected<std::string, IoError> {
        if (!text::valid_utf8(p.native()))
            return engine::unexpected(IoError::invalid_data("path contains invalid UTF-8 characters"));
        return p.native();
    };
    engine::Json::Object out;
    out.emplace_back("url", s.url);
    if (s.runner) out.emplace_back("runner", *s.runner);
    if (s.name) out.emplace_back("name", *s.name);
    if (s.org) out.emplace_back("org", *s.org);
    // The token's place can fail as well, when its file path is not UTF-8. The reason is wrapped
    // as invalid data, like a bad folder.
    auto token = s.token.to_json();
    if (!token) return engine::unexpected(IoError::invalid_data(token.error()));
    out.emplace_back("token", std::move(*token));
    out.emplace_back("harness", s.harness);
    if (s.model) out.emplace_back("model", *s.model);
    out.emplace_back("sandbox", s.sandbox);
    out.emplace_back("tools", s.tools);
    out.emplace_back("keep_awake", s.keep_awake);
    if (s.folder) {
        auto f = path_text(*s.folder);
        if (!f) return engine::unexpected(std::move(f).error());
        out.emplace_back("folder", std::move(*f));
    }
    engine::Json::Object list;
    for (const auto& [id, a] : s.agents) { // std::map: ascending byte order
        engine::Json::Object entry;
        if (a.handle) entry.emplace_back("handle", *a.handle);
        auto f = path_text(a.folder);
        if (!f) return engine::unexpected(std::move(f).error());
        entry.emplace_back("folder", std::move(*f));
        list.emplace_back(id, std::move(entry));
    }
    // Written even when there are no agents, as an empty object, unlike the optionals above.
    out.emplace_back("agents", std::move(list));
    return engine::Json(std::move(out));
}

namespace {

// Covers the texts that form() copies unchecked. The folder, the agents' folders and the token's
// file path are left to form(), so the two together cover every text in the record.
bool all_utf8(const Settings& s) {
    auto ok = [](const std::string& t) { return text::valid_utf8(t); };
    auto ok_opt = [&](const std::optional<std::string>& t) { return !t || ok(*t); };
    if (!ok(s.url) || !ok_opt(s.runner) || !ok_opt(s.name) || !ok_opt(s.org) || !ok(s.harness) || !ok_opt(s.model))
        return false;
    // Only the keychain variant holds plain text to check here; Kept::to_json() checks the file
    // variant's path.
    if (auto* k = std::get_if<secret::Kept::Keychain>(&s.token.in); k && !ok(k->item)) return false;
    for (const auto& [id, a] : s.agents)
        if (!ok(id) || !ok_opt(a.handle)) return false;
    return true;
}

} // namespace

engine::expected<std::string, IoError> Settings::text() const {
    // Must run before form(), which would put these texts into the JSON without looking at them.
    if (!all_utf8(*this))
        return engine::unexpected(IoError::invalid_data("a setting contains invalid UTF-8 characters"));
    auto f = form(*this);
    if (!f) return engine::unexpected(std::move(f).error());
    // Two-space indentation, ": " after keys, "{}" for an empty object, only quotes, reverse
    // solidus and control characters escaped (lower-case hex).
    return f->dump(2) + "\n";
}

// The whole text is made before the disk is touched, so a record that cannot be written leaves an
// existing file as it was. The writer is the one Kept::save() uses for token files.
engine::expected<void, IoError> Settings::save(const fs::path& path) const {
    auto t = text();
    if (!t) return engine::unexpected(std::move(t).error());
    return secret::write_private(path, *t);
}

} // namespace velmor_sdk::settings
