// The panels as the program shows them with `--show`, signed in to a stand-in Kestrune, in the
// light look: each sheet has the width its panel gives and sits in the middle of the 1180 × 780
// window.
#include "gallery_pictures.hpp"
#include "hosting/rules.hpp"

#include <velmor_sdk/settings.hpp>
#include <velmor_test/kestrune.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using velmor_test::Reply;
using namespace std::chrono_literals;

// Ada of Acme (an admin) with her agent and runner, two more people with an agent, a shared
// runner, the group "launch-plan" of Ada, Ann and Fox, and an open invite.
const char* const ADA = "00000000-0000-4000-8000-000000000001";
const char* const ANN = "00000000-0000-4000-8000-000000000002";
const char* const BOB = "00000000-0000-4000-8000-000000000003";
const char* const FOX = "00000000-0000-4000-8000-000000000004";
const char* const OWL = "00000000-0000-4000-8000-000000000005";
const char* const STUDIO = "00000000-0000-4000-8000-000000000020";

std::string actor(const char* id, const char* kind, const char* handle, const char* name, const char* owner = nullptr) {
    std::string json = std::string(R"({"id":")") + id + R"(","kind":")" + kind + R"(","handle":")" + handle +
                       R"(","name":")" + name + "\"";
    if (owner) json += std::string(R"(,"owner":")") + owner + "\"";
    return json + "}";
}

void serve_workspace(velmor_test::Kestrune& server) {
    const std::string ada =
        std::string(R"({"id":")") + ADA +
        R"(","kind":"person","handle":"ada","name":"Ada Park","role":"admin","email":"ada@acme.test"})";
    const std::string people =
        ada + "," + actor(ANN, "person", "ann", "Ann Lee") + "," + actor(BOB, "person", "bob", "Bob Stone");
    server.on("GET", "/v1/me", Reply::json(200, R"({"person":)" + ada + R"(,"org_slug":"acme","org_name":"Acme"})"));
    server.on("GET", "/v1/directory",
              Reply::json(200, R"({"actors":[)" + people + "," + actor(FOX, "agent", "fox", "Fox", ADA) + "," +
                                   actor(OWL, "agent", "owl", "Owl", ANN) + "]}"));
    server.on("GET", "/v1/runners",
              Reply::json(200, std::string(R"({"runners":[{"id":")") + STUDIO + R"(","name":"studio","owner":")" + ADA +
                                   R"(","here":true},)"
                                   R"({"id":"00000000-0000-4000-8000-000000000021","name":"shared","here":false}]})"));
    server.on("GET", "/v1/conversations",
              Reply::json(200, std::string(R"({"conversations":[{"id":"00000000-0000-4000-8000-000000000010",)"
                                           R"("kind":"group","title":"launch-plan","members":[")") +
                                   ADA + R"(",")" + ANN + R"(",")" + FOX + R"("],"last_seq":0}]})"));
    server.on("GET", "/v1/tasks", Reply::json(200, R"({"tasks":[]})"));
    server.on("GET", "/v1/events", Reply::json(200, R"({"events":[]})"));
    server.on("GET", "/v1/stream", Reply::websocket());
    server.on("GET", "/v1/people", Reply::json(200, R"({"people":[)" + people + "]}"));
    server.on("GET", "/v1/invites",
              Reply::json(200, R"({"invites":[{"id":"00000000-0000-4000-8000-000000000050","email":"lea@acme.test",)"
                               R"("role":"member","state":"open","expires_at":"2027-03-03T10:00:00Z"}]})"));
    server.on("GET", "/v1/version", Reply::json(200, R"({"version":"1.4.0","protocol":1})"));
}

class PanelPictures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(velmor_test::client_program()));
        dir = fs::temp_directory_path() / ("velmor-panel-pictures-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "home" / ".velmor");
        serve_workspace(server);
        // This computer hosts "studio" in slot 1, switched off so that nothing runs.
        const fs::path hosted = velmor_client::hosting::folder(dir / "home" / ".velmor", server.url());
        fs::create_directories(hosted);
        velmor_sdk::settings::Settings studio;
        studio.url = server.url();
        studio.runner = STUDIO;
        studio.name = "studio";
        const fs::path file = velmor_client::hosting::slot_settings_path(hosted, "acme", 1);
        ASSERT_TRUE(studio.save(file).has_value());
        std::ofstream(velmor_client::hosting::off_marker(file)).put('\n');
    }
    void TearDown() override { fs::remove_all(dir); }

    // The program's picture at 4 s (the sheet's glass plates have settled), signed in with a token;
    // the stream greets each connection.
    engine::Picture picture(std::vector<std::string> options, const std::string& name) {
        options.insert(options.end(), {"--kestrune", server.url(), "--token", "person-token"});
        std::thread greeter(
            [this, index = streams++] { server.socket(index, 30s).text(R"({"kind":"hello","seq":0})"); });
        engine::Picture taken = gallery_test::shoot(dir, name, std::move(options), "light", "4");
        greeter.join();
        return taken;
    }

    velmor_test::Kestrune server;
    std::size_t streams = 0;
    fs::path dir;
};

// The sidebar's rim: an edge of its own, to be left out of a search unless a sheet covers it.
constexpr int SIDEBAR_RIM = 316;

// The brightness of column x averaged over the window's middle band of rows, where every sheet
// lies: the water's moving lines and the panel's texts fade into the mean, while the sheet's rims,
// straight down the band, stay sharp steps.
float column_light(const engine::Picture& p, int x) {
    float sum = 0;
    for (int y = 340; y <= 440; ++y) {
        const std::uint8_t* c = p.at(x, y);
        sum += (c[0] + c[1] + c[2]) / 3.0f;
    }
    return sum / 101;
}

// From x = from towards x = to, the first place where the band's light steps.
std::optional<int> rim(const engine::Picture& p, int from, int to) {
    const int step = from < to ? 1 : -1;
    for (int x = from; x != to; x += step)
        if (std::abs(column_light(p, x + 2 * step) - column_light(p, x)) >= 12) return x + step;
    return std::nullopt;
}

TEST_F(PanelPictures, EachSheetHasItsWidthInTheMiddle) {
    struct Case {
        std::vector<std::string> options;
        int width;
    };
    const Case cases[] = {
        {{"--show", "group"}, 430},
        {{"--show", "agent"}, 430},
        {{"--show", "members", "--open", "launch-plan"}, 430},
        {{"--show", "help"}, 480},
        {{"--show", "people"}, 480},
        {{"--show", "runners"}, 520},
        {{"--show", "runner-settings"}, 580},
    };
    for (const Case& c : cases) {
        const std::string name = c.options[1];
        SCOPED_TRACE(name);
        const engine::Picture panel = picture(c.options, name);
        ASSERT_EQ(panel.width, 1180);
        ASSERT_EQ(panel.height, 780);

        // Searched from just outside the sheet (the sidebar's rows end a few pixels farther out),
        // never across the sidebar's rim.
        int from = 590 - c.width / 2 - 6;
        if (from <= SIDEBAR_RIM && 590 - c.width / 2 > SIDEBAR_RIM) from = SIDEBAR_RIM + 4;
        const auto left = rim(panel, from, 590), right = rim(panel, 1180 - from, 590);
        ASSERT_TRUE(left && right);
        EXPECT_NEAR(*right - *left, c.width, 4);
        EXPECT_NEAR((*left + *right) / 2.0, 590, 3);

        // The sheet holds its panel: text in the full ink, which nothing of the workspace behind it shows.
        int inked = 0;
        for (int y = 0; y < 780; ++y)
            for (int x = *left + 20; x < *right - 20; ++x) {
                const std::uint8_t* p = panel.at(x, y);
                if (std::max({p[0], p[1], p[2]}) < 90) ++inked;
            }
        EXPECT_GE(inked, 150);
    }
}

} // namespace
