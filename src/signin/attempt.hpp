#pragma once
// What every step of one sign-in attempt shares, and how a step ends.
#include <memory>
#include <optional>
#include <string>

#include <engine/channel.hpp>
#include <engine/expected.hpp>

#include "signin/answers.hpp"
#include "signin/http.hpp"
#include "signin/listener.hpp"
#include "signin/messages.hpp"
#include <velmor_sdk/wake.hpp>

namespace velmor_client::signin {

// A step that does not give its result: a failure with a sentence for the person, or a quiet end
// (no sentence) because the application is gone.
struct Stop {
    std::optional<std::string> why;
};
inline engine::unexpected<Stop> fail(std::string why) { return engine::unexpected(Stop{std::move(why)}); }
inline engine::unexpected<Stop> quiet() { return engine::unexpected(Stop{}); }

template <class T> using Step = engine::expected<T, Stop>;

struct Attempt {
    std::shared_ptr<Http> http;
    engine::Receiver<Ask>& asks;
    const engine::Sender<Told>& told;
    velmor_sdk::Wake& wake;
    Opener opener;

    // False when the application is gone.
    template <class M> bool tell(M message) const { return told.send(Told{std::move(message)}); }
};

// The browser and mailed-code sign-in: the identity token, a failure, or a quiet end.
boost::asio::awaitable<Step<std::string>> browser(Attempt& attempt, std::optional<std::string> email,
                                                  std::string issuer, std::string client_id,
                                                  std::optional<std::string> login_done);

// The mailed-code route, when the identity provider's sign-in page is the front door's own.
struct MailRoute {
    std::string origin;
    std::string auth_request;
};
boost::asio::awaitable<engine::expected<std::optional<MailRoute>, std::string>>
mail_route(Http& http, std::string authorization, std::string issuer);
boost::asio::awaitable<Step<std::string>> by_mail(Attempt& attempt, const MailRoute& route,
                                                  std::optional<std::string> email, Back& back);

// Lets the person make an organization at the front door; the one made (or found).
boost::asio::awaitable<Step<Org>> make_org(Attempt& attempt, std::string front, std::string id_token);

// The whole attempt; true when it signed in.
boost::asio::awaitable<Step<bool>> flow(Start start, Attempt& attempt);

} // namespace velmor_client::signin
