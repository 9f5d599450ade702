// An open conversation in the light and the dark look: the client signs in to the stand-in
// Kestrune with a token, opens the group and draws its timeline (others' bubbles on the left, the
// person's own on the right, an agent's turn with its steps) above the composer.
#include <velmor_test/ids.hpp>
#include <velmor_test/kestrune.hpp>
#include <velmor_test/pictures.hpp>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using velmor_test::Band;
using velmor_test::Kestrune;
using velmor_test::Reply;

std::string id(int n) { return velmor_test::id_text(n); }

const std::string ADA = id(1), BEN = id(2), SCOUT = id(4), GROUP = id(10), STUDIO = id(20), TURN = id(30);

json actor(const std::string& who, const std::string& kind, const std::string& handle, const std::string& name) {
    return {{"id", who}, {"kind", kind}, {"handle", handle}, {"name", name}};
}

json event(int seq, const std::string& kind, const std::string& from, json body, const char* at) {
    return {{"seq", seq}, {"kind", kind}, {"conversation", GROUP}, {"actor", from}, {"body", std::move(body)},
            {"at", at}};
}

json said(int seq, const std::string& from, const std::string& text, const char* at) {
    return event(seq, "message", from, {{"text", text}}, at);
}

json step(int seq, const std::string& step_id, const std::string& title, const std::string& status, const char* at) {
    json e =
        event(seq, "step", SCOUT, {{"type", "tool_call"}, {"id", step_id}, {"title", title}, {"status", status}}, at);
    e["task"] = TURN;
    return e;
}

// Ada's group with Ben and her agent Scout, whose runner is here: two messages of Ben's, three of
// Ada's, the last asking Scout, whose turn has read one file and is reading another.
void serve(Kestrune& server) {
    const json ada = actor(ADA, "person", "ada", "Ada Byron");
    json scout = actor(SCOUT, "agent", "scout", "Scout");
    scout["owner"] = ADA;
    scout["runner"] = STUDIO;
    server.on("GET", "/v1/me",
              Reply::json(200, json{{"person", ada}, {"org_slug", "harbour"}, {"org_name", "Harbour Works"}}.dump()));
    server.on("GET", "/v1/directory",
              Reply::json(200, json{{"actors", {ada, actor(BEN, "person", "ben", "Ben Ochoa"), scout}}}.dump()));
    server.on(
        "GET", "/v1/runners",
        Reply::json(200,
                    json{{"runners", {{{"id", STUDIO}, {"name", "studio"}, {"owner", ADA}, {"here", true}}}}}.dump()));
    server.on("GET", "/v1/conversations",
              Reply::json(200, json{{"conversations",
                                     {{{"id", GROUP},
                                       {"kind", "group"},
                                       {"title", "launch-plan"},
                                       {"members", {ADA, BEN, SCOUT}},
                                       {"last_seq", 7}}}}}
                                   .dump()));
    server.on("GET", "/v1/tasks",
              Reply::json(200, json{{"tasks",
                                     {{{"id", TURN},
                                       {"conversation", GROUP},
                                       {"waiter", ADA},
                                       {"assignee", SCOUT},
                                       {"state", "running"},
                                       {"opened_seq", 5}}}}}
                                   .dump()));
    json ask = said(5, ADA, "Scout, please check the release notes against the changelog.", "2026-03-02T09:06:00Z");
    ask["body"]["opens"] = {{{"task", TURN}, {"assignee", SCOUT}}};
    const json events = {
        said(1, BEN, "Morning! Is the launch plan ready for review?", "2026-03-02T09:00:00Z"),
        said(2, BEN, "I pinned the checklist to the top of the thread.", "2026-03-02T09:01:00Z"),
        said(3, ADA, "Almost. Two sections are still open.", "2026-03-02T09:04:00Z"),
        said(4, ADA, "I will finish them after lunch.", "2026-03-02T09:05:00Z"),
        ask,
        step(6, "s1", "read release-notes.md", "completed", "2026-03-02T09:06:10Z"),
        step(7, "s2", "compare with CHANGELOG.md", "in_progress", "2026-03-02T09:06:20Z"),
    };
    server.on("GET", "/v1/events", Reply::json(200, json{{"events", events}}.dump()));
    server.on("GET", "/v1/stream", Reply::websocket());
}

class TimelinePicture : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("velmor-timeline-picture-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        serve(server);
    }
    void TearDown() override { fs::remove_all(dir); }

    engine::Picture picture(const std::string& theme) {
        // The stream greets each connection; the snapshot follows the greeting, the open group's
        // page follows the snapshot. A busy machine can take seconds over all of it.
        const std::size_t n = connections++;
        std::thread greet([this, n] {
            server.socket(n, std::chrono::seconds(30)).text(json{{"kind", "hello"}, {"seq", 7}}.dump());
        });
        engine::Picture p = velmor_test::shoot(
            dir, "timeline", {"--kestrune", server.url(), "--token", "ada-token", "--open", "launch-plan"}, theme, "5");
        greet.join();
        return p;
    }

    Kestrune server;
    std::size_t connections = 0;
    fs::path dir;
};

// Colours by their look, loose enough for the glass's shading: the own bubbles' and the send
// button's blue (#1F74C8 in both looks), a finished step's green dot, a running step's accent dot.
bool own_blue(const std::uint8_t* p) { return p[2] > 185 && p[1] - p[0] > 50 && p[2] - p[1] > 40; }
bool green(const std::uint8_t* p) { return p[1] > p[0] + 60 && p[1] > p[2] + 50; }
bool accent(const std::uint8_t* p) { return p[2] > 170 && p[2] - p[0] > 80; }

template <class Test> int count(const engine::Picture& p, int x0, int y0, int x1, int y1, Test test) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += test(p.at(x, y));
    return n;
}

// Text edges, at a step low enough for the muted inks.
int edges(const engine::Picture& p, int x0, int y0, int x1, int y1, int step = 40) {
    return velmor_test::sharp_edges(p, x0, y0, x1, y1, step);
}

// The runs of consecutive rows in [y0, y1) that pass.
template <class Row> std::vector<Band> runs(int y0, int y1, Row passes) {
    std::vector<Band> out;
    for (int y = y0; y < y1; ++y) {
        if (!passes(y)) continue;
        if (!out.empty() && out.back().bottom == y) ++out.back().bottom;
        else out.push_back({y, y + 1});
    }
    return out;
}

// The window's parts at scale 1: the timeline region spans x 328–1168 with 14 px of padding, from
// under the head (y 85) down to the composer (from y 686).
constexpr int LEFT = 328, RIGHT = 1168, TOP = 85, FOOT = 685;
// Others' bubbles start after the 30 px avatar and its 10 px gap; own bubbles are at most 74 % of
// the content wide.
constexpr int OTHERS = LEFT + 14 + 30 + 10, OWN_END = RIGHT - 14, OWN_WIDEST = 601;

TEST_F(TimelinePicture, AnOpenConversationInBothLooks) {
    std::vector<double> others_bubble; // mean brightness of Ben's first bubble, light then dark
    for (const std::string theme : {"light", "dark"}) {
        SCOPED_TRACE(theme);
        const engine::Picture p = picture(theme);
        ASSERT_EQ(p.width, 1180);
        ASSERT_EQ(p.height, 780);

        // Ada's three bubbles sit against the right edge, the time under the first only: the
        // follow-on bubbles are 3 px apart, the first is parted from the second by its time.
        const auto own_row = [&](int y) { return count(p, LEFT, y, RIGHT, y + 1, own_blue) >= 60; };
        const std::vector<Band> own = runs(TOP, FOOT, own_row);
        ASSERT_EQ(own.size(), 3u) << "own bubbles";
        for (const Band& bubble : own) {
            int first = RIGHT, last = LEFT;
            for (int y = bubble.top; y < bubble.bottom; ++y)
                for (int x = LEFT; x < RIGHT; ++x) {
                    if (!own_blue(p.at(x, y))) continue;
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            EXPECT_NEAR(last, OWN_END, 4) << "the bubble at y = " << bubble.top;
            EXPECT_GE(first, OWN_END - OWN_WIDEST) << "the bubble at y = " << bubble.top;
        }
        EXPECT_GE(own[1].top - own[0].bottom, 12) << "the time under the first own bubble";
        EXPECT_LE(own[2].top - own[1].bottom, 6) << "a follow-on own bubble";
        EXPECT_LE(count(p, OTHERS, TOP, 700, FOOT, own_blue), 50) << "own blue on the others' side";

        // Above them Ben's name and two bubbles, on the left: lines of text there, none opposite.
        const int ben_top = 125; // under the day's pill
        const auto ben_lines =
            runs(ben_top, own.front().top, [&](int y) { return edges(p, OTHERS, y, 720, y + 1) >= 2; });
        EXPECT_GE(ben_lines.size(), 3u) << "Ben's header and bubbles";
        const int ben_left = edges(p, OTHERS, ben_top, 720, own.front().top);
        EXPECT_GE(ben_left, 800);
        EXPECT_GT(ben_left, 6 * edges(p, 760, ben_top, RIGHT - 8, own.front().top));
        // The top padding of Ben's first bubble, above its text.
        const int pad = ben_lines.size() > 1 ? ben_lines[1].top - 8 : ben_top;
        others_bubble.push_back(velmor_test::mean_luma(p, OTHERS + 20, pad, OTHERS + 280, pad + 5));

        // Below them Scout's turn, on the left: a finished step's green dot above the running
        // step's accent dot, in the bubble with the live text and the footer.
        const int turn_top = own.back().bottom;
        const int turn_left = edges(p, OTHERS, turn_top, 720, FOOT);
        EXPECT_GE(turn_left, 500);
        EXPECT_GT(turn_left, 6 * edges(p, 760, turn_top, RIGHT - 8, FOOT));
        const auto done =
            runs(turn_top, FOOT, [&](int y) { return count(p, OTHERS, y, OTHERS + 30, y + 1, green) >= 3; });
        const auto running =
            runs(turn_top, FOOT, [&](int y) { return count(p, OTHERS, y, OTHERS + 30, y + 1, accent) >= 3; });
        ASSERT_EQ(done.size(), 1u) << "the finished step's dot";
        ASSERT_FALSE(running.empty()) << "the running step's dot";
        EXPECT_GT(running.front().top, done.front().bottom);
        EXPECT_LT(running.front().top - done.front().bottom, 30);

        // The composer at the foot of the window: its placeholder and its send button.
        EXPECT_GE(count(p, RIGHT - 58, FOOT + 10, RIGHT, 780, own_blue), 400) << "the send button";
        EXPECT_GE(edges(p, LEFT + 12, 730, 700, 756, 25), 20) << "the composer's placeholder";
    }
    // Others' bubbles are glass: bright over the light water, dark over the dark.
    ASSERT_EQ(others_bubble.size(), 2u);
    EXPECT_GT(others_bubble[0], others_bubble[1] + 100);
}

} // namespace
