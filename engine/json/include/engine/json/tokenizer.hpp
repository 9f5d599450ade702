#pragma once
// The one JSON tokenizer (RFC 8259): UTF-8 only, no comments, no trailing commas, no leading
// zeros, nesting bounded, numbers that do not fit a double refused. It walks the text with a
// pointer and hands what it reads to a builder as events, in text order; it keeps no value
// itself, and its only stack is a fixed array of the open containers, so no input can make it
// recurse. The place of a fault is worked out only once a fault is found.
//
// Include this only where a builder is written; everything else reads JSON through a builder's
// own function (engine::Json::parse, or a strict reader built the same way).
#include <engine/expected.hpp>
#include <engine/utf8.hpp>

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace engine::json {

// Containers nest at most this deep; the next one is refused with "recursion limit exceeded".
inline constexpr int depth_limit = 128;

// What a \u escape of half a surrogate pair with no other half becomes: a fault, or U+FFFD. The
// text stays readable either way; a reader of other parties' answers takes the replacement, so
// that one odd name does not make a whole answer unreadable.
enum class LoneSurrogate : std::uint8_t { Refused, Replaced };

// Where a token stands in the text: from its first byte to just after its last.
struct Span {
    const char* begin;
    const char* end;
};

struct Number {
    enum class Kind : std::uint8_t { Integer, Unsigned, Float };
    Kind kind = Kind::Integer;
    std::int64_t integer = 0;           // Kind::Integer: fits a signed 64-bit integer
    std::uint64_t unsigned_integer = 0; // Kind::Unsigned: above that, up to 2^64 - 1
    double floating = 0;                // Kind::Float: a fraction, an exponent, or larger still
};

// What a builder receives. Strings and keys come unescaped and checked as UTF-8; their view lasts
// until the next event. `at` of the container events is the bracket itself.
template <class B>
concept Events = requires(B& b, std::string_view s, Span span, const Number& n, bool flag, const char* at) {
    b.null(span);
    b.boolean(flag, span);
    b.number(n, span);
    b.string(s, span);
    b.key(s, span);
    b.begin_array(at);
    b.end_array(at);
    b.begin_object(at);
    b.end_object(at);
};

namespace detail {

template <Events B> class Tokenizer {
public:
    Tokenizer(std::string_view text, B& events, LoneSurrogate lone)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), events_(events), lone_(lone) {}

    engine::expected<void, std::string> run() {
        skip_space();
        for (;;) {
            const Next next = value();
            if (next == Next::Fault) return engine::unexpected(std::move(error_));
            if (next == Next::Done) break;
        }
        skip_space();
        if (p_ != end_) {
            fail("trailing characters");
            return engine::unexpected(std::move(error_));
        }
        return {};
    }

private:
    enum class Next : std::uint8_t { Value, Done, Fault };

    const char* begin_;
    const char* p_;
    const char* end_;
    B& events_;
    LoneSurrogate lone_;
    int depth_ = 0;
    char open_[depth_limit] = {}; // '[' or '{' for each open container
    std::string scratch_;         // a string's content once an escape was met
    std::string error_;

    bool fail(std::string_view what) { return fail_at(what, p_); }
    Next fault(std::string_view what) {
        fail(what);
        return Next::Fault;
    }

    // The fault with its line and column: the column of the offending byte, or the length of the
    // last line when the text ended early. Always false.
    bool fail_at(std::string_view what, const char* at) {
        std::size_t line = 1;
        std::size_t column = 0;
        for (const char* q = begin_; q < at && q < end_; ++q) {
            if (*q == '\n') {
                ++line;
                column = 0;
            } else {
                ++column;
            }
        }
        if (at < end_) ++column;
        error_ = std::string(what) + " at line " + std::to_string(line) + " column " + std::to_string(column);
        return false;
    }

    void skip_space() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    // One value at p_ (white space already skipped). An opened container that is not closed at
    // once leaves its first value due; anything else is followed by what closes or continues the
    // containers around it.
    Next value() {
        if (p_ == end_) return fault("EOF while parsing a value");
        const char c = *p_;
        if (c == '[' || c == '{') {
            if (depth_ == depth_limit) return fault("recursion limit exceeded");
            open_[depth_++] = c;
            const char* at = p_++;
            skip_space();
            if (c == '[') {
                events_.begin_array(at);
                if (p_ == end_ || *p_ != ']') return Next::Value;
                events_.end_array(p_++);
            } else {
                events_.begin_object(at);
                if (p_ == end_ || *p_ != '}') return key();
                events_.end_object(p_++);
            }
            --depth_;
            return after_value();
        }
        const char* start = p_;
        switch (c) {
        case '"': {
            std::string_view s;
            if (!string(s)) return Next::Fault;
            events_.string(s, Span{start, p_});
            break;
        }
        case 't':
            if (!word("true")) return Next::Fault;
            events_.boolean(true, Span{start, p_});
            break;
        case 'f':
            if (!word("false")) return Next::Fault;
            events_.boolean(false, Span{start, p_});
            break;
        case 'n':
            if (!word("null")) return Next::Fault;
            events_.null(Span{start, p_});
            break;
        default: {
            if (c != '-' && (c < '0' || c > '9')) return fault("expected value");
            Number n;
            if (!number(n)) return Next::Fault;
            events_.number(n, Span{start, p_});
        }
        }
        return after_value();
    }

    // After a value: the commas and closing brackets up to the next value due, or the end.
    Next after_value() {
        while (depth_ > 0) {
            skip_space();
            if (open_[depth_ - 1] == '[') {
                if (p_ == end_) return fault("EOF while parsing a list");
                if (*p_ == ',') {
                    ++p_;
                    skip_space();
                    if (p_ < end_ && *p_ == ']') return fault("trailing comma");
                    return Next::Value;
                }
                if (*p_ != ']') return fault("expected `,` or `]`");
                events_.end_array(p_++);
            } else {
                if (p_ == end_) return fault("EOF while parsing an object");
                if (*p_ == ',') {
                    ++p_;
                    return key();
                }
                if (*p_ != '}') return fault("expected `,` or `}`");
                events_.end_object(p_++);
            }
            --depth_;
        }
        return Next::Done;
    }

    // A member's key and its colon; its value is then due.
    Next key() {
        skip_space();
        if (p_ == end_) return fault("EOF while parsing an object");
        if (*p_ != '"') return fault(*p_ == '}' ? "trailing comma" : "key must be a string");
        const char* start = p_;
        std::string_view k;
        if (!string(k)) return Next::Fault;
        events_.key(k, Span{start, p_});
        skip_space();
        if (p_ == end_) return fault("EOF while parsing an object");
        if (*p_ != ':') return fault("expected `:`");
        ++p_;
        skip_space();
        return Next::Value;
    }

    bool word(std::string_view w) {
        for (char c : w) {
            if (p_ == end_) return fail("EOF while parsing a value");
            if (*p_ != c) return fail("expected ident");
            ++p_;
        }
        return true;
    }

    static int hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    bool hex4(std::uint32_t& out) {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            if (p_ == end_) return fail("EOF while parsing a string");
            const int v = hex(*p_);
            if (v < 0) return fail("invalid escape");
            out = (out << 4) | static_cast<std::uint32_t>(v);
            ++p_;
        }
        return true;
    }

    // p_ is just after the backslash.
    bool escape() {
        if (p_ == end_) return fail("EOF while parsing a string");
        switch (*p_++) {
        case '"': scratch_ += '"'; return true;
        case '\\': scratch_ += '\\'; return true;
        case '/': scratch_ += '/'; return true;
        case 'b': scratch_ += '\b'; return true;
        case 'f': scratch_ += '\f'; return true;
        case 'n': scratch_ += '\n'; return true;
        case 'r': scratch_ += '\r'; return true;
        case 't': scratch_ += '\t'; return true;
        case 'u': break;
        default: --p_; return fail("invalid escape");
        }
        std::uint32_t code;
        if (!hex4(code)) return false;
        if (code >= 0xDC00 && code <= 0xDFFF) return lone("lone trailing surrogate in hex escape");
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return lone("lone leading surrogate in hex escape");
            const char* after_high = p_;
            p_ += 2;
            std::uint32_t low;
            if (!hex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) {
                // The escape that follows is read on its own, as whatever it is.
                if (lone_ == LoneSurrogate::Replaced) p_ = after_high;
                return lone("lone leading surrogate in hex escape");
            }
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        append_utf8(scratch_, code);
        return true;
    }

    bool lone(std::string_view fault) {
        if (lone_ == LoneSurrogate::Refused) return fail(fault);
        append_utf8(scratch_, replacement_character);
        return true;
    }

    // p_ is at the opening quote. A string without escapes is a view of the text itself.
    bool string(std::string_view& out) {
        const char* opening = p_++;
        bool high = false;
        bool escaped = false;
        for (;;) {
            const char* run = p_;
            while (p_ < end_) {
                const auto b = static_cast<unsigned char>(*p_);
                if (b == '"' || b == '\\' || b < 0x20) break;
                high |= b >= 0x80;
                ++p_;
            }
            if (escaped) scratch_.append(run, p_);
            if (p_ == end_) return fail("EOF while parsing a string");
            if (*p_ == '"') {
                out = escaped ? std::string_view(scratch_) : std::string_view(run, static_cast<std::size_t>(p_ - run));
                ++p_;
                break;
            }
            if (*p_ != '\\') return fail("control character (\\u0000-\\u001F) found while parsing a string");
            if (!escaped) {
                scratch_.assign(opening + 1, p_);
                escaped = true;
            }
            ++p_;
            if (!escape()) return false;
        }
        // Escapes only ever add whole characters, so checking the content checks the raw bytes.
        if (high && !is_utf8(out)) return fail_at("invalid UTF-8 in string", opening);
        return true;
    }

    // Whether a number written as integer digits [start, integer_end), fraction digits up to
    // fraction_end and a decimal exponent is below one in magnitude: its first significant digit
    // stands after the decimal point once the exponent is applied.
    static bool below_one(const char* start, const char* integer_end, const char* fraction_end, std::int64_t exponent) {
        const char* q = *start == '-' ? start + 1 : start;
        std::int64_t place = 0; // power of ten of the first significant digit
        if (integer_end - q > 1 || *q != '0') {
            place = integer_end - q - 1;
        } else {
            const char* f = integer_end < fraction_end ? integer_end + 1 : fraction_end; // after the '.'
            while (f < fraction_end && *f == '0') ++f;
            place = -(f - integer_end);
        }
        return place + exponent < 0;
    }

    bool digit() const { return p_ < end_ && *p_ >= '0' && *p_ <= '9'; }

    // A fraction or exponent that has no digit: at the end of the text, or at what stands there.
    bool no_digits() { return fail(p_ == end_ ? "EOF while parsing a value" : "invalid number"); }

    bool number(Number& out) {
        const char* start = p_;
        if (*p_ == '-') ++p_;
        if (p_ == end_) return fail("EOF while parsing a value");
        if (*p_ == '0') {
            ++p_;
            if (digit()) return fail("invalid number"); // no leading zeros
        } else if (*p_ >= '1' && *p_ <= '9') {
            while (digit()) ++p_;
        } else {
            return fail("invalid number");
        }
        const char* integer_end = p_;
        const char* fraction_end = p_;
        bool integral = true;
        std::int64_t exponent = 0; // saturates: only its sign and rough size matter below
        if (p_ < end_ && *p_ == '.') {
            integral = false;
            ++p_;
            if (!digit()) return no_digits();
            while (digit()) ++p_;
            fraction_end = p_;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            integral = false;
            ++p_;
            bool negative = false;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) negative = *p_++ == '-';
            if (!digit()) return no_digits();
            while (digit()) {
                if (exponent < 1'000'000'000) exponent = exponent * 10 + (*p_ - '0');
                ++p_;
            }
            if (negative) exponent = -exponent;
        }
        if (integral) {
            auto r = std::from_chars(start, p_, out.integer);
            if (r.ec == std::errc() && r.ptr == p_) {
                out.kind = Number::Kind::Integer;
                return true;
            }
            if (*start != '-') {
                r = std::from_chars(start, p_, out.unsigned_integer);
                if (r.ec == std::errc() && r.ptr == p_) {
                    out.kind = Number::Kind::Unsigned;
                    return true;
                }
            }
        }
        out.kind = Number::Kind::Float;
        auto r = std::from_chars(start, p_, out.floating);
        if (r.ec == std::errc::result_out_of_range) {
            // Too small to hold reads as zero; too large is refused.
            if (!below_one(start, integer_end, fraction_end, exponent)) return fail_at("number out of range", start);
            out.floating = *start == '-' ? -0.0 : 0.0;
        } else if (r.ec != std::errc() || r.ptr != p_) {
            return fail_at("invalid number", start);
        }
        return true;
    }
};

} // namespace detail

// Reads one JSON text, followed by nothing but white space, into `events`. A fault is one line,
// "{what} at line L column C", and ends the reading: the builder then holds a part only.
template <Events B>
engine::expected<void, std::string> tokenize(std::string_view text, B& events,
                                             LoneSurrogate lone = LoneSurrogate::Refused) {
    return detail::Tokenizer<B>(text, events, lone).run();
}

} // namespace engine::json
