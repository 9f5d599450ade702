// The new agent panel: handle, name, the runners to choose from (the person's own first) with the
// notes for a person without a runner, the three-line instructions field, and the notices of a
// refused agent that leave the form as it was typed.
#include "open_panel.hpp"

#include "theme/palette.hpp"

namespace view_test {
namespace {

using F = app::Field;
using C = link::Command;

class NewAgentPanel : public OpenPanel {};

TEST_F(NewAgentPanel, FieldsAndTheRunnersOwnFirst) {
    open(app::Dialog::NewAgent{});
    EXPECT_EQ(box(sheet())[2], 430);
    EXPECT_EQ(field_kinds(), (std::vector<F::Kind>{F::Handle, F::Name, F::Instructions}));
    // The person's box, then the organization's runner; Ann's own box is not the person's to use.
    EXPECT_EQ(choices(), (std::vector<Uuid>{BOX, SHARED}));
    EXPECT_EQ(taps(), (std::vector<Tap>{Tap::Pick{BOX}, Tap::Pick{SHARED}, Tap::Create{}}));
    const auto shown = texts(sheet());
    EXPECT_EQ(shown, (std::vector<std::string>{"New agent", "HANDLE", "fox", "NAME", "Fox", "RUNS ON", "box", "Shared",
                                               "the org's", "INSTRUCTIONS", "what it is for, in a line or two",
                                               "Create agent"}));
    // Each runner's dot: ready when it is here, away when not.
    auto dot = [&](const Uuid& runner) {
        for (Entity e : under<engine::ui::BackgroundColor>(plate(runner)))
            return world().get<engine::ui::BackgroundColor>(e)->color;
        return engine::ui::Color{};
    };
    EXPECT_EQ(dot(BOX), velmor_client::theme::kind_fill(3, false));
    EXPECT_EQ(dot(SHARED), velmor_client::theme::kind_fill(4, false));
}

TEST_F(NewAgentPanel, TabReachesTheRunnersAfterTheFields) {
    open(app::Dialog::NewAgent{});
    click(field(F::Handle));
    key("Tab");
    EXPECT_EQ(engine::ui::focused(world()), field(F::Name));
    key("Tab");
    EXPECT_EQ(engine::ui::focused(world()), plate(BOX));
    key("Return");
    frames();
    EXPECT_EQ(state().dialog->get<app::Dialog::NewAgent>()->runner, BOX);
}

TEST_F(NewAgentPanel, APersonWithoutARunnerIsToldWhereAgentsRun) {
    struct Case {
        const char* name;
        std::vector<Uuid> runners; // those the ledger keeps
        bool can_host;
        std::string note;
        std::vector<Tap> taps;
    };
    const std::string none = "You have no runner yet. A runner is a computer of yours that agents run on.";
    const std::string others =
        "You have no runner of your own yet. Choose one of the org's, or host agents on a computer of yours.";
    const Case cases[] = {
        {"nothing to run on, no hosting", {}, false, none, {Tap::Create{}}},
        {"nothing to run on, hosting here", {}, true, none, {Tap::Runners{}, Tap::Create{}}},
        {"the org's runner only", {SHARED, ANNS_BOX}, true, others, {Tap::Runners{}, Tap::Pick{SHARED}, Tap::Create{}}},
        {"the org's runner, no hosting", {SHARED}, false, others, {Tap::Pick{SHARED}, Tap::Create{}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto org = organization();
        std::erase_if(org->runners, [&](const wire::Runner& r) {
            return std::find(c.runners.begin(), c.runners.end(), r.id) == c.runners.end();
        });
        link->updates.send(link::Update{link::Update::Snapshot{std::move(org)}});
        if (c.can_host) state().hosting_setup = hosting::Setup{};
        else state().hosting_setup.reset();
        frames();
        open(app::Dialog::NewAgent{});
        EXPECT_TRUE(shows(c.note));
        EXPECT_EQ(shows("Runners…"), c.can_host);
        EXPECT_EQ(taps(), c.taps);
    }
}

TEST_F(NewAgentPanel, TheInstructionsShowThreeWrappedLines) {
    open(app::Dialog::NewAgent{});
    const Entity handle = field(F::Handle), instructions = field(F::Instructions);
    EXPECT_EQ(world().get<engine::ui::EditableText>(instructions)->lines, std::optional<float>(3));
    EXPECT_NEAR(box(instructions)[3], 3 * box(handle)[3], 1);
    type_into(F::Instructions, "Reads the release notes of every project we depend on and tells the team what "
                               "changed, what breaks, and what we should do about it before Friday.");
    frames();
    // The text wraps inside the field's width and the field keeps its three lines.
    EXPECT_GE(world().get<engine::ui::EditableText>(instructions)->line_count, 3u);
    EXPECT_NEAR(box(instructions)[3], 3 * box(handle)[3], 1);
    EXPECT_LE(box(instructions)[2], box(sheet())[2] - 2 * 26);
}

TEST_F(NewAgentPanel, ARefusedAgentIsANoticeAndTheFormStays) {
    open(app::Dialog::NewAgent{});
    type_into(F::Instructions, "be brief");
    click(button("Create agent"));
    frames();
    EXPECT_EQ(notice(), "Give the agent a handle");
    EXPECT_EQ(typed(F::Instructions), "be brief");

    type_into(F::Handle, "@@Fox");
    click(button("Create agent"));
    frames();
    EXPECT_EQ(notice(), "Choose the runner that will host it");
    EXPECT_EQ(typed(F::Handle), "@@Fox");
    EXPECT_TRUE(drain(link->commands).empty());

    click(plate(SHARED));
    frames();
    EXPECT_EQ(state().dialog->get<app::Dialog::NewAgent>()->runner, SHARED);
    EXPECT_EQ(typed(F::Handle), "@@Fox");
    EXPECT_EQ(typed(F::Instructions), "be brief");
    click(button("Create agent"));
    frames();
    const auto made = only<C::MakeAgent>(drain(link->commands));
    ASSERT_EQ(made.size(), 1u);
    // The at signs go, the case goes, and the handle stands in for the empty name.
    EXPECT_EQ(made[0].handle, "fox");
    EXPECT_EQ(made[0].name, "fox");
    EXPECT_EQ(made[0].instructions, "be brief");
    EXPECT_EQ(made[0].runner, SHARED);
}

} // namespace
} // namespace view_test
