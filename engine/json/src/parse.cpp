// Builds a Json from the tokenizer's events: members in text order, the last of a repeated key.
#include <engine/json.hpp>
#include <engine/json/tokenizer.hpp>

#include <tuple>
#include <unordered_map>

namespace engine {

namespace {

// A key given twice keeps only its last value, at the place of that last occurrence.
void keep_last_of_each_key(Json::Object& members) {
    const std::size_t n = members.size();
    if (n < 2) return;
    std::vector<bool> dropped;
    if (n <= 16) {
        for (std::size_t i = 0; i + 1 < n; ++i) {
            for (std::size_t j = i + 1; j < n; ++j) {
                if (members[i].first == members[j].first) {
                    if (dropped.empty()) dropped.assign(n, false);
                    dropped[i] = true;
                    break;
                }
            }
        }
    } else {
        std::unordered_map<std::string_view, std::size_t> last;
        last.reserve(n);
        for (std::size_t i = 0; i < n; ++i) last[members[i].first] = i;
        if (last.size() != n) {
            dropped.assign(n, false);
            for (std::size_t i = 0; i < n; ++i) dropped[i] = last[members[i].first] != i;
        }
    }
    if (dropped.empty()) return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!dropped[i]) {
            if (kept != i) members[kept] = std::move(members[i]);
            ++kept;
        }
    }
    members.resize(kept);
}

} // namespace

// Values are made in place: every slot the builder fills holds null until then.
struct Json::Build {
    Json root;

    void null(json::Span) { slot(); }
    void boolean(bool b, json::Span) { slot().v_.emplace<bool>(b); }
    void number(const json::Number& n, json::Span) {
        Json& at = slot();
        switch (n.kind) {
        case json::Number::Kind::Integer: at.v_.emplace<std::int64_t>(n.integer); return;
        case json::Number::Kind::Unsigned: at.v_.emplace<std::uint64_t>(n.unsigned_integer); return;
        case json::Number::Kind::Float: at.v_.emplace<double>(n.floating); return;
        }
    }
    void string(std::string_view s, json::Span) { slot().v_.emplace<std::string>(s); }
    void key(std::string_view k, json::Span) {
        std::get<Object>(open_.back()->v_)
            .emplace_back(std::piecewise_construct, std::forward_as_tuple(k), std::forward_as_tuple());
    }
    void begin_array(const char*) {
        Json& at = slot();
        at.v_.emplace<Array>();
        open_.push_back(&at);
    }
    void end_array(const char*) { open_.pop_back(); }
    void begin_object(const char*) {
        Json& at = slot();
        at.v_.emplace<Object>().reserve(8);
        open_.push_back(&at);
    }
    void end_object(const char*) {
        keep_last_of_each_key(std::get<Object>(open_.back()->v_));
        open_.pop_back();
    }

private:
    // The open containers, innermost last. A container's own place never moves while it is open:
    // only the innermost one grows.
    std::vector<Json*> open_;

    // Where the next value goes: the root, a new element, or the value of the member just keyed.
    Json& slot() {
        if (open_.empty()) return root;
        auto& container = open_.back()->v_;
        if (Array* elements = std::get_if<Array>(&container)) return elements->emplace_back();
        return std::get<Object>(container).back().second;
    }
};

engine::expected<Json, std::string> Json::parse(std::string_view text) {
    Build builder;
    auto read = json::tokenize(text, builder, json::LoneSurrogate::Replaced);
    if (!read) return engine::unexpected(std::move(read).error());
    return std::move(builder.root);
}

} // namespace engine
