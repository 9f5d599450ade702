// The panels as the program shows them with `--show`, signed in to a stand-in Kestrune, in the
// light look: each sheet has its width and sits in the middle of the 1180 × 780 window, over the
// same workspace pictured without a panel at the same moment.
#include "gallery_pictures.hpp"

#include <velmor_test/kestrune.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using velmor_test::Reply;
using namespace std::chrono_literals;

// Ada of Acme with her agent and runner, two more people with an agent, a shared runner, and the
// group "launch-plan" of Ada, Ann and Fox.
const char* const ADA = "00000000-0000-4000-8000-000000000001";
const char* const ANN = "00000000-0000-4000-8000-000000000002";
const char* const BOB = "00000000-0000-4000-8000-000000000003";
const char* const FOX = "00000000-0000-4000-8000-000000000004";
const char* const OWL = "00000000-0000-4000-8000-000000000005";

std::string actor(const char* id, const char* kind, const char* handle, const char* name, const char* owner = nullptr) {
    std::string json = std::string(R"({"id":")") + id + R"(","kind":")" + kind + R"(","handle":")" + handle +
                       R"(","name":")" + name + "\"";
    if (owner) json += std::string(R"(,"owner":")") + owner + "\"";
    return json + "}";
}

void serve_workspace(velmor_test::Kestrune& server) {
    const std::string ada = actor(ADA, "person", "ada", "Ada Park");
    server.on("GET", "/v1/me", Reply::json(200, R"({"person":)" + ada + R"(,"org_slug":"acme","org_name":"Acme"})"));
    server.on("GET", "/v1/directory",
              Reply::json(200, R"({"actors":[)" + ada + "," + actor(ANN, "person", "ann", "Ann Lee") + "," +
                                   actor(BOB, "person", "bob", "Bob Stone") + "," +
                                   actor(FOX, "agent", "fox", "Fox", ADA) + "," + actor(OWL, "agent", "owl", "Owl", ANN) +
                                   "]}"));
    server.on("GET", "/v1/runners",
              Reply::json(200, std::string(R"({"runners":[{"id":"00000000-0000-4000-8000-000000000020","name":"studio",)"
                                           R"("owner":")") + ADA + R"(","here":true},)"
                                           R"({"id":"00000000-0000-4000-8000-000000000021","name":"shared","here":false}]})"));
    server.on("GET", "/v1/conversations",
              Reply::json(200, std::string(R"({"conversations":[{"id":"00000000-0000-4000-8000-000000000010",)"
                                           R"("kind":"group","title":"launch-plan","members":[")") +
                                   ADA + R"(",")" + ANN + R"(",")" + FOX + R"("],"last_seq":0}]})"));
    server.on("GET", "/v1/tasks", Reply::json(200, R"({"tasks":[]})"));
    server.on("GET", "/v1/events", Reply::json(200, R"({"events":[]})"));
    server.on("GET", "/v1/stream", Reply::websocket());
}

class PanelPictures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(velmor_test::client_program()));
        dir = fs::temp_directory_path() / ("velmor-panel-pictures-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "home");
        serve_workspace(server);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The program's picture at 3 s, signed in with a token; the stream greets each connection.
    engine::Picture picture(std::vector<std::string> options, const std::string& name) {
        options.insert(options.end(), {"--kestrune", server.url(), "--token", "person-token"});
        std::thread greeter([this, index = streams++] { server.socket(index, 30s).text(R"({"kind":"hello","seq":0})"); });
        engine::Picture taken = gallery_test::shoot(dir, name, std::move(options), "light", "3");
        greeter.join();
        return taken;
    }

    velmor_test::Kestrune server;
    std::size_t streams = 0;
    fs::path dir;
};

// The rows that every sheet covers.
constexpr velmor_test::Band covered{300, 480};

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
    };
    const engine::Picture bare = picture({}, "workspace");
    ASSERT_EQ(bare.width, 1180);
    ASSERT_EQ(bare.height, 780);
    for (const Case& c : cases) {
        const std::string name = c.options[1];
        SCOPED_TRACE(name);
        const engine::Picture panel = picture(c.options, name);
        ASSERT_EQ(panel.width, 1180);
        // Each scan starts 30 px outside where the rim belongs, in the backdrop between the
        // sidebar and the sheet.
        const int half = c.width / 2;
        const auto left = velmor_test::rim(panel, bare, 590 - half - 30, 590, covered);
        const auto right = velmor_test::rim(panel, bare, 590 + half + 30, 590, covered);
        ASSERT_TRUE(left && right);
        EXPECT_NEAR(*right - *left, c.width, 4);
        EXPECT_NEAR((*left + *right) / 2.0, 590, 3);
    }
}

} // namespace
