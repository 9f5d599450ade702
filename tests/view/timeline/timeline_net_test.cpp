// The timeline against the stand-in Kestrune: started with a token and a conversation to open, the
// client shows that conversation's messages; a message typed and sent shows once, however many
// times the server tells of it.
#include "view_fixture.hpp"

#include "fixture.hpp" // the link tests' workspace on the stand-in
#include "main/startup.hpp"

#include <thread>

namespace view_test {
namespace {

using namespace engine::ui;
using link_test::event_json;
using link_test::json;
using velmor_test::Kestrune;
using velmor_test::Reply;

class TimelineNet : public Views {
protected:
    template <class F> bool until(F done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            frames();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    std::size_t shown(const std::string& text) {
        const auto all = texts(region(Region::Timeline));
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), text));
    }
    bool posted(const Kestrune& server) {
        for (std::size_t i = 0; i < server.count(); ++i)
            if (server.requests()[i].method == "POST" && server.requests()[i].target == "/v1/messages") return true;
        return false;
    }
};

TEST_F(TimelineNet, TheOpenedConversationShowsItsMessagesAndASentOneShowsOnce) {
    Kestrune server;
    link_test::serve_workspace(server);
    const json page = {{"events", {event_json(1, "Morning, crew"), event_json(2, "Morning!", link_test::person)}}};
    server.on("GET", "/v1/events", Reply::json(200, page.dump()));
    const json sent = event_json(3, "Ship it today", link_test::person);
    server.on("POST", "/v1/messages", Reply::json(201, sent.dump()));

    app::Args args;
    args.kestrune = server.url();
    args.token = "person-token";
    args.open = "crew";
    app.insert_resource(velmor_client::main::start_state(args, root / "settings" / "sign-in.json"));
    frames(2);
    server.socket(0).text(link_test::hello(2));
    ASSERT_TRUE(until([&] { return shown("Morning, crew") == 1 && shown("Morning!") == 1; }))
        << "status: " << state().status.value_or("-") << "; requests: " << server.count();
    EXPECT_EQ(state().mode, app::ComposerMode::Conversation);

    click(field(app::Field::Composer));
    type("Ship it today");
    key("Return");
    ASSERT_TRUE(until([&] { return posted(server); }));
    // The stream tells of the same message the answer carried.
    server.socket(0).text(sent.dump());
    ASSERT_TRUE(until([&] { return shown("Ship it today") >= 1; }));
    frames(5);
    EXPECT_EQ(shown("Ship it today"), 1u);
    EXPECT_EQ(shown("Morning, crew"), 1u);
    EXPECT_EQ(world().get<EditableText>(field(app::Field::Composer))->text, "");
}

} // namespace
} // namespace view_test
