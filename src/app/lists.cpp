#include "app/lists.hpp"

#include "app/shortcuts.hpp"

#include <engine/unicode.hpp>

#include <algorithm>
#include <array>

namespace velmor_client::app {

namespace {

constexpr std::size_t kShown = 8;

// Most names are ASCII: lower-case those without asking ICU.
std::string lower(std::string_view text) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return std::uint8_t(c) < 0x80; })) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        return out;
    }
    return engine::unicode::lower(text);
}

// The code point at `i` and the byte after it; ill-formed bytes count as one non-space character.
std::pair<char32_t, std::size_t> decode(std::string_view s, std::size_t i) {
    const auto b = std::uint8_t(s[i]);
    const std::size_t n = b < 0x80 ? 1 : b >> 5 == 6 ? 2 : b >> 4 == 14 ? 3 : b >> 3 == 30 ? 4 : 1;
    if (n == 1 || i + n > s.size()) return {b < 0x80 ? char32_t(b) : char32_t(0xFFFD), i + 1};
    char32_t c = b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (std::uint8_t(s[i + k]) & 0x3F);
    return {c, i + n};
}

// The text or one of its words (a word starts after a white-space character) begins with q.
bool some_word_begins(std::string_view t, std::string_view q) {
    if (t.starts_with(q)) return true;
    for (std::size_t i = 0; i < t.size();) {
        const auto [c, next] = decode(t, i);
        if (next < t.size() && engine::unicode::is_white_space(c) && t.substr(next).starts_with(q)) return true;
        i = next;
    }
    return false;
}

std::optional<std::uint8_t> match_class(std::string_view q, std::string_view t, std::string_view h, bool command) {
    const bool begins = some_word_begins(t, q) || (!command && h.starts_with(q));
    if (t.find(q) != std::string_view::npos) return std::uint8_t((begins ? 0 : 1) + (command ? 2 : 0));
    if (command) return std::nullopt;
    if (begins || h.find(q) != std::string_view::npos) return std::uint8_t(begins ? 0 : 1);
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

// One sidebar entry, with what matching needs before its texts are made.
struct Candidate {
    Target target;
    const wire::Actor* actor = nullptr;
    const wire::Conversation* group = nullptr;
};

PaletteEntry entry_of(const AppState& s, const Candidate& c) {
    if (c.actor) {
        std::string second = "@" + c.actor->handle;
        if (c.actor->kind == wire::ActorKind::Agent) second += " · agent";
        return {c.actor->name, std::move(second), PaletteEntry::Person, Tap::Open{true, c.target.id}};
    }
    std::string second = s.ledger.left(c.group->id)
                             ? std::string("group · you left")
                             : "group · " + std::to_string(c.group->members.size()) + " members";
    return {s.ledger.title(*c.group), std::move(second), PaletteEntry::Group, Tap::Open{false, c.target.id}};
}

} // namespace

std::optional<std::uint8_t> matches_lowercase(std::string_view query, const PaletteEntry& entry) {
    return match_class(query, lower(entry.title), handle_part(entry.second), entry.kind == PaletteEntry::Command);
}

std::vector<PaletteEntry> palette_entries(const AppState& s, std::string_view raw_query) {
    std::vector<Candidate> sidebar;
    for (const Target& t : teams_and_groups(s)) {
        if (t.person) {
            if (const wire::Actor* a = s.ledger.actor(t.id)) sidebar.push_back({t, a, nullptr});
        } else if (const wire::Conversation* c = s.ledger.conversation(t.id)) {
            sidebar.push_back({t, nullptr, c});
        }
    }
    std::vector<PaletteEntry> listed = commands(s);
    const std::string q = prepare(raw_query);

    std::vector<PaletteEntry> out;
    if (q.empty()) {
        for (const Candidate& c : sidebar) {
            if (out.size() == kShown) return out;
            out.push_back(entry_of(s, c));
        }
        for (PaletteEntry& e : listed) {
            if (out.size() == kShown) return out;
            out.push_back(std::move(e));
        }
        return out;
    }

    // (class, place): places below the sidebar's size are sidebar entries, the rest commands.
    std::vector<std::pair<std::uint8_t, std::size_t>> found;
    for (std::size_t i = 0; i < sidebar.size(); ++i) {
        const Candidate& c = sidebar[i];
        std::optional<std::uint8_t> m;
        if (c.actor) m = match_class(q, lower(c.actor->name), lower(c.actor->handle), false);
        else m = match_class(q, lower(s.ledger.title(*c.group)), "group", false);
        if (m) found.emplace_back(*m, i);
    }
    for (std::size_t i = 0; i < listed.size(); ++i)
        if (const auto m = matches_lowercase(q, listed[i])) found.emplace_back(*m, sidebar.size() + i);
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    const std::optional<Uuid> me = s.ledger.me ? std::optional(s.ledger.me->person.id) : std::nullopt;
    for (const auto& [cls, place] : found) {
        if (out.size() == kShown) break;
        if (place >= sidebar.size()) {
            out.push_back(std::move(listed[place - sidebar.size()]));
            continue;
        }
        const Candidate& c = sidebar[place];
        if (c.actor && c.target.id == me) continue;
        out.push_back(entry_of(s, c));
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
