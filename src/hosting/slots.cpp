/*
 * Keeps the host's table of slots in step with the settings files on disk and with the runners
 * working from them. find() fills the table from the folder and run() hands a slot to a
 * supervisor, whose events come back through happened() and change the slot; tell() sends the
 * whole list out as news. What must outlast the program lies in files: the settings, and an off
 * marker for a slot that is to stay stopped.
 */
#include <fcntl.h>
#include <unistd.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <velmor_sdk/settings.hpp>

#include "hosting/host.hpp"
#include "hosting/supervise.hpp"
#include "hosting/text.hpp"

namespace velmor_client::hosting {

namespace asio = boost::asio;
namespace fs = std::filesystem;
namespace settings = velmor_sdk::settings;

namespace {

std::optional<fs::file_time_type> modified_of(const fs::path& path) {
    std::error_code ec;
    auto time = fs::last_write_time(path, ec);
    if (ec) return std::nullopt;
    return time;
}

std::vector<std::uint32_t> numbers(const std::map<std::uint32_t, Slot>& slots) {
    std::vector<std::uint32_t> out;
    for (const auto& [n, _] : slots) out.push_back(n);
    return out;
}

} // namespace

void send_news(const NewsOut& news, News report) { news.send(std::move(report)); }

void report_text(const NewsOut& news, std::string why, const char* what) {
    send_news(news, News{News::Failed{std::move(why), what}});
}

std::optional<SlotView> load_slot(std::uint32_t slot, const fs::path& path) {
    auto loaded = settings::Settings::load(path);
    if (!loaded) return std::nullopt;
    SlotView view;
    view.path = path;
    view.name = loaded->name.value_or("");
    view.options = loaded->describe();
    view.slot = slot;
    if (loaded->runner) view.runner = read_uuid(*loaded->runner);
    return view;
}

fs::path Host::settings_path(std::uint32_t slot) const { return slot_settings_path(folder, org, slot); }

// The edits go from the weakest source to the strongest: the login shell, the settings folder,
// then the set-up's own variables. The removal of both tokens comes last, so that no earlier edit
// brings one back.
std::optional<Command> Host::command(std::vector<std::string> args) const {
    if (!setup.program) return std::nullopt;
    Command out{*setup.program, std::move(args), {}};
    for (const auto& [name, value] : login_env) out.edits.emplace_back(name, value);
    out.edits.emplace_back("VELMOR_HOME", setup.dir.string());
    for (const auto& [name, value] : setup.env) out.edits.emplace_back(name, value);
    // No token of ours reaches a runner child, from whatever source.
    out.edits.emplace_back("VELMOR_TOKEN", std::nullopt);
    out.edits.emplace_back("VELMOR_RUNNER_TOKEN", std::nullopt);
    return out;
}

void Host::find() {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return;
    auto org_slug = slug(org);
    // A set, because two file names can give one number: for `acme`, both `acme.2` and `acme.+2`
    // name slot 2, and the path is then built from the number.
    std::set<std::uint32_t> found;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        auto name = engine::to_utf8_lossy(it->path().filename().native());
        constexpr std::string_view json = ".json";
        if (name.size() < json.size() || name.compare(name.size() - json.size(), json.size(), json) != 0) continue;
        if (auto n = slot_of_stem(std::string_view(name).substr(0, name.size() - json.size()), org_slug))
            found.insert(*n);
    }
    for (auto n : found) {
        auto path = settings_path(n);
        auto view = load_slot(n, path);
        if (!view || !view->runner) continue;
        Slot record;
        record.view = std::move(*view);
        record.modified = modified_of(path);
        slots[n] = std::move(record);
        std::error_code ec;
        // The link itself is looked at, so even a dangling one counts as a marker. When the look
        // fails, the slot is run.
        auto marker = fs::symlink_status(off_marker(path), ec);
        if (ec || marker.type() == fs::file_type::not_found) run(n);
    }
}

// True only when the view was read anew. A vanished file is tried once, then left alone until it
// has a time again, which counts as a change.
bool Host::look(std::uint32_t slot) {
    auto it = slots.find(slot);
    if (it == slots.end()) return false;
    auto& record = it->second;
    auto time = modified_of(record.view.path);
    if (!time) {
        if (!record.modified) return false;
        record.modified.reset();
    } else {
        if (record.modified == time) return false;
        // Any different time counts, an older one as well. It is noted before the file is read, so
        // a write landing in between can still show at the next look.
        record.modified = time;
    }
    auto view = load_slot(slot, record.view.path);
    if (!view) return false;
    // The state lives only in memory, so a reload must carry it over.
    view->state = std::move(record.view.state);
    record.view = std::move(*view);
    return true;
}

void Host::look_all() {
    for (auto n : numbers(slots)) look(n);
}

void Host::tell() const {
    News::Slots out;
    for (const auto& [n, record] : slots) {
        SlotView view = record.view;
        view.said.assign(record.lines.begin(), record.lines.end());
        out.slots.push_back(std::move(view));
    }
    send_news(news, News{std::move(out)});
}

void Host::happened(Event event) {
    std::visit([this](auto& what) { happened(std::move(what)); }, event.what);
}

void Host::happened(Event::State state) {
    auto it = slots.find(state.slot);
    if (it == slots.end()) return;
    // A late report of a supervisor that was stopped meanwhile cannot undo the stop.
    if (it->second.stop) it->second.view.state = std::move(state.state);
    tell();
}

// Sends no news: the line waits for the next tell(), and the oldest makes room once `lines_kept`
// are held.
void Host::happened(Event::Said said) {
    auto it = slots.find(said.slot);
    if (it == slots.end()) return;
    auto& lines = it->second.lines;
    if (lines.size() >= lines_kept) lines.pop_front();
    lines.push_back(std::move(said.text));
}

void Host::happened(Event::SetUp done) {
    auto path = settings_path(done.slot);
    auto it = slots.find(done.slot);
    // Set-up numbers tell a registration from a later one on the same slot: if 5 was revoked and
    // replaced by 6, the answer to 5 finds 6 here and is not current. Zero matches nothing.
    bool current = it != slots.end() && done.setup != 0 && it->second.setup == done.setup;
    if (!current) {
        // The slot was revoked, or set up anew, while this registration ran: its runner is
        // not wanted any more and goes back to the Kestrune.
        if (!done.outcome && !done.runner.empty()) {
            // What the coroutine needs is passed as arguments, which it keeps in its own frame;
            // captures would be gone with the temporary lambda.
            asio::co_spawn(
                ex,
                [](velmor_sdk::Client client, std::string runner,
                   std::chrono::milliseconds limit) -> asio::awaitable<void> {
                    co_await remove_runner(std::move(client), std::move(runner), limit);
                }(client, done.runner, setup.times.limit),
                asio::detached);
            // With a slot in the table, the file belongs to the newer set-up and must stay.
            if (it == slots.end()) forget(path);
        }
    } else {
        // Stopped while it was being set up: it is kept, but stays stopped.
        bool held = !it->second.view.state.is<SlotState::SettingUp>();
        if (!done.outcome) {
            auto view = load_slot(done.slot, path);
            if (!view) {
                slots.erase(it);
            } else {
                Slot record;
                record.view = std::move(*view);
                record.modified = modified_of(path);
                record.setup = done.setup;
                slots[done.slot] = std::move(record);
                if (held) mark_off(path);
                else run(done.slot);
            }
        } else {
            slots.erase(it);
            if (!held) report_text(news, *done.outcome, phrase_host);
        }
    }
    tell();
}

// Does nothing for a slot that already has a supervisor, so no slot gets two. The slot must be in
// the table first, and the news is left to the caller.
void Host::run(std::uint32_t slot) {
    auto it = slots.find(slot);
    if (it == slots.end() || it->second.stop) return;
    auto& record = it->second;
    std::error_code ignored;
    fs::remove(off_marker(record.view.path), ignored);
    auto command = this->command({"run", "--config", record.view.path.string(), "--parent-pipe"});
    if (!command) {
        record.view.state = SlotState{SlotState::Failed{no_program_text}};
        return;
    }
    auto line = std::make_shared<StopLine>(ex);
    record.stop.emplace(line);
    record.view.state = SlotState{SlotState::Running{}};
    asio::co_spawn(ex, watch_runner(std::move(*command), setup.restart, setup.times, events, line, slot),
                   asio::detached);
}

// Returns once the supervisor, if there is one, has answered. A slot still being set up has none
// to ask; its Stopped state is what tells the SetUp handler to keep it off.
asio::awaitable<void> stop_slot(Host& host, std::uint32_t slot) {
    auto it = host.slots.find(slot);
    if (it == host.slots.end()) co_return;
    // Taken out before the wait, so that reports arriving meanwhile no longer change the state and
    // a second stop does not ask again.
    auto stop = std::exchange(it->second.stop, std::nullopt);
    if (stop) {
        struct Reply {
            explicit Reply(asio::any_io_executor ex) : notice(ex) {}
            Notice notice;
            bool came = false;
        };
        auto reply = std::make_shared<Reply>(host.ex);
        if (stop->send([reply] {
                reply->came = true;
                reply->notice.notify();
            })) {
            while (!reply->came) co_await reply->notice.wait();
        }
    }
    // Looked up again, because the table may have changed during the wait.
    it = host.slots.find(slot);
    if (it != host.slots.end()) it->second.view.state = SlotState{SlotState::Stopped{}};
}

asio::awaitable<void> revoke(Host& host, std::uint32_t slot) {
    co_await stop_slot(host, slot);
    // Out of the table while the kestrune is asked, so late events and a finishing set-up no
    // longer find this slot.
    auto node = host.slots.extract(slot);
    if (node.empty()) co_return;
    Slot record = std::move(node.mapped());
    std::optional<std::string> failed;
    if (record.view.runner) {
        auto removed = co_await remove_runner(host.client, *record.view.runner, host.setup.times.limit);
        if (!removed) failed = removed.error();
    }
    if (!failed) {
        forget(record.view.path);
        host.look_all();
        host.tell();
        co_return;
    }
    report_text(host.news, *failed + ". It is stopped here; try again to take it off the kestrune.", phrase_revoke);
    // The runner was not taken off the kestrune, so the record returns to the table, and the
    // marker stops find() from running it.
    mark_off(record.view.path);
    record.stop.reset();
    record.view.state = SlotState{SlotState::Stopped{}};
    host.slots[slot] = std::move(record);
    host.tell();
}

// The token goes first: it is reached through the settings file, which is removed after it.
void forget(const fs::path& path) {
    if (auto loaded = settings::Settings::load(path)) (void)loaded->token.forget();
    std::error_code ignored;
    fs::remove(path, ignored);
    fs::remove(off_marker(path), ignored);
}

// Only the marker's existence counts: nothing is written, and one already there is kept as it is.
void mark_off(const fs::path& path) {
    int fd = ::open(off_marker(path).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

namespace {

// The lock is held from before the load until the return, so two edits cannot overwrite each
// other's change. A refused change returns before the save and leaves the file as it was.
template <class Change> engine::expected<void, std::string> edit(const fs::path& path, Change change) {
    auto held = settings::lock(path);
    if (!held) return engine::unexpected(held.error().message);
    auto record = settings::Settings::load(path);
    if (!record) return engine::unexpected(record.error().message);
    if (auto changed = change(*record); !changed) return changed;
    if (auto saved = record->save(path); !saved) return engine::unexpected(saved.error().message);
    return {};
}

} // namespace

engine::expected<void, std::string> set_slot_setting(const fs::path& path, std::string_view key,
                                                     std::string_view value) {
    return edit(path, [&](settings::Settings& record) -> engine::expected<void, std::string> {
        if (auto set = record.set(key, value); !set) return engine::unexpected(set.error().message);
        return {};
    });
}

engine::expected<void, std::string> set_slot_folder(const fs::path& path, const std::string& agent,
                                                    const std::string& handle, const std::string& folder) {
    // Brings the id to one spelling, so an upper-case or braced form replaces the same entry
    // instead of adding a second.
    auto id = read_uuid(agent);
    if (!id) return engine::unexpected("`" + agent + "` is not an agent's id");
    return edit(path, [&](settings::Settings& record) -> engine::expected<void, std::string> {
        record.agents[*id] = settings::Agent{handle, fs::path(folder)};
        return {};
    });
}

} // namespace velmor_client::hosting
