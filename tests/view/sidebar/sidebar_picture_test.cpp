// The signed-in window in the light and the dark look: the client signs in to the stand-in
// Kestrune with a token and draws the sidebar's teams and groups over the town. The sidebar
// column carries text (sharp edges) where the open water beside it has none.
#include <velmor_test/ids.hpp>
#include <velmor_test/kestrune.hpp>
#include <velmor_test/pictures.hpp>
#include <velmor_test/program.hpp>

#include <engine/render/picture.hpp>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb/stb_image.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using velmor_test::Kestrune;
using velmor_test::Reply;

std::string id(int n) { return velmor_test::id_text(n); }

json actor(int n, const std::string& kind, const std::string& handle, const std::string& name, int owner = 0,
           int runner = 0) {
    json a = {{"id", id(n)}, {"kind", kind}, {"handle", handle}, {"name", name}};
    if (owner) a["owner"] = id(owner);
    if (runner) a["runner"] = id(runner);
    return a;
}

json conversation(int n, const std::string& kind, std::vector<int> members, int unread, const std::string& title = {},
                  bool left = false) {
    json ids = json::array();
    for (int m : members) ids.push_back(id(m));
    json c = {{"id", id(n)}, {"kind", kind}, {"members", ids}, {"last_seq", 10}, {"unread", unread}, {"left", left}};
    if (!title.empty()) c["title"] = title;
    return c;
}

// Ada's organization: two colleagues, three agents (one at work, one away), four groups.
void serve(Kestrune& server) {
    const json ada = actor(1, "person", "ada", "Ada Byron");
    server.on("GET", "/v1/me",
              Reply::json(200, json{{"person", ada}, {"org_slug", "harbour"}, {"org_name", "Harbour Works"}}.dump()));
    server.on(
        "GET", "/v1/directory",
        Reply::json(200, json{{"actors",
                               {ada, actor(2, "person", "ben", "Ben Ochoa"), actor(3, "person", "cleo", "Cleo Park"),
                                actor(4, "agent", "scout", "Scout", 1, 20), actor(5, "agent", "quill", "Quill", 1),
                                actor(6, "agent", "atlas", "Atlas", 2, 20)}}}
                             .dump()));
    server.on(
        "GET", "/v1/runners",
        Reply::json(
            200, json{{"runners", {{{"id", id(20)}, {"name", "studio"}, {"owner", id(1)}, {"here", true}}}}}.dump()));
    server.on("GET", "/v1/conversations",
              Reply::json(200, json{{"conversations",
                                     {conversation(10, "group", {1, 2, 4}, 3, "launch-plan"),
                                      conversation(11, "group", {1, 2, 3, 6}, 120, "design-review"),
                                      conversation(12, "dm", {1, 2}, 1),
                                      conversation(13, "group", {1, 3}, 0, "old-days", true)}}}
                                   .dump()));
    server.on("GET", "/v1/tasks",
              Reply::json(200, json{{"tasks",
                                     {{{"id", id(30)},
                                       {"conversation", id(10)},
                                       {"waiter", id(2)},
                                       {"assignee", id(4)},
                                       {"state", "running"},
                                       {"opened_seq", 9}}}}}
                                   .dump()));
    server.on("GET", "/v1/stream", Reply::websocket());
}

class SidebarPicture : public ::testing::Test {
protected:
    void SetUp() override {
        program = velmor_test::client_program();
        ASSERT_TRUE(fs::exists(program)) << program;
        dir = fs::temp_directory_path() / ("velmor-sidebar-picture-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "home");
        serve(server);
    }
    void TearDown() override {
        if (!std::getenv("VELMOR_KEEP_PICTURES")) fs::remove_all(dir);
    }

    engine::Picture picture(const std::string& theme) {
        const fs::path out = dir / ("sidebar-" + theme + ".png");
        // The stream greets each connection; the snapshot follows the greeting.
        const std::size_t n = connections++;
        std::thread greet([this, n] {
            server.socket(n, std::chrono::seconds(30)).text(json{{"kind", "hello"}, {"seq", 10}}.dump());
        });
        const velmor_test::Ran ran = velmor_test::run_program(
            program, dir,
            {"--kestrune", server.url(), "--token", "ada-token", "--theme", theme, "--at", "2", "--out", out.string()});
        greet.join();
        EXPECT_EQ(ran.status, 0) << ran.err;
        engine::Picture picture;
        int channels = 0;
        stbi_uc* pixels = stbi_load(out.c_str(), &picture.width, &picture.height, &channels, 4);
        EXPECT_NE(pixels, nullptr) << out;
        if (!pixels) return {};
        picture.rgba.assign(pixels, pixels + std::size_t(picture.width) * picture.height * 4);
        stbi_image_free(pixels);
        return picture;
    }

    Kestrune server;
    std::size_t connections = 0;
    fs::path program;
    fs::path dir;
};

using velmor_test::mean_luma;
using velmor_test::sharp_edges;

TEST_F(SidebarPicture, TheSignedInSidebarInBothLooks) {
    const engine::Picture light = picture("light");
    const engine::Picture dark = picture("dark");
    ASSERT_EQ(light.width, 1180);
    ASSERT_EQ(light.height, 780);
    ASSERT_EQ(dark.width, 1180);
    // The sidebar column (left 12, 304 wide, below the 34 px top) against a box of the same width
    // in the open window beside it, where nothing is open: between the greeting at the top of the
    // timeline and the agents' cards at its foot.
    for (const engine::Picture* p : {&light, &dark}) {
        const int sidebar = sharp_edges(*p, 24, 60, 300, 560);
        const int water = sharp_edges(*p, 600, 250, 876, 550);
        EXPECT_GT(sidebar, 1000) << (p == &light ? "light" : "dark");
        EXPECT_GT(sidebar, 5 * water + 500) << (p == &light ? "light" : "dark");
    }
    // The dark look's sidebar is darker than the light one's.
    EXPECT_LT(mean_luma(dark, 24, 60, 300, 560) + 60, mean_luma(light, 24, 60, 300, 560));
}

} // namespace
