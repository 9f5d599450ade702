// The people, runners and runner settings panels as `--show` opens them over a signed-in
// workspace, in the light look: each sheet has its own width and sits in the middle of the
// 1180 × 780 window.
#include "hosting/rules.hpp"
#include "sheet_picture.hpp"

#include <velmor_sdk/settings.hpp>
#include <velmor_test/kestrune.hpp>
#include <velmor_test/program.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using velmor_test::Kestrune;
using velmor_test::Reply;

const std::string ME = "00000000-0000-4000-8000-000000000001";
const std::string ANN = "00000000-0000-4000-8000-000000000002";
const std::string FOX = "00000000-0000-4000-8000-000000000004";
const std::string DESK = "00000000-0000-4000-8000-000000000020";
const std::string SHARED = "00000000-0000-4000-8000-000000000021";

std::string person(const std::string& id, const std::string& handle, const std::string& name, const std::string& role) {
    return R"({"id":")" + id + R"(","kind":"person","handle":")" + handle + R"(","name":")" + name +
           R"(","role":")" + role + R"(","email":")" + handle + R"(@acme.test"})";
}

// A small organization: me (an admin), Ann and my agent fox; my runner "desk" and a shared one.
void serve(Kestrune& server) {
    const std::string me = person(ME, "me", "Mia Park", "admin"), ann = person(ANN, "ann", "Ann Lee", "member");
    const std::string fox = R"({"id":")" + FOX + R"(","kind":"agent","handle":"fox","name":"Fox","owner":")" + ME + R"("})";
    server.on("GET", "/v1/me", Reply::json(200, R"({"person":)" + me + R"(,"org_slug":"acme","org_name":"Acme"})"));
    server.on("GET", "/v1/directory", Reply::json(200, R"({"actors":[)" + me + "," + ann + "," + fox + "]}"));
    server.on("GET", "/v1/runners",
              Reply::json(200, R"({"runners":[{"id":")" + DESK + R"(","name":"desk","owner":")" + ME +
                                   R"(","here":false},{"id":")" + SHARED + R"(","name":"Shared","here":true}]})"));
    server.on("GET", "/v1/conversations", Reply::json(200, R"({"conversations":[]})"));
    server.on("GET", "/v1/tasks", Reply::json(200, R"({"tasks":[]})"));
    server.on("GET", "/v1/stream", Reply::websocket());
    server.on("GET", "/v1/people", Reply::json(200, R"({"people":[)" + me + "," + ann + "]}"));
    server.on("GET", "/v1/invites",
              Reply::json(200, R"({"invites":[{"id":"00000000-0000-4000-8000-000000000050","email":"lea@acme.test",)"
                               R"("role":"member","state":"open","expires_at":"2027-03-03T10:00:00Z"}]})"));
    server.on("GET", "/v1/version", Reply::json(200, R"({"version":"1.4.0","protocol":1})"));
}

class PanelPictures : public ::testing::Test {
protected:
    void SetUp() override {
        program = velmor_test::client_program();
        ASSERT_TRUE(fs::exists(program)) << program;
        dir = fs::temp_directory_path() / ("velmor-panel-pictures-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "home" / ".velmor");
        serve(server);
        // This computer hosts "desk" in slot 1, switched off so that nothing runs.
        const fs::path hosted = velmor_client::hosting::folder(dir / "home" / ".velmor", server.url());
        fs::create_directories(hosted);
        velmor_sdk::settings::Settings desk;
        desk.url = server.url();
        desk.runner = DESK;
        desk.name = "desk";
        const fs::path file = velmor_client::hosting::slot_settings_path(hosted, "acme", 1);
        ASSERT_TRUE(desk.save(file).has_value());
        std::ofstream(velmor_client::hosting::off_marker(file)).put('\n');
    }
    void TearDown() override { fs::remove_all(dir); }

    engine::Picture picture(std::vector<std::string> options, const std::string& name) {
        const fs::path out = dir / (name + ".png");
        options.insert(options.end(), {"--kestrune", server.url(), "--token", "person-token", "--theme", "light", "--at",
                                       "4", "--out", out.string()});
        // The stream greets the client, which then reads the organization.
        std::thread greeter([this] { server.socket(sockets++).text(R"({"kind":"hello","seq":1})"); });
        const velmor_test::Ran ran = velmor_test::run_program(program, dir, options);
        greeter.join();
        EXPECT_EQ(ran.status, 0) << ran.err;
        return view_test::read_picture(out);
    }

    Kestrune server;
    std::size_t sockets = 0;
    fs::path program;
    fs::path dir;
};

using view_test::at;

// The sidebar's rim: an edge of its own, to be left out of a search unless a sheet covers it.
constexpr int SIDEBAR_RIM = 316;

// The brightness of column x averaged over the window's middle band of rows, where every sheet
// lies: the water's moving lines and the panel's texts fade into the mean, while the sheet's rims,
// straight down the band, stay sharp steps.
float column_light(const engine::Picture& p, int x) {
    float sum = 0;
    for (int y = 340; y <= 440; ++y) {
        const std::uint8_t* c = at(p, x, y);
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
    for (const auto& [show, width] : {std::pair{std::string("people"), 480}, std::pair{std::string("runners"), 520},
                                      std::pair{std::string("runner-settings"), 580}}) {
        SCOPED_TRACE(show);
        const engine::Picture panel = picture({"--show", show}, show);
        ASSERT_EQ(panel.width, 1180);
        ASSERT_EQ(panel.height, 780);

        // Searched from a little outside the sheet, never across the sidebar's rim.
        int from = 590 - width / 2 - 24;
        if (from <= SIDEBAR_RIM && 590 - width / 2 > SIDEBAR_RIM) from = SIDEBAR_RIM + 4;
        const auto left = rim(panel, from, 590), right = rim(panel, 1180 - from, 590);
        ASSERT_TRUE(left && right);
        EXPECT_NEAR(*right - *left, width, 4);
        EXPECT_NEAR((*left + *right) / 2.0, 590, 3);

        // The sheet holds its panel: text in the full ink, which nothing of the workspace behind it shows.
        int inked = 0;
        for (int y = 0; y < 780; ++y)
            for (int x = *left + 20; x < *right - 20; ++x) {
                const std::uint8_t* p = at(panel, x, y);
                if (std::max({p[0], p[1], p[2]}) < 90) ++inked;
            }
        EXPECT_GE(inked, 300);
    }
}

} // namespace
