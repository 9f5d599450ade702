// The link's words: command phrases, the end of an attempt, and how a failed command is told.
#include <array>

#include <velmor_sdk/error.hpp>

#include "link/work.hpp"

namespace velmor_client::link {

namespace {

constexpr std::array<std::string_view, 16> phrases = {
    "send that",          "stop that turn",      "read the conversation",  "read the conversations",
    "make the group",     "add them",            "take them out",          "mark it read",
    "make the agent",     "read who is in the org", "invite them",         "take the invite back",
    "remove them",        "delete your account", "remove the runner",      "read the runners",
};

constexpr std::size_t send_kind = 0;
constexpr std::size_t stop_kind = 1;
constexpr std::size_t make_group_kind = 4;
constexpr std::size_t mark_read_kind = 7;
constexpr std::size_t delete_account_kind = 13;

}  // namespace

std::string_view phrase(const Command& command) { return phrases[command.value.index()]; }

Down Down::from(const velmor_sdk::Error& error) {
    if (error.is(velmor_sdk::Error::Kind::Refused)) return refused(error.text());
    return failed(error.message());
}

std::string unread(std::string_view reader_message) {
    return "the kestrune said something this app cannot read: " + std::string(reader_message);
}

Facts facts_of(const Command& command) {
    Facts facts{phrase(command), std::nullopt, command.value.index()};
    if (const auto* send = std::get_if<Command::Send>(&command.value)) facts.unsent = send->text;
    return facts;
}

std::optional<Update::Failed> report(const Facts& facts, const Failure& failure) {
    auto told = [&](std::string why) { return Update::Failed{std::move(why), facts.unsent, facts.what}; };
    const auto* error = std::get_if<velmor_sdk::Error>(&failure);
    const bool status = error && error->is(velmor_sdk::Error::Kind::Status);
    // A turn that already ended cannot be stopped: nothing to tell.
    if (facts.kind == stop_kind && status && error->code() == 409) return std::nullopt;
    // A read mark is repeated by the next one; a lost one is not worth a word.
    if (facts.kind == mark_read_kind) return std::nullopt;
    if (facts.kind == delete_account_kind && error && error->is(velmor_sdk::Error::Kind::Refused))
        return told(error->text());
    // The server's own words say what is wrong with the group (a taken name, too few members).
    if (facts.kind == make_group_kind && status && (error->code() == 422 || error->code() == 409))
        return told(error->text());
    if (facts.kind == delete_account_kind && status && error->code() == 409 && !error->text().empty())
        return told(error->text());
    if (!error) return told(std::get<std::string>(failure));
    return told(error->message());
}

std::string duration_text(std::chrono::milliseconds limit) {
    if (limit.count() % 1000 == 0) {
        auto s = limit.count() / 1000;
        return std::to_string(s) + (s == 1 ? " second" : " seconds");
    }
    return std::to_string(limit.count()) + " ms";
}

}  // namespace velmor_client::link
