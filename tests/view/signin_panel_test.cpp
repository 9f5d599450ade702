// The sign-in panel at each step: the head's line, the fields in order (the token masked), the
// buttons with their Taps in order, and the status as a chip or a red line.
#include "view_fixture.hpp"

#include "view/signin_panel.hpp"

#include <engine/ecs/query.hpp>

namespace view_test {
namespace {

using namespace engine::ui;
using Step = SignInStep;
using F = app::Field;

// Drives the panel through app state alone: show() writes a dialog and lets frames build it, then
// the helpers read the built entities back from under sheet(), so whatever the panel leaves out of
// the tree is missing from their answers too.
class SignInPanel : public Views {
protected:
    // The sheet is found by its view::Up component, not by a region. With several matches the last
    // one visited wins, and with none the result is an empty Entity.
    Entity sheet() {
        Entity found;
        world().query<const view::Up>().each([&](Entity e, const view::Up&) { found = e; });
        return found;
    }
    // Replaces the whole dialog, so neither step nor status carries over from an earlier call;
    // leaving out the status clears it. dirty_panel has to be set before the frame runs, as that
    // frame is what the checks afterwards rely on to see the new step.
    void show(Step step, std::optional<std::string> status = std::nullopt) {
        state().dialog = app::Dialog::SignIn{std::move(status), std::move(step)};
        state().dirty_panel = true;
        frames();
    }
    // Keeps the order in which under() yields the fields, since the cases compare whole vectors:
    // the same fields in another order fail.
    std::vector<F::Kind> field_kinds() {
        std::vector<F::Kind> out;
        for (Entity e : under<F>(sheet())) out.push_back(world().get<F>(e)->kind);
        return out;
    }
    // Copies each Tap out with its payload, so a comparison tells Join{0} from Join{1} as well as
    // one kind of Tap from another.
    std::vector<Tap> taps() {
        std::vector<Tap> out;
        for (Entity e : under<app::Tap>(sheet())) out.push_back(*world().get<app::Tap>(e));
        return out;
    }
};

TEST_F(SignInPanel, EachStepShowsItsLineFieldsAndButtons) {
    struct Case {
        const char* name;
        Step step;
        std::string line;
        std::vector<F::Kind> fields;
        std::vector<Tap> taps;
    };
    const Tap next{Tap::Continue{}}, back{Tap::FrontDoor{}};
    // The expected Joins carry the org's position in this list, 0 and 1, not its id, "1" and "2".
    std::vector<signin::Org> orgs = {{"1", "acme", "Acme", "https://a"}, {"2", "zeta", "--", "https://z"}};
    // Variants of one step sit side by side because a flag or an empty string changes the result:
    // Address{true} adds the token field but keeps the same three Taps, NoOrg with true puts the
    // address between title and name, and Handle without an org name falls back to another line.
    const std::vector<Case> cases = {
        {"start",
         Step::Email{},
         "Your team and its agents, in one place",
         {F::Email},
         {Tap{Tap::MailCode{}}, Tap{Tap::OwnKestrune{}}}},
        {"own kestrune",
         Step::Address{false},
         "Sign in to your own kestrune",
         {F::Address},
         {next, back, Tap{Tap::Advanced{}}}},
        {"own kestrune, token",
         Step::Address{true},
         "Sign in to your own kestrune",
         {F::Address, F::Token},
         {next, back, Tap{Tap::Advanced{}}}},
        {"kestrune mail", Step::MailEmail{}, "Sign in to your own kestrune", {F::Email}, {next, back}},
        {"check mail",
         Step::MailedCode{"ann@example.com"},
         "Check your mail",
         {F::Code},
         {next, back, Tap{Tap::Resend{}}}},
        {"browser",
         Step::Browser{"https://door/auth"},
         "Finish signing in in your browser",
         {F::Code},
         {next, back, Tap{Tap::BrowserAgain{}}}},
        {"pick org", Step::Orgs{orgs}, "Which org?", {}, {Tap{Tap::Join{0}}, Tap{Tap::Join{1}}, back}},
        {"make org",
         Step::NoOrg{"ann@example.com", false},
         "Create your organization",
         {F::Title, F::Name, F::Handle},
         {next, back}},
        {"make org, address",
         Step::NoOrg{"ann@example.com", true},
         "Create your organization",
         {F::Title, F::Address, F::Name, F::Handle},
         {next, back}},
        {"handle", Step::Handle{"Acme"}, "Welcome to Acme", {F::Handle}, {next, back}},
        {"handle, no name", Step::Handle{""}, "One thing more", {F::Handle}, {next, back}},
    };
    for (const Case& c : cases) {
        // The step is passed as a copy, since step_line still needs c.step below.
        show(c.step);
        EXPECT_EQ(view::step_line(c.step), c.line) << c.name;
        const auto shown = texts(sheet());
        // Stops the test before shown[0] and shown[1] are read from too short a list.
        ASSERT_GE(shown.size(), 2u) << c.name;
        EXPECT_EQ(shown[0], "Velmor") << c.name;
        EXPECT_EQ(shown[1], c.line) << c.name;
        EXPECT_EQ(field_kinds(), c.fields) << c.name;
        EXPECT_EQ(taps(), c.taps) << c.name;
    }
}

TEST_F(SignInPanel, ButtonsSayWhatTheyDo) {
    show(Step::Email{});
    // Matches a whole text, not a part of one, and reads the sheet anew on each call, so the same
    // lambda serves after every later show().
    auto has = [&](const std::string& text) {
        const auto all = texts(sheet());
        return std::find(all.begin(), all.end(), text) != all.end();
    };
    EXPECT_TRUE(has("Sign in to Velmor"));
    EXPECT_TRUE(has("Use your own kestrune"));
    EXPECT_FALSE(has("Back"));
    show(Step::Address{false});
    EXPECT_TRUE(has("Continue") && has("Back") && has("Advanced"));
    show(Step::Address{true});
    EXPECT_TRUE(has("Sign in") && has("Hide the token"));
    EXPECT_TRUE(world().get<EditableText>(field(F::Token))->mask);
    show(Step::NoOrg{"ann@example.com", false});
    EXPECT_TRUE(has("Create organization"));
    EXPECT_TRUE(has("No organization has invited ann@example.com yet, so make one: your team on Velmor, with you as "
                    "its first admin. If you expected an invite, ask your admin to send it to this address."));
    show(Step::Orgs{{{"1", "acme", "Acme", "u"}, {"2", "zeta", "--", "u"}}});
    // Because the match is exact, "A" needs a text of its own; "Acme" does not satisfy it.
    EXPECT_TRUE(has("A") && has("Acme") && has("acme") && has("·"));
}

// What tells the two looks apart in these cases is the ellipsis at the end: "Signing in…" gives
// the chip, "Type the code in the mail." the red line.
TEST_F(SignInPanel, TheStatusIsAChipWhileWorkIsUnderWayElseARedLine) {
    struct Case {
        std::string status;
        bool chip;
    };
    // The short statuses test the edges: "…" is nothing but the ending, while "x" and the empty
    // string are shorter than the ellipsis, which takes three bytes in UTF-8. Even an empty status
    // that is set must draw a line.
    for (const Case& c : {Case{"Signing in…", true}, Case{"…", true}, Case{"Type the code in the mail.", false},
                          Case{"x", false}, Case{"", false}}) {
        show(Step::MailedCode{"ann@example.com"}, c.status);
        Entity line;
        // Editable fields are skipped so that a field's own text is not mistaken for the status,
        // which matters most for the empty status beside an empty code field.
        for (Entity e : under<TextBlock>(sheet()))
            if (!world().has<EditableText>(e) && world().get<TextBlock>(e)->text == c.status) line = e;
        ASSERT_TRUE(line) << c.status;
        const auto colour = world().get<TextBlock>(line)->color;
        if (c.chip) {
            // Beside its spinner, in a row, in the quiet ink.
            EXPECT_EQ(children(world().parent(line)).size(), 2u) << c.status;
            EXPECT_NE(colour, engine::ui::hex(0xD4502F)) << c.status;
        } else {
            EXPECT_EQ(colour, engine::ui::hex(0xD4502F)) << c.status;
            EXPECT_EQ(world().get<TextBlock>(line)->font.weight, 450);
        }
    }
}

// The remembered values are set before show(), because the fields take them up when the panel is
// built.
TEST_F(SignInPanel, FieldsAreFilledFromWhatTheShellRemembers) {
    state().typed_email = "ann@example.com";
    state().credentials = app::Credentials{"https://k.example", "tok"};
    // With no value in the last place, the address field is filled from the title: "My Team"
    // becomes "my-team".
    state().org_form = app::OrgForm{"My Team", "Ann", "ann", std::nullopt};
    show(Step::Email{});
    EXPECT_EQ(world().get<EditableText>(field(F::Email))->text, "ann@example.com");
    show(Step::Address{true});
    EXPECT_EQ(world().get<EditableText>(field(F::Address))->text, "https://k.example");
    EXPECT_EQ(world().get<EditableText>(field(F::Token))->text, "tok");
    show(Step::NoOrg{"ann@example.com", true});
    EXPECT_EQ(world().get<EditableText>(field(F::Title))->text, "My Team");
    EXPECT_EQ(world().get<EditableText>(field(F::Address))->text, "my-team");
    // The code field starts empty even though the email, credentials and org form are all still
    // remembered.
    show(Step::MailedCode{"ann@example.com"});
    EXPECT_EQ(world().get<EditableText>(field(F::Code))->text, "");
}

TEST_F(SignInPanel, ReturnInTheEmailFieldSignsInByMail) {
    show(Step::Email{});
    // The click comes first so that the typing and the Return go to the email field.
    click(field(F::Email));
    type("nobody");
    key("Return");
    frames(3); // the Return's Tap and the follow-ups it stands for
    // Read only after the frames have run, since the status is set by the follow-ups; a null here
    // would mean the sign-in dialog had given way to another one.
    const auto* panel = state().dialog->get<app::Dialog::SignIn>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->status, std::optional<std::string>("Type the email your invite was sent to."));
    // The red line is drawn, and the typed text stays.
    EXPECT_EQ(world().get<EditableText>(field(F::Email))->text, "nobody");
}

} // namespace
} // namespace view_test
