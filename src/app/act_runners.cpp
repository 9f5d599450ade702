// Runners and hosting on this computer: starting and stopping slots, revoking runners, their
// settings and working folders.
#include "app/act_parts.hpp"

#include <algorithm>

namespace velmor_client::app::acts {

namespace {

// The result points into `s.slots`, so it must not be kept once that list changes. Null means no
// such slot.
const hosting::SlotView* slot_view(const AppState& s, std::uint32_t slot) {
    const auto at = std::find_if(s.slots.begin(), s.slots.end(), [&](const auto& v) { return v.slot == slot; });
    return at == s.slots.end() ? nullptr : &*at;
}

// Accepts a null object, so the result of a failed `find` can be passed straight in. The text is
// copied out and does not depend on the JSON afterwards.
std::optional<std::string> text_of(const engine::Json* object, const char* key) {
    const std::string* text = object != nullptr ? object->text(key) : nullptr;
    return text != nullptr ? std::optional<std::string>(*text) : std::nullopt;
}

const engine::Json::Array* options_of(const engine::Json& described) {
    const engine::Json* options = described.find("options");
    return options != nullptr ? options->array() : nullptr;
}

// Takes the number after the largest one and does not fill gaps: slots 1 and 4 give 5, and an
// empty list gives 1.
void add_runner(const AppState& s) {
    std::uint32_t largest = 0;
    for (const auto& v : s.slots) largest = std::max(largest, v.slot);
    ask_hosting(s, hosting::Ask{hosting::Ask::Start{s.slots.empty() ? 1u : largest + 1}});
}

void revoke(AppState& s, const Uuid& runner) {
    if (!s.dialog) return;
    auto* panel = s.dialog->get<Dialog::Runners>();
    if (!panel) return;
    // The first tap only marks the runner, and a tap on another moves the mark; the request goes
    // out when the marked one is tapped again.
    if (panel->confirming != runner) {
        panel->confirming = runner;
        s.dirty_panel = true;
        return;
    }
    panel->confirming.reset();
    // Slots hold the runner's id as text, so the id is converted once before the comparison.
    const std::string id = runner.to_string();
    const auto here = std::find_if(s.slots.begin(), s.slots.end(), [&](const auto& v) { return v.runner == id; });
    // A runner in one of this computer's slots is revoked through hosting, by slot number; one
    // found in no slot is removed through the link, by its id.
    if (here != s.slots.end()) ask_hosting(s, hosting::Ask{hosting::Ask::Revoke{here->slot}});
    else ask_link(s, link::Command{link::Command::RemoveRunner{runner}});
    s.dirty_panel = true;
}

// The tap carries only the option's position. It selects both the key in the described options and
// the form field with the new value, so the fields have to be numbered in the order of that list.
void save(const AppState& s, const Tap::Save& save, const Form& form) {
    const hosting::SlotView* view = slot_view(s, save.slot);
    if (!view) return;
    const engine::Json::Array* options = options_of(view->options);
    // The list is read afresh, so a position past its end is dropped.
    if (!options || save.option >= options->size()) return;
    const auto key = text_of(&(*options)[save.option], "key");
    if (!key) return;
    ask_hosting(s, hosting::Ask{hosting::Ask::Set{*key, form.text(Field::Option, save.option), save.slot}});
}

// Finds where the folder picker should start. For an agent it is the "folder" text under that
// agent's id in "agents". For the slot it is the option whose key is "folder": its value if it has
// one, else its default. With only a default of "/srv", the result is "/srv". An empty result lets
// the picker open without a starting place.
std::optional<std::string> starting_folder(const engine::Json& described, const Tap::Folder& f) {
    if (f.for_agent) {
        const engine::Json* agents = described.find("agents");
        return text_of(agents ? agents->find(f.agent.to_string()) : nullptr, "folder");
    }
    const engine::Json::Array* options = options_of(described);
    if (!options) return std::nullopt;
    for (const engine::Json& option : *options) {
        // An option without a key gives an empty optional, which is unequal to the text and so is
        // skipped too.
        if (text_of(&option, "key") != "folder") continue;
        if (auto value = text_of(&option, "value")) return value;
        return text_of(&option, "default");
    }
    return std::nullopt;
}

void folder(AppState& s, const Tap::Folder& f) {
    const hosting::SlotView* view = slot_view(s, f.slot);
    if (!view || !s.pick_folder) return;
    std::optional<std::filesystem::path> start;
    if (auto text = starting_folder(view->options, f)) start = std::filesystem::path(*text);
    auto answer = s.pick_folder(start);
    // Kept with the slot and the agent, so the answer can be matched to the setting it was asked
    // for. A new pick replaces the one held here.
    s.folder_pick = FolderPick{f.slot, f.for_agent, f.agent, std::move(answer)};
}

} // namespace

// `Set` brings its key and value along, while `Save` has to look the key up and read the value
// from the form.
bool runners(AppState& s, const Tap& tap, ActEnv& env, Later&) {
    if (const auto* host = tap.get<Tap::Host>()) ask_hosting(s, hosting::Ask{hosting::Ask::Start{host->slot}});
    else if (const auto* stop = tap.get<Tap::Unhost>()) ask_hosting(s, hosting::Ask{hosting::Ask::Stop{stop->slot}});
    else if (tap.is<Tap::AddRunner>()) add_runner(s);
    else if (const auto* r = tap.get<Tap::Revoke>()) revoke(s, r->runner);
    else if (const auto* set = tap.get<Tap::Set>())
        ask_hosting(s, hosting::Ask{hosting::Ask::Set{set->key, set->value, set->slot}});
    else if (const auto* sv = tap.get<Tap::Save>()) save(s, *sv, env.form);
    else if (const auto* f = tap.get<Tap::Folder>()) folder(s, *f);
    else return false;
    return true;
}

} // namespace velmor_client::app::acts
