/*
 * App starts a sign-in attempt and owns its handle: answers go in through ask, and reports come
 * out of the handle's told channel. next polls that channel, and expect and failure are built on
 * it, while rest drains it until it closes. A report that is missing, late or of the wrong kind
 * becomes an exception, which fails the test that called. The free functions at the end build the
 * starts and answers that tests pass in.
 */
#pragma once
// The application's side of a sign-in attempt, as the tests play it: the handle, a browser for
// the opener, and readers of the attempt's reports that never wait longer than a limit.
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <velmor_test/browser.hpp>

#include "signin/messages.hpp"
#include "signin/start.hpp"

namespace signin_test {

namespace signin = velmor_client::signin;
using namespace std::chrono_literals;

// Used in the text of exceptions and test failures. The last branch is reached by whatever kind is
// not listed above it and reads its text member, so a new kind of report needs a branch of its
// own.
inline std::string describe(const signin::Told& told) {
    using T = signin::Told;
    return std::visit(
        [](const auto& m) -> std::string {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, T::Waiting>) return "Waiting";
            else if constexpr (std::is_same_v<M, T::Mailed>) return "Mailed(" + m.address + ")";
            else if constexpr (std::is_same_v<M, T::Problem>) return "Problem(" + m.text + ")";
            else if constexpr (std::is_same_v<M, T::Browser>) return "Browser(" + m.address + ")";
            else if constexpr (std::is_same_v<M, T::Back>) return "Back";
            else if constexpr (std::is_same_v<M, T::Orgs>) return "Orgs(" + std::to_string(m.orgs.size()) + ")";
            else if constexpr (std::is_same_v<M, T::NoOrg>) return "NoOrg(" + m.mailbox + (m.taken ? ", taken)" : ")");
            else if constexpr (std::is_same_v<M, T::NeedHandle>)
                return "NeedHandle(" + m.org_name + (m.taken ? ", taken)" : ")");
            else if constexpr (std::is_same_v<M, T::SignedIn>) return "SignedIn(" + m.address + ")";
            else return "Failed(" + m.text + ")";
        },
        told.what);
}

// One App is one attempt. The first constructor lets the test browser follow the authorization
// address, the second hands that address to the test's own function.
class App {
public:
    explicit App(signin::Start start, bool in_bundle = false)
        : handle_(signin::start(
              std::move(start),
              signin::Opener{std::make_shared<const std::function<void(const std::string&)>>(browser.opener()),
                             in_bundle})) {}
    // An opener that only counts (the person types the code instead).
    App(signin::Start start, std::function<void(const std::string&)> open)
        : handle_(signin::start(
              std::move(start),
              signin::Opener{std::make_shared<const std::function<void(const std::string&)>>(std::move(open)),
                             false})) {}

    void ask(signin::Ask answer) { handle_->ask(std::move(answer)); }
    // Destroys the handle while the attempt may still be running. The other methods use the handle
    // without checking it, so none of them may be called afterwards.
    void drop() { handle_.reset(); }

    // The next report; throws when the attempt ends or stays silent.
    signin::Told next(std::chrono::milliseconds limit = 20s) {
        // The order in the loop is take, then closed, then deadline, so a report already waiting
        // is returned even when the limit has passed. The steady clock keeps a change of the
        // system time from moving the deadline.
        const auto until = std::chrono::steady_clock::now() + limit;
        while (true) {
            if (auto told = handle_->told.try_take()) return std::move(*told);
            if (handle_->told.closed()) throw std::runtime_error("the attempt ended without another report");
            if (std::chrono::steady_clock::now() > until) throw std::runtime_error("the attempt said nothing more");
            std::this_thread::sleep_for(1ms);
        }
    }

    // The next report, which must be of kind M.
    template <class M> M expect(std::chrono::milliseconds limit = 20s) {
        // The report leaves the channel before its kind is checked. After a mismatch it is gone,
        // and the exception's text is the one place it can still be read.
        signin::Told told = next(limit);
        if (auto* m = std::get_if<M>(&told.what)) return *m;
        throw std::runtime_error("unexpected report " + describe(told));
    }

    // The reports left until the channel closes (the attempt's thread ended).
    std::vector<signin::Told> rest(std::chrono::milliseconds limit = 20s) {
        std::vector<signin::Told> left;
        const auto until = std::chrono::steady_clock::now() + limit;
        while (true) {
            if (auto told = handle_->told.try_take()) {
                left.push_back(std::move(*told));
                // Going straight back to the top takes all waiting reports before the closed and
                // deadline checks are made.
                continue;
            }
            if (handle_->told.closed()) return left;
            if (std::chrono::steady_clock::now() > until) throw std::runtime_error("the attempt never ended");
            std::this_thread::sleep_for(1ms);
        }
    }

    // The one failure sentence of an attempt that then ends.
    std::string failure() {
        // rest returns once the channel has closed, so after this call the attempt has also
        // finished, and a test may look at what the servers received.
        std::string text = expect<signin::Told::Failed>().text;
        auto left = rest();
        if (!left.empty()) throw std::runtime_error("a report after the failure: " + describe(left.front()));
        return text;
    }

    // Declared before handle_ because members are built in this order: the first constructor takes
    // the opener from browser while it initializes handle_. On destruction the handle goes first,
    // while the browser still exists.
    velmor_test::Browser browser;

private:
    std::optional<signin::SignIn> handle_;
};

inline signin::Start front_door(std::string front, std::string email) {
    return signin::Start{signin::Start::FrontDoor{std::move(front), std::move(email)}};
}
inline signin::Start typed(std::string text) { return signin::Start{signin::Start::Typed{std::move(text)}}; }
// The index counts from zero in the list that the Orgs report carried, so pick(1) takes the second
// organization.
inline signin::Ask pick(std::size_t index) { return signin::Ask{signin::Ask::Pick{index}}; }
inline signin::Ask handle(std::string h) { return signin::Ask{signin::Ask::Handle{std::move(h)}}; }
inline signin::Ask code(std::string c) { return signin::Ask{signin::Ask::Code{std::move(c)}}; }
inline signin::Ask mail(std::string m) { return signin::Ask{signin::Ask::Mail{std::move(m)}}; }
// Without a slug the attempt makes one from the organization's name: "Acme Inc." is sent as
// "acme-inc". A given slug is sent as it is.
inline signin::Ask make_org(std::string org, std::string person, std::string h, std::optional<std::string> slug) {
    return signin::Ask{signin::Ask::MakeOrg{std::move(org), std::move(person), std::move(h), std::move(slug)}};
}

} // namespace signin_test
