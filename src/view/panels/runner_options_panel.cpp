/*
 * Draws the settings of one hosted runner from a JSON description: a head with a Back button, a
 * block per option, then the agents' folders. option_block picks a control by the option's "kind",
 * and each control's button carries a Tap that names the slot, so a press needs nothing more from
 * this panel. No value is stored here; what is shown comes from the description. The order of the
 * options matters, because a text field and its Save button name their option by its index.
 */
#include "view/panels/runner_options_panel.hpp"

#include "view/blocks.hpp"
#include "view/colours.hpp"
#include "view/glass.hpp"
#include "view/panels/panel_parts.hpp"
#include "view/panels/rows.hpp"
#include "view/text.hpp"

#include <engine/ui/entities.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace velmor_client::view {

using namespace engine::ui;
using app::Tap;
using engine::Entity;
using engine::Json;

namespace {

std::string text_of(const Json& object, std::string_view key) {
    // A null result becomes an empty string, so callers need no test of their own.
    const std::string* text = object.text(key);
    return text ? *text : std::string();
}

// The value in force: "value", or "default" while "value" is null or missing.
const Json* current(const Json& option) {
    const Json* value = option.find("value");
    // The result can still be null when there is no "default" either, so callers test it before
    // use.
    return value && !value->is_null() ? value : option.find("default");
}

std::string current_text(const Json& option) {
    const Json* value = current(option);
    // Only a string yields text; a boolean or a number in force reads as empty.
    return value && value->string() ? *value->string() : std::string();
}

void switch_control(const Spawner& at, const Json* value, const std::string& key, std::uint32_t slot) {
    // Only an explicit false is off. A missing value, or one that is not a boolean, selects "On".
    const bool off = value && value->boolean() && !*value->boolean();
    const Entity row = centred_row(at, 6);
    option_row(at.under(row), "On", !off, Tap{Tap::Set{key, "on", slot}});
    option_row(at.under(row), "Off", off, Tap{Tap::Set{key, "off", slot}});
}

void choice_control(const Spawner& at, const Json& option, const std::string& key, std::uint32_t slot) {
    Style wrapping;
    wrapping.flex_wrap = FlexWrap::Wrap;
    wrapping.row_gap = Val::px(6);
    wrapping.column_gap = Val::px(6);
    const Entity row = at.child(UiNode{}, wrapping);
    const Json* choices = option.find("choices");
    // The row already exists at this point, so an option without a list of choices keeps its title
    // and help above an empty row.
    if (!choices || !choices->array()) return;
    const Json* value = current(option);
    for (const Json& entry : *choices->array()) {
        const std::string text = entry.string() ? *entry.string() : std::string();
        // The comparison is exact, so a value in force that is not among the choices leaves all of
        // them unselected.
        const bool selected = value && value->string() && *value->string() == text;
        option_row(at.under(row), text, selected, Tap{Tap::Set{key, text, slot}});
    }
}

void value_text(const Spawner& at, std::string text, bool grows = false) {
    Style style;
    // Meant for a text that shares a row, where it takes the width the others leave. In a column
    // growth would act on the height, so option_block leaves it off.
    if (grows) {
        style.flex_grow = 1;
        style.flex_basis = Val::px(0);
        style.min_width = Val::px(0);
    }
    at.child(UiNode{}, style, text_block(std::move(text), 500, 12, soft_ink(), Wrap::Yes));
}

void folder_control(const Spawner& at, const Json& option, std::uint32_t slot) {
    const Entity row = centred_row(at, 8);
    value_text(at.under(row), current_text(option), true);
    // agents_section sends the same kind of Tap with true and an agent's id; here no agent is
    // meant, so false goes with the nil id.
    text_button(at.under(row), "Choose…", Tap{Tap::Folder{slot, false, wire::Uuid::nil()}});
}

void text_control(const Spawner& at, const Json& option, std::size_t index, std::uint32_t slot) {
    const Entity row = centred_row(at, 8);
    const Entity well_box = field_plate(at.under(row), Edges::axes(Val::px(10), Val::px(7)), 10, true);
    // The cast loses nothing, because option_block sends only indices up to 255 here.
    const auto option_index = static_cast<std::uint8_t>(index);
    // The field and the Save button carry the same index, which ties the typed text to its option.
    // It is also how a rebuild finds the field again to give the text back.
    field_with_hint(at.under(well_box), app::Field{app::Field::Option, option_index}, current_text(option), "none", 1,
                    12.5f);
    text_button(at.under(row), "Save", Tap{Tap::Save{slot, option_index}});
}

bool sandbox_missing(const app::AppState& state) {
    // Without a version document this is false, so no warning appears before the runner has been
    // asked.
    return state.runner_version && text_of(*state.runner_version, "sandbox") == "none";
}

void option_block(const Spawner& at, const Json& option, std::size_t index, std::uint32_t slot,
                  const app::AppState& state) {
    const Entity block = column(at, 6);
    const Spawner in_block = at.under(block);
    const Entity title = centred_row(in_block, 8);
    label(at.under(title), text_of(option, "title"), 600, 13, ink());
    if (const std::string* flag = option.text("flag")) key_hints(at.under(title), *flag);
    if (const std::string* help = option.text("help")) label(in_block, *help, 400, 11.5f, note_ink(), Wrap::Yes);

    const std::string key = text_of(option, "key");
    const std::string kind = text_of(option, "kind");
    const Json* value = current(option);
    // Switches and choices are named by key and folders by slot alone, so the index limit concerns
    // text options only: a switch at index 300 keeps its buttons, while a text option there is
    // shown as plain text.
    if (kind == "switch") switch_control(in_block, value, key, slot);
    else if (kind == "choice") choice_control(in_block, option, key, slot);
    else if (kind == "folder") folder_control(in_block, option, slot);
    // The address is not edited here; nor an option past the 256 a Save can name.
    else if (key == "url" || index > std::numeric_limits<std::uint8_t>::max())
        value_text(in_block, current_text(option));
    else text_control(in_block, option, index, slot);

    // Reads the value as switch_control does, so the warning agrees with the button that is
    // selected, also when the value is missing.
    const bool sandbox_on = !(value && value->boolean() && !*value->boolean());
    if (key == "sandbox" && sandbox_on && sandbox_missing(state))
        label(in_block, "This computer has no sandbox the runner can use, so agents will not start while this is on.",
              500, 11.5f, trouble(), Wrap::Yes);
}

void agents_section(const Spawner& at, const Json::Object& agents, std::uint32_t slot, const app::AppState& state) {
    std::vector<std::pair<wire::Uuid, const Json*>> listed;
    // Keys that do not parse as ids are skipped. The list points into `agents`, which must stay
    // unchanged until the rows are drawn.
    for (const auto& [key, entry] : agents)
        if (const auto id = wire::Uuid::parse(key)) listed.emplace_back(*id, &entry);
    // Tested after the parsing, so an object with only unusable keys gets no heading either.
    if (listed.empty()) return;
    // Ordering by id keeps the rows in the same places whatever order the object yields its keys
    // in.
    std::stable_sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    section_label(at, "EACH AGENT'S FOLDER", 4);
    for (const auto& [id, entry] : listed) {
        const Entity row = centred_row(at, 10);
        const Entity texts = growing_column(at.under(row), 1);
        const wire::Actor* known = state.ledger.actor(id);
        // An agent the ledger does not know falls back to the handle in its settings entry:
        // "@scout" instead of "Scout · @scout".
        const std::string name = known ? known->name + " · @" + known->handle : "@" + text_of(*entry, "handle");
        label(at.under(texts), name, 550, 13, ink());
        label(at.under(texts), text_of(*entry, "folder"), 400, 11, note_ink(), Wrap::Yes);
        text_button(at.under(row), "Choose…", Tap{Tap::Folder{slot, true, id}});
    }
}

} // namespace

void build_runner_options_panel(const Spawner& panel, const hosting::SlotView& view, const app::AppState& state) {
    const Entity head = centred_row(panel, 10);
    panel_title(panel.under(head), "Settings of " + view.name);
    spacer(panel.under(head));
    text_button(panel.under(head), "Back", Tap{Tap::Runners{}});

    const Entity list = column(panel, 14);
    const Spawner in_list = panel.under(list);
    const Json* options = view.options.find("options");
    // A missing list, a value that is no array and an empty array all end in the "Reading…" line.
    // The agents below are looked up separately and do not depend on it.
    const Json::Array* array = options ? options->array() : nullptr;
    if (!array || array->empty()) label(in_list, "Reading…", 450, 12.5f, secondary());
    else
        for (std::size_t i = 0; i < array->size(); ++i) option_block(in_list, (*array)[i], i, view.slot, state);
    if (const Json* agents = view.options.find("agents"); agents && agents->object())
        agents_section(in_list, *agents->object(), view.slot, state);

    label(panel,
          "These are kept in " + view.path.string() +
              ". `runner config` changes the same file, and the runner picks changes up as it runs.",
          400, 10.5f, faint(), Wrap::Yes);
}

} // namespace velmor_client::view
