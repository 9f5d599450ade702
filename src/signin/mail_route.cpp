/*
 * Finds out whether a sign-in can go by mailed code, and carries it out. mail_route follows the
 * authorization address by hand to a "/login" page, takes the authRequest from it and checks that
 * the page's origin serves the expected issuer. by_mail takes the resulting MailRoute, has a code
 * mailed and then waits for the person's answers and the browser's callback at once. Whichever
 * comes first leads to the code it returns, directly or through the finish request. Reports go out
 * through the Attempt, and a refused report ends the work quietly.
 */
#include <cctype>
#include <random>

#include <boost/asio/this_coro.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>
#include <velmor_sdk/address.hpp>

#include "signin/attempt.hpp"
#include "signin/form.hpp"
#include "signin/text.hpp"

namespace velmor_client::signin {

namespace asio = boost::asio;

namespace {

std::string lower(std::string text) {
    // std::tolower is undefined for negative values other than EOF, hence the cast through
    // unsigned char.
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Accepts a tab and 0x20 to 0x7E. One byte outside that, such as any part of a non-ASCII character
// in UTF-8, makes login_page give nothing.
bool visible(std::string_view value) {
    for (char ch : value) {
        auto c = static_cast<unsigned char>(ch);
        if (c != '\t' && (c < 0x20 || c > 0x7E)) return false;
    }
    return true;
}

// The "/login" page the identity provider sends the browser to, when it is one.
std::optional<boost::urls::url> login_page(const std::string& authorization,
                                           const std::optional<std::string>& location) {
    if (!location || !visible(*location)) return std::nullopt;
    auto base = boost::urls::parse_uri(authorization);
    // Parsed as a reference because a Location may be relative: "/login?authRequest=7" takes its
    // scheme and host from the authorization address.
    auto reference = boost::urls::parse_uri_reference(*location);
    if (!base || !reference) return std::nullopt;
    boost::urls::url page;
    if (!boost::urls::resolve(*base, *reference, page)) return std::nullopt;
    std::string_view path = page.encoded_path();
    constexpr std::string_view suffix = "/login";
    // The slash is part of the suffix, so "/a/login" passes while "/xlogin" and "/login/" do not.
    if (path.size() < suffix.size() || path.substr(path.size() - suffix.size()) != suffix) return std::nullopt;
    return page;
}

// Keeps scheme, host and port only, the first two in lower case. Port 443 under https is dropped
// and 8443 is kept, so the API paths can be appended directly.
std::string origin_of(const boost::urls::url& page) {
    std::string scheme = lower(std::string(page.scheme()));
    std::string origin = scheme + "://" + lower(std::string(page.host_address()));
    if (page.has_port()) {
        std::string port(page.port());
        bool is_default = (scheme == "http" && port == "80") || (scheme == "https" && port == "443");
        if (!is_default && !port.empty()) origin += ":" + port;
    }
    return origin;
}

// Seeded once per thread; by_mail uses it to choose which of its two sources to look at first.
bool coin() {
    static thread_local std::minstd_rand engine{std::random_device{}()};
    return (engine() & 1) != 0;
}

// GCC 12 miscompiles brace-initialised JSON inside coroutines, so bodies are made out here.
std::string two_members(const char* first, const std::string& a, const char* second, const std::string& b) {
    nlohmann::json body = nlohmann::json::object();
    body[first] = a;
    body[second] = b;
    return sorted_json(body);
}

// Trailing slashes are ignored on both sides, so "x/" and "x" name the same issuer. A config
// without an issuer text never matches.
bool names_issuer(const Json& config, const std::string& issuer) {
    const std::string* named = config.text("issuer");
    return named != nullptr &&
           velmor_sdk::without_trailing_slashes(*named) == velmor_sdk::without_trailing_slashes(issuer);
}

std::string callback_of(const Json& body) { return text_of(body, "callbackUrl"); }

// The callback address's state; nothing when it is no address or has none.
std::optional<std::string> state_of(const std::string& callback) {
    if (!boost::urls::parse_uri(callback)) return std::nullopt;
    return query_value(callback, "state");
}

std::string not_mailed(const Json& body, unsigned status) {
    return said(body).value_or("Velmor could not mail that address (" + std::to_string(status) + ").");
}

std::string finish_refused(const Json& body, unsigned status) {
    return said(body).value_or("Velmor answered " + std::to_string(status) + ".");
}

} // namespace

// There are three results: an error when a request could not be made or answered, an empty
// optional when the mail route does not apply, and otherwise the route. The caller must test both
// layers before using it.
asio::awaitable<engine::expected<std::optional<MailRoute>, std::string>>
mail_route(Http& http, std::string authorization, std::string issuer) {
    const std::string unreachable = "Could not reach the sign-in service: ";
    // Redirects are off for this client because the Location header itself is needed; following it
    // would leave only the page behind it. The status of that first answer plays no part.
    auto probe = Http::make(HttpOptions{std::chrono::milliseconds(20000), false});
    if (!probe) co_return engine::unexpected(unreachable + probe.error());
    std::shared_ptr<Http> prober = *probe;
    Request fetch = get(authorization);
    auto first = co_await prober->send(std::move(fetch));
    if (!first) co_return engine::unexpected(unreachable + first.error());
    prober.reset();
    const std::optional<boost::urls::url> page = login_page(authorization, first->location);
    if (!page) co_return std::optional<MailRoute>();
    const std::optional<std::string> auth_request = query_value(std::string(page->buffer()), "authRequest");
    if (!auth_request) co_return std::optional<MailRoute>();
    const std::string origin = origin_of(*page);
    Request config_request = get(origin + "/api/config");
    auto config = co_await answer_kestrune(http, std::move(config_request));
    if (!config) co_return engine::unexpected(unreachable + config.error());
    if (config->status < 200 || config->status > 299) co_return std::optional<MailRoute>();
    // The origin came out of a redirect, and by_mail will post the person's address to it, so it
    // has to name the issuer this sign-in is for.
    if (!names_issuer(config->body, issuer)) co_return std::optional<MailRoute>();
    MailRoute route{origin, *auth_request};
    co_return std::optional<MailRoute>(std::move(route));
}

// Each pass of the outer loop first gets a mail sent, if none is out, and then waits for a code.
// Asking for another mail clears `mailed` and starts the next pass; a wrong code leaves it set, so
// only the waiting is repeated.
asio::awaitable<Step<std::string>> by_mail(Attempt& attempt, const MailRoute& route, std::optional<std::string> email,
                                           Back& back) {
    bool mailed = false;
    std::optional<std::string> pending = email;
    // An address given at the start counts as if the person had already been asked. Should it be
    // refused, they see the Problem report and no Waiting after it.
    bool waiting_told = email.has_value();
    while (true) {
        while (!mailed) {
            std::string address;
            if (pending) {
                address = std::move(*pending);
                // Cleared so that a refused address is not sent again; the next pass waits for a
                // new one.
                pending.reset();
            } else {
                if (!waiting_told) {
                    if (!attempt.tell(Told::Waiting{})) co_return quiet();
                    waiting_told = true;
                }
                while (true) {
                    std::optional<Ask> ask = co_await velmor_sdk::next(attempt.asks, attempt.wake);
                    if (!ask) co_return quiet();
                    // Answers of another kind, such as a code typed before a mail is out, are
                    // dropped here.
                    const auto* mail = std::get_if<Ask::Mail>(&ask->what);
                    if (mail) {
                        address = mail->address;
                        break;
                    }
                }
            }
            const std::string trimmed(trim(address));
            Request start = post_json(route.origin + "/api/login/start",
                                      two_members("authRequest", route.auth_request, "email", trimmed));
            auto started = co_await answer_kestrune(*attempt.http, std::move(start));
            if (!started) co_return fail("Could not reach Velmor: " + started.error());
            if (started->status >= 200 && started->status <= 299) {
                mailed = true;
                if (!attempt.tell(Told::Mailed{trimmed})) co_return quiet();
            } else if (started->status == 410) {
                co_return fail(said(started->body).value_or("This sign-in has run out. Start again."));
            } else {
                // `mailed` stays false, so after the report the loop waits for another address.
                // Only the 410 above ends the attempt.
                const std::string text = not_mailed(started->body, started->status);
                if (!attempt.tell(Told::Problem{text})) co_return quiet();
            }
        }

        // A code is mailed: the person types it, asks for another mail, or the browser comes back.
        std::optional<std::string> typed;
        // Each pass polls both sources without waiting and sleeps only when neither had anything.
        // An answer that is neither an address nor a code also counts as waking, so the queue is
        // looked at again before any sleep.
        while (mailed && !typed) {
            bool asks_first = coin();
            bool woke = false;
            for (int turn = 0; turn < 2 && !woke; ++turn) {
                // True in exactly one of the two turns, so each source gets one look. If
                // `asks_first` is false, turn 0 takes the callback and turn 1 the answers. The
                // random order keeps one source from always winning when both are ready.
                if ((turn == 0) == asks_first) {
                    std::optional<Ask> ask = attempt.asks.try_take();
                    if (ask) {
                        woke = true;
                        const auto* mail = std::get_if<Ask::Mail>(&ask->what);
                        const auto* code = std::get_if<Ask::Code>(&ask->what);
                        if (mail) {
                            mailed = false;
                            pending = mail->address;
                        } else if (code) {
                            typed = code->code;
                        }
                    } else if (attempt.asks.closed()) {
                        co_return quiet();
                    }
                } else {
                    std::optional<Forwarded> forwarded = forward_callback(back, attempt.told);
                    if (forwarded && forwarded->quiet) co_return quiet();
                    // The listener has already checked the state of this code, so it needs no
                    // finish request.
                    if (forwarded) co_return forwarded->code;
                }
            }
            if (!woke) co_await attempt.wake.sleep();
        }
        // Nothing typed here means that another mail was asked for.
        if (!typed) continue;

        const std::string text(trim(*typed));
        const std::optional<std::string> code = mailed_code(text);
        if (!code) co_return text; // a code a sign-in page showed, not a mailed one
        Request finish =
            post_json(route.origin + "/api/login/finish", two_members("c", *code, "r", route.auth_request));
        auto finished = co_await answer_kestrune(*attempt.http, std::move(finish));
        if (!finished) co_return fail("Could not reach Velmor: " + finished.error());
        // The mail already sent still counts, so the person can type again without a new one.
        if (finished->status == 422 || finished->status == 429) {
            const std::string problem = said(finished->body).value_or("That is not the code in the mail.");
            if (!attempt.tell(Told::Problem{problem})) co_return quiet();
            continue;
        }
        if (finished->status < 200 || finished->status > 299)
            co_return fail(finish_refused(finished->body, finished->status));
        const std::string callback = callback_of(finished->body);
        const std::optional<std::string> state = state_of(callback);
        // The callback must carry the state the listener was started with; otherwise its code
        // belongs to another sign-in. A missing state is tested first because the comparison reads
        // the value.
        if (!state || *state != back.state())
            co_return fail("Velmor finished another sign-in than this one. Start again.");
        const std::optional<std::string> given = query_value(callback, "code");
        if (!given) co_return fail("Velmor finished the sign-in but gave no code.");
        co_return *given;
    }
}

} // namespace velmor_client::signin
