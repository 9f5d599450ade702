// Whole sign-in attempts against the stand-in Kestrune, front door and OpenID provider, with a
// test browser that follows the authorization address back to the loopback listener.
#include "flow_support.hpp"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <regex>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/url/parse.hpp>

#include <nlohmann/json.hpp>

#include <velmor_test/front_door.hpp>
#include <velmor_test/kestrune.hpp>
#include <velmor_test/openid.hpp>

namespace {

using namespace signin_test;
using velmor_test::FrontOrg;
using velmor_test::Kestrune;
using velmor_test::Reply;
using Told = signin::Told;
using nlohmann::json;

// The reply of a Kestrune that accepts a sign-in. The tests look for the same kt-secret-1 in the
// SignedIn report.
const std::string token_reply = R"({"token":"kt-secret-1"})";

// The query is put behind a throwaway address so that the URL parser splits and decodes it. A
// vector of pairs keeps the order and any repeated key, which a map would lose, and the tests
// check positions.
std::vector<std::pair<std::string, std::string>> pairs_of(std::string_view query) {
    std::vector<std::pair<std::string, std::string>> out;
    const std::string address = "http://x/?" + std::string(query);
    auto parsed = boost::urls::parse_uri(address);
    for (auto param : parsed->params()) out.emplace_back(param.key, param.value);
    return out;
}

// The query of an address, raw.
std::string raw_query(const std::string& address) {
    auto at = address.find('?');
    return at == std::string::npos ? std::string() : address.substr(at + 1);
}

// True when nothing listens on the port any more (polled: the listener closes on its thread).
bool refused(std::uint16_t port) {
    // Up to 2000 tries with a millisecond between them, so a listener has about two seconds to
    // close. A connection that succeeds, or another error, counts as not closed yet. Each try
    // takes a new socket because the last one may have connected.
    for (int i = 0; i < 2000; ++i) {
        boost::asio::io_context io;
        boost::asio::ip::tcp::socket socket(io);
        boost::system::error_code ec;
        socket.connect({boost::asio::ip::make_address("127.0.0.1"), port}, ec);
        if (ec == boost::asio::error::connection_refused) return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

std::uint16_t callback_port(const std::string& authorization) {
    for (const auto& [k, v] : pairs_of(raw_query(authorization)))
        if (k == "redirect_uri") return static_cast<std::uint16_t>(boost::urls::parse_uri(v)->port_number());
    return 0;
}

// The requests of one method and path, in the order received.
std::vector<velmor_test::Request> seen(const Kestrune& server, const std::string& method, const std::string& path) {
    std::vector<velmor_test::Request> out;
    for (auto& r : server.requests())
        if (r.method == method && r.path() == path) out.push_back(r);
    return out;
}

class SigninFlow : public ::testing::Test {
protected:
    // The front door is built from the provider, so the provider has to stand first: members are
    // made in this order and destroyed in reverse.
    velmor_test::OpenIdProvider provider;
    velmor_test::FrontDoor front{provider};
    Kestrune kestrune;

    // The organization the front door lists in most roads here. Its address is the fixture's
    // kestrune, so choosing it sends the sign-in to a server whose requests the test can read.
    FrontOrg acme() const { return FrontOrg{"org-1", "acme", "Acme", kestrune.url()}; }

    // The Kestrune names the provider as its issuer, as a typed address's road needs.
    void kestrune_uses_provider(const std::string& issuer_suffix = "") {
        // The suffix lets a test write the issuer slightly differently from the provider's own
        // spelling, such as with a trailing slash.
        json oidc = json::object();
        oidc["issuer"] = provider.issuer() + issuer_suffix;
        oidc["client_id"] = provider.client_id();
        json body = json::object();
        body["oidc"] = oidc;
        kestrune.on("GET", "/v1/sign-in", Reply::json(200, body.dump()));
    }

    // The front-door road up to the browser's return: the identity token the provider issued.
    void browse_back(App& app) {
        // Takes the Browser report, looks at the first trip and then takes the Back report, so the
        // next report belongs to the step after the browser. The assertion leaves this helper
        // alone and not the test, which goes on to its next line.
        auto browser = app.expect<Told::Browser>();
        auto trip = app.browser.trip(0);
        ASSERT_GE(trip.size(), 2u);
        app.expect<Told::Back>();
        (void)browser;
    }
};

// The longest road, checked at each hop: authorization address, callback, token exchange,
// organization list and sign-in. With one organization there is no Orgs report, so SignedIn
// follows Back directly.
TEST_F(SigninFlow, FrontDoorWithOneOrganizationSignsStraightIn) {
    front.orgs({acme()});
    kestrune.on("POST", "/v1/sign-in", Reply::json(200, token_reply));
    App app(front_door(front.url() + "//", "ana@example.com"));

    const std::string authorization = app.expect<Told::Browser>().address;
    ASSERT_EQ(authorization.rfind(provider.issuer() + "/authorize?", 0), 0u) << authorization;
    auto params = pairs_of(raw_query(authorization));
    // Both the number and the order are fixed, so a parameter added, dropped or moved fails here.
    // The indexes used below rely on this order.
    ASSERT_EQ(params.size(), 7u);
    const std::vector<std::string> names{"client_id",      "redirect_uri",          "response_type", "scope",
                                         "code_challenge", "code_challenge_method", "state"};
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(params[i].first, names[i]);
    EXPECT_EQ(params[0].second, provider.client_id());
    EXPECT_TRUE(std::regex_match(params[1].second, std::regex(R"(http://127\.0\.0\.1:[0-9]+/callback)")))
        << params[1].second;
    EXPECT_EQ(params[2].second, "code");
    // Checked in the raw query, because the point is how the spaces between the scopes are
    // written: as plus signs.
    EXPECT_NE(raw_query(authorization).find("&scope=openid+email+profile&"), std::string::npos);
    // A SHA-256 digest has 32 bytes, which is 256 bits. At six bits a character that takes 43
    // characters of URL-safe base64 when the padding is left off.
    EXPECT_TRUE(std::regex_match(params[4].second, std::regex("[A-Za-z0-9_-]{43}")));
    EXPECT_EQ(params[5].second, "S256");
    // Two hex digits a byte make this a state of 32 bytes.
    EXPECT_TRUE(std::regex_match(params[6].second, std::regex("[0-9a-f]{64}")));

    // The browser goes to the provider, back to the listener, and on to the front door's page.
    auto trip = app.browser.trip(0);
    // Three hops: the provider redirects to the callback, the listener redirects to the front
    // door's closing page, and that page answers 200. The listener's redirect keeps the person
    // from being left on a loopback address.
    ASSERT_EQ(trip.size(), 3u);
    EXPECT_EQ(trip[0].status, 302u);
    EXPECT_EQ(trip[1].url.rfind(params[1].second + "?code=", 0), 0u);
    EXPECT_EQ(trip[1].status, 302u);
    EXPECT_EQ(trip[1].location, front.url() + "/login/done");
    EXPECT_EQ(trip[2].status, 200u);
    app.expect<Told::Back>();

    auto signed_in = app.expect<Told::SignedIn>();
    // The last field is the front door the sign-in came through, reported without the two slashes
    // typed after it. A typed Kestrune address gives nullopt there.
    EXPECT_EQ(signed_in, (Told::SignedIn{kestrune.url(), "kt-secret-1", front.url()}));
    EXPECT_TRUE(app.rest().empty());

    // The token exchange sent the pairs in order, and the verifier matched the challenge.
    auto exchanges = provider.exchanges();
    ASSERT_EQ(exchanges.size(), 1u);
    EXPECT_TRUE(exchanges[0].accepted);
    EXPECT_EQ(exchanges[0].content_type, "application/x-www-form-urlencoded");
    ASSERT_EQ(exchanges[0].form.size(), 5u);
    EXPECT_EQ(exchanges[0].form[0], (std::pair<std::string, std::string>{"grant_type", "authorization_code"}));
    EXPECT_EQ(exchanges[0].form[1].first, "code");
    // The redirect address in the exchange has to equal the one in the authorization request, so
    // it is compared with the parameter read above.
    EXPECT_EQ(exchanges[0].form[2], (std::pair<std::string, std::string>{"redirect_uri", params[1].second}));
    EXPECT_EQ(exchanges[0].form[3], (std::pair<std::string, std::string>{"client_id", provider.client_id()}));
    EXPECT_EQ(exchanges[0].form[4].first, "code_verifier");

    // The sign-in carried the provider's ID token, keys in byte order, and the organization.
    auto posted = seen(kestrune, "POST", "/v1/sign-in");
    ASSERT_EQ(posted.size(), 1u);
    std::string id_token = json::parse(posted[0].body).at("id_token");
    EXPECT_TRUE(provider.issued(id_token));
    // The whole body is compared as text, so key order, spacing and extra keys count as well as
    // the values.
    EXPECT_EQ(posted[0].body, R"({"id_token":")" + id_token + R"(","label":"Velmor app","org":"org-1"})");
    // The ID token travels in the body; this request carries no bearer header, unlike the one for
    // the organization list.
    EXPECT_FALSE(posted[0].header("authorization"));

    // Every front-door address lost the typed trailing slashes; the list was asked with the token.
    for (const auto& r : front.server().requests()) EXPECT_EQ(r.target.find("//"), std::string::npos) << r.target;
    auto listed = seen(front.server(), "GET", "/api/orgs");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].header("authorization"), "Bearer " + id_token);
    // The attempt is over: its listener's port is closed.
    EXPECT_TRUE(refused(callback_port(authorization)));
}

TEST_F(SigninFlow, FrontDoorWithSeveralOrganizationsLetsThePersonChoose) {
    // Two Kestrunes show where the sign-in goes. Only the second is given an answer for it, and
    // the first must end with no requests at all.
    Kestrune other;
    front.orgs({acme(), FrontOrg{"org-2", "globex", "Globex", other.url()}});
    other.on("POST", "/v1/sign-in", Reply::json(200, token_reply));
    App app(front_door(front.url(), "ana@example.com"));
    browse_back(app);
    auto orgs = app.expect<Told::Orgs>().orgs;
    EXPECT_EQ(orgs, (std::vector<signin::Org>{{"org-1", "acme", "Acme", kestrune.url()},
                                              {"org-2", "globex", "Globex", other.url()}}));
    app.ask(pick(5));       // out of range: ignored
    app.ask(handle("ana")); // not asked for: ignored
    app.ask(pick(1));
    // Ignored answers bring no report: had pick(5) or the handle caused one, it would have come
    // before SignedIn and expect would have thrown.
    EXPECT_EQ(app.expect<Told::SignedIn>().address, other.url());
    EXPECT_TRUE(app.rest().empty());
    EXPECT_EQ(kestrune.count(), 0u);
    EXPECT_EQ(json::parse(other.request(0).body).at("org"), "org-2");
}

TEST_F(SigninFlow, NoOrganizationYetMakesOneAndRetriesATakenAddress) {
    front.sign_up(true);
    // This slug is the one made from "Acme Inc.", so the first try without a slug collides and the
    // second, with acme-hq, does not.
    front.taken({"acme-inc"});
    front.makes_orgs_at(kestrune.url());
    kestrune.on("POST", "/v1/sign-in", Reply::json(200, token_reply));
    App app(front_door(front.url(), "ana@example.com"));
    browse_back(app);
    EXPECT_EQ(app.expect<Told::NoOrg>(), (Told::NoOrg{"ana@example.com", false}));
    app.ask(pick(0)); // not asked for: ignored
    app.ask(make_org("Acme Inc.", "Ana Lima", "ana", std::nullopt));
    // A taken address brings the same question back with taken set, and not a Problem report, so
    // the application can ask for another address.
    EXPECT_EQ(app.expect<Told::NoOrg>(), (Told::NoOrg{"ana@example.com", true}));
    app.ask(make_org("Acme Inc.", "Ana Lima", "ana", "acme-hq"));
    EXPECT_EQ(app.expect<Told::SignedIn>().address, kestrune.url());
    EXPECT_TRUE(app.rest().empty());

    auto made = seen(front.server(), "POST", "/api/organizations");
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].body, R"({"name":"Acme Inc.","person":{"handle":"ana","name":"Ana Lima"},"slug":"acme-inc"})");
    EXPECT_EQ(made[1].body, R"({"name":"Acme Inc.","person":{"handle":"ana","name":"Ana Lima"},"slug":"acme-hq"})");
    // Parsing and dumping writes the keys sorted and without spaces. Getting the same text back
    // shows the body was sent in that form.
    EXPECT_EQ(json::parse(made[1].body).dump(), made[1].body);
    // A taken address is no reason to look at the list again.
    EXPECT_EQ(seen(front.server(), "GET", "/api/orgs").size(), 1u);
    // The organization just made is used at once: the sign-in names the id that the front door
    // gave it, with no choice in between.
    EXPECT_EQ(json::parse(kestrune.request(0).body).at("org"), "org-made-1");
}

TEST_F(SigninFlow, NoOrganizationAndNoSigningUpFails) {
    // The front door lists no organization and sign_up was not called, so the attempt ends after
    // the browser's return where it would otherwise have asked with NoOrg.
    App app(front_door(front.url(), "ana@example.com"));
    browse_back(app);
    EXPECT_EQ(app.failure(),
              "There is no organization for ana@example.com yet. Ask an admin of yours to invite that address.");
}

TEST_F(SigninFlow, MakingAnOrganizationEndsOnTheFrontDoorsRefusals) {
    struct C {
        Reply reply;
        std::string failure;
    };
    // The reply's own sentence is used when there is one, from message or statusMessage. An empty
    // message is kept as an empty failure, while a missing one gets a fixed sentence. The 201 rows
    // end the attempt because the organization exists by then but its address is unknown.
    const C cases[] = {
        {Reply::json(401, R"({"message":"expired"})"), "That sign-in has run out. Sign in again."},
        {Reply::json(403, R"({"message":""})"), ""},
        {Reply::json(403, R"({"statusMessage":"Not for you"})"), "Not for you"},
        {Reply::json(403, "{}"), "Velmor will not make an organization for you."},
        {Reply::json(429, R"({"message":"Slow down"})"), "Slow down"},
        {Reply::json(201, R"({"id":"o","slug":"s","name":"n"})"),
         "Velmor made the organization but did not say where it is. Sign in again to find it."},
        {Reply::text(201, "made it"),
         "Velmor made the organization but did not say where it is. Sign in again to find it."},
    };
    for (const auto& c : cases) {
        // Each case has its own provider and front door, so no reply or login of an earlier case
        // is left over. The provider comes first because the door is built from it.
        velmor_test::OpenIdProvider fresh_provider;
        velmor_test::FrontDoor door{fresh_provider};
        door.sign_up(true);
        door.server().on("POST", "/api/organizations", c.reply);
        App app(front_door(door.url(), "ana@example.com"));
        browse_back(app);
        app.expect<Told::NoOrg>();
        app.ask(make_org("Acme", "Ana", "ana", std::nullopt));
        EXPECT_EQ(app.failure(), c.failure) << c.reply.body;
    }
}

TEST_F(SigninFlow, MakingAnOrganizationReportsMendableProblems) {
    front.sign_up(true);
    front.makes_orgs_at(kestrune.url());
    kestrune.on("POST", "/v1/sign-in", Reply::json(200, token_reply));
    // Three replies, given out one for each try. The first has a text of its own, the second has
    // none and gets the fixed sentence, and the third is a server error, whose number goes into
    // the sentence.
    front.server().script(
        "POST", "/api/organizations",
        {Reply::json(400, R"({"message":"Name it better."})"), Reply::json(422, "{}"), Reply::json(503, "{}")});
    App app(front_door(front.url(), "ana@example.com"));
    browse_back(app);
    app.expect<Told::NoOrg>();
    app.ask(make_org("Acme", "Ana", "ana", std::nullopt));
    EXPECT_EQ(app.expect<Told::Problem>().text, "Name it better.");
    // A Problem leaves the question open, so the same kind of answer can be sent again without
    // another NoOrg report in between.
    app.ask(make_org("Acme", "Ana", "ana", std::nullopt));
    EXPECT_EQ(app.expect<Told::Problem>().text, "Velmor did not take that.");
    app.ask(make_org("Acme", "Ana", "ana", std::nullopt));
    EXPECT_EQ(app.expect<Told::Problem>().text, "Velmor could not make it just now (503). Try again in a minute.");
    // The front door may have made it after all: the next try looks at the list first.
    front.orgs({acme()});
    app.ask(make_org("Acme", "Ana", "ana", std::nullopt));
    EXPECT_EQ(app.expect<Told::SignedIn>().address, kestrune.url());
    // Four tries but three POSTs: the fourth found the organization in the list and made nothing.
    // The two list requests are the first look after the browser's return and the one after the
    // 503; the 400 and 422 caused none.
    EXPECT_EQ(seen(front.server(), "POST", "/api/organizations").size(), 3u);
    EXPECT_EQ(seen(front.server(), "GET", "/api/orgs").size(), 2u);
}

TEST_F(SigninFlow, MailedCodeRouteTakesTheCodeFromTheMail) {
    // With this the front door takes logins itself, so the attempt asks for a mailed code and the
    // browser stays closed. The email given at the start is mailed to without a question.
    front.takes_logins();
    front.orgs({acme()});
    kestrune.on("POST", "/v1/sign-in", Reply::json(200, token_reply));
    App app(front_door(front.url(), "ana@example.com"));
    EXPECT_EQ(app.expect<Told::Mailed>().address, "ana@example.com");
    app.ask(code("000-000"));
    EXPECT_EQ(app.expect<Told::Problem>().text, "That is not the code in the mail.");
    // Spaces and the dash are taken out before sending: " 123-456 " goes out as 123456, and
    // 000-000 above as 000000. The wrong code leaves the attempt waiting for another.
    app.ask(code(" 123-456 "));
    EXPECT_EQ(app.expect<Told::SignedIn>(), (Told::SignedIn{kestrune.url(), "kt-secret-1", front.url()}));
    EXPECT_TRUE(app.rest().empty());
    EXPECT_EQ(app.browser.opened(), 0u);

    auto received = front.server().requests();
    ASSERT_GE(received.size(), 3u);
    EXPECT_EQ(received[0].path(), "/api/config");
    EXPECT_EQ(received[1].path(), "/api/config"); // the probe, at the login page's origin
    EXPECT_EQ(received[2].path(), "/api/login/start");
    // The id the provider gave this authorization ties the requests together: the start and both
    // finishes have to name it.
    const std::string auth_request = provider.authorizations().at(0).id;
    EXPECT_EQ(received[2].body, R"({"authRequest":")" + auth_request + R"(","email":"ana@example.com"})");
    auto finished = seen(front.server(), "POST", "/api/login/finish");
    ASSERT_EQ(finished.size(), 2u);
    EXPECT_EQ(finished[0].body, R"({"c":"000000","r":")" + auth_request + R"("})");
    EXPECT_EQ(finished[1].body, R"({"c":"123456","r":")" + auth_request + R"("})");
    // Two codes were tried but one exchange was made, so the refused code did not reach the token
    // endpoint.
    ASSERT_EQ(provider.exchanges().size(), 1u);
    EXPECT_TRUE(provider.exchanges()[0].accepted);
}

TEST_F(SigninFlow, MailedCodeRouteAsksForAnAddressWhenItHasNone) {
    // A typed Kestrune whose provider signs people in at the front door's login page; the issuer
    // differs from the front door's by a trailing slash only.
    kestrune_uses_provider("/");
    front.takes_logins();
    kestrune.on("POST", "/v1/sign-in", Reply::json(200, token_reply));
    // Typed without a scheme and with a trailing slash. The SignedIn report below still carries
    // the full address, as kestrune.url() writes it.
    App app(typed("127.0.0.1:" + std::to_string(kestrune.port()) + "/"));
    app.expect<Told::Waiting>();
    app.ask(code("123456")); // nothing mailed yet: dropped
    // An entry without an at sign is answered with a Problem and the question stays open. The next
    // entry has spaces around it, and they are gone from the Mailed report and from the front
    // door's list.
    app.ask(mail("nobody"));
    EXPECT_EQ(app.expect<Told::Problem>().text, "That is no address.");
    app.ask(mail("  ana@example.com "));
    EXPECT_EQ(app.expect<Told::Mailed>().address, "ana@example.com");
    // A second address while a code is awaited starts another mail instead of being ignored, so a
    // person can correct a typing mistake. Both addresses are in the list checked below.
    app.ask(mail("bob@example.com"));
    EXPECT_EQ(app.expect<Told::Mailed>().address, "bob@example.com");
    app.ask(code("123 456"));
    EXPECT_EQ(app.expect<Told::SignedIn>(), (Told::SignedIn{kestrune.url(), "kt-secret-1", std::nullopt}));
    EXPECT_TRUE(app.rest().empty());
    EXPECT_EQ(front.mailed(), (std::vector<std::string>{"ana@example.com", "bob@example.com"}));
    auto posted = seen(kestrune, "POST", "/v1/sign-in");
    ASSERT_EQ(posted.size(), 1u);
    std::string id_token = json::parse(posted[0].body).at("id_token");
    // Neither an org nor a handle is in the body, since a typed address has no list of
    // organizations to choose from.
    EXPECT_EQ(posted[0].body, R"({"id_token":")" + id_token + R"(","label":"Velmor app"})");
}

TEST_F(SigninFlow, MailedCodeRouteEndsWhenTheSignInRunsOut) {
    struct C {
        std::string name;
        bool expire_at_once;
        std::optional<Reply> start_reply;
        std::string failure;
    };
    // The login can run out at three moments: before the mail is asked for, between the mail and
    // the code, and by a 410 whose body has no text. The last one gets a fixed sentence.
    const C cases[] = {
        {"mailing after it ran out", true, std::nullopt, "That sign-in ran out. Start again from the app."},
        {"finishing after it ran out", false, std::nullopt, "That sign-in ran out. Start again from the app."},
        {"mailing answered 410 without a text", false, Reply::json(410, "{}"),
         "This sign-in has run out. Start again."},
    };
    for (const auto& c : cases) {
        velmor_test::OpenIdProvider fresh_provider;
        velmor_test::FrontDoor door{fresh_provider};
        door.takes_logins();
        if (c.expire_at_once) door.expire_logins();
        if (c.start_reply) door.server().on("POST", "/api/login/start", *c.start_reply);
        App app(front_door(door.url(), "ana@example.com"));
        // Only the second row reaches this: its mail has to go out before the logins expire, so
        // the test waits for Mailed first. In the other rows the mailing itself fails.
        if (!c.expire_at_once && !c.start_reply) {
            app.expect<Told::Mailed>();
            door.expire_logins();
            app.ask(code("123-456"));
        }
        EXPECT_EQ(app.failure(), c.failure) << c.name;
    }
}

TEST_F(SigninFlow, MailedCodeRouteTakesALongCodeAsTheSignInPagesOwn) {
    front.takes_logins();
    App app(front_door(front.url(), "ana@example.com"));
    app.expect<Told::Mailed>();
    // These 34 characters include a dash, a dot and a tilde. The spaces around them are trimmed,
    // but the dash has to stay, unlike the one in a six-digit code, or the comparison at the end
    // would fail.
    const std::string shown = "AbCdEfGhIjKlMnOpQrStUvWxYz-_.~0123";
    app.ask(code(" " + shown + " "));
    // Not a mailed code: it goes straight to the token exchange, which does not know it.
    EXPECT_EQ(app.failure(), "That code was not taken. It may be old, or from another sign-in. Start again.");
    EXPECT_TRUE(seen(front.server(), "POST", "/api/login/finish").empty());
    ASSERT_EQ(provider.exchanges().size(), 1u);
    EXPECT_EQ(provider.exchanges()[0].form[1].second, shown);
}

TEST_F(SigninFlow, MailedCodeRouteTakesTheBrowsersCallbackToo) {
    front.takes_logins();
    front.orgs({acme()});
    kestrune.on("POST", "/v1/sign-in", Reply::json(200, token_reply));
    App app(front_door(front.url(), "ana@example.com"));
    app.expect<Told::Mailed>();
    // The person finished the login in a browser instead; it comes back to the listener.
    auto back = provider.approve(provider.authorizations().at(0).id);
    ASSERT_TRUE(back);
    // The listener stays open while the attempt waits for a mailed code. Its redirect and the Back
    // report show that it took this callback like any other.
    auto trip = velmor_test::browse(*back);
    EXPECT_EQ(trip.at(0).status, 302u);
    app.expect<Told::Back>();
    EXPECT_EQ(app.expect<Told::SignedIn>().address, kestrune.url());
    // The code came through the browser, so nothing was left to finish at the front door.
    EXPECT_TRUE(seen(front.server(), "POST", "/api/login/finish").empty());
}

TEST_F(SigninFlow, TheProbeOpensTheMailedCodeRouteOnlyForTheRightLoginPage) {
    struct C {
        std::string name;
        std::string login_page; // relative to the front door; "@" stands for a bare path
        std::optional<Reply> config;
        bool mailed_route;
    };
    // The last segment of the page's path has to be exactly login: /auth/login passes and /logins
    // does not. The configuration at that origin must also answer and name the same issuer as
    // text. Any miss falls back to the browser.
    const C cases[] = {
        {"the front door's login page", "/login", std::nullopt, true},
        {"a page named otherwise", "/logins", std::nullopt, false},
        {"a login page deeper down", "/auth/login", std::nullopt, true},
        {"another issuer", "/login", Reply::json(200, R"({"issuer":"https://other.example"})"), false},
        {"an issuer that is no text", "/login", Reply::json(200, R"({"issuer":7})"), false},
        {"a configuration that is refused", "/login", Reply::json(503, "{}"), false},
        {"a bare path, resolved at the provider", "@/login", std::nullopt, true},
    };
    for (const auto& c : cases) {
        velmor_test::OpenIdProvider idp;
        velmor_test::FrontDoor door{idp};
        Kestrune named;
        json oidc = json::object();
        oidc["issuer"] = idp.issuer();
        oidc["client_id"] = idp.client_id();
        json how = json::object();
        how["oidc"] = oidc;
        named.on("GET", "/v1/sign-in", Reply::json(200, how.dump()));
        // The marker means the provider is given just the path, such as /login, which then has to
        // be resolved against the provider's own address. The probe therefore asks the provider,
        // which needs a configuration too.
        if (c.login_page.front() == '@') {
            // The provider serves the login page itself, and names itself in its configuration.
            idp.login_page(c.login_page.substr(1));
            json config = json::object();
            // Written with a trailing slash to show that this difference does not count as another
            // issuer.
            config["issuer"] = idp.issuer() + "/";
            idp.server().on("GET", "/api/config", Reply::json(200, config.dump()));
        } else {
            idp.login_page(door.url() + c.login_page);
        }
        if (c.config) door.server().on("GET", "/api/config", *c.config);
        auto opened = std::make_shared<std::atomic<int>>(0);
        App app(typed(named.url()), [opened](const std::string&) { ++*opened; });
        // The first report tells the roads apart: Waiting asks for a mail address, Browser hands
        // out the authorization address. The attempt is then dropped at the end of the loop's
        // turn, before the servers it was talking to, because it was declared last.
        signin::Told first = app.next();
        const bool waiting = std::holds_alternative<Told::Waiting>(first.what);
        const bool browser = std::holds_alternative<Told::Browser>(first.what);
        EXPECT_TRUE(c.mailed_route ? waiting : browser) << c.name << ": " << describe(first);
    }
}

TEST_F(SigninFlow, InviteLinkSignsInWithTheInvite) {
    kestrune.on("POST", "/v1/invites/check", Reply::json(200, R"({"open":true,"org_slug":"acme","org_name":"Acme"})"));
    kestrune.on("POST", "/v1/sign-in", Reply::json(200, token_reply));
    // The typed text has spaces around it, a slash after sign-in and a space before the code. All
    // are removed: the address becomes the plain kestrune.url() and the code abc.
    App app(typed("  " + kestrune.url() + "/v1/sign-in/#invite= abc  "));
    EXPECT_EQ(app.expect<Told::SignedIn>(), (Told::SignedIn{kestrune.url(), "kt-secret-1", std::nullopt}));
    EXPECT_TRUE(app.rest().empty());
    auto received = kestrune.requests();
    // Two requests in this order: the invite is checked, then used. The invite stands where the ID
    // token would be, so no provider or browser takes part.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].body, R"({"code":"abc"})");
    EXPECT_EQ(received[1].body, R"({"invite":"abc","label":"Velmor app"})");
    EXPECT_EQ(app.browser.opened(), 0u);
}

TEST_F(SigninFlow, InviteLinkThatIsNoLongerOpenFails) {
    // Here open is a text and not the value true, so the invite counts as closed. The single
    // request counted below shows that no sign-in was tried with it.
    kestrune.on("POST", "/v1/invites/check", Reply::json(200, R"({"open":"yes"})"));
    App app(typed(kestrune.url() + "/v1/sign-in#invite=abc"));
    EXPECT_EQ(app.failure(), "That invite link was used, was taken back, or has run out. Ask for a new one.");
    EXPECT_EQ(kestrune.count(), 1u);
}

TEST_F(SigninFlow, TypedAddressAsksForAHandleUntilOneIsFree) {
    kestrune_uses_provider();
    // Three answers in a row: a handle is needed, that handle is taken, then success. The 409 is
    // what sets taken in the second NeedHandle report.
    kestrune.script("POST", "/v1/sign-in",
                    {Reply::json(400, R"({"needs":"handle","org_name":"Acme"})"),
                     Reply::json(409, R"({"needs":"handle","org_name":""})"), Reply::json(200, token_reply)});
    App app(typed("127.0.0.1:" + std::to_string(kestrune.port()) + "//"));
    browse_back(app);
    EXPECT_EQ(app.expect<Told::NeedHandle>(), (Told::NeedHandle{"Acme", false}));
    app.ask(pick(0)); // not asked for: ignored
    app.ask(handle("ana"));
    // Taken; the answer names no organization, and a typed address knows no name for it.
    EXPECT_EQ(app.expect<Told::NeedHandle>(), (Told::NeedHandle{"", true}));
    app.ask(handle("ana2"));
    EXPECT_EQ(app.expect<Told::SignedIn>(), (Told::SignedIn{kestrune.url(), "kt-secret-1", std::nullopt}));
    EXPECT_TRUE(app.rest().empty());
    auto posted = seen(kestrune, "POST", "/v1/sign-in");
    ASSERT_EQ(posted.size(), 3u);
    // The first try has no handle key at all, since the attempt learns from the answer that one is
    // needed. Each later try repeats the sign-in with the handle just given.
    EXPECT_FALSE(json::parse(posted[0].body).contains("handle"));
    EXPECT_EQ(json::parse(posted[1].body).at("handle"), "ana");
    EXPECT_EQ(json::parse(posted[2].body).at("handle"), "ana2");
    std::string id_token = json::parse(posted[2].body).at("id_token");
    EXPECT_EQ(posted[2].body, R"({"handle":"ana2","id_token":")" + id_token + R"(","label":"Velmor app"})");
}

TEST_F(SigninFlow, KestruneAskingForAnOrganizationOffersItsOwn) {
    kestrune.on("POST", "/v1/invites/check", Reply::json(200, R"({"open":true,"org_slug":"","org_name":""})"));
    // The first organization names an address elsewhere and the second none. Both are offered with
    // this Kestrune's own address, so a reply cannot send the sign-in to another server.
    kestrune.script(
        "POST", "/v1/sign-in",
        {Reply::json(400,
                     R"({"needs":"org","orgs":[{"id":"o1","slug":"a","name":"A","url":"https://elsewhere.example"},)"
                     R"({"id":"o2","slug":"b","name":"B"}]})"),
         Reply::json(200, token_reply)});
    // The invite is also found when it follows the host directly, without the /v1/sign-in path.
    App app(typed(kestrune.url() + "#invite=xyz"));
    auto orgs = app.expect<Told::Orgs>().orgs;
    EXPECT_EQ(orgs, (std::vector<signin::Org>{{"o1", "a", "A", kestrune.url()}, {"o2", "b", "B", kestrune.url()}}));
    app.ask(pick(1));
    app.expect<Told::SignedIn>();
    // Request 0 is the invite check and request 1 the sign-in that was answered with the question,
    // so the sign-in with the choice is request 2.
    EXPECT_EQ(kestrune.request(2).body, R"({"invite":"xyz","label":"Velmor app","org":"o2"})");
}

TEST_F(SigninFlow, AnAnswerSentEarlyWaitsForItsQuestion) {
    kestrune.on("POST", "/v1/invites/check", Reply::json(200, R"({"open":true})"));
    // These organizations have an id and nothing else, which is enough for them to be offered and
    // chosen.
    kestrune.script(
        "POST", "/v1/sign-in",
        {Reply::json(400, R"({"needs":"org","orgs":[{"id":"o1"},{"id":"o2"}]})"), Reply::json(200, token_reply)});
    App app(typed(kestrune.url() + "#invite=xyz"));
    app.ask(handle("early")); // of another kind: dropped by the choice
    app.ask(pick(1));
    // The Orgs report still comes although its answer was already waiting. The pick is then used
    // without being sent again.
    EXPECT_EQ(app.expect<Told::Orgs>().orgs.size(), 2u);
    app.expect<Told::SignedIn>();
    EXPECT_EQ(kestrune.request(2).body, R"({"invite":"xyz","label":"Velmor app","org":"o2"})");
}

TEST_F(SigninFlow, KestruneAnswersThatEndTheAttempt) {
    struct C {
        Reply reply;
        std::string failure;
    };
    // A text in error is worked into the sentence, while an empty one, a missing one or a number
    // is left out. In the last row the only organization is chosen without a question; the same
    // reply then comes again, and the attempt gives up instead of going round.
    const C cases[] = {
        {Reply::json(401, R"({"error":"expired invite"})"),
         "The kestrune did not take that sign-in (expired invite). Sign in again."},
        {Reply::json(401, "{}"), "The kestrune did not take that sign-in. Sign in again."},
        {Reply::json(403, R"({"error":"not a member"})"), "You cannot sign in there: not a member"},
        {Reply::json(403, R"({"error":""})"), "You have not been invited there. Ask an admin to invite your email."},
        {Reply::json(500, R"({"error":5})"), "The kestrune answered 500"},
        {Reply::json(418, R"({"error":"teapot"})"), "The kestrune answered 418: teapot"},
        {Reply::json(200, "{}"), "The kestrune signed you in but gave no token."},
        {Reply::text(200, "token=abc"), "The kestrune signed you in but gave no token."},
        {Reply::json(400, R"({"needs":"org","orgs":[]})"),
         "The kestrune asked which organization to sign in to but offered none. Ask an admin to invite you."},
        {Reply::json(400, R"({"needs":"org","orgs":[{"id":"o1"}]})"),
         "The kestrune keeps asking which organization to sign in to. Sign in again later."},
    };
    kestrune.on("POST", "/v1/invites/check", Reply::json(200, R"({"open":true,"org_slug":"acme","org_name":"Acme"})"));
    for (const auto& c : cases) {
        // Setting the route again replaces the last case's reply. The invite check set before the
        // loop stays the same for all cases.
        kestrune.on("POST", "/v1/sign-in", c.reply);
        App app(typed(kestrune.url() + "/v1/sign-in#invite=abc"));
        EXPECT_EQ(app.failure(), c.failure) << c.reply.status << " " << c.reply.body;
    }
    // The invite road never asks a front door to forget anything.
    for (const auto& r : kestrune.requests()) EXPECT_NE(r.method, "DELETE");
}

TEST_F(SigninFlow, RefusedThroughTheFrontDoorForgetsTheOrganizationThere) {
    // The slug has a space and a slash so that the path of the DELETE shows the encoding. Left as
    // it is, the slash would split the slug into two path segments.
    front.orgs({FrontOrg{"org-1", "acme co/x", "Acme", kestrune.url()}});
    kestrune.on("POST", "/v1/sign-in", Reply::json(403, R"({"error":"removed"})"));
    App app(front_door(front.url(), "ana@example.com"));
    browse_back(app);
    EXPECT_EQ(app.failure(), "You cannot sign in there: removed");
    // The browser may still be fetching the front door's closing page, so look the DELETE up.
    const auto requests = front.server().requests();
    const auto found = std::find_if(requests.begin(), requests.end(),
                                    [](const velmor_test::Request& r) { return r.method == "DELETE"; });
    // The iterator must be checked before it is used below. The DELETE can be looked for at this
    // point because failure returned after the attempt had ended.
    ASSERT_NE(found, requests.end());
    const auto& deleted = *found;
    EXPECT_EQ(deleted.target, "/api/orgs/acme%20co%2Fx");
    auto posted = seen(kestrune, "POST", "/v1/sign-in");
    ASSERT_EQ(posted.size(), 1u);
    // The front door is asked with the same ID token that the Kestrune has just refused.
    EXPECT_EQ(deleted.header("authorization"),
              "Bearer " + json::parse(posted[0].body).at("id_token").get<std::string>());
}

TEST_F(SigninFlow, TypedCodeOnTheBrowserRouteIsExchangedWithoutItsState) {
    kestrune_uses_provider();
    kestrune.on("POST", "/v1/sign-in", Reply::json(200, token_reply));
    // The opener runs on another thread, so both values are shared with it and outlive whichever
    // side ends first. The name is written before the count rises, and the test reads it after
    // SignedIn has come through the channel.
    auto opened = std::make_shared<std::atomic<int>>(0);
    auto thread_name = std::make_shared<std::string>();
    App app(typed(kestrune.url()), [opened, thread_name](const std::string&) {
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        *thread_name = name;
        ++*opened;
    });
    const std::string authorization = app.expect<Told::Browser>().address;
    // A sign-in page would show the code; the stand-in's redirect carries it.
    auto hop = velmor_test::fetch(authorization);
    auto location = boost::urls::parse_uri(hop.location);
    ASSERT_TRUE(location) << hop.location;
    // Only the code is taken from the redirect, and the redirect is not followed. The listener
    // therefore gets no callback, and the state that came with the code is left behind.
    std::string given = (*location->params().find("code")).value;
    app.ask(mail("ana@example.com")); // not asked for on this road: ignored
    // The spaces and the newline a person may copy along are trimmed, as the comparison with the
    // exchanged code shows.
    app.ask(code("  " + given + "\n"));
    EXPECT_EQ(app.expect<Told::SignedIn>().address, kestrune.url());
    EXPECT_EQ(opened->load(), 1);
    EXPECT_EQ(*thread_name, "velmor-sign-in"); // the opener runs on the attempt's own thread
    ASSERT_EQ(provider.exchanges().size(), 1u);
    EXPECT_EQ(provider.exchanges()[0].form[1].second, given);
}

TEST_F(SigninFlow, ASilentBrowserConnectionDoesNotHoldTheAttempt) {
    kestrune_uses_provider();
    kestrune.on("POST", "/v1/sign-in", Reply::json(200, token_reply));
    auto opened = std::make_shared<std::atomic<int>>(0);
    App app(typed(kestrune.url()), [opened](const std::string&) { ++*opened; });
    const std::string authorization = app.expect<Told::Browser>().address;
    // Something connects to the listener and says nothing; the listener is busy with it.
    boost::asio::io_context io;
    // This socket lives until the end of the test, so the listener does not see the connection
    // close while the typed code is handled.
    boost::asio::ip::tcp::socket silent(io);
    silent.connect({boost::asio::ip::make_address("127.0.0.1"), callback_port(authorization)});
    auto hop = velmor_test::fetch(authorization);
    auto location = boost::urls::parse_uri(hop.location);
    ASSERT_TRUE(location) << hop.location;
    // Timing starts just before the code is sent and covers the attempt's end as well, since rest
    // waits for the channel to close. A listener that waited for the silent connection would push
    // this past three seconds.
    const auto started = std::chrono::steady_clock::now();
    app.ask(code((*location->params().find("code")).value));
    EXPECT_EQ(app.expect<Told::SignedIn>().address, kestrune.url());
    EXPECT_TRUE(app.rest().empty());
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s) << "the typed code waited for the listener";
    EXPECT_TRUE(refused(callback_port(authorization)));
}

TEST_F(SigninFlow, IdentityProviderFailuresEndTheAttempt) {
    struct C {
        std::string name;
        std::string route;
        Reply reply;
        bool needs_browser;
        std::string failure;
    };
    // The discovery rows fail before there is an authorization address, so no browser is involved.
    // The token rows need a finished trip first, because the exchange starts with the code it
    // brings back.
    const C cases[] = {
        {"discovery without endpoints", "/.well-known/openid-configuration",
         Reply::json(200, R"({"authorization_endpoint":"x"})"), false,
         "The sign-in service did not say where to sign in."},
        {"discovery refused", "/.well-known/openid-configuration", Reply::json(500, R"({"error":"down"})"), false,
         "the sign-in service answered 500: down"},
        {"code refused", "/token", Reply::json(400, R"({"error":"invalid_grant"})"), true,
         "That code was not taken. It may be old, or from another sign-in. Start again."},
        {"no ID token", "/token", Reply::json(200, R"({"access_token":"a"})"), true,
         "The sign-in service gave no proof of who you are."},
    };
    for (const auto& c : cases) {
        velmor_test::OpenIdProvider failing;
        json oidc = json::object();
        oidc["issuer"] = failing.issuer();
        oidc["client_id"] = failing.client_id();
        json body = json::object();
        body["oidc"] = oidc;
        // Points the shared Kestrune at this case's provider, replacing the one from the turn
        // before.
        kestrune.on("GET", "/v1/sign-in", Reply::json(200, body.dump()));
        // The failing reply replaces one route of a provider that otherwise works. The token
        // endpoint is reached by POST and the discovery document by GET.
        failing.server().on(c.route == "/token" ? "POST" : "GET", c.route, c.reply);
        App app(typed(kestrune.url()));
        if (c.needs_browser) browse_back(app);
        EXPECT_EQ(app.failure(), c.failure) << c.name;
    }
}

TEST_F(SigninFlow, UnreachableServicesAreNamed) {
    std::uint16_t closed_port;
    {
        // The server exists just long enough to be given a port. When the block ends it is gone,
        // and connecting to that port is refused.
        Kestrune gone;
        closed_port = gone.port();
    }
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(closed_port);
    App door(front_door(nowhere, "ana@example.com"));
    EXPECT_EQ(door.failure().rfind("Could not reach Velmor: ", 0), 0u);
    App kestrune_app(typed(nowhere));
    std::string failure = kestrune_app.failure();
    EXPECT_EQ(failure.rfind("Could not reach that kestrune: ", 0), 0u) << failure;
    // The part after the prefix comes from the connection error, so this makes sure that it does
    // not bring the address along.
    EXPECT_EQ(failure.find(nowhere), std::string::npos) << "the address is not repeated: " << failure;
}

TEST_F(SigninFlow, DroppingTheHandleEndsTheAttemptAndClosesItsListener) {
    kestrune_uses_provider();
    auto opened = std::make_shared<std::atomic<int>>(0);
    // This opener counts and does not browse, so the attempt is still waiting for its callback
    // when the handle is dropped.
    App app(typed(kestrune.url()), [opened](const std::string&) { ++*opened; });
    const std::string authorization = app.expect<Told::Browser>().address;
    const auto port = callback_port(authorization);
    app.drop();
    EXPECT_TRUE(refused(port));
    // Nothing was sent to the Kestrune's sign-in: a dropped attempt ends without using what it
    // had.
    EXPECT_TRUE(seen(kestrune, "POST", "/v1/sign-in").empty());
}

TEST_F(SigninFlow, TwoAttemptsShareNothing) {
    kestrune_uses_provider();
    auto opened = std::make_shared<std::atomic<int>>(0);
    App first(typed(kestrune.url()), [opened](const std::string&) { ++*opened; });
    App second(typed(kestrune.url()), [opened](const std::string&) { ++*opened; });
    // Positions follow the parameter order checked in the first test: 1 is redirect_uri, 4 is
    // code_challenge and 6 is state. Both attempts are alive here, so their listeners need
    // different ports, and different challenges mean different verifiers.
    auto a = pairs_of(raw_query(first.expect<Told::Browser>().address));
    auto b = pairs_of(raw_query(second.expect<Told::Browser>().address));
    EXPECT_NE(a[1].second, b[1].second); // each its own listener
    EXPECT_NE(a[4].second, b[4].second); // verifier
    EXPECT_NE(a[6].second, b[6].second); // state
}

} // namespace
