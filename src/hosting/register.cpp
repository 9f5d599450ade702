/*
 * Registers a slot's runner at the Kestrune and signs the runner program in with the token it gets
 * back. Host::set_up() puts a record in the slot, then spawns register_runner(), which touches no
 * Host state and reports through one Event::SetUp. Its steps run in order: forget old settings,
 * list the taken names, create the runner, log in, check the settings the login left. A failure
 * after the runner was created takes it back with remove_runner(), so a half-made registration is
 * not kept on purpose.
 */
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <velmor_sdk/settings.hpp>

#include "hosting/computer.hpp"
#include "hosting/host.hpp"
#include "hosting/runs.hpp"
#include "hosting/within.hpp"

namespace velmor_client::hosting {

namespace asio = boost::asio;
namespace fs = std::filesystem;
using velmor_sdk::Result;

namespace {

// The calls own their client, so one given up on at its limit can finish safely on its own.
asio::awaitable<Result> get_owned(velmor_sdk::Client client, std::string path) {
    co_return co_await client.get(std::move(path));
}
// Creating a runner goes through post_once; removal goes through post, where a repeat does no harm
// because remove_runner() counts an unknown runner as removed.
asio::awaitable<Result> post_owned(velmor_sdk::Client client, std::string path, nlohmann::json body, bool once) {
    if (once) co_return co_await client.post_once(std::move(path), std::move(body));
    co_return co_await client.post(std::move(path), std::move(body));
}

// The answer of a call under the limit, or the sentence of why there is none.
engine::expected<engine::Json, std::string> answer_of(std::optional<Result> got) {
    // Two layers can fail: the outer optional is empty when the limit passed, the inner Result
    // holds the client's own error.
    if (!got) return engine::unexpected(std::string(no_answer_text));
    if (!*got) return engine::unexpected(got->error().message());
    return std::move(**got);
}

std::optional<std::string> text_at(const engine::Json& object, const char* key) {
    const std::string* text = object.text(key);
    return text != nullptr ? std::optional<std::string>(*text) : std::nullopt;
}

// What a login that says it succeeded must have left: a settings file naming this runner.
engine::expected<void, std::string> signed_in(const fs::path& settings, const std::string& runner) {
    auto loaded = velmor_sdk::settings::Settings::load(settings);
    if (!loaded)
        return engine::unexpected("the runner program signed in but left no settings: " + loaded.error().message);
    auto named = loaded->runner ? read_uuid(*loaded->runner) : std::nullopt;
    // Both ids go through read_uuid, so case and braces do not matter. The test of `named` comes
    // first because two unreadable ids would otherwise compare equal.
    if (!named || named != read_uuid(runner))
        return engine::unexpected(std::string("the runner program signed in but its settings name another runner"));
    return {};
}

void finish(const Registration& job, std::optional<std::string> outcome, std::string runner) {
    job.events.send(Event{Event::SetUp{job.slot, std::move(outcome), job.setup, std::move(runner)}});
}

} // namespace

asio::awaitable<engine::expected<void, std::string>> remove_runner(velmor_sdk::Client client, std::string runner,
                                                                   std::chrono::milliseconds limit) {
    auto path = "/v1/runners/" + runner + "/remove";
    auto got = co_await within(post_owned(std::move(client), std::move(path), nlohmann::json::object(), false), limit);
    if (!got) co_return engine::unexpected(std::string("the kestrune did not answer"));
    if (*got) co_return engine::expected<void, std::string>{};
    const auto& error = got->error();
    // A runner the Kestrune no longer knows is as good as removed.
    if (error.is(velmor_sdk::Error::Kind::Status) && (error.code() == 404 || error.code() == 410))
        co_return engine::expected<void, std::string>{};
    co_return engine::unexpected(error.message());
}

asio::awaitable<void> register_runner(Registration job) {
    // Old settings must go before the login: signed_in() reads this same path afterwards and
    // should find what this login wrote, not what an earlier one left.
    forget(job.settings);

    std::string runners = "/v1/runners";
    auto listed = answer_of(co_await within(get_owned(job.client, runners), job.times.limit));
    if (!listed) {
        finish(job, listed.error(), {});
        co_return;
    }
    // The list may be out of date by the time of the POST; the name is only free among the runners
    // just listed.
    auto name = free(job.base_name, runner_names(*listed));

    nlohmann::json body = nlohmann::json::object();
    body["name"] = name;
    auto made = answer_of(co_await within(post_owned(job.client, runners, std::move(body), true), job.times.limit));
    if (!made) {
        finish(job, made.error(), {});
        co_return;
    }
    // The id names a path of later requests, so only a UUID is taken, in its one written form.
    auto given = text_at(*made, "id");
    auto id = given ? read_uuid(*given) : std::nullopt;
    auto token = text_at(*made, "token");
    // Without a usable id there is no path to remove the runner by, so this exit does no cleanup
    // and reports an empty runner id.
    if (!id || !token) {
        finish(job, std::string("the kestrune's answer had no runner in it"), {});
        co_return;
    }

    // The token goes to the login's standard input and nowhere else.
    auto login = co_await start_runner(std::move(job.login), std::move(*token), job.times.limit);
    std::optional<std::string> failure;
    if (!login.ok) {
        failure = login.text;
    } else if (auto check = signed_in(job.settings, *id); !check) {
        failure = check.error();
    }
    if (failure) {
        // The result is dropped because the login's failure is the one to report. The removal has
        // its own limit, so the event can come that much later.
        auto ignored = co_await remove_runner(job.client, *id, job.times.limit);
        (void)ignored;
        forget(job.settings);
        // The id goes along even on failure, since the runner did exist at the Kestrune.
        finish(job, std::move(failure), *id);
        co_return;
    }
    finish(job, std::nullopt, *id);
}

void Host::set_up(std::uint32_t slot) {
    auto path = settings_path(slot);
    auto base = base_name(computer(), slot);
    Slot record;
    record.view.path = path;
    record.view.name = base;
    record.view.state = SlotState{SlotState::SettingUp{}};
    record.view.slot = slot;
    // Numbers start at 1, as 0 marks a record read from disk. The event carries this number back,
    // which tells this registration from another one on the same slot.
    record.setup = next_setup++;
    auto setup_id = record.setup;
    // Replacing a record destroys its Stopper, which tells a supervisor still running there to
    // stop, without a reply. The reference stays good because map entries do not move.
    auto& placed = slots[slot] = std::move(record);

    // The token is not among the arguments, where other processes could list it; register_runner()
    // hands it over on standard input.
    auto login = command({"login", "--token-stdin", "--url", client.base(), "--config", path.string()});
    if (!login) {
        // No task is spawned on this path, so no Event::SetUp follows and the state set here
        // stands.
        placed.view.state = SlotState{SlotState::Failed{no_program_text}};
        return;
    }
    asio::co_spawn(ex,
                   register_runner(Registration{client, events, slot, setup_id, std::move(base), path,
                                                std::move(*login), setup.times}),
                   asio::detached);
}

// The two questions are asked one after the other. One without an answer leaves its field empty,
// and the report is sent either way.
asio::awaitable<void> check_version(std::optional<Command> command, velmor_sdk::Client client, NewsOut news) {
    auto runner = co_await runner_version(std::move(command));
    std::string path = "/v1/version";
    auto kestrune = co_await client.get(std::move(path));
    News::Versions out{std::move(runner), std::nullopt};
    if (kestrune) out.kestrune = std::move(*kestrune);
    send_news(news, News{std::move(out)});
}

} // namespace velmor_client::hosting
