/*
 * Carries a sign-in attempt from what the person entered to a token handed to the application.
 * flow() picks one of three routes: the front door, an invite link or a typed server address. The
 * first and last get an identity token through browser(), while an invite link uses its own code
 * as proof. The routes meet in sign_in(), which posts the proof again and again, putting the
 * server's questions about organization and handle to the person in between. A failure comes back
 * as a sentence to show; an application that has gone away ends the attempt through quiet().
 */
#include "signin/attempt.hpp"
#include "signin/form.hpp"
#include "signin/text.hpp"

#include <velmor_sdk/address.hpp>

// The coroutines of the sign-in keep every argument of a co_await in a named local and build no
// conditional temporaries in their frames: GCC 12 destroys such temporaries twice.
namespace velmor_client::signin {

namespace asio = boost::asio;

namespace {

// How many identical "which organization" answers in a row end the attempt, so that a Kestrune
// that keeps asking with one organization cannot hold the attempt in a loop.
constexpr int same_answer_limit = 5;

// What the sign-in request rests on. The flag decides under which member the text is sent, so the
// two must be set together.
struct Proof {
    bool invite = false;
    std::string text; // the identity token or the invite code
};

// GCC 12 miscompiles brace-initialised JSON inside coroutines, so bodies are made out here.
std::string sign_in_body(const Proof& proof, const Org& current, const std::optional<std::string>& handle) {
    nlohmann::json body = nlohmann::json::object();
    body["label"] = "Velmor app";
    // Exactly one of the two members is present, chosen by the kind of proof.
    body[proof.invite ? "invite" : "id_token"] = proof.text;
    // Without an id the member is left out altogether, which leaves it to the server to ask by
    // answering that it needs "org".
    if (!current.id.empty()) body["org"] = current.id;
    if (handle) body["handle"] = *handle;
    return sorted_json(body);
}

std::string check_body(const std::string& code) {
    nlohmann::json body = nlohmann::json::object();
    body["code"] = code;
    return sorted_json(body);
}

// Non-coroutine readers, so that no conditional temporaries live in a coroutine frame.
std::vector<Org> orgs_member(const Json& answer, const std::optional<std::string>& url) {
    const Json* orgs = answer.find("orgs");
    return orgs != nullptr ? listed(*orgs, url) : std::vector<Org>();
}

// The failure sentences of the sign-in's answers.
std::string not_taken(const std::string& error) {
    return "The kestrune did not take that sign-in" + (error.empty() ? std::string() : " (" + error + ")") +
           ". Sign in again.";
}
std::string refused(const std::string& error) {
    return error.empty() ? "You have not been invited there. Ask an admin to invite your email."
                         : "You cannot sign in there: " + error;
}
std::string answered_status(unsigned status, const std::string& error) {
    return "The kestrune answered " + std::to_string(status) + (error.empty() ? std::string() : ": " + error);
}
std::optional<std::string> token_of(const Json& reply) {
    const std::string* token = reply.text("token");
    return token != nullptr ? std::optional<std::string>(*token) : std::nullopt;
}
// Writes the index only on success. The bound matters because the pick comes from outside this
// coroutine and indexes the offered list directly.
bool is_pick_within(const Ask& ask, std::size_t count, std::size_t& index) {
    const auto* pick = std::get_if<Ask::Pick>(&ask.what);
    if (!pick || pick->index >= count) return false;
    index = pick->index;
    return true;
}

// Choosing: the person picks one of the organizations.
asio::awaitable<Step<Org>> choose(Attempt& attempt, std::vector<Org> orgs) {
    // The list told here and the one indexed below must stay the same in content and order, since
    // the person answers with a position.
    if (!attempt.tell(Told::Orgs{orgs})) co_return quiet();
    while (true) {
        std::optional<Ask> ask = co_await velmor_sdk::next(attempt.asks, attempt.wake);
        if (!ask) co_return quiet();
        std::size_t index = 0;
        // Answers of another kind and picks out of range are passed over and the wait goes on:
        // with three organizations, index 3 is ignored and index 2 gives the last one.
        if (is_pick_within(*ask, orgs.size(), index)) co_return orgs[index];
    }
}

// The person's handle, once asked for; nothing when the application is gone.
asio::awaitable<std::optional<std::string>> wait_handle(Attempt& attempt) {
    while (true) {
        std::optional<Ask> ask = co_await velmor_sdk::next(attempt.asks, attempt.wake);
        if (!ask) co_return std::nullopt;
        const auto* given = std::get_if<Ask::Handle>(&ask->what);
        // The text is taken as typed. Whether it is acceptable is for the server to say, and a
        // refusal that still needs a handle leads back here.
        if (given) co_return given->handle;
    }
}

// The repeated POST "/v1/sign-in" until the Kestrune hands out a token or refuses.
asio::awaitable<Step<bool>> sign_in(Attempt& attempt, Proof proof, std::vector<Org> orgs, Org current,
                                    std::optional<std::string> front) {
    // Starts out absent and, once given, goes with each later request, also after a change of
    // organization, until another handle replaces it.
    std::optional<std::string> handle;
    std::string last_needs_org;
    int same_needs_org = 0;
    while (true) {
        // Address and body are made afresh on each round, because the answers gathered below
        // change the current organization or the handle.
        Request request = post_json(current.url + "/v1/sign-in", sign_in_body(proof, current, handle));
        auto answered = co_await answer_kestrune(*attempt.http, std::move(request));
        if (!answered) co_return fail("Could not reach the kestrune: " + answered.error());
        const unsigned status = answered->status;
        const Json reply = answered->body;
        if (status >= 200 && status <= 299) {
            const std::optional<std::string> token = token_of(reply);
            // A success status alone is not enough: without a token there is nothing to hand to
            // the application.
            if (!token) co_return fail("The kestrune signed you in but gave no token.");
            // The front door's address travels with the token, and is absent for invite links and
            // typed addresses.
            if (!attempt.tell(Told::SignedIn{current.url, *token, front})) co_return quiet();
            co_return true;
        }
        // What the server needs is looked at before the status, so an answer such as 403 with a
        // need is a question to settle, not a refusal.
        const std::string error = text_of(reply, "error");
        const std::string needs = text_of(reply, "needs");
        if (needs == "org") {
            // A Kestrune that keeps giving the same answer cannot hold the attempt in a loop.
            const std::string seen = std::to_string(status) + reply.dump();
            // Counts equal answers in a row, the first as 1. With a limit of 5, four are acted
            // upon and the fifth ends the attempt; a different answer starts again at 1.
            same_needs_org = seen == last_needs_org ? same_needs_org + 1 : 1;
            last_needs_org = seen;
            if (same_needs_org >= same_answer_limit)
                co_return fail("The kestrune keeps asking which organization to sign in to. Sign in again later.");
            // The server's offer replaces the list this coroutine was started with.
            orgs = orgs_member(reply, current.url);
            if (orgs.empty())
                co_return fail("The kestrune asked which organization to sign in to but offered none. Ask an admin to "
                               "invite you.");
            // A single offer is no choice, so it is taken without asking and the request is
            // repeated with it.
            if (orgs.size() == 1) {
                current = orgs.front();
                continue;
            }
            std::vector<Org> offered = orgs;
            auto chosen = co_await choose(attempt, std::move(offered));
            if (!chosen) co_return engine::unexpected(chosen.error());
            current = *chosen;
            // Narrowing the list to the pick records that the choice is made, so a later question
            // about the handle does not ask for the organization again.
            orgs = std::vector<Org>(1, current);
            continue;
        }
        // Another kind of answer breaks the run, so earlier repeats do not count against a later
        // question about organizations.
        last_needs_org.clear();
        same_needs_org = 0;
        if (needs == "handle") {
            std::string org_name = text_of(reply, "org_name");
            // The answer's own name for the organization wins; the name already known stands in
            // when it gives none.
            if (org_name.empty()) org_name = current.name;
            // The flag tells the application that the status was 409, a conflict, as opposed to a
            // first request for a handle.
            if (!attempt.tell(Told::NeedHandle{org_name, status == 409})) co_return quiet();
            auto given = co_await wait_handle(attempt);
            if (!given) co_return quiet();
            handle = *given;
            if (orgs.size() != 1) {
                std::vector<Org> offered = orgs;
                auto chosen = co_await choose(attempt, std::move(offered));
                if (!chosen) co_return engine::unexpected(chosen.error());
                current = *chosen;
                orgs = std::vector<Org>(1, current);
            }
            continue;
        }
        if (status == 401) co_return fail(not_taken(error));
        if (status == 403) {
            // Only the front-door route has an entry to remove there. The proof doubles as the
            // bearer token of this request, which is why an invite code must not get here.
            if (front && !proof.invite) {
                Request forget = del(*front + "/api/orgs/" + path_segment(current.slug), proof.text);
                // Best effort: whether the removal works or not, the person is told of the
                // refusal.
                auto ignored = co_await answer_kestrune(*attempt.http, std::move(forget));
                (void)ignored;
            }
            co_return fail(refused(error));
        }
        // Reached by the remaining statuses, including redirects that were not followed and server
        // errors; none of them is retried.
        co_return fail(answered_status(status, error));
    }
}

struct Oidc {
    std::string issuer;
    std::string client_id;
};
std::optional<Oidc> oidc_of(const Json& holder) {
    const std::string* issuer = holder.text("issuer");
    const std::string* client = holder.text("client_id");
    if (issuer == nullptr || client == nullptr) return std::nullopt;
    return Oidc{*issuer, *client};
}
// A server nests issuer and client id under "oidc", whereas the front door's configuration has
// them at its top level. A missing or incomplete pair gives nothing in both cases.
std::optional<Oidc> kestrune_oidc(const Json& answer) {
    const Json* oidc = answer.find("oidc");
    return oidc != nullptr ? oidc_of(*oidc) : std::nullopt;
}

// Front door: its configuration, the sign-in at its issuer, its list of organizations.
asio::awaitable<Step<bool>> through_front_door(Attempt& attempt, std::string front, std::string email) {
    Request config_request = get(front + "/api/config");
    auto config = co_await answer(*attempt.http, std::move(config_request), "Velmor");
    if (!config) co_return fail(config.error());
    const std::optional<Oidc> oidc = oidc_of(*config);
    if (!oidc) co_return fail("Velmor did not say how to sign in.");
    // Read now but needed only after the sign-in, when the person turns out to belong to no
    // organization.
    const bool sign_up = true_of(*config, "sign_up");
    std::optional<std::string> mail_to = email;
    // A page of the front door handed to the callback listener; the route for typed addresses has
    // none to give.
    std::optional<std::string> login_done = front + "/login/done";
    auto token = co_await browser(attempt, std::move(mail_to), oidc->issuer, oidc->client_id, std::move(login_done));
    if (!token) co_return engine::unexpected(token.error());
    const std::string id_token = *token;
    // The list depends on who is asking, so the identity token goes along as bearer and the
    // request has to wait for the browser step.
    Request orgs_request = get(front + "/api/orgs", id_token);
    auto listed_orgs = co_await answer(*attempt.http, std::move(orgs_request), "Velmor");
    if (!listed_orgs) co_return fail(listed_orgs.error());
    const std::vector<Org> orgs = orgs_member(*listed_orgs, std::nullopt);
    Org current;
    // None, one and several are told apart: none leads to making an organization if sign-up is
    // allowed, one is taken silently, several are put to the person.
    if (orgs.empty()) {
        if (!sign_up)
            co_return fail("There is no organization for " + mailbox(id_token) +
                           " yet. Ask an admin of yours to invite that address.");
        std::string made_at = front;
        std::string proof_token = id_token;
        auto made = co_await make_org(attempt, std::move(made_at), std::move(proof_token));
        if (!made) co_return engine::unexpected(made.error());
        current = *made;
    } else if (orgs.size() == 1) {
        current = orgs.front();
    } else {
        std::vector<Org> offered = orgs;
        auto chosen = co_await choose(attempt, std::move(offered));
        if (!chosen) co_return engine::unexpected(chosen.error());
        current = *chosen;
    }
    Proof proof{false, id_token};
    // The list is copied from the organization before the call moves it away; swapping the two
    // would hand over an emptied one.
    std::vector<Org> only(1, current);
    std::optional<std::string> front_door = front;
    co_return co_await sign_in(attempt, std::move(proof), std::move(only), std::move(current), std::move(front_door));
}

// Invite link: the invite itself is the proof, once the Kestrune says it is open.
asio::awaitable<Step<bool>> by_invite(Attempt& attempt, InviteLink link) {
    // The check comes before the sign-in so that a used or expired link gets its own sentence.
    Request check = post_json(link.address + "/v1/invites/check", check_body(link.code));
    auto checked = co_await answer(*attempt.http, std::move(check), "that kestrune");
    if (!checked) co_return fail(checked.error());
    // An answer without a true "open" counts as closed.
    if (!true_of(*checked, "open"))
        co_return fail("That invite link was used, was taken back, or has run out. Ask for a new one.");
    Org org{"", text_of(*checked, "org_slug"), text_of(*checked, "org_name"), link.address};
    // The code from the link is the proof here, so no browser is opened and no identity token
    // exists on this route.
    Proof proof{true, link.code};
    std::vector<Org> only(1, org);
    std::optional<std::string> no_front;
    co_return co_await sign_in(attempt, std::move(proof), std::move(only), std::move(org), std::move(no_front));
}

// Typed Kestrune address: it names its issuer; the person signs in in the browser.
asio::awaitable<Step<bool>> at_kestrune(Attempt& attempt, std::string kestrune) {
    Request how_request = get(kestrune + "/v1/sign-in");
    auto how = co_await answer(*attempt.http, std::move(how_request), "that kestrune");
    if (!how) co_return fail(how.error());
    const std::optional<Oidc> oidc = kestrune_oidc(*how);
    // Without an issuer there is nowhere to send the browser, so the attempt ends with a hint at
    // the other ways in.
    if (!oidc)
        co_return fail("That kestrune signs people in by invite link. Paste the link you were sent, or use a token "
                       "under Advanced.");
    std::optional<std::string> no_email;
    std::optional<std::string> no_login_done;
    auto token =
        co_await browser(attempt, std::move(no_email), oidc->issuer, oidc->client_id, std::move(no_login_done));
    if (!token) co_return engine::unexpected(token.error());
    Org org{"", "", "", kestrune};
    Proof proof{false, *token};
    std::vector<Org> only(1, org);
    std::optional<std::string> no_front;
    co_return co_await sign_in(attempt, std::move(proof), std::move(only), std::move(org), std::move(no_front));
}

} // namespace

asio::awaitable<Step<bool>> flow(Start start, Attempt& attempt) {
    const Start::FrontDoor* door = std::get_if<Start::FrontDoor>(&start.how);
    if (door) {
        // Paths are appended to this text with a leading slash, so trailing slashes would
        // otherwise be doubled.
        std::string front(velmor_sdk::without_trailing_slashes(door->front));
        std::string email = door->email;
        co_return co_await through_front_door(attempt, std::move(front), std::move(email));
    }
    const std::string typed = std::get<Start::Typed>(start.how).text;
    // Tried first, because what is not recognised as an invite link is taken for a server address.
    const std::optional<InviteLink> link = invite_link(typed);
    if (link) {
        InviteLink given = *link;
        co_return co_await by_invite(attempt, std::move(given));
    }
    std::string kestrune = address(typed);
    co_return co_await at_kestrune(attempt, std::move(kestrune));
}

} // namespace velmor_client::signin
