// Builds the strict value from the one tokenizer's events, turning their places in the text into
// lines and columns as it goes (the events come in text order, so each byte is counted once).
#include <velmor_sdk/strict_json.hpp>

#include <engine/json/tokenizer.hpp>

namespace velmor_sdk::strict {
namespace {

class Builder {
public:
    explicit Builder(std::string_view text) : counted_(text.data()) {}

    Value root;

    void null(engine::json::Span at) { scalar(Value::Kind::Null, at); }
    void boolean(bool b, engine::json::Span at) { scalar(Value::Kind::Bool, at).boolean = b; }
    void number(const engine::json::Number&, engine::json::Span at) {
        scalar(Value::Kind::Number, at).text.assign(at.begin, at.end);
    }
    void string(std::string_view s, engine::json::Span at) { scalar(Value::Kind::String, at).text = s; }
    void key(std::string_view k, engine::json::Span at) {
        open_.back()->members.push_back(Member{std::string(k), pos_after(at.end), {}});
    }
    void begin_array(const char* at) { open(Value::Kind::Array, at); }
    void end_array(const char* at) { close(at); }
    void begin_object(const char* at) { open(Value::Kind::Object, at); }
    void end_object(const char* at) { close(at); }

private:
    std::vector<Value*> open_; // innermost last; only the innermost grows
    const char* counted_;      // bytes before this are counted into pos_
    Pos pos_;

    // The place just after the byte before `end`.
    Pos pos_after(const char* end) {
        for (; counted_ < end; ++counted_) {
            if (*counted_ == '\n') {
                ++pos_.line;
                pos_.column = 0;
            } else {
                ++pos_.column;
            }
        }
        return pos_;
    }

    Value& slot() {
        if (open_.empty()) return root;
        Value& container = *open_.back();
        if (container.kind == Value::Kind::Array) return container.items.emplace_back();
        return container.members.back().value;
    }

    Value& scalar(Value::Kind kind, engine::json::Span at) {
        Value& v = slot();
        v.kind = kind;
        v.begin = pos_after(at.begin + 1);
        v.end = pos_after(at.end);
        return v;
    }

    void open(Value::Kind kind, const char* at) {
        Value& v = slot();
        v.kind = kind;
        v.begin = pos_after(at + 1);
        open_.push_back(&v);
    }

    void close(const char* at) {
        open_.back()->end = pos_after(at + 1);
        open_.pop_back();
    }
};

} // namespace

const Value* Value::find(std::string_view key) const {
    for (const auto& m : members)
        if (m.key == key) return &m.value;
    return nullptr;
}

std::string Value::describe() const {
    switch (kind) {
    case Kind::Null: return "null";
    case Kind::Bool: return boolean ? "boolean `true`" : "boolean `false`";
    case Kind::Number:
        return (text.find_first_of(".eE") == std::string::npos ? "integer `" : "floating point `") + text + "`";
    // A string's content is left out on purpose: a misplaced secret must not reach a message.
    case Kind::String: return "a string";
    case Kind::Array: return "a sequence";
    case Kind::Object: return "a map";
    }
    return "a value";
}

std::string at(Pos pos) { return " at line " + std::to_string(pos.line) + " column " + std::to_string(pos.column); }

engine::expected<Value, std::string> parse(std::string_view text) {
    Builder builder(text);
    auto read = engine::json::tokenize(text, builder);
    if (!read) return engine::unexpected(std::move(read).error());
    return std::move(builder.root);
}

} // namespace velmor_sdk::strict
