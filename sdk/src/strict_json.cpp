// A small recursive reader: strict RFC 8259 grammar, positions in lines and columns, every
// member kept so that duplicates can be refused by the typed readers above it.
#include <velmor_sdk/strict_json.hpp>
#include <engine/utf8.hpp>

#include <cstdint>
#include <optional>

namespace velmor_sdk::strict {
namespace {

constexpr int depth_limit = 128;

struct Fault {
    std::string what;
    Pos pos;
};

class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    engine::expected<Value, Fault> document() {
        Value v;
        if (auto f = value(v, 0)) return engine::unexpected(std::move(*f));
        skip_space();
        if (i_ < s_.size()) {
            advance();
            return engine::unexpected(Fault{"trailing characters", pos_});
        }
        return v;
    }

private:
    std::string_view s_;
    std::size_t i_ = 0;
    Pos pos_;

    bool more() const { return i_ < s_.size(); }
    char peek() const { return s_[i_]; }
    char advance() {
        char c = s_[i_++];
        if (c == '\n') {
            ++pos_.line;
            pos_.column = 0;
        } else {
            ++pos_.column;
        }
        return c;
    }
    void skip_space() {
        while (more() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) advance();
    }
    std::optional<Fault> fail(std::string what) { return Fault{std::move(what), pos_}; }

    std::optional<Fault> value(Value& out, int depth) {
        skip_space();
        if (!more()) return fail("EOF while parsing a value");
        char c = advance();
        out.begin = pos_;
        switch (c) {
        case 'n': return literal("ull", out, Value::Kind::Null, false);
        case 't': return literal("rue", out, Value::Kind::Bool, true);
        case 'f': return literal("alse", out, Value::Kind::Bool, false);
        case '"':
            out.kind = Value::Kind::String;
            if (auto f = string_rest(out.text)) return f;
            out.end = pos_;
            return std::nullopt;
        case '[':
            if (depth >= depth_limit) return fail("recursion limit exceeded");
            return array_rest(out, depth);
        case '{':
            if (depth >= depth_limit) return fail("recursion limit exceeded");
            return object_rest(out, depth);
        default:
            if (c == '-' || (c >= '0' && c <= '9')) return number_rest(c, out);
            return fail("expected value");
        }
    }

    std::optional<Fault> literal(std::string_view rest, Value& out, Value::Kind kind, bool b) {
        for (char want : rest) {
            if (!more()) return fail("EOF while parsing a value");
            if (advance() != want) return fail("expected ident");
        }
        out.kind = kind;
        out.boolean = b;
        out.end = pos_;
        return std::nullopt;
    }

    std::optional<Fault> number_rest(char first, Value& out) {
        std::string text(1, first);
        auto digit = [&] { return more() && peek() >= '0' && peek() <= '9'; };
        auto digits = [&] {
            bool any = false;
            while (digit()) {
                text += advance();
                any = true;
            }
            return any;
        };
        if (first == '-') {
            if (!more()) return fail("EOF while parsing a value");
            if (!digit()) {
                advance();
                return fail("invalid number");
            }
            first = advance();
            text += first;
        }
        if (first != '0') digits();
        else if (digit()) {
            advance();
            return fail("invalid number");
        }
        if (more() && peek() == '.') {
            text += advance();
            if (!digits()) {
                if (more()) advance();
                return fail(more() ? "invalid number" : "EOF while parsing a value");
            }
        }
        if (more() && (peek() == 'e' || peek() == 'E')) {
            text += advance();
            if (more() && (peek() == '+' || peek() == '-')) text += advance();
            if (!digits()) {
                if (more()) advance();
                return fail("invalid number");
            }
        }
        out.kind = Value::Kind::Number;
        out.text = std::move(text);
        out.end = pos_;
        return std::nullopt;
    }

    std::optional<Fault> hex4(std::uint32_t& cp) {
        cp = 0;
        for (int k = 0; k < 4; ++k) {
            if (!more()) return fail("EOF while parsing a string");
            char c = advance();
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0) return fail("invalid escape");
            cp = cp * 16 + static_cast<std::uint32_t>(d);
        }
        return std::nullopt;
    }

    // After the opening quote; the text is already known to be UTF-8.
    std::optional<Fault> string_rest(std::string& out) {
        for (;;) {
            if (!more()) return fail("EOF while parsing a string");
            char c = advance();
            if (c == '"') return std::nullopt;
            if (static_cast<unsigned char>(c) < 0x20)
                return fail("control character (\\u0000-\\u001F) found while parsing a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (!more()) return fail("EOF while parsing a string");
            char e = advance();
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                std::uint32_t cp;
                if (auto f = hex4(cp)) return f;
                if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("lone leading surrogate in hex escape");
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    if (!more() || peek() != '\\') return fail("unexpected end of hex escape");
                    advance();
                    if (!more() || advance() != 'u') return fail("unexpected end of hex escape");
                    std::uint32_t low;
                    if (auto f = hex4(low)) return f;
                    if (low < 0xDC00 || low > 0xDFFF) return fail("lone leading surrogate in hex escape");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                engine::append_utf8(out, cp);
                break;
            }
            default: return fail("invalid escape");
            }
        }
    }

    std::optional<Fault> array_rest(Value& out, int depth) {
        out.kind = Value::Kind::Array;
        skip_space();
        if (more() && peek() == ']') {
            advance();
            out.end = pos_;
            return std::nullopt;
        }
        for (;;) {
            Value item;
            if (auto f = value(item, depth + 1)) return f;
            out.items.push_back(std::move(item));
            skip_space();
            if (!more()) return fail("EOF while parsing a list");
            char c = advance();
            if (c == ']') {
                out.end = pos_;
                return std::nullopt;
            }
            if (c != ',') return fail("expected `,` or `]`");
        }
    }

    std::optional<Fault> object_rest(Value& out, int depth) {
        out.kind = Value::Kind::Object;
        skip_space();
        if (more() && peek() == '}') {
            advance();
            out.end = pos_;
            return std::nullopt;
        }
        for (;;) {
            skip_space();
            if (!more()) return fail("EOF while parsing an object");
            if (advance() != '"') return fail("key must be a string");
            Member m;
            if (auto f = string_rest(m.key)) return f;
            m.key_end = pos_;
            skip_space();
            if (!more()) return fail("EOF while parsing an object");
            if (advance() != ':') return fail("expected `:`");
            if (auto f = value(m.value, depth + 1)) return f;
            out.members.push_back(std::move(m));
            skip_space();
            if (!more()) return fail("EOF while parsing an object");
            char c = advance();
            if (c == '}') {
                out.end = pos_;
                return std::nullopt;
            }
            if (c != ',') return fail("expected `,` or `}`");
        }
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

std::string at(Pos pos) {
    return " at line " + std::to_string(pos.line) + " column " + std::to_string(pos.column);
}

engine::expected<Value, std::string> parse(std::string_view text) {
    auto read = Reader(text).document();
    if (!read) return engine::unexpected(read.error().what + at(read.error().pos));
    return std::move(read).value();
}

} // namespace velmor_sdk::strict
