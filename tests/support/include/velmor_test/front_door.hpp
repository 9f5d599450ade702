#pragma once
// A stand-in front door (the web service under "/api/") on a stand-in server of its own. It
// trusts the ID tokens of one stand-in OpenID provider, lists organizations, makes them, and runs
// the mailed-code login ("/login" page, "/api/login/start", "/api/login/finish") for that
// provider's authorizations. Any route can still be replaced with `server().on(...)`.
#include <velmor_test/kestrune.hpp>
#include <velmor_test/openid.hpp>

#include <memory>
#include <string>
#include <vector>

namespace velmor_test {

struct FrontOrg {
    std::string id;
    std::string slug;
    std::string name;
    std::string url; // the Kestrune that serves it
};

class FrontDoor {
public:
    explicit FrontDoor(OpenIdProvider& provider);
    ~FrontDoor();
    FrontDoor(const FrontDoor&) = delete;
    FrontDoor& operator=(const FrontDoor&) = delete;

    std::string url() const;
    Kestrune& server();

    // "sign_up" of "/api/config".
    void sign_up(bool allowed);
    // The organizations "/api/orgs" lists for whoever signs in.
    void orgs(std::vector<FrontOrg> listed);
    std::vector<FrontOrg> orgs() const;
    // Addresses already in use: making an organization with one answers 409.
    void taken(std::vector<std::string> slugs);
    // Where organizations made here are served.
    void makes_orgs_at(std::string kestrune);
    // Sends the provider's sign-ins to this front door's "/login" page.
    void takes_logins();
    // The code every mail carries, as the mail shows it.
    void mail_code(std::string code);
    // Every pending login runs out: mailing and finishing answer 410.
    void expire_logins();
    // The addresses a code was mailed to, in order.
    std::vector<std::string> mailed() const;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

} // namespace velmor_test
