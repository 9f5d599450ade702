// The palette's entries for a query and the runner lists, over the small organization.
#include "shell_fixture.hpp"

#include "app/lists.hpp"

#include <engine/unicode.hpp>

namespace shell_test {
namespace {

// The palette functions read only the state and the query, so these tests need no running app,
// world or link.
app::AppState organization_state() {
    app::AppState s = app::make_state(std::nullopt);
    s.ledger.snapshot(std::move(*organization()));
    return s;
}

// Keeps the order of the entries, so comparing the result checks the ranking as well as the
// selection.
std::vector<std::string> titles(const std::vector<app::PaletteEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.title);
    return out;
}

TEST(ListsTest, PaletteEntriesForAQuery) {
    struct Case {
        std::string query;
        std::vector<std::string> titles;
    };
    // The empty query takes all six people and groups and has room for two commands, which makes
    // eight. "gro" ranks launch-plan and Old Days ahead of "New group" because commands come after
    // people and groups, even when they match at the start of a word. "st" gives Bob Stone alone:
    // the commands about hosting and stopping a turn contain it too, but aren't offered in this
    // state; they appear in the next test, which fills in more of it.
    const Case cases[] = {
        // The sidebar's first eight: fox, Ann, owl, Bob, the two groups, then commands.
        {"", {"Fox", "Ann Lee", "Owl", "Bob Stone", "launch-plan", "Old Days", "New group", "New agent"}},
        {"lee", {"Ann Lee"}},                              // a second name begins with it
        {"  @@LEE ", {"Ann Lee"}},                         // trimmed, at signs and case ignored
        {"plan", {"launch-plan"}},                         // inside a word only
        {"gro", {"launch-plan", "Old Days", "New group"}}, // groups by their second text, then the command
        {"ligh", {"Switch between light and dark"}},
        {"ght", {"Switch between light and dark"}},
        {"ctrl", {}}, // never by a key label
        {"st", {"Bob Stone"}},
    };
    const app::AppState s = organization_state();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(titles(app::palette_entries(s, c.query)), c.titles);
    }
}

TEST(ListsTest, SecondTextsTapsAndClasses) {
    app::AppState s = organization_state();
    // The setup, the announced release and the open conversation are filled in so that the
    // commands tied to them are offered next to the ones that are there anyway.
    s.hosting_setup = hosting::Setup{};
    s.announced = velmor_client::update::Release{"0.4.0", "https://velmor.example"};
    s.mode = app::ComposerMode::Conversation;
    s.open_id = LAUNCH;
    const auto all = app::palette_entries(s, "e"); // nearly everything contains an e
    // The limit of eight holds even when far more entries match.
    ASSERT_EQ(all.size(), 8u);
    const auto fox = app::palette_entries(s, "fox");
    ASSERT_EQ(fox.size(), 1u);
    EXPECT_EQ(fox[0].second, "@fox · agent");
    // The first field of Tap::Open tells a person or agent (true) from a group (false).
    EXPECT_EQ(fox[0].tap, Tap(Tap::Open{true, FOX}));
    const auto groups = app::palette_entries(s, "days");
    ASSERT_EQ(groups.size(), 1u);
    // A group that was left says so in place of its number of members.
    EXPECT_EQ(groups[0].second, "group · you left");
    EXPECT_EQ(app::palette_entries(s, "launch")[0].second, "group · 3 members");

    // Every command with its label, as the shortcut table gives it.
    struct Command {
        std::string query, title, label;
    };
    // Each query is long enough to match a single entry, so the size check below also catches a
    // command that is listed twice. An empty label belongs to a command without a shortcut.
    const Command commands[] = {
        {"new g", "New group", "Ctrl+N"},
        {"new a", "New agent", "Ctrl+Shift+N"},
        {"runners and", "Runners and hosting on this computer", ""},
        {"update v", "Update Velmor", ""},
        {"group m", "Group members", "Ctrl+I"},
        {"people and", "People and invites", ""},
        {"stop the", "Stop the turn under way", "Ctrl+."},
        {"switch", "Switch between light and dark", "Ctrl+Shift+L"},
        {"keyboard", "Keyboard shortcuts", "Ctrl+/"},
        {"sign out", "Sign out", ""},
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(c.title);
        const auto found = app::palette_entries(s, c.query);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].title, c.title);
        EXPECT_EQ(found[0].second, c.label);
        EXPECT_EQ(found[0].kind, app::PaletteEntry::Command);
    }

    // Built by hand, so that matches_lowercase is tested without the state or the limit of eight.
    const app::PaletteEntry theme{"Switch between light and dark", "Ctrl+Shift+L", app::PaletteEntry::Command,
                                  Tap::Theme{}};
    const app::PaletteEntry ann{"Ann Lee", "@ann", app::PaletteEntry::Person, Tap::Open{true, ANN}};
    const app::PaletteEntry plan{"launch-plan", "group · 3 members", app::PaletteEntry::Group,
                                 Tap::Open{false, LAUNCH}};
    struct Class {
        std::string query;
        const app::PaletteEntry* entry;
        std::optional<std::uint8_t> match;
    };
    // A lower class ranks higher. People and groups get 0 for a match at the start of a word and 1
    // for one inside it; commands get 2 and 3, which puts them behind. A space begins a word but a
    // hyphen doesn't: "lee" is 0 in "Ann Lee", while "plan" is 1 in "launch-plan". The second text
    // counts for a group, so "group" gives 0, but not for a command, so "ctrl" finds nothing.
    const Class classes[] = {
        {"ligh", &theme, 2}, {"ght", &theme, 3},  {"ctrl", &theme, std::nullopt},
        {"lee", &ann, 0},    {"ann", &ann, 0},    {"nn", &ann, 1},
        {"plan", &plan, 1},  {"group", &plan, 0}, {"zzz", &plan, std::nullopt},
    };
    for (const Class& c : classes) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(app::matches_lowercase(c.query, *c.entry), c.match);
    }
}

TEST(ListsTest, AtMostEightAreFoundInSidebarOrder) {
    app::AppState s = organization_state();
    // Twenty agents with the same name and owner all match "zed" equally well, so only their order
    // in the sidebar can decide which eight are kept.
    for (int i = 0; i < 20; ++i) {
        auto extra = actor(id(100 + i), wire::ActorKind::Agent, "zed" + std::to_string(i), "Zed", ME);
        velmor_client::ledger::insert_actor(s.ledger.actors, extra);
    }
    const auto zeds = app::palette_entries(s, "zed");
    ASSERT_EQ(zeds.size(), 8u);
    EXPECT_EQ(zeds[0].second, "@zed0 · agent"); // equal classes keep the sidebar's order
}

TEST(ListsTest, RunnerChoicesAreMineThenTheOrganizations) {
    app::AppState s = app::make_state(std::nullopt);
    EXPECT_TRUE(app::own_runners(s).empty());
    // The flag called here becomes the fifth field of the runner; the lists below put runners that
    // have it set first.
    auto runner = [](int n, std::string name, std::optional<Uuid> owner, bool here) {
        return wire::Runner{id(n), std::move(name), owner, std::nullopt, here, std::nullopt};
    };
    // The names and flags are mixed so that each rule of the order shows. "attic" would come first
    // by name but its flag is off, so it follows both boxes. "Box" and "box" differ only in case
    // and come out in the reverse of the order they are given in. Ann's runner must not turn up in
    // any list, as it belongs neither to the person nor to the organization.
    s.ledger.runners =
        velmor_client::ledger::index_runners({runner(50, "box", ME, true), runner(51, "Box", ME, true),
                                              runner(52, "attic", ME, false), runner(53, "shared", std::nullopt, false),
                                              runner(54, "Lab", std::nullopt, true), runner(55, "anns", ANN, true)});
    // Without the person known, only the organization's runners.
    auto names = [](const std::vector<const wire::Runner*>& runners) {
        std::vector<std::string> out;
        for (const auto* r : runners) out.push_back(r->name);
        return out;
    };
    EXPECT_EQ(names(app::runner_choices(s)), (std::vector<std::string>{"Lab", "shared"}));
    // Ownership can be judged only once the ledger knows who the person is, so the same runners
    // now give a longer list.
    s.ledger.me = organization()->me;
    EXPECT_EQ(names(app::own_runners(s)), (std::vector<std::string>{"Box", "box", "attic"}));
    EXPECT_EQ(names(app::runner_choices(s)), (std::vector<std::string>{"Box", "box", "attic", "Lab", "shared"}));
}

} // namespace
} // namespace shell_test

namespace shell_test {
namespace {

// The palette against a plain reading of its rules over a large made-up organization with equal
// names, removed people, agents of removed or unknown owners, left groups and equal times: the
// sidebar's entries in sidebar order, matched one by one, stably ordered by class.
TEST(ListsTest, PaletteAgreesWithTheSidebarOrderOverALargeOrganization) {
    // The palette may take shortcuts to find its eight entries; this test builds the full answer
    // the slow way and compares the two. The data is generated from the index, so a failure
    // repeats exactly.
    app::AppState s = app::make_state(std::nullopt);
    velmor_client::ledger::Snapshot snap;
    snap.me.person = actor(id(1), wire::ActorKind::Person, "me", "Mona Ray");
    snap.actors.push_back(snap.me.person);
    const char* names[] = {"Ann", "ann", "Anna Bell", "Bo Annis", "Zoë Ng", "zoe", "Ömer", "Oscar Ng"};
    for (int i = 0; i < 300; ++i) {
        // Eight names over 300 people mean that each name comes back 37 times or more, which
        // leaves plenty of ties.
        auto a = actor(id(100 + i), wire::ActorKind::Person, "p" + std::to_string(i), names[i % 8]);
        if (i % 37 == 0) a.removed_at = wire::DateTime{};
        snap.actors.push_back(a);
        if (i % 3 == 0) {
            // Three kinds of owner. Every ninth index belongs to the person. Index 15 gets id
            // 5015, which no actor has. Index 111 belongs to person 211, who was marked removed
            // above because 111 is a multiple of 37.
            const std::optional<Uuid> owner = i % 9 == 0 ? id(1) : (i % 5 == 0 ? id(5000 + i) : id(100 + i));
            snap.actors.push_back(
                actor(id(1000 + i), wire::ActorKind::Agent, "an" + std::to_string(i % 7), "Agent", owner));
        }
    }
    for (int i = 0; i < 120; ++i) {
        wire::Conversation c;
        c.id = id(3000 + i);
        c.kind = wire::ConversationKind::Group;
        // Every fourth group is an "Annual review" and the others share a few plan titles, so
        // groups tie on title as people do on name.
        c.title = i % 4 ? "plan-" + std::to_string(i % 10) : "Annual review";
        c.left = i % 11 == 0;
        // Only the values 0 to 4 occur, so many groups share the same last number and the order
        // has to be settled by something else.
        c.last_seq = i % 5;
        snap.conversations.push_back(c);
    }
    s.ledger.snapshot(std::move(snap));

    // The queries cover upper case, letters outside ASCII, a leading at sign and matches in both
    // people and groups.
    for (const std::string query : {"", "a", "an", "ANN", "n", "ng", "zo", "ö", "plan", "p1", "@an3", "review"}) {
        SCOPED_TRACE(query);
        std::string q = query;
        while (!q.empty() && q.front() == '@') q.erase(0, 1);
        // matches_lowercase wants a query that is already in lower case, so the at signs and the
        // case are dealt with first, as the palette does itself. Blanks aren't trimmed because
        // none of these queries has any.
        q = engine::unicode::lower(q);
        std::vector<std::pair<std::uint8_t, app::PaletteEntry>> expected;
        // Walking the sidebar's own list gives the entries in the order that ties must keep.
        for (const app::Target& t : app::teams_and_groups(s)) {
            app::PaletteEntry e;
            if (t.person) {
                const wire::Actor* a = s.ledger.actor(t.id);
                e = {a->name, "@" + a->handle + (a->kind == wire::ActorKind::Agent ? " · agent" : ""),
                     app::PaletteEntry::Person, Tap::Open{true, t.id}};
            } else {
                const wire::Conversation* c = s.ledger.conversation(t.id);
                e = {s.ledger.title(*c),
                     c->left ? "group · you left" : "group · " + std::to_string(c->members.size()) + " members",
                     app::PaletteEntry::Group, Tap::Open{false, t.id}};
            }
            // With an empty query everything matches in class 0, so the sort below changes nothing
            // and the plain sidebar order is expected.
            const auto m = q.empty() ? std::optional<std::uint8_t>(0) : app::matches_lowercase(q, e);
            if (m) expected.emplace_back(*m, e);
        }
        // The sort must be stable: entries of equal class have to stay in sidebar order, which
        // std::sort doesn't promise.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });

        const auto got = app::palette_entries(s, query);
        std::size_t i = 0;
        // Stops at the first command and leaves i there, so the checks after the loop carry on
        // from the same place.
        for (; i < got.size() && got[i].kind != app::PaletteEntry::Command; ++i) {
            // An assertion and not an expectation, because the lines below would read past the end
            // of the expected list.
            ASSERT_LT(i, expected.size());
            EXPECT_EQ(got[i].title, expected[i].second.title);
            EXPECT_EQ(got[i].second, expected[i].second.second);
            EXPECT_EQ(got[i].tap, expected[i].second.tap);
        }
        // People and groups use up the eight places before any command gets one, so exactly this
        // many must come first.
        EXPECT_EQ(i, std::min<std::size_t>(8, expected.size()));
        // Whatever remains must be commands; a person or group after the first command would mean
        // that the ranking was broken.
        for (; i < got.size(); ++i) EXPECT_EQ(got[i].kind, app::PaletteEntry::Command);
    }
}

} // namespace
} // namespace shell_test
