// The stand-in front door: its routes run on its server's thread, its settings and records are
// touched from the test's thread, so both go through one lock.
#include "oauth_text.hpp"

#include <velmor_test/front_door.hpp>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <mutex>

namespace velmor_test {

using nlohmann::json;

namespace {

json org_json(const FrontOrg& org) {
    json one = json::object();
    one["id"] = org.id;
    one["slug"] = org.slug;
    one["name"] = org.name;
    one["url"] = org.url;
    return one;
}

// Yields an empty string for a missing key, a non-string value or a body that is not an object.
// The routes parse with exceptions off, so malformed JSON arrives here as a discarded value and
// takes the same path.
std::string text_of(const json& value, const char* key) {
    if (!value.is_object()) return {};
    auto at = value.find(key);
    return at != value.end() && at->is_string() ? at->get<std::string>() : std::string();
}

Reply message(unsigned status, const std::string& text) {
    json body = json::object();
    body["message"] = text;
    return Reply::json(status, body.dump());
}

} // namespace

// State behind the routes and the setters. provider is borrowed and must outlive the server.
// signed_in does not lock, so routes may call it before taking the guard. std::mutex is not
// recursive: provider calls made under the guard must not come back into a locking method here.
struct FrontDoor::Impl {
    OpenIdProvider* provider = nullptr;
    mutable std::mutex lock;
    bool sign_up = false;
    std::vector<FrontOrg> orgs;
    std::vector<std::string> taken;
    std::string kestrune;
    // Stored with its dash; finish removes dashes before comparing, so the client must send 123456
    // for this value.
    std::string code = "123-456";
    // Stays true once expire_logins sets it, and then start and finish answer 410 whatever the
    // provider says.
    bool expired = false;
    std::vector<std::string> mailed;
    int made = 0;
    Kestrune server; // last: stopped first, while the rest is still there for its handlers

    bool signed_in(const Request& request) const {
        auto header = request.header("authorization");
        // rfind with position 0 is a prefix test, and 7 is the length of the prefix: Bearer abc
        // hands abc to the provider.
        return header && header->rfind("Bearer ", 0) == 0 && provider->issued(header->substr(7));
    }

    Reply config() const {
        json body = json::object();
        std::lock_guard guard(lock);
        body["issuer"] = provider->issuer();
        body["client_id"] = provider->client_id();
        body["sign_up"] = sign_up;
        return Reply::json(200, body.dump());
    }

    Reply list(const Request& request) const {
        if (!signed_in(request)) return message(401, "Sign in first.");
        json listed = json::array();
        std::lock_guard guard(lock);
        for (const auto& org : orgs) listed.push_back(org_json(org));
        json body = json::object();
        body["orgs"] = listed;
        return Reply::json(200, body.dump());
    }

    Reply make(const Request& request) {
        if (!signed_in(request)) return message(401, "Sign in first.");
        json asked = json::parse(request.body, nullptr, false);
        std::string slug = text_of(asked, "slug");
        std::string name = text_of(asked, "name");
        if (name.empty()) return message(400, "Name the organization.");
        // One guard spans the search and the insertion, so two requests cannot both claim a slug.
        std::lock_guard guard(lock);
        bool used = std::find(taken.begin(), taken.end(), slug) != taken.end() ||
                    std::any_of(orgs.begin(), orgs.end(), [&](const FrontOrg& o) { return o.slug == slug; });
        if (used) return message(409, "That address is taken.");
        FrontOrg org{"org-made-" + std::to_string(++made), slug, name, kestrune};
        orgs.push_back(org);
        return Reply::json(201, org_json(org).dump());
    }

    // First half of signing in: checks that the provider still has the request open, then records
    // the address instead of sending mail. finish refuses until at least one address is recorded.
    Reply start(const Request& request) {
        json asked = json::parse(request.body, nullptr, false);
        std::string auth_request = text_of(asked, "authRequest");
        std::string email = text_of(asked, "email");
        std::lock_guard guard(lock);
        if (expired || !provider->pending(auth_request))
            return message(410, "That sign-in ran out. Start again from the app.");
        if (email.find('@') == std::string::npos) return Reply::json(400, R"({"statusMessage":"That is no address."})");
        mailed.push_back(email);
        return Reply::json(200, "{}");
    }

    // Second half of signing in. The request id and the code come under r and c, and the order of
    // checks decides the status: 410 for an ended request, 400 before a code was mailed, 422 for a
    // wrong code, then 200 with the callback address.
    Reply finish(const Request& request) {
        json asked = json::parse(request.body, nullptr, false);
        std::string auth_request = text_of(asked, "r");
        std::string typed = text_of(asked, "c");
        std::string expected;
        {
            std::lock_guard guard(lock);
            if (expired || !provider->pending(auth_request))
                return message(410, "That sign-in ran out. Start again from the app.");
            if (mailed.empty()) return message(400, "No code was mailed.");
            std::copy_if(code.begin(), code.end(), std::back_inserter(expected), [](char c) { return c != '-'; });
        }
        if (typed != expected) return Reply::json(422, R"({"error":"wrong code"})");
        // Runs after the guard is released, so the request may have ended since the pending check;
        // an empty result therefore gives 410 too.
        auto back = provider->approve(auth_request);
        if (!back) return message(410, "That sign-in ran out. Start again from the app.");
        json body = json::object();
        body["callbackUrl"] = *back;
        return Reply::json(200, body.dump());
    }

    Reply forget(const Request& request) {
        if (!signed_in(request)) return message(401, "Sign in first.");
        return Reply::json(204, "");
    }
};

// Handlers capture the raw pointer because the server lives inside Impl: an owning pointer held
// there would form a cycle and keep both alive. The server thread is already running by now, so
// provider is set before the routes that use it.
FrontDoor::FrontDoor(OpenIdProvider& provider) : impl_(std::make_shared<Impl>()) {
    Impl* impl = impl_.get();
    impl->provider = &provider;
    impl->server.on("GET", "/api/config", [impl](const Request&) { return impl->config(); });
    impl->server.on("GET", "/api/orgs", [impl](const Request& r) { return impl->list(r); });
    impl->server.on("POST", "/api/organizations", [impl](const Request& r) { return impl->make(r); });
    impl->server.on("POST", "/api/login/start", [impl](const Request& r) { return impl->start(r); });
    impl->server.on("POST", "/api/login/finish", [impl](const Request& r) { return impl->finish(r); });
    impl->server.on("GET", "/login", Reply::text(200, "<!doctype html><title>Sign in</title>"));
    impl->server.on("GET", "/login/done", Reply::text(200, "<!doctype html><title>Signed in</title>"));
    // Routes match whole paths, so a DELETE with an id at its end has to be recognized here by its
    // prefix.
    impl->server.fallback([impl](const Request& r) {
        if (r.method == "DELETE" && r.path().rfind("/api/orgs/", 0) == 0) return impl->forget(r);
        return Reply::json(404, R"({"message":"not found"})");
    });
}

FrontDoor::~FrontDoor() = default;

std::string FrontDoor::url() const { return impl_->server.url(); }
Kestrune& FrontDoor::server() { return impl_->server; }

void FrontDoor::sign_up(bool allowed) {
    std::lock_guard guard(impl_->lock);
    impl_->sign_up = allowed;
}

// Replaces the whole list, including organizations that make added.
void FrontDoor::orgs(std::vector<FrontOrg> listed) {
    std::lock_guard guard(impl_->lock);
    impl_->orgs = std::move(listed);
}

std::vector<FrontOrg> FrontDoor::orgs() const {
    std::lock_guard guard(impl_->lock);
    return impl_->orgs;
}

void FrontDoor::taken(std::vector<std::string> slugs) {
    std::lock_guard guard(impl_->lock);
    impl_->taken = std::move(slugs);
}

void FrontDoor::makes_orgs_at(std::string kestrune) {
    std::lock_guard guard(impl_->lock);
    impl_->kestrune = std::move(kestrune);
}

// Points the provider's login page at the /login route of this server.
void FrontDoor::takes_logins() { impl_->provider->login_page(url() + "/login"); }

void FrontDoor::mail_code(std::string code) {
    std::lock_guard guard(impl_->lock);
    impl_->code = std::move(code);
}

void FrontDoor::expire_logins() {
    std::lock_guard guard(impl_->lock);
    impl_->expired = true;
}

std::vector<std::string> FrontDoor::mailed() const {
    std::lock_guard guard(impl_->lock);
    return impl_->mailed;
}

} // namespace velmor_test
