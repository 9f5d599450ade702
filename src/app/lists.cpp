#include "app/lists.hpp"

#include "app/shortcuts.hpp"

#include "wire/conversation_time.hpp"

#include <engine/unicode.hpp>
#include <engine/utf8.hpp>

#include <algorithm>
#include <array>
#include <cstring>

namespace velmor_client::app {

namespace {

constexpr std::size_t kShown = 8;

// Most names are ASCII: lower-case those without asking ICU. Plain loops: the palette runs this
// over every actor and group of the organization on each keystroke.
void lower_into(std::string& out, std::string_view text) {
    const char* p = text.data();
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80) {
            out = engine::unicode::lower(text);
            return;
        }
    out.resize(n);
    char* o = out.data();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = p[i];
        o[i] = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
}

std::string lower(std::string_view text) {
    std::string out;
    lower_into(out, text);
    return out;
}

bool starts_at(std::string_view t, std::size_t at, std::string_view q) {
    return t.size() - at >= q.size() && std::memcmp(t.data() + at, q.data(), q.size()) == 0;
}

// The text or one of its words (a word starts after a white-space character) begins with q.
bool some_word_begins(std::string_view t, std::string_view q) {
    if (starts_at(t, 0, q)) return true;
    const auto* p = reinterpret_cast<const unsigned char*>(t.data());
    for (std::size_t i = 0; i < t.size();) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            if ((b == ' ' || (b >= 9 && b <= 13)) && starts_at(t, i, q)) return true;
            continue;
        }
        const engine::Utf8Char c = engine::decode_utf8(t, i);
        i += c.length;
        if (c.valid && engine::unicode::is_white_space(c.scalar) && starts_at(t, i, q)) return true;
    }
    return false;
}

bool contains(std::string_view t, std::string_view q) {
    return q.empty() || ::memmem(t.data(), t.size(), q.data(), q.size()) != nullptr;
}

bool ascii(std::string_view t) {
    const auto* p = reinterpret_cast<const unsigned char*>(t.data());
    for (std::size_t i = 0; i < t.size(); ++i)
        if (p[i] >= 0x80) return false;
    return true;
}

char fold(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// ASCII texts compared with a lower-cased query without making lower-cased copies.
bool starts_folded(std::string_view t, std::size_t at, std::string_view q) {
    if (t.size() - at < q.size()) return false;
    for (std::size_t k = 0; k < q.size(); ++k)
        if (fold(t[at + k]) != q[k]) return false;
    return true;
}

bool word_begins_folded(std::string_view t, std::string_view q) {
    if (starts_folded(t, 0, q)) return true;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char b = t[i];
        if ((b == ' ' || (b >= 9 && b <= 13)) && starts_folded(t, i + 1, q)) return true;
    }
    return false;
}

bool contains_folded(std::string_view t, std::string_view q) {
    if (q.size() > t.size()) return false;
    for (std::size_t i = 0; i + q.size() <= t.size(); ++i)
        if (starts_folded(t, i, q)) return true;
    return false;
}

std::optional<std::uint8_t> match_class(std::string_view q, std::string_view t, std::string_view h, bool command);

// The match of texts as typed (not lower-cased yet): `h` is the handle part.
std::optional<std::uint8_t> match_raw(std::string_view q, std::string_view t, std::string_view h, bool command) {
    if (!ascii(t) || !ascii(h)) return match_class(q, lower(t), lower(h), command);
    const bool begins = word_begins_folded(t, q) || (!command && starts_folded(h, 0, q));
    if (contains_folded(t, q)) return std::uint8_t((begins ? 0 : 1) + (command ? 2 : 0));
    if (command) return std::nullopt;
    if (begins || contains_folded(h, q)) return std::uint8_t(begins ? 0 : 1);
    return std::nullopt;
}

// Lower-cased names in byte order, as the sidebar orders its teams.
int compare_lowered(std::string_view a, std::string_view b) {
    if (!ascii(a) || !ascii(b)) return lower(a).compare(lower(b));
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(fold(a[i])), y = static_cast<unsigned char>(fold(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::optional<std::uint8_t> match_class(std::string_view q, std::string_view t, std::string_view h, bool command) {
    const bool begins = some_word_begins(t, q) || (!command && starts_at(h, 0, q));
    if (contains(t, q)) return std::uint8_t((begins ? 0 : 1) + (command ? 2 : 0));
    if (command) return std::nullopt;
    if (begins || contains(h, q)) return std::uint8_t(begins ? 0 : 1);
    return std::nullopt;
}

// The handle part of a second text: leading at signs gone, cut at the first space, lower-cased.
std::string handle_part(std::string_view second) {
    while (second.starts_with('@')) second.remove_prefix(1);
    if (const auto space = second.find(' '); space != std::string_view::npos) second = second.substr(0, space);
    return lower(second);
}

std::string prepare(std::string_view query) {
    query = engine::unicode::trim_white_space(query);
    while (query.starts_with('@')) query.remove_prefix(1);
    return lower(query);
}

std::string label_of(const Tap& tap) {
    for (const Shortcut& row : SHORTCUTS)
        if (row.tap == tap) return key_label(row.key, row.ctrl, row.shift, row.alt);
    return {};
}

bool stoppable_here(const AppState& s) {
    if (s.mode != ComposerMode::Conversation) return false;
    return std::any_of(s.ledger.tasks.begin(), s.ledger.tasks.end(), [&](const auto& entry) {
        return entry.second.conversation == s.open_id && !entry.second.stop_seq;
    });
}

bool is_admin(const AppState& s) { return s.ledger.me && s.ledger.me->person.role == wire::Role::Admin; }

std::vector<PaletteEntry> commands(const AppState& s) {
    std::vector<PaletteEntry> out;
    auto add = [&](std::string title, Tap tap) {
        out.push_back({std::move(title), label_of(tap), PaletteEntry::Command, std::move(tap)});
    };
    add("New group", Tap::NewGroup{});
    if (!s.ledger.runners.empty() || s.hosting_setup) add("New agent", Tap::NewAgent{});
    if (s.hosting_setup) add("Runners and hosting on this computer", Tap::Runners{});
    if (s.announced) add("Update Velmor", Tap::Update{});
    if (s.mode == ComposerMode::Conversation) {
        const wire::Conversation* c = s.ledger.conversation(s.open_id);
        if (c && c->kind == wire::ConversationKind::Group && !s.ledger.left(s.open_id))
            add("Group members", Tap::Members{});
    }
    add(is_admin(s) ? "People and invites" : "People in this org", Tap::People{});
    if (stoppable_here(s)) add("Stop the turn under way", Tap::StopHere{});
    add("Switch between light and dark", Tap::Theme{});
    add("Keyboard shortcuts", Tap::Shortcuts{});
    add("Sign out", Tap::SignOut{});
    return out;
}

// One matching entry with the keys of its place in the list: sidebar entries in the sidebar's
// order (each team's person, then its agents by handle; then the groups as the ledger orders
// them), then the commands in their order.
struct Hit {
    std::uint8_t match = 0;
    std::uint8_t section = 0; // 0 actors, 1 groups, 2 commands
    // Actors: the team's place (the signed-in person's team first, then by lower-cased name and
    // id), then the person before the agents, the agents by handle and id.
    bool other_team = false;
    const wire::Actor* team = nullptr; // the team's person
    bool agent = false;
    const wire::Actor* actor = nullptr;
    // Groups: still joined first, newest first, by id.
    const wire::Conversation* group = nullptr;
    wire::DateTime time;
    std::size_t command = 0;
};

bool before(const Hit& a, const Hit& b) {
    if (a.match != b.match) return a.match < b.match;
    if (a.section != b.section) return a.section < b.section;
    if (a.section == 0) {
        if (a.other_team != b.other_team) return !a.other_team;
        if (a.team != b.team) {
            if (const int c = compare_lowered(a.team->name, b.team->name); c != 0) return c < 0;
            return a.team->id < b.team->id;
        }
        if (a.agent != b.agent) return !a.agent;
        if (const int c = a.actor->handle.compare(b.actor->handle); c != 0) return c < 0;
        return a.actor->id < b.actor->id;
    }
    if (a.section == 1) {
        if (a.group->left != b.group->left) return !a.group->left;
        if (a.time != b.time) return a.time > b.time;
        return a.group->id < b.group->id;
    }
    return a.command < b.command;
}

PaletteEntry entry_of(const AppState& s, const Hit& h) {
    if (h.actor) {
        std::string second = "@" + h.actor->handle;
        if (h.actor->kind == wire::ActorKind::Agent) second += " · agent";
        return {h.actor->name, std::move(second), PaletteEntry::Person, Tap::Open{true, h.actor->id}};
    }
    std::string second = h.group->left ? std::string("group · you left")
                                       : "group · " + std::to_string(h.group->members.size()) + " members";
    return {s.ledger.title(*h.group), std::move(second), PaletteEntry::Group, Tap::Open{false, h.group->id}};
}

// The person whose team an actor sits in on the sidebar, or none when it has no place there.
const wire::Actor* team_of(const AppState& s, const wire::Actor& a) {
    if (a.kind == wire::ActorKind::Person) return a.removed_at ? nullptr : &a;
    if (!a.owner) return nullptr;
    const wire::Actor* owner = s.ledger.actor(*a.owner);
    if (!owner || owner->kind != wire::ActorKind::Person || owner->removed_at) return nullptr;
    return owner;
}

} // namespace

std::optional<std::uint8_t> matches_lowercase(std::string_view query, const PaletteEntry& entry) {
    return match_class(query, lower(entry.title), handle_part(entry.second), entry.kind == PaletteEntry::Command);
}

// Matching comes first and only the matches are placed, so that a large organization costs one
// pass over its actors and groups rather than building and sorting the whole sidebar.
std::vector<PaletteEntry> palette_entries(const AppState& s, std::string_view raw_query) {
    const std::string q = prepare(raw_query);
    const std::optional<Uuid> me = s.ledger.me ? std::optional(s.ledger.me->person.id) : std::nullopt;
    std::vector<Hit> hits;
    hits.reserve(q.empty() ? s.ledger.actors.size() + s.ledger.conversations.size() + 10 : 64);

    for (const auto& [id, a] : s.ledger.actors) {
        const wire::Actor* team = team_of(s, a);
        // The signed-in person has no entry of their own, only their agents do.
        if (!team || (a.kind == wire::ActorKind::Person && id == me)) continue;
        std::optional<std::uint8_t> m = 0;
        if (!q.empty()) m = match_raw(q, a.name, a.handle, false);
        if (!m) continue;
        Hit h;
        h.match = *m;
        h.other_team = team->id != me;
        h.team = team;
        h.agent = a.kind == wire::ActorKind::Agent;
        h.actor = &a;
        hits.push_back(std::move(h));
    }
    for (const wire::Conversation& c : s.ledger.conversations) {
        if (c.kind != wire::ConversationKind::Group) continue;
        std::optional<std::uint8_t> m = 0;
        if (!q.empty())
            m = match_raw(q, c.title ? std::string_view(*c.title) : std::string_view("group"), "group", false);
        if (!m) continue;
        Hit h;
        h.match = *m;
        h.section = 1;
        h.group = &c;
        h.time = wire::conversation_time(c);
        hits.push_back(std::move(h));
    }
    std::vector<PaletteEntry> listed = commands(s);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        std::optional<std::uint8_t> m = 0;
        if (!q.empty()) m = matches_lowercase(q, listed[i]);
        if (!m) continue;
        Hit h;
        // Without a query the commands simply follow the sidebar.
        h.match = *m;
        h.section = 2;
        h.command = i;
        hits.push_back(std::move(h));
    }

    const std::size_t shown = std::min(kShown, hits.size());
    std::partial_sort(hits.begin(), hits.begin() + std::ptrdiff_t(shown), hits.end(), before);
    std::vector<PaletteEntry> out;
    out.reserve(shown);
    for (std::size_t i = 0; i < shown; ++i) {
        if (hits[i].section == 2) out.push_back(std::move(listed[hits[i].command]));
        else out.push_back(entry_of(s, hits[i]));
    }
    return out;
}

namespace {

void sort_runners(std::vector<const wire::Runner*>& runners) {
    std::stable_sort(runners.begin(), runners.end(), [](const wire::Runner* a, const wire::Runner* b) {
        if (a->here != b->here) return a->here;
        return a->name < b->name;
    });
}

} // namespace

std::vector<const wire::Runner*> own_runners(const AppState& s) {
    std::vector<const wire::Runner*> out;
    if (!s.ledger.me) return out;
    const Uuid me = s.ledger.me->person.id;
    for (const auto& [id, runner] : s.ledger.runners)
        if (runner.owner == me) out.push_back(&runner);
    // The map's order is no order: ties of the sort key go by id.
    std::sort(out.begin(), out.end(), [](const wire::Runner* a, const wire::Runner* b) { return a->id < b->id; });
    sort_runners(out);
    return out;
}

std::vector<const wire::Runner*> runner_choices(const AppState& s) {
    std::vector<const wire::Runner*> out = own_runners(s);
    std::vector<const wire::Runner*> shared;
    for (const auto& [id, runner] : s.ledger.runners)
        if (!runner.owner) shared.push_back(&runner);
    std::sort(shared.begin(), shared.end(), [](const wire::Runner* a, const wire::Runner* b) { return a->id < b->id; });
    sort_runners(shared);
    out.insert(out.end(), shared.begin(), shared.end());
    return out;
}

} // namespace velmor_client::app
