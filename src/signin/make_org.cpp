/*
 * Lets a person without an organization make one. make_org reports NoOrg, then turns each MakeOrg
 * answer into a request until one succeeds or an answer ends the attempt. Trouble that a new try
 * may cure is reported, and the loop waits for the next answer. When a request may have worked
 * without a usable reply, the next try first looks for an organization that already exists.
 */
#include "signin/attempt.hpp"
#include "signin/text.hpp"

namespace velmor_client::signin {

namespace asio = boost::asio;

namespace {

// "message" when it is a text (even empty), else "statusMessage" when that is a text.
std::optional<std::string> server_text(const Json& body) {
    if (const std::string* message = body.text("message")) return *message;
    if (const std::string* status = body.text("statusMessage")) return *status;
    return std::nullopt;
}

// GCC 12 miscompiles brace-initialised JSON inside coroutines, so the body is made out here.
std::string org_body(const Ask::MakeOrg& make) {
    nlohmann::json person = nlohmann::json::object();
    person["handle"] = make.handle;
    person["name"] = make.person_name;
    nlohmann::json body = nlohmann::json::object();
    body["name"] = make.org_name;
    body["person"] = person;
    // A given slug is used as it is, even when empty; only a missing one is derived from the name.
    body["slug"] = make.slug ? *make.slug : slug_for(make.org_name);
    return sorted_json(body);
}

// A missing "orgs" member gives an empty list, which make_org treats as no organization found.
std::vector<Org> orgs_member(const Json& answer) {
    const Json* orgs = answer.find("orgs");
    return orgs != nullptr ? listed(*orgs, std::nullopt) : std::vector<Org>();
}

std::string made_too_soon(unsigned status) {
    return "Velmor could not make it just now (" + std::to_string(status) + "). Try again in a minute.";
}

} // namespace

asio::awaitable<Step<Org>> make_org(Attempt& attempt, std::string front, std::string id_token) {
    const std::string shown = mailbox(id_token);
    if (!attempt.tell(Told::NoOrg{shown, false})) co_return quiet();
    // Set when the outcome of a request is unknown: no answer came, or a status such as 503 that
    // is neither success nor 4xx. Posting again without a look could make a second organization.
    bool recheck = false;
    while (true) {
        std::optional<Ask> ask = co_await velmor_sdk::next(attempt.asks, attempt.wake);
        if (!ask) co_return quiet();
        const auto* asked = std::get_if<Ask::MakeOrg>(&ask->what);
        // Answers of another kind are dropped without a report.
        if (!asked) continue;
        const std::string body = org_body(*asked);

        if (recheck) {
            recheck = false;
            Request list = get(front + "/api/orgs", id_token);
            auto listed_now = co_await answer_kestrune(*attempt.http, std::move(list));
            // A failed listing is not reported; the request to make the organization simply goes
            // ahead.
            if (listed_now && listed_now->status >= 200 && listed_now->status <= 299) {
                const std::vector<Org> orgs = orgs_member(listed_now->body);
                // The first one listed is returned, even if the person has since typed another
                // name.
                if (!orgs.empty()) co_return orgs.front();
            }
        }

        Request make = post_json(front + "/api/organizations", body, id_token);
        auto made = co_await answer_kestrune(*attempt.http, std::move(make));
        if (!made) {
            recheck = true;
            if (!attempt.tell(Told::Problem{"Could not reach Velmor: " + made.error() + ". Try again."}))
                co_return quiet();
            continue;
        }
        const unsigned status = made->status;
        if (status >= 200 && status <= 299) {
            const Org org = org_of(made->body, std::nullopt);
            // Without an address there is nowhere to sign in to, and trying again would ask for an
            // organization that has been made.
            if (org.url.empty())
                co_return fail("Velmor made the organization but did not say where it is. Sign in again to find it.");
            co_return org;
        }
        // These cases must come before the general 4xx one: 409 asks again with `taken` set, while
        // 401, 403 and 429 end the attempt. A 422 falls through to the general case and lets the
        // person correct the answer.
        if (status == 409) {
            if (!attempt.tell(Told::NoOrg{shown, true})) co_return quiet();
        } else if (status == 401) {
            co_return fail("That sign-in has run out. Sign in again.");
        } else if (status == 403 || status == 429) {
            co_return fail(server_text(made->body).value_or("Velmor will not make an organization for you."));
        } else if (status >= 400 && status <= 499) {
            if (!attempt.tell(Told::Problem{server_text(made->body).value_or("Velmor did not take that.")}))
                co_return quiet();
        } else {
            recheck = true;
            if (!attempt.tell(Told::Problem{made_too_soon(status)})) co_return quiet();
        }
    }
}

} // namespace velmor_client::signin
