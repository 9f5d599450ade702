#pragma once
// A stand-in OpenID Connect provider on a stand-in server of its own: discovery, an
// authorization endpoint that redirects (straight back to the client's redirect address, or to a
// front door's "/login" page) and a token endpoint that checks PKCE S256. It records every
// authorization and token request it received.
#include <velmor_test/kestrune.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmor_test {

// One authorization request, its parameters as received (decoded).
struct Authorization {
    std::string id; // the provider's name for it: the "authRequest" of a front door's login page
    Fields query;   // every pair, in order
    std::string param(std::string_view name) const; // empty when missing
};

// One request to the token endpoint.
struct Exchange {
    Fields form; // the pairs, in order
    std::string content_type;
    bool accepted = false; // a good code with the right verifier
};

class OpenIdProvider {
public:
    explicit OpenIdProvider(std::string client_id = "velmor-desktop");
    ~OpenIdProvider();
    OpenIdProvider(const OpenIdProvider&) = delete;
    OpenIdProvider& operator=(const OpenIdProvider&) = delete;

    std::string issuer() const; // the server's address, no trailing slash
    std::string client_id() const;
    Kestrune& server();

    // Whom the provider signs in: the "email" of the ID tokens it hands out.
    void sign_in_as(std::string email);
    // From now on the browser goes to this page, with "?authRequest=" and the authorization's
    // id, instead of straight back; the page's owner calls `approve`.
    void login_page(std::string address);

    // The address the browser is sent back to for a pending authorization (with a fresh code and
    // its state), or nothing when no such authorization waits.
    std::optional<std::string> approve(const std::string& id);
    bool pending(const std::string& id) const;
    // True for an ID token this provider handed out.
    bool issued(const std::string& id_token) const;
    // The ID token the provider hands out for that address (header.payload.signature).
    std::string id_token_for(const std::string& email) const;

    std::vector<Authorization> authorizations() const;
    std::vector<Exchange> exchanges() const;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

} // namespace velmor_test
