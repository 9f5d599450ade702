#include <engine/json.hpp>

#include <charconv>
#include <cmath>

namespace engine {

namespace {

bool nonempty_container(const Json& v) {
    if (const Json::Array* a = v.array()) return !a->empty();
    if (const Json::Object* o = v.object()) return !o->empty();
    return false;
}

// How deep copying and destroying recurse before they go on with a list of their own: deep enough
// for every value the reader makes, shallow enough for any thread's stack.
constexpr int recursion_bound = 160;
thread_local int recursion_depth = 0;

// Counts one level of recursion for as long as it lives.
struct Level {
    Level() { ++recursion_depth; }
    ~Level() { --recursion_depth; }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;
};

} // namespace

void Json::release() noexcept {
    if (recursion_depth < recursion_bound) {
        Level level;
        v_ = nullptr;
        return;
    }
    // Nested containers are moved out onto a list and taken apart one level at a time; each one
    // destroyed then holds nothing that nests.
    std::vector<Json> pending;
    auto take_nested = [&pending](Json& v) {
        if (Array* a = v.array()) {
            for (Json& e : *a)
                if (nonempty_container(e)) pending.push_back(std::move(e));
        } else if (Object* o = v.object()) {
            for (Member& m : *o)
                if (nonempty_container(m.second)) pending.push_back(std::move(m.second));
        }
    };
    take_nested(*this);
    while (!pending.empty()) {
        Json v = std::move(pending.back());
        pending.pop_back();
        take_nested(v);
    }
}

void Json::copy_container(const Json& other) {
    if (recursion_depth < recursion_bound) {
        Level level;
        v_ = other.v_;
        return;
    }
    // Each container is made at its final size first, so the places of its elements stay put
    // while they wait on the list to be filled.
    std::vector<std::pair<const Json*, Json*>> pending{{&other, this}};
    while (!pending.empty()) {
        const auto [from, to] = pending.back();
        pending.pop_back();
        if (const Array* a = from->array()) {
            Array& copy = to->v_.emplace<Array>(a->size());
            for (std::size_t i = 0; i < a->size(); ++i) pending.emplace_back(&(*a)[i], &copy[i]);
        } else if (const Object* o = from->object()) {
            Object& copy = to->v_.emplace<Object>();
            copy.reserve(o->size());
            for (const Member& m : *o) copy.emplace_back(m.first, nullptr);
            for (std::size_t i = 0; i < o->size(); ++i) pending.emplace_back(&(*o)[i].second, &copy[i].second);
        } else {
            to->v_ = from->v_;
        }
    }
}

Json& Json::operator=(const Json& other) {
    if (this != &other) *this = Json(other);
    return *this;
}

const Json* Json::find(std::string_view key) const {
    const Object* members = object();
    if (members == nullptr) return nullptr;
    for (const Member& m : *members) {
        if (m.first == key) return &m.second;
    }
    return nullptr;
}

const std::string* Json::text(std::string_view key) const {
    const Json* v = find(key);
    return v != nullptr ? v->string() : nullptr;
}

bool operator==(const Json& a, const Json& b) {
    std::vector<std::pair<const Json*, const Json*>> pending{{&a, &b}};
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        if (x->kind() != y->kind()) return false;
        if (const Json::Object* ox = x->object()) {
            if (ox->size() != y->object()->size()) return false;
            for (const Json::Member& m : *ox) {
                const Json* other = y->find(m.first);
                if (other == nullptr) return false;
                pending.emplace_back(&m.second, other);
            }
        } else if (const Json::Array* ax = x->array()) {
            const Json::Array& ay = *y->array();
            if (ax->size() != ay.size()) return false;
            for (std::size_t i = 0; i < ax->size(); ++i) pending.emplace_back(&(*ax)[i], &ay[i]);
        } else if (!(x->v_ == y->v_)) {
            return false;
        }
    }
    return true;
}

namespace {

void dump_string(const std::string& s, std::string& out) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (char c : s) {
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

// Writes a scalar whole, or the opening bracket of a container; true when a container was opened
// that has elements to write.
bool dump_head(const Json& v, std::string& out) {
    char buffer[32];
    switch (v.kind()) {
    case Json::Kind::Null: out += "null"; return false;
    case Json::Kind::Boolean: out += *v.boolean() ? "true" : "false"; return false;
    case Json::Kind::Integer: {
        auto r = std::to_chars(buffer, buffer + sizeof buffer, *v.integer());
        out.append(buffer, r.ptr);
        return false;
    }
    case Json::Kind::Unsigned: {
        auto r = std::to_chars(buffer, buffer + sizeof buffer, *v.unsigned_integer());
        out.append(buffer, r.ptr);
        return false;
    }
    case Json::Kind::Float: {
        const double d = *v.floating();
        if (!std::isfinite(d)) {
            out += "null";
            return false;
        }
        auto r = std::to_chars(buffer, buffer + sizeof buffer, d);
        const std::string_view digits(buffer, static_cast<std::size_t>(r.ptr - buffer));
        out += digits;
        // A float stays a float when read back.
        if (digits.find_first_of(".e") == std::string_view::npos) out += ".0";
        return false;
    }
    case Json::Kind::String: dump_string(*v.string(), out); return false;
    case Json::Kind::Array:
        out += '[';
        if (!v.array()->empty()) return true;
        out += ']';
        return false;
    case Json::Kind::Object:
        out += '{';
        if (!v.object()->empty()) return true;
        out += '}';
        return false;
    }
    return false;
}

} // namespace

std::string Json::dump(int indent) const {
    std::string out;
    // A new line and the indentation of the given depth, when written with indentation.
    auto line = [&out, indent](std::size_t depth) {
        if (indent < 0) return;
        out += '\n';
        out.append(depth * static_cast<std::size_t>(indent), ' ');
    };
    // The open containers, each with the index of its next element.
    std::vector<std::pair<const Json*, std::size_t>> open;
    if (dump_head(*this, out)) open.emplace_back(this, 0);
    while (!open.empty()) {
        const auto [container, next] = open.back();
        const Array* a = container->array();
        const Object* o = container->object();
        const std::size_t size = a != nullptr ? a->size() : o->size();
        if (next == size) {
            open.pop_back();
            line(open.size());
            out += a != nullptr ? ']' : '}';
            continue;
        }
        open.back().second = next + 1;
        if (next > 0) out += ',';
        line(open.size());
        const Json* element = nullptr;
        if (a != nullptr) {
            element = &(*a)[next];
        } else {
            dump_string((*o)[next].first, out);
            out += indent < 0 ? ":" : ": ";
            element = &(*o)[next].second;
        }
        if (dump_head(*element, out)) open.emplace_back(element, 0);
    }
    return out;
}

} // namespace engine
