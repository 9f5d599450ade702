// The link's words: command phrases, the end of an attempt, and how a failed command is told.
#include <variant>

#include <velmor_sdk/error.hpp>

#include "link/work.hpp"

namespace velmor_client::link {

namespace {

// What a command is called when it fails, and which of the quiet or worded failures below it has.
struct Said {
    std::string_view phrase;
    Quirk quirk = Quirk::None;
};

// One overload per command: a command without one does not compile.
constexpr Said said(const Command::Send&) { return {"send that"}; }
constexpr Said said(const Command::Stop&) { return {"stop that turn", Quirk::Stop}; }
constexpr Said said(const Command::Page&) { return {"read the conversation"}; }
constexpr Said said(const Command::Conversations&) { return {"read the conversations"}; }
constexpr Said said(const Command::MakeGroup&) { return {"make the group", Quirk::MakeGroup}; }
constexpr Said said(const Command::Add&) { return {"add them"}; }
constexpr Said said(const Command::TakeOut&) { return {"take them out"}; }
constexpr Said said(const Command::MarkRead&) { return {"mark it read", Quirk::MarkRead}; }
constexpr Said said(const Command::MakeAgent&) { return {"make the agent"}; }
constexpr Said said(const Command::People&) { return {"read who is in the org"}; }
constexpr Said said(const Command::Invite&) { return {"invite them"}; }
constexpr Said said(const Command::TakeBack&) { return {"take the invite back"}; }
constexpr Said said(const Command::Remove&) { return {"remove them"}; }
constexpr Said said(const Command::DeleteAccount&) { return {"delete your account", Quirk::DeleteAccount}; }
constexpr Said said(const Command::RemoveRunner&) { return {"remove the runner"}; }
constexpr Said said(const Command::Runners&) { return {"read the runners"}; }

Said said(const Command& command) {
    return std::visit([](const auto& c) { return said(c); }, command.value);
}

} // namespace

std::string_view phrase(const Command& command) { return said(command).phrase; }

Down Down::from(const velmor_sdk::Error& error) {
    if (error.is(velmor_sdk::Error::Kind::Refused)) return refused(error.text());
    return failed(error.message());
}

std::string unread(std::string_view reader_message) {
    return velmor_sdk::Error::unreadable(std::string(reader_message)).message();
}

Facts facts_of(const Command& command) {
    const Said what = said(command);
    Facts facts{what.phrase, std::nullopt, what.quirk};
    if (const auto* send = std::get_if<Command::Send>(&command.value)) facts.unsent = send->text;
    return facts;
}

std::optional<Update::Failed> report(const Facts& facts, const Failure& failure) {
    auto told = [&](std::string why) { return Update::Failed{std::move(why), facts.unsent, facts.what}; };
    const auto* error = std::get_if<velmor_sdk::Error>(&failure);
    const bool status = error && error->is(velmor_sdk::Error::Kind::Status);
    // A turn that already ended cannot be stopped: nothing to tell.
    if (facts.quirk == Quirk::Stop && status && error->code() == 409) return std::nullopt;
    // A read mark is repeated by the next one; a lost one is not worth a word.
    if (facts.quirk == Quirk::MarkRead) return std::nullopt;
    if (facts.quirk == Quirk::DeleteAccount && error && error->is(velmor_sdk::Error::Kind::Refused))
        return told(error->text());
    // The server's own words say what is wrong with the group (a taken name, too few members).
    if (facts.quirk == Quirk::MakeGroup && status && (error->code() == 422 || error->code() == 409))
        return told(error->text());
    if (facts.quirk == Quirk::DeleteAccount && status && error->code() == 409 && !error->text().empty())
        return told(error->text());
    if (!error) return told(std::get<std::string>(failure));
    return told(error->message());
}

} // namespace velmor_client::link
