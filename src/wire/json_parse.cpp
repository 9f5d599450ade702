// A strict JSON reader (RFC 8259): UTF-8 only, no comments, no trailing commas, bounded nesting.
#include "wire/json.hpp"

#include <engine/unicode.hpp>
#include <engine/utf8.hpp>

#include <charconv>
#include <tuple>
#include <unordered_map>

namespace velmor_client::wire {

namespace {

// The outermost container has depth 1, so 128 nested ones pass and the 129th fails. This bounds
// the recursion, and with it the stack that hostile or broken input can use.
constexpr int depth_limit = 128;

// A recursive descent parser for a single run over text it does not own, which must outlive it.
// Each parse method starts with p_ on the first character of its construct and, on success, leaves
// it just past the last. On false, error_ holds the message, and callers return at once without
// touching it, so the innermost reason is the one reported.
class Parser {
public:
    explicit Parser(std::string_view text) : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

    engine::expected<Json, std::string> run() {
        Json value;
        skip_space();
        if (!parse_value(value, 0)) return engine::unexpected(std::move(error_));
        skip_space();
        if (p_ != end_) {
            fail("trailing characters");
            return engine::unexpected(std::move(error_));
        }
        return value;
    }

private:
    const char* begin_;
    const char* p_;
    const char* end_;
    std::string error_;

    bool fail(std::string_view what) { return fail_at(what, p_); }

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
        if (at < end_) ++column;  // the column of the offending character itself
        error_ = std::string(what) + " at line " + std::to_string(line) + " column " + std::to_string(column);
        return false;
    }

    void skip_space() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    // The caller has already skipped white space. depth is the number of containers open around
    // this value, and out is assigned only on success.
    bool parse_value(Json& out, int depth) {
        if (p_ == end_) return fail("EOF while parsing a value");
        switch (*p_) {
        case '{': return parse_object(out, depth + 1);
        case '[': return parse_array(out, depth + 1);
        case '"': {
            std::string s;
            if (!parse_string(s)) return false;
            out = Json(std::move(s));
            return true;
        }
        case 't': return word("true", Json(true), out);
        case 'f': return word("false", Json(false), out);
        case 'n': return word("null", Json(), out);
        default:
            if (*p_ == '-' || (*p_ >= '0' && *p_ <= '9')) return parse_number(out);
            return fail("expected value");
        }
    }

    // Advances one character at a time so that the error points at the first wrong one: "nulx"
    // fails at the x, and "nul" as an early end. What follows the word is left to the caller, so
    // "truex" gets through here and is refused there.
    bool word(std::string_view w, Json value, Json& out) {
        for (char c : w) {
            if (p_ == end_) return fail("EOF while parsing a value");
            if (*p_ != c) return fail("expected ident");
            ++p_;
        }
        out = std::move(value);
        return true;
    }

    bool parse_object(Json& out, int depth) {
        if (depth > depth_limit) return fail("recursion limit exceeded");
        ++p_;  // {
        Json::Object members;
        skip_space();
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            out = Json(std::move(members));
            return true;
        }
        members.reserve(8);
        for (;;) {
            skip_space();
            if (p_ == end_) return fail("EOF while parsing an object");
            // An empty object has returned above, so a closing brace at this point can only follow
            // a comma.
            if (*p_ != '"') return fail(*p_ == '}' ? "trailing comma" : "key must be a string");
            std::string key;
            if (!parse_string(key)) return false;
            skip_space();
            if (p_ == end_) return fail("EOF while parsing an object");
            if (*p_ != ':') return fail("expected `:`");
            ++p_;
            skip_space();
            // The member is added with a null value first and then parsed in place. The reference
            // from back() stays valid because nested containers fill their own vectors.
            members.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::move(key)), std::forward_as_tuple());
            if (!parse_value(members.back().second, depth)) return false;
            skip_space();
            if (p_ == end_) return fail("EOF while parsing an object");
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ == '}') {
                ++p_;
                break;
            }
            return fail("expected `,` or `}`");
        }
        keep_last_of_each_key(members);
        out = Json(std::move(members));
        return true;
    }

    // A key given twice keeps only its last value, at the place of that last occurrence.
    static void keep_last_of_each_key(Json::Object& members) {
        const std::size_t n = members.size();
        if (n < 2) return;
        std::vector<bool> dropped;
        // Up to 16 members are compared pairwise, at most 120 comparisons, without building a map.
        // Larger objects use hashing, so the cost does not grow with the square of the member
        // count.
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
            // The map's keys are views into the members' strings, so no member may be moved until
            // its last lookup is done. The compaction below starts after this block has ended.
            std::unordered_map<std::string_view, std::size_t> last;
            last.reserve(n);
            // Later positions overwrite earlier ones, leaving the last position of each key. A map
            // smaller than n therefore means that some key was repeated.
            for (std::size_t i = 0; i < n; ++i) last[members[i].first] = i;
            if (last.size() != n) {
                dropped.assign(n, false);
                for (std::size_t i = 0; i < n; ++i) dropped[i] = last[members[i].first] != i;
            }
        }
        // dropped is filled only once a repeat is found, so empty means there is nothing to
        // remove.
        if (dropped.empty()) return;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (!dropped[i]) {
                // Closes the gaps while keeping the order: keys a, b, a become b, a. The test
                // avoids moving a member onto itself.
                if (kept != i) members[kept] = std::move(members[i]);
                ++kept;
            }
        }
        members.resize(kept);
    }

    bool parse_array(Json& out, int depth) {
        if (depth > depth_limit) return fail("recursion limit exceeded");
        ++p_;  // [
        Json::Array elements;
        skip_space();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
            out = Json(std::move(elements));
            return true;
        }
        for (;;) {
            skip_space();
            // An empty array has returned above, so a bracket here follows a comma, as in "[1,]".
            // Text that ends here is reported by parse_value instead.
            if (p_ < end_ && *p_ == ']') return fail("trailing comma");
            elements.emplace_back();
            if (!parse_value(elements.back(), depth)) return false;
            skip_space();
            if (p_ == end_) return fail("EOF while parsing a list");
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ == ']') {
                ++p_;
                break;
            }
            return fail("expected `,` or `]`");
        }
        out = Json(std::move(elements));
        return true;
    }

    static int hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Reads exactly four hex digits from p_ on, high digit first: "00e9" gives 0xE9. On failure p_
    // stays on the offending character.
    bool read_hex4(std::uint32_t& out) {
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

    // Starts on the backslash and appends the decoded character to s.
    bool parse_escape(std::string& s) {
        ++p_;  // backslash
        if (p_ == end_) return fail("EOF while parsing a string");
        const char c = *p_++;
        switch (c) {
        case '"': s += '"'; return true;
        case '\\': s += '\\'; return true;
        case '/': s += '/'; return true;
        case 'b': s += '\b'; return true;
        case 'f': s += '\f'; return true;
        case 'n': s += '\n'; return true;
        case 'r': s += '\r'; return true;
        case 't': s += '\t'; return true;
        case 'u': break;
        // p_ has already passed the unknown letter; stepping back makes the reported column point
        // at it.
        default: --p_; return fail("invalid escape");
        }
        std::uint32_t code;
        if (!read_hex4(code)) return false;
        // Surrogates are valid only as a leading and trailing pair. Refusing lone halves means
        // append_utf8 is never handed one, so escapes cannot put invalid UTF-8 into the string.
        if (code >= 0xDC00 && code <= 0xDFFF) return fail("lone trailing surrogate in hex escape");
        if (code >= 0xD800 && code <= 0xDBFF) {
            // The length test must come first, since it keeps p_[0] and p_[1] inside the text.
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return fail("lone leading surrogate in hex escape");
            p_ += 2;
            std::uint32_t low;
            if (!read_hex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return fail("lone leading surrogate in hex escape");
            // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        engine::append_utf8(s, code);
        return true;
    }

    // Appends to s, so callers pass an empty string. Stretches without escapes are copied in one
    // append, and the loop stops only at a quote, a backslash, a control character or the end of
    // the text.
    bool parse_string(std::string& s) {
        const char* opening = p_;
        ++p_;  // opening quote
        // Set by any raw byte from 0x80 up, so that plain ASCII strings skip the UTF-8 check.
        bool high = false;
        for (;;) {
            const char* run = p_;
            while (p_ < end_) {
                const auto b = static_cast<unsigned char>(*p_);
                if (b == '"' || b == '\\' || b < 0x20) break;
                high |= b >= 0x80;
                ++p_;
            }
            s.append(run, p_);
            if (p_ == end_) return fail("EOF while parsing a string");
            if (*p_ == '"') {
                ++p_;
                break;
            }
            if (*p_ == '\\') {
                if (!parse_escape(s)) return false;
                continue;
            }
            return fail("control character (\\u0000-\\u001F) found while parsing a string");
        }
        // p_ is already past the string, so the error is placed at the opening quote and not at
        // the bad byte.
        if (high && !engine::unicode::valid_utf8(s)) return fail_at("invalid UTF-8 in string", opening);
        return true;
    }

    // Whether a number written as integer digits [start, integer_end), fraction digits up to
    // fraction_end and a decimal exponent is below one in magnitude: its first significant digit
    // stands after the decimal point once the exponent is applied.
    static bool below_one(const char* start, const char* integer_end, const char* fraction_end, std::int64_t exponent) {
        const char* q = *start == '-' ? start + 1 : start;
        std::int64_t place = 0;  // power of ten of the first significant digit
        // The place of a leading digit before the point: 123 gives 2, and 7 gives 0.
        if (integer_end - q > 1 || *q != '0') {
            place = integer_end - q - 1;
        } else {
            const char* f = integer_end < fraction_end ? integer_end + 1 : fraction_end;  // after the '.'
            while (f < fraction_end && *f == '0') ++f;
            // integer_end stands on the point, so the distance counts it together with the skipped
            // zeros: 0.05 gives -2.
            place = -(f - integer_end);
        }
        // 123e-400 gives 2 - 400, which is below one; 0.05e400 gives -2 + 400, which is not.
        return place + exponent < 0;
    }

    // Called with p_ on a minus or a digit. The grammar is checked by hand first, and the
    // conversions then run over the same characters from start to p_.
    bool parse_number(Json& out) {
        const char* start = p_;
        if (*p_ == '-') ++p_;
        if (p_ == end_) return fail("EOF while parsing a value");
        // A leading zero ends the integer part, so in "01" the 1 is left over and the caller
        // refuses it.
        if (*p_ == '0') {
            ++p_;
        } else if (*p_ >= '1' && *p_ <= '9') {
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
        } else {
            return fail("invalid number");
        }
        const char* integer_end = p_;
        const char* fraction_end = p_;
        bool integral = true;
        bool negative_exponent = false;
        std::int64_t exponent = 0;  // saturates: only its sign and rough size matter below
        if (p_ < end_ && *p_ == '.') {
            integral = false;
            ++p_;
            if (p_ == end_ || *p_ < '0' || *p_ > '9') return fail(p_ == end_ ? "EOF while parsing a value" : "invalid number");
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
            fraction_end = p_;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            integral = false;
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) {
                negative_exponent = *p_ == '-';
                ++p_;
            }
            if (p_ == end_ || *p_ < '0' || *p_ > '9') return fail(p_ == end_ ? "EOF while parsing a value" : "invalid number");
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') {
                // The last step that can still grow the value ends at 9,999,999,999 at most, far
                // inside int64. Further digits are consumed but no longer counted.
                if (exponent < 1'000'000'000) exponent = exponent * 10 + (*p_ - '0');
                ++p_;
            }
            if (negative_exponent) exponent = -exponent;
        }
        // Whole numbers take the first type that holds them: int64, then uint64, then double.
        // 9223372036854775808 becomes unsigned and 18446744073709551616 a float. "-0" becomes
        // integer 0 and loses its sign, unlike "-0.0".
        if (integral) {
            std::int64_t i;
            auto r = std::from_chars(start, p_, i);
            if (r.ec == std::errc() && r.ptr == p_) {
                out = Json(i);
                return true;
            }
            // from_chars accepts no minus for an unsigned type, so negative numbers below the
            // int64 range go straight to double.
            if (*start != '-') {
                std::uint64_t u;
                r = std::from_chars(start, p_, u);
                if (r.ec == std::errc() && r.ptr == p_) {
                    out = Json(u);
                    return true;
                }
            }
        }
        double d = 0;
        auto r = std::from_chars(start, p_, d);
        // from_chars reports overflow and underflow with the same code and leaves d unchanged, so
        // the written digits have to tell the two apart.
        if (r.ec == std::errc::result_out_of_range) {
            // Too small to hold reads as zero; too large is refused.
            if (!below_one(start, integer_end, fraction_end, exponent)) return fail_at("number out of range", start);
            d = *start == '-' ? -0.0 : 0.0;
        } else if (r.ec != std::errc() || r.ptr != p_) {
            return fail_at("invalid number", start);
        }
        out = Json(d);
        return true;
    }
};

} // namespace

engine::expected<Json, std::string> Json::parse(std::string_view text) { return Parser(text).run(); }

} // namespace velmor_client::wire
