#include "signin/attempt.hpp"
#include "signin/form.hpp"
#include "signin/text.hpp"

namespace velmor_client::signin {

namespace asio = boost::asio;

namespace {

std::string without_trailing_slashes(std::string text) {
    while (!text.empty() && text.back() == '/') text.pop_back();
    return text;
}

// How many identical "which organization" answers in a row end the attempt, so that a Kestrune
// that keeps asking with one organization cannot hold the attempt in a loop.
constexpr int same_answer_limit = 5;

struct Proof {
    bool invite = false;
    std::string text; // the identity token or the invite code
};

// GCC 12 miscompiles brace-initialised JSON inside coroutines, so bodies are made out here.
std::string sign_in_body(const Proof& proof, const Org& current, const std::optional<std::string>& handle) {
    Json body = Json::object();
    body["label"] = "Velmor app";
    body[proof.invite ? "invite" : "id_token"] = proof.text;
    if (!current.id.empty()) body["org"] = current.id;
    if (handle) body["handle"] = *handle;
    return sorted_json(body);
}

std::string check_body(const std::string& code) {
    Json body = Json::object();
    body["code"] = code;
    return sorted_json(body);
}

// Choosing: the person picks one of the organizations.
asio::awaitable<Step<Org>> choose(Attempt& attempt, const std::vector<Org>& orgs) {
    if (!attempt.tell(Told::Orgs{orgs})) co_return quiet();
    while (true) {
        auto ask = co_await wait_ask(attempt.asks, attempt.wake);
        if (!ask) co_return quiet();
        if (auto* pick = std::get_if<Ask::Pick>(&ask->what); pick && pick->index < orgs.size()) co_return orgs[pick->index];
    }
}

// The repeated POST "/v1/sign-in" until the Kestrune hands out a token or refuses.
asio::awaitable<Step<bool>> sign_in(Attempt& attempt, const Proof& proof, std::vector<Org> orgs, Org current,
                                    const std::optional<std::string>& front) {
    std::optional<std::string> handle;
    std::string last_needs_org;
    int same_needs_org = 0;
    while (true) {
        auto answered = co_await answer_kestrune(*attempt.http, post_json(current.url + "/v1/sign-in", sign_in_body(proof, current, handle)));
        if (!answered) co_return fail("Could not reach the kestrune: " + answered.error());
        const unsigned status = answered->status;
        const Json& reply = answered->body;
        if (status >= 200 && status <= 299) {
            if (!reply.is_object() || !reply.contains("token") || !reply["token"].is_string())
                co_return fail("The kestrune signed you in but gave no token.");
            if (!attempt.tell(Told::SignedIn{current.url, reply["token"].get<std::string>(), front})) co_return quiet();
            co_return true;
        }
        const std::string error = text_of(reply, "error");
        const std::string needs = text_of(reply, "needs");
        if (needs == "org") {
            std::string seen = std::to_string(status) + reply.dump();
            same_needs_org = seen == last_needs_org ? same_needs_org + 1 : 1;
            last_needs_org = seen;
            if (same_needs_org >= same_answer_limit)
                co_return fail("The kestrune keeps asking which organization to sign in to. Sign in again later.");
            orgs = reply.is_object() && reply.contains("orgs") ? listed(reply["orgs"], current.url) : std::vector<Org>();
            if (orgs.empty()) co_return fail("The kestrune asked which organization to sign in to but offered none. Ask an admin to invite you.");
            if (orgs.size() == 1) {
                current = orgs.front();
                continue;
            }
            auto chosen = co_await choose(attempt, orgs);
            if (!chosen) co_return engine::unexpected(chosen.error());
            current = *chosen;
            orgs = {current};
            continue;
        }
        last_needs_org.clear();
        same_needs_org = 0;
        if (needs == "handle") {
            std::string org_name = text_of(reply, "org_name");
            if (!attempt.tell(Told::NeedHandle{org_name.empty() ? current.name : org_name, status == 409})) co_return quiet();
            while (true) {
                auto ask = co_await wait_ask(attempt.asks, attempt.wake);
                if (!ask) co_return quiet();
                if (auto* given = std::get_if<Ask::Handle>(&ask->what)) {
                    handle = given->handle;
                    break;
                }
            }
            if (orgs.size() != 1) {
                auto chosen = co_await choose(attempt, orgs);
                if (!chosen) co_return engine::unexpected(chosen.error());
                current = *chosen;
                orgs = {current};
            }
            continue;
        }
        if (status == 401)
            co_return fail("The kestrune did not take that sign-in" + (error.empty() ? std::string() : " (" + error + ")") + ". Sign in again.");
        if (status == 403) {
            if (front && !proof.invite) {
                Request forget = del(*front + "/api/orgs/" + path_segment(current.slug), proof.text);
                auto ignored = co_await answer_kestrune(*attempt.http, std::move(forget));
                (void)ignored;
            }
            co_return fail(error.empty() ? "You have not been invited there. Ask an admin to invite your email."
                                         : "You cannot sign in there: " + error);
        }
        co_return fail("The kestrune answered " + std::to_string(status) + (error.empty() ? std::string() : ": " + error));
    }
}

} // namespace

asio::awaitable<Step<bool>> flow(Start start, Attempt& attempt) {
    if (auto* door = std::get_if<Start::FrontDoor>(&start.how)) {
        const std::string front = without_trailing_slashes(door->front);
        auto config = co_await answer(*attempt.http, get(front + "/api/config"), "Velmor");
        if (!config) co_return fail(config.error());
        const Json& c = *config;
        if (!c.is_object() || !c.contains("issuer") || !c["issuer"].is_string() || !c.contains("client_id") ||
            !c["client_id"].is_string())
            co_return fail("Velmor did not say how to sign in.");
        auto token = co_await browser(attempt, door->email, c["issuer"], c["client_id"], front + "/login/done");
        if (!token) co_return engine::unexpected(token.error());
        Proof proof{false, *token};
        auto listed_orgs = co_await answer(*attempt.http, get(front + "/api/orgs", *token), "Velmor");
        if (!listed_orgs) co_return fail(listed_orgs.error());
        const Json& l = *listed_orgs;
        std::vector<Org> orgs = l.is_object() && l.contains("orgs") ? listed(l["orgs"], std::nullopt) : std::vector<Org>();
        Org current;
        if (orgs.empty()) {
            if (!true_of(c, "sign_up"))
                co_return fail("There is no organization for " + mailbox(*token) + " yet. Ask an admin of yours to invite that address.");
            auto made = co_await make_org(attempt, front, *token);
            if (!made) co_return engine::unexpected(made.error());
            current = *made;
        } else if (orgs.size() == 1) {
            current = orgs.front();
        } else {
            auto chosen = co_await choose(attempt, orgs);
            if (!chosen) co_return engine::unexpected(chosen.error());
            current = *chosen;
        }
        co_return co_await sign_in(attempt, proof, std::vector<Org>(1, current), current, front);
    }

    const std::string typed = std::get<Start::Typed>(start.how).text;
    if (auto link = invite_link(typed)) {
        auto checked = co_await answer(*attempt.http, post_json(link->address + "/v1/invites/check", check_body(link->code)),
                                       "that kestrune");
        if (!checked) co_return fail(checked.error());
        if (!true_of(*checked, "open"))
            co_return fail("That invite link was used, was taken back, or has run out. Ask for a new one.");
        Org org{"", text_of(*checked, "org_slug"), text_of(*checked, "org_name"), link->address};
        co_return co_await sign_in(attempt, Proof{true, link->code}, std::vector<Org>(1, org), org, std::nullopt);
    }

    const std::string kestrune = address(typed);
    auto how = co_await answer(*attempt.http, get(kestrune + "/v1/sign-in"), "that kestrune");
    if (!how) co_return fail(how.error());
    const Json oidc = how->is_object() && how->contains("oidc") ? (*how)["oidc"] : Json();
    if (!oidc.is_object() || !oidc.contains("issuer") || !oidc["issuer"].is_string() || !oidc.contains("client_id") ||
        !oidc["client_id"].is_string())
        co_return fail("That kestrune signs people in by invite link. Paste the link you were sent, or use a token under Advanced.");
    auto token = co_await browser(attempt, std::nullopt, oidc["issuer"], oidc["client_id"], std::nullopt);
    if (!token) co_return engine::unexpected(token.error());
    Org org{"", "", "", kestrune};
    co_return co_await sign_in(attempt, Proof{false, *token}, std::vector<Org>(1, org), org, std::nullopt);
}

} // namespace velmor_client::signin
