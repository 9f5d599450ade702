/*
 * Lays out the form for a new agent from top to bottom: handle, name, the choice of a runner,
 * instructions and the create button. The runner part reads the app state to decide between plain
 * pills and pills with a note above them. The form's text fields are bound by Field and the
 * presses by Tap, so no value typed or picked is held here.
 */
#include "view/panels/new_agent_panel.hpp"

#include "app/lists.hpp"
#include "theme/palette.hpp"
#include "view/blocks.hpp"
#include "view/colours.hpp"
#include "view/glass.hpp"
#include "view/panels/panel_parts.hpp"
#include "view/text.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::view {

using app::Field;
using app::Tap;

namespace {

void runner_plate(const Spawner& list, const wire::Runner& runner) {
    const engine::Entity content = choice_plate(list, runner.id, Tap{Tap::Pick{runner.id}});
    const Spawner in = list.under(content);
    // The dot is pale green while the runner is here and neutral otherwise; a runner that is away
    // can still be picked.
    status_dot(in, theme::kind_fill(runner.here ? theme::kind::PALE_GREEN : theme::kind::NEUTRAL), false, 7);
    label(in, runner.name, 550, 12.5f, ink());
    // A runner with no owner gets this mark, which tells it apart from a person's own.
    if (!runner.owner) label(in, "the org's", 400, 11, secondary());
}

void runs_on(const Spawner& sheet, const app::AppState& state) {
    section_label(sheet, "RUNS ON");
    const engine::Entity list = choice_list(sheet);
    const auto choices = app::runner_choices(state);
    // The test is on the viewer's own runners, not on the choices. With none of their own and two
    // choices, the second sentence shows above two pills; with no choices at all, the first
    // sentence shows alone.
    if (app::own_runners(state).empty()) {
        const engine::Entity note =
            panel_note(sheet.under(list),
                       choices.empty() ? "You have no runner yet. A runner is a computer of yours that agents run on."
                                       : "You have no runner of your own yet. Choose one of the org's, or host agents "
                                         "on a computer of yours.",
                       450, 12, quiet_ink());
        // A line of its own above the pills.
        sheet.world.get_mut<engine::ui::Style>(note)->width = engine::ui::Val::percent(100);
        // Sits inside the branch above, so someone with a runner of their own does not get this
        // button.
        if (state.hosting_setup) text_button(sheet.under(list), "Runners…", Tap{Tap::Runners{}});
    }
    for (const wire::Runner* runner : choices) runner_plate(sheet.under(list), *runner);
}

} // namespace

void build_new_agent_panel(const Spawner& sheet, const app::AppState& state) {
    panel_title(sheet, "New agent");
    form_field(sheet, "HANDLE", Field{Field::Handle}, {}, "fox");
    form_field(sheet, "NAME", Field{Field::Name}, {}, "Fox");
    runs_on(sheet, state);
    form_field(sheet, "INSTRUCTIONS", Field{Field::Instructions}, {}, "what it is for, in a line or two", 3);
    // The tap is empty: it says that the form is to be submitted, not what was entered.
    form_button(sheet, "Create agent", Tap{Tap::Create{}});
}

} // namespace velmor_client::view
