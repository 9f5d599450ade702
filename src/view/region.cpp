/*
 * Builds the contents of a region from the state, with build_region choosing by the region's kind.
 * For the panel region it either spawns a backdrop, a holder and a sheet, or refills the sheet it
 * is given; build_panel then fills the sheet for the open dialog. The notice is a separate child
 * of that region, spawned along with it or changed in place by show_notice. The Frame, Up and
 * Notice markers set here are how rebuilds and show_notice find these nodes again, so they must
 * stay on the nodes that carry them now.
 */
#include "view/region.hpp"

#include "glass/plate/look.hpp"
#include "view/colours.hpp"
#include "view/glass.hpp"
#include "view/palette/palette.hpp"
#include "view/panels/members_panel.hpp"
#include "view/panels/new_agent_panel.hpp"
#include "view/panels/new_group_panel.hpp"
#include "view/panels/people_panel.hpp"
#include "view/panels/runner_options_panel.hpp"
#include "view/panels/runners_panel.hpp"
#include "view/panels/shortcuts_panel.hpp"
#include "view/sidebar/sidebar.hpp"
#include "view/sheet.hpp"
#include "view/signin_panel.hpp"
#include "view/text.hpp"
#include "view/timeline/timeline.hpp"

#include <engine/ui/entities.hpp>
#include <engine/unhandled.hpp>

#include <type_traits>
#include <variant>

namespace velmor_client::view {

using namespace engine::ui;
using engine::Entity;

std::optional<PanelKind> panel_kind(const std::optional<app::Dialog>& dialog) {
    if (!dialog) return std::nullopt;
    // A dialog without a branch stops the build at the static_assert. build_panel has no such
    // check, so a new dialog needs a branch there as well.
    return std::visit(
        [](const auto& open) {
            using D = std::decay_t<decltype(open)>;
            using app::Dialog;
            if constexpr (std::is_same_v<D, Dialog::SignIn>) return PanelKind::SignIn;
            else if constexpr (std::is_same_v<D, Dialog::People>) return PanelKind::People;
            else if constexpr (std::is_same_v<D, Dialog::NewGroup>) return PanelKind::NewGroup;
            else if constexpr (std::is_same_v<D, Dialog::NewAgent>) return PanelKind::NewAgent;
            else if constexpr (std::is_same_v<D, Dialog::Members>) return PanelKind::Members;
            else if constexpr (std::is_same_v<D, Dialog::Palette>) return PanelKind::Palette;
            else if constexpr (std::is_same_v<D, Dialog::Shortcuts>) return PanelKind::Shortcuts;
            else if constexpr (std::is_same_v<D, Dialog::Runners>) return PanelKind::Runners;
            else if constexpr (std::is_same_v<D, Dialog::RunnerSettings>) return PanelKind::RunnerSettings;
            else static_assert(engine::unhandled<D>, "every dialog has its panel");
        },
        dialog->value);
}

float sheet_width(PanelKind panel) {
    // There is no default case, so compilers that warn about unhandled enumerators can point out a
    // new kind. The return after the switch serves values outside the list.
    switch (panel) {
    case PanelKind::People: return 480;
    case PanelKind::Palette: return 540;
    case PanelKind::Shortcuts: return 480;
    case PanelKind::Runners: return 520;
    case PanelKind::RunnerSettings: return 580;
    case PanelKind::SignIn:
    case PanelKind::NewGroup:
    case PanelKind::NewAgent:
    case PanelKind::Members: return 430;
    }
    return 430;
}

void build_panel(const Spawner& sheet, const app::AppState& state) {
    if (!state.dialog) return;
    // Sign-in is handled apart because its builder takes the step and the status as well as the
    // state.
    if (const auto* sign_in = state.dialog->get<app::Dialog::SignIn>()) {
        build_signin_screens(sheet, sign_in->step, sign_in->status, state);
        return;
    }
    const app::Dialog& open = *state.dialog;
    // Dialogs whose data the builder needs are read with `get`, such as the `confirming` id of the
    // runners; the others are only tested with `is`.
    if (open.is<app::Dialog::NewGroup>()) build_new_group_panel(sheet, state);
    else if (open.is<app::Dialog::NewAgent>()) build_new_agent_panel(sheet, state);
    else if (const auto* members = open.get<app::Dialog::Members>())
        build_members_panel(sheet, state, members->conversation);
    else if (open.is<app::Dialog::Shortcuts>()) build_shortcuts_panel(sheet);
    else if (const auto* people = open.get<app::Dialog::People>()) build_people_panel(sheet, state, people->confirming);
    else if (const auto* runners = open.get<app::Dialog::Runners>())
        build_runners_panel(sheet, state, runners->confirming);
    else if (const auto* settings = open.get<app::Dialog::RunnerSettings>()) {
        // The shell goes back to the runners when the slot goes; until the first report there is
        // nothing to show.
        for (const hosting::SlotView& view : state.slots)
            if (view.slot == settings->slot) build_runner_options_panel(sheet, view, state);
    } else if (open.is<app::Dialog::Palette>()) build_goto_panel(sheet);
    // The other panels join here as they are built.
}

namespace {

void spawn_frame(const Spawner& at, const app::AppState& state, PanelKind panel) {
    Style backdrop;
    // Taken out of the layout and stretched over the region, so it covers everything without
    // claiming the grid cell.
    backdrop.position = Position::Absolute;
    backdrop.left = Val::px(0);
    backdrop.top = Val::px(0);
    backdrop.width = Val::percent(100);
    backdrop.height = Val::percent(100);
    const Color shade = pick(Color{0.12f, 0.13f, 0.24f, 0.22f}, Color{0.02f, 0.03f, 0.09f, 0.5f});
    // A press beside the sheet lands here and sends Close. It is spawned before the holder so that
    // the sheet is drawn above it. Frame makes despawn_entries spare it when only the sheet's
    // contents change.
    at.child(UiNode{}, backdrop, BackgroundColor{shade}, engine::ui::Button{}, Frame{}, app::Tap{app::Tap::Close{}});

    // Placed in the layer's one cell explicitly, so that the notice, also placed there, does not
    // push it into a second row; centred in the cell.
    Style holder;
    holder.padding = Edges::px(16);
    holder.grid_row = GridPlacement::at(1);
    holder.grid_column = GridPlacement::at(1);
    holder.align_self = Align::Center;
    holder.justify_self = Align::Center;
    holder.max_width = Val::percent(100);
    // The holder ignores the pointer, so a press on its 16 px of padding still reaches the
    // backdrop.
    const Entity holding = at.child(UiNode{}, holder, Frame{}, Pickable::ignore());

    Style sheet;
    sheet.flex_direction = FlexDirection::Column;
    // The width is a wish that the maximum below limits: a 580 px sheet in 400 px of room becomes
    // 400 px wide.
    sheet.width = Val::px(sheet_width(panel));
    sheet.max_width = Val::percent(100);
    sheet.max_height = Val::px(sheet_room(at.world));
    sheet.padding = Edges::px(26);
    sheet.border_radius = Corners::all(Val::px(26));
    sheet.row_gap = Val::px(16);
    // Up records the panel kind, which rebuild_view compares to decide whether this sheet can be
    // refilled. The modal group keeps the Tab key inside the sheet.
    const Entity up = at.under(holding).child(UiNode{}, sheet, Up{panel}, TabGroup{.modal = true});
    // The sheet is added once, when it is spawned, while part_sheet follows each build_panel, here
    // and in build_region, because the contents have to exist by then.
    add_sheet(at.world, up);
    build_panel(at.under(up), state);
    part_sheet(at.world, up);
}

Entity spawn_notice(const Spawner& at, const std::string& text) {
    Style holder;
    // The same cell as the sheet's holder, so the two overlap. The end alignment and the bottom
    // margin place the notice low in the layer.
    holder.grid_row = GridPlacement::at(1);
    holder.grid_column = GridPlacement::at(1);
    holder.align_self = Align::End;
    holder.justify_content = Justify::Center;
    holder.margin.bottom = Val::px(96);
    holder.padding.left = Val::px(16);
    holder.padding.right = Val::px(16);
    // The marker sits on the outer node because show_notice searches only the region's direct
    // children. The holder and the box ignore the pointer, so what lies under them can still be
    // pressed.
    const Entity holding = at.child(UiNode{}, holder, Pickable::ignore(), Notice{});
    Style box;
    box.max_width = Val::px(520);
    box.padding = Edges::axes(Val::px(18), Val::px(11));
    box.border_radius = Corners::all(Val::px(20));
    const Color on_ink = pick(white(), hex(0x1B2045));
    const Entity boxed =
        at.under(holding).child(UiNode{}, box, glass::plate::Plate{ink(), std::nullopt, on_ink}, Pickable::ignore());
    label(at.under(boxed), text, 600, 13.5f, on_ink, Wrap::Yes);
    return holding;
}

// The text node of a notice holder: holder → box → text.
Entity notice_text(const engine::World& world, Entity holder) {
    // Follows the nesting spawn_notice builds, so a change of depth there has to be made here too.
    // An empty entity means no text was found.
    for (Entity box : world.children(holder))
        for (Entity text : world.children(box))
            if (world.has<TextBlock>(text)) return text;
    return {};
}

} // namespace

void show_notice(engine::World& world, Entity panel_region, const std::optional<std::string>& notice) {
    // Starts as the empty entity, which tests false, so it also tells whether a notice is on
    // screen.
    Entity holder;
    for (Entity child : world.children(panel_region))
        if (world.has<Notice>(child)) holder = child;
    if (!notice) {
        // Despawning the holder takes its box and text along.
        if (holder) world.despawn(holder);
        return;
    }
    if (!holder) {
        spawn_notice(Spawner{world, panel_region}, *notice);
        return;
    }
    const Entity text = notice_text(world, holder);
    const TextBlock* block = text ? world.get<TextBlock>(text) : nullptr;
    // rebuild_view calls this on every run, so an equal text is left unwritten.
    if (block && block->text != *notice) {
        // The whole block is copied so that only the words change and its other settings stay.
        TextBlock next = *block;
        next.text = *notice;
        world.set(text, std::move(next));
    }
}

void build_region(engine::World& world, Entity region, const RegionContext& context) {
    const Spawner at{world, region};
    switch (context.kind) {
    case Region::SidebarHead: build_sidebar_head(at, context.state); return;
    case Region::List: build_sidebar_list(at, context.state, context.now); return;
    case Region::SidebarFoot: build_sidebar_foot(at, context.state); return;
    case Region::Timeline: build_timeline(at, context.state, context.now); return;
    case Region::Head: build_head(at, context.state, context.now); return;
    case Region::Panel: {
        const auto panel = panel_kind(context.state.dialog);
        if (panel) {
            if (context.sheet) {
                // Only the contents go; the sheet keeps its marker and its place in the frame.
                world.despawn_children(*context.sheet);
                build_panel(at.under(*context.sheet), context.state);
                part_sheet(world, *context.sheet);
            } else {
                spawn_frame(at, context.state, *panel);
            }
        }
        // Spawned without looking for an old one, so the caller must have removed the previous
        // notice, as rebuild_view does on both of its paths.
        if (context.state.notice) spawn_notice(at, *context.state.notice);
        return;
    }
    case Region::Asks:
    case Region::Results: return;
    }
}

} // namespace velmor_client::view
