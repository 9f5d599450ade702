// The sign-in panel's actions: checks, attempts started and answered, typed tokens, sign-out.
#include "shell_fixture.hpp"

#include "app/saved_sign_in.hpp"

namespace shell_test {
namespace {

using SignInActsTest = Shell;

// An answer as text, to compare answers whole.
std::string describe(const signin::Ask& a) {
    // The last branch takes whatever alternative is left, so it relies on that one having the
    // organization's members. A missing slug is written as "-", which keeps it distinct from one
    // that was filled in.
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, signin::Ask::Mail>) return "mail " + v.address;
            else if constexpr (std::is_same_v<V, signin::Ask::Code>) return "code " + v.code;
            else if constexpr (std::is_same_v<V, signin::Ask::Pick>) return "pick " + std::to_string(v.index);
            else if constexpr (std::is_same_v<V, signin::Ask::Handle>) return "handle " + v.handle;
            else return "make " + v.org_name + " " + v.person_name + " " + v.handle + " " + v.slug.value_or("-");
        },
        a.what);
}

// Builds the whole expected dialog, so a comparison covers the step as well as the status line.
Dialog panel(std::optional<std::string> status, SignInStep step) {
    return Dialog::SignIn{std::move(status), std::move(step)};
}

TEST_F(SignInActsTest, AnswersToTheRunningAttempt) {
    // An empty answer means the input was refused: the status then says what is missing and
    // nothing may be sent.
    struct Case {
        const char* name;
        SignInStep step;
        std::string code, email, handle;
        Tap tap;
        std::optional<signin::Ask> answer;
        std::string status;
    };
    // Shared by several rows. The mailbox stored in the step is the one a resend has to use, even
    // when the email field holds another address.
    const SignInStep mailed = SignInStep::MailedCode{"me@acme.example"};
    const SignInStep browser = SignInStep::Browser{"https://id.example/auth"};
    const Case cases[] = {
        {"mailed code", mailed, "123456", "", "", Tap::Continue{}, signin::Ask{signin::Ask::Code{"123456"}},
         "Signing in…"},
        {"no mailed code", mailed, "", "", "", Tap::Continue{}, std::nullopt, "Type the code in the mail."},
        {"browser code", browser, "abc", "", "", Tap::Continue{}, signin::Ask{signin::Ask::Code{"abc"}}, "Finishing…"},
        {"no browser code", browser, "", "", "", Tap::Continue{}, std::nullopt, "Paste the code the browser showed."},
        {"mail asked", SignInStep::MailEmail{}, "", "  me@acme.example ", "", Tap::Continue{},
         signin::Ask{signin::Ask::Mail{"me@acme.example"}}, "Mailing you a code…"},
        {"mail without at sign", SignInStep::MailEmail{}, "", "me", "", Tap::Continue{}, std::nullopt,
         "Type the email your invite was sent to."},
        {"handle", SignInStep::Handle{"Acme"}, "", "", "Fox", Tap::Continue{}, signin::Ask{signin::Ask::Handle{"fox"}},
         "Joining…"},
        {"no handle", SignInStep::Handle{"Acme"}, "", "", "", Tap::Continue{}, std::nullopt,
         "Say what you want to be called."},
        {"join", SignInStep::Orgs{}, "", "", "", Tap::Join{2}, signin::Ask{signin::Ask::Pick{2}}, "Signing in…"},
        {"resend to the step's mailbox", mailed, "", "other@acme.example", "", Tap::Resend{},
         signin::Ask{signin::Ask::Mail{"me@acme.example"}}, "Mailing you another code…"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& s = state();
        // The fields outlive a single case, so they are cleared before the next texts are set;
        // otherwise a code left from one row could satisfy the next.
        clear_fields();
        field(app::Field::Code, c.code);
        field(app::Field::Email, c.email);
        field(app::Field::Handle, c.handle);
        // The status starts out empty, so the text compared below can only come from this press.
        s.dialog = panel(std::nullopt, c.step);
        // The test holds the worker's end of the queue, which lets it read the requests without a
        // real attempt running.
        SignInEnd attempt = with_sign_in();
        press({c.tap});
        // The step has to stay the same: pressing only changes the status, and moving on is left
        // to the attempt's reply.
        EXPECT_EQ(s.dialog, panel(c.status, c.step));
        const auto asked = drain(attempt.asks);
        if (!c.answer) {
            EXPECT_TRUE(asked.empty());
            continue;
        }
        // Stops here unless there is exactly one request, as the next line reads the first
        // element.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(describe(asked[0]), describe(*c.answer));
    }
}

// One attempt is walked through its refusals in order: first the address, then the person's name.
// Each press reports only the first thing missing, and nothing is sent until all of it is there.
TEST_F(SignInActsTest, MakingAnOrganizationAsksForWhatIsMissing) {
    auto& s = state();
    // A name without a letter or digit gives nothing to build an address from, which is what
    // forces the address field open.
    const auto name = field(app::Field::Title, "!!!");
    const auto your_name = field(app::Field::Name, "");
    field(app::Field::Handle, "Me");
    const auto address = field(app::Field::Address, "");
    SignInEnd attempt = with_sign_in();
    // The false says that the address field is still hidden; the first press turns it to true.
    s.dialog = panel(std::nullopt, SignInStep::NoOrg{"me@acme.example", false});

    press({Tap::Continue{}});
    EXPECT_EQ(s.dialog, panel("Give it an address too: lower-case letters, digits and dashes.",
                              SignInStep::NoOrg{"me@acme.example", true}));
    // The field is now visible but still empty, so the same press gives a different message.
    press({Tap::Continue{}});
    EXPECT_EQ(s.dialog->get<Dialog::SignIn>()->status, "Its address needs a letter or a digit.");
    // Typed with capitals on purpose: the request further down carries "acme-hq", and the handle
    // "Me" likewise becomes "me".
    edit(address).text = "Acme-HQ";
    press({Tap::Continue{}});
    EXPECT_EQ(s.dialog->get<Dialog::SignIn>()->status, "Say what your name is.");
    edit(your_name).text = "Me Myself";
    edit(name).text = "Acme HQ";
    press({Tap::Continue{}});
    EXPECT_EQ(s.dialog->get<Dialog::SignIn>()->status, "Making your organization…");
    // Drained only now, after all the refused presses, so a size of one also proves that none of
    // those sent anything.
    auto asked = drain(attempt.asks);
    ASSERT_EQ(asked.size(), 1u);
    // Gives a null pointer if the request is of another kind, hence the check before its members
    // are read.
    const auto* make = as<signin::Ask::MakeOrg>(asked[0]);
    ASSERT_TRUE(make);
    EXPECT_EQ(make->org_name, "Acme HQ");
    EXPECT_EQ(make->person_name, "Me Myself");
    EXPECT_EQ(make->handle, "me");
    EXPECT_EQ(make->slug, "acme-hq");

    // While it is under way Return does nothing.
    press({Tap::Continue{}, Tap::Create{}});
    // Lets the presses be handled fully before the queue is looked at; a second request would
    // otherwise be able to arrive after the check.
    frames();
    EXPECT_TRUE(drain(attempt.asks).empty());
    EXPECT_EQ(s.dialog->get<Dialog::SignIn>()->status, "Making your organization…");
}

// The counterpart of the "!!!" case: this name has usable letters, so the panel doesn't ask for an
// address and the request goes out with no slug.
TEST_F(SignInActsTest, AHiddenAddressIsMadeFromTheName) {
    auto& s = state();
    field(app::Field::Title, "Acme Überwald");
    field(app::Field::Name, "Me");
    field(app::Field::Handle, "me");
    SignInEnd attempt = with_sign_in();
    s.dialog = panel(std::nullopt, SignInStep::NoOrg{"me@acme.example", false});
    press({Tap::Continue{}});
    const auto asked = drain(attempt.asks);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(as<signin::Ask::MakeOrg>(asked[0])->slug); // the attempt derives it
}

// Follows one panel through its refusals, the toggle, a direct connection with a token and an
// attempt without one. The parts build on each other, so their order matters.
TEST_F(SignInActsTest, TheAddressStep) {
    auto& s = state();
    const auto address = field(app::Field::Address, "");
    const auto token = field(app::Field::Token, "");
    s.dialog = panel(std::nullopt, SignInStep::Address{false});
    press({Tap::Continue{}});
    EXPECT_EQ(s.dialog,
              panel("It needs the Kestrune's address, or the invite link you were sent.", SignInStep::Address{false}));

    // "Advanced" twice: the same step, the typed texts kept for the rebuilt panel.
    edit(address).text = "127.0.0.1:9";
    edit(token).text = "tok";
    // Toggling also clears the earlier complaint, as the expected status is empty again.
    press({Tap::Advanced{}});
    EXPECT_EQ(s.dialog, panel(std::nullopt, SignInStep::Address{true}));
    press({Tap::Advanced{}});
    EXPECT_EQ(s.dialog, panel(std::nullopt, SignInStep::Address{false}));
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(s.credentials, (app::Credentials{"127.0.0.1:9", "tok"}));

    // With a token it connects at once, without an attempt.
    press({Tap::Continue{}});
    EXPECT_TRUE(s.link);
    EXPECT_FALSE(s.sign_in);
    EXPECT_FALSE(s.connection_front);
    // The step is now the advanced one although it was toggled off just before, so the token field
    // is open while connecting.
    EXPECT_EQ(s.dialog, panel("Connecting…", SignInStep::Address{true}));
    // This press started a real worker. It is ended here so that it can't change the state during
    // the next part.
    end_worker(s.link);

    // Without one, an attempt looks for the Kestrune (nothing listens there: it only fails).
    edit(token).text = "";
    press({Tap::Continue{}});
    EXPECT_TRUE(s.sign_in);
    EXPECT_EQ(s.dialog->get<Dialog::SignIn>()->status, "Looking for that Kestrune…");
    end_worker(s.sign_in);
    // Replaces the real attempt with one whose queue the test can watch, to see it close when the
    // user goes back.
    SignInEnd attempt = with_sign_in();
    press({Tap::FrontDoor{}});
    EXPECT_TRUE(attempt.asks.closed()); // the attempt was let go
    EXPECT_FALSE(s.sign_in || s.credentials);
    EXPECT_EQ(s.dialog, panel(std::nullopt, SignInStep::Email{}));
}

// Return in the email field reaches the mailing action by way of two others, each handled one
// frame after the one before: Invite becomes Continue, and Continue becomes MailCode.
TEST_F(SignInActsTest, TheFirstStepMailsACode) {
    auto& s = state();
    const auto email = field(app::Field::Email, "nobody");
    s.front = "http://127.0.0.1:9";
    s.dialog = panel(std::nullopt, SignInStep::Email{});
    press({Tap::Invite{}}); // Return in the e-mail field
    // The follow-up press is queued rather than acted on at once, so it has to be looked at before
    // the next frame uses it up.
    EXPECT_EQ(presses(), std::vector<Tap>{Tap::Continue{}});
    frames();
    EXPECT_EQ(presses(), std::vector<Tap>{Tap::MailCode{}});
    frames();
    EXPECT_EQ(s.dialog, panel("Type the email your invite was sent to.", SignInStep::Email{}));
    EXPECT_FALSE(s.sign_in);
    edit(email).text = " me@acme.example";
    press({Tap::MailCode{}});
    // The leading space is gone from the remembered address.
    EXPECT_EQ(s.typed_email, "me@acme.example");
    EXPECT_TRUE(s.sign_in);
    EXPECT_EQ(s.dialog->get<Dialog::SignIn>()->status, "Mailing you a code…");
    end_worker(s.sign_in);
    SignInEnd attempt = with_sign_in();
    press({Tap::OwnKestrune{}});
    EXPECT_TRUE(attempt.asks.closed()); // the attempt was let go
    EXPECT_FALSE(s.sign_in);
    EXPECT_EQ(s.dialog, panel(std::nullopt, SignInStep::Address{false}));
}

TEST_F(SignInActsTest, BrowserAgainAndTheActionsThatNeedThePanel) {
    auto& s = state();
    s.dialog = panel(std::nullopt, SignInStep::Browser{"https://id.example/auth"});
    press({Tap::BrowserAgain{}});
    EXPECT_EQ(opened, std::vector<std::string>{"https://id.example/auth"});
    // With no dialog open, all of these actions have to be ignored: none may open a panel or queue
    // a further press.
    s.dialog.reset();
    press({Tap::BrowserAgain{}, Tap::Continue{}, Tap::FrontDoor{}, Tap::Advanced{}, Tap::MailCode{}});
    EXPECT_FALSE(s.dialog);
    EXPECT_TRUE(presses().empty());
}

TEST_F(SignInActsTest, SigningOut) {
    // Runs once with a sign-in file and once with no place to keep one. The loop value is also the
    // expected answer for the marker below.
    for (const bool saved : {true, false}) {
        LinkEnd link = signed_in();
        auto& s = state();
        if (saved) ASSERT_TRUE(app::save_sign_in(sign_in_file, "https://k.example", "tok", std::nullopt));
        else s.sign_in_file.reset();
        s.credentials = app::Credentials{"https://k.example", "tok"};
        press({Tap::SignOut{}});
        EXPECT_FALSE(s.link || s.credentials || s.ledger.me);
        EXPECT_EQ(s.dialog, panel(std::nullopt, SignInStep::Email{}));
        // A closed queue is how the worker learns that its connection was dropped.
        EXPECT_TRUE(link.commands.closed());
        EXPECT_FALSE(fs::exists(sign_in_file));
        // The marker is left behind only when signing out had a sign-in file to work with.
        EXPECT_EQ(fs::exists(root / "settings" / "signed-out"), saved);
        // Removed so that the second round doesn't find the marker of the first.
        fs::remove(root / "settings" / "signed-out");
    }
}

} // namespace
} // namespace shell_test
