// The stand-in identity provider: its routes run on its server's thread, its records are read
// from the test's thread, so both go through one lock.
#include "oauth_text.hpp"

#include <velmor_test/openid.hpp>

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <set>

namespace velmor_test {

using nlohmann::json;

// A missing parameter and an empty one both come back as "", so the checks in authorize() can
// compare values directly.
std::string Authorization::param(std::string_view name) const { return oauth::first(query, name).value_or(""); }

struct OpenIdProvider::Impl {
    struct Grant {
        std::string challenge;
        std::string redirect_uri;
        std::string client_id;
        std::string email;
    };

    std::string client_id;
    mutable std::mutex lock;
    std::string email = "ana@example.com";
    std::optional<std::string> login_page;
    std::vector<Authorization> authorizations;
    std::map<std::string, Authorization> waiting; // by id, until approved
    std::map<std::string, Grant> codes;           // unused codes
    std::set<std::string> tokens;
    std::vector<Exchange> exchanges;
    Kestrune server; // last: stopped first, while the rest is still there for its handlers

    // Builds an unsigned token of three dotted parts: an alg "none" header, the payload, and fresh
    // text in the signature's place. It takes no lock and reads only the server's address and
    // client_id, so token() can call it with the non-recursive mutex held and id_token_for()
    // without it.
    std::string token_for(const std::string& who) const {
        json payload = json::object();
        payload["iss"] = server.url();
        payload["aud"] = client_id;
        payload["sub"] = oauth::fresh(8);
        payload["email"] = who;
        return oauth::base64url(R"({"alg":"none","typ":"JWT"})") + "." + oauth::base64url(payload.dump()) + "." +
               oauth::fresh(8);
    }

    // Under the lock: a code for the authorization and the address that carries it back.
    std::string back_address(const Authorization& a) {
        std::string code = oauth::fresh();
        // The grant keeps what the token request must later match, and the email as it is now: a
        // sign_in_as() between this step and the exchange does not change who the code stands for.
        codes[code] = Grant{a.param("code_challenge"), a.param("redirect_uri"), a.param("client_id"), email};
        std::string redirect = a.param("redirect_uri");
        // A redirect that already has a query is extended with "&": "/cb" becomes
        // "/cb?code=...&state=...", and "/cb?x=1" becomes "/cb?x=1&code=...&state=...".
        return redirect + (redirect.find('?') == std::string::npos ? "?" : "&") + "code=" + oauth::form_escape(code) +
               "&state=" + oauth::form_escape(a.param("state"));
    }

    Reply authorize(const Request& request) {
        Authorization a{oauth::fresh(), oauth::form_pairs(request.query())};
        std::lock_guard guard(lock);
        // Recorded before the checks, so authorizations() also lists the requests that are refused
        // below.
        authorizations.push_back(a);
        auto bad = [](std::string why) { return Reply::text(400, std::move(why)); };
        if (a.param("client_id") != client_id) return bad("unknown client");
        if (a.param("response_type") != "code") return bad("only the code flow");
        // An S256 challenge is a SHA-256 digest in unpadded base64url: 32 bytes are 256 bits,
        // which at 6 bits a character take 43 characters.
        if (a.param("code_challenge_method") != "S256" || a.param("code_challenge").size() != 43)
            return bad("PKCE S256 needed");
        if (a.param("redirect_uri").rfind("http://127.0.0.1:", 0) != 0) return bad("not a loopback redirect");
        if (a.param("state").empty()) return bad("no state");
        // With a login page set, no code exists yet: the request is parked under its id until
        // approve() is called with it. The id is appended with "?", so the page's address has to
        // come without a query.
        if (login_page) {
            waiting[a.id] = a;
            return Reply::text(302, "").with("location", *login_page + "?authRequest=" + oauth::form_escape(a.id));
        }
        return Reply::text(302, "").with("location", back_address(a));
    }

    Reply token(const Request& request) {
        Exchange e{oauth::form_pairs(request.body), request.header("content-type").value_or(""), false};
        std::lock_guard guard(lock);
        auto value = [&](std::string_view name) { return oauth::first(e.form, name).value_or(""); };
        auto found = codes.find(value("code"));
        // The end() test must stay ahead of the comparisons that dereference `found`.
        bool good = value("grant_type") == "authorization_code" && found != codes.end() &&
                    found->second.redirect_uri == value("redirect_uri") &&
                    found->second.client_id == value("client_id") &&
                    oauth::s256(value("code_verifier")) == found->second.challenge;
        e.accepted = good;
        // Refused exchanges are recorded too, with `accepted` false. A refusal leaves the code in
        // the map; only success uses it up.
        exchanges.push_back(e);
        if (!good) return Reply::json(400, R"({"error":"invalid_grant"})");
        // The email is read before the erase, which invalidates `found`.
        std::string id_token = token_for(found->second.email);
        codes.erase(found);
        // Only tokens handed out here count for issued(); those from id_token_for() are not
        // entered.
        tokens.insert(id_token);
        json answer = json::object();
        answer["access_token"] = oauth::fresh();
        answer["token_type"] = "Bearer";
        answer["id_token"] = id_token;
        return Reply::json(200, answer.dump());
    }
};

OpenIdProvider::OpenIdProvider(std::string client_id) : impl_(std::make_shared<Impl>()) {
    impl_->client_id = std::move(client_id);
    // The handlers hold a plain pointer: the server is a member of Impl, and a shared_ptr kept in
    // its routes would make Impl own itself and never be freed. client_id is set before any route
    // exists and not changed afterwards, which is why it is read without the lock elsewhere.
    Impl* impl = impl_.get();
    impl->server.on("GET", "/.well-known/openid-configuration", [impl](const Request&) {
        json config = json::object();
        config["issuer"] = impl->server.url();
        config["authorization_endpoint"] = impl->server.url() + "/authorize";
        config["token_endpoint"] = impl->server.url() + "/token";
        return Reply::json(200, config.dump());
    });
    impl->server.on("GET", "/authorize", [impl](const Request& r) { return impl->authorize(r); });
    impl->server.on("POST", "/token", [impl](const Request& r) { return impl->token(r); });
}

OpenIdProvider::~OpenIdProvider() = default;

std::string OpenIdProvider::issuer() const { return impl_->server.url(); }
std::string OpenIdProvider::client_id() const { return impl_->client_id; }
Kestrune& OpenIdProvider::server() { return impl_->server; }

void OpenIdProvider::sign_in_as(std::string email) {
    std::lock_guard guard(impl_->lock);
    impl_->email = std::move(email);
}

void OpenIdProvider::login_page(std::string address) {
    std::lock_guard guard(impl_->lock);
    impl_->login_page = std::move(address);
}

// Does for a parked request what authorize() does at once without a login page. The entry is
// erased, so a second call with the same id gives nullopt, as an unknown id does. The email is the
// one set at the time of approval.
std::optional<std::string> OpenIdProvider::approve(const std::string& id) {
    std::lock_guard guard(impl_->lock);
    auto found = impl_->waiting.find(id);
    if (found == impl_->waiting.end()) return std::nullopt;
    std::string back = impl_->back_address(found->second);
    impl_->waiting.erase(found);
    return back;
}

bool OpenIdProvider::pending(const std::string& id) const {
    std::lock_guard guard(impl_->lock);
    return impl_->waiting.count(id) > 0;
}

bool OpenIdProvider::issued(const std::string& id_token) const {
    std::lock_guard guard(impl_->lock);
    return impl_->tokens.count(id_token) > 0;
}

std::string OpenIdProvider::id_token_for(const std::string& email) const { return impl_->token_for(email); }

// Returns a copy made under the lock, so the test can walk it while the server's thread goes on
// adding requests.
std::vector<Authorization> OpenIdProvider::authorizations() const {
    std::lock_guard guard(impl_->lock);
    return impl_->authorizations;
}

std::vector<Exchange> OpenIdProvider::exchanges() const {
    std::lock_guard guard(impl_->lock);
    return impl_->exchanges;
}

} // namespace velmor_test
