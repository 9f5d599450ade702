// The kit's scene catalogue: every scene resolves (a dry run, nothing spawned) to its components
// and children, in order, and to its observers. How the catalogue's words read in this engine:
//   every entity starts with its UiNode; "node" with layout values is Style;
//   a text record or text label is TextBlock (text, font, line height, letter spacing, colour,
//   line breaking) and Pickable; a glass part is Surface, Spring and NodeTransform; pressable is
//   the UI layer's Button, the hover flag and TabIndex; the UI layer's slider with its value,
//   range, step and self-update is one component, and an editable text's character filter is a
//   field of it; a parent link is the scene's parent, not a component.
// A scene listed as a child list is checked as the entities it appends, taken from the widget
// that declares it.
#include "glass/accordion/accordion.hpp"
#include "glass/alert/alert.hpp"
#include "glass/alert/dialog.hpp"
#include "glass/avatar/avatar.hpp"
#include "glass/badge/badge.hpp"
#include "glass/banner/banner.hpp"
#include "glass/boxed/boxed.hpp"
#include "glass/breadcrumbs/breadcrumbs.hpp"
#include "glass/button/button.hpp"
#include "glass/disclosure/disclosure.hpp"
#include "glass/dropzone/dropzone.hpp"
#include "glass/field/field.hpp"
#include "glass/icon_button/icon_button.hpp"
#include "glass/lift/lift.hpp"
#include "glass/media_controls/media_controls.hpp"
#include "glass/menu/menu.hpp"
#include "glass/number_field/number_field.hpp"
#include "glass/overlay/overlay.hpp"
#include "glass/pagination/pagination.hpp"
#include "glass/progress/progress.hpp"
#include "glass/row/row.hpp"
#include "glass/scenes/scenes.hpp"
#include "glass/segmented/segmented.hpp"
#include "glass/select/select.hpp"
#include "glass/slider/slider.hpp"
#include "glass/stepper/stepper.hpp"
#include "glass/switch/switch.hpp"
#include "glass/tabs/tabs.hpp"
#include "glass/toast/toast.hpp"
#include "glass/tooltip/tooltip.hpp"

#include <engine/ecs.hpp>
#include <engine/ui/entities.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace glass = velmor_client::glass;
namespace ui = engine::ui;
using engine::Entity;
using engine::Scene;
using Types = std::vector<const engine::TypeInfo*>;

// Keeps the order of the template arguments. That order is part of what is checked, so the lists
// built from these helpers are sequences and not sets.
template <class... Ts> Types t() { return {&engine::type_of<Ts>()...}; }
// Appends b after a, so a + b and b + a are different expectations. The left side is taken by
// value, which leaves the caller's list untouched.
Types operator+(Types a, const Types& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Types node() { return t<ui::UiNode, ui::Style>(); }
// Has no Style. A text scene that also carries one adds it at the end, as text() + t<ui::Style>(),
// which is a different order from shown_text().
Types text() { return t<ui::UiNode, ui::TextBlock, ui::Pickable>(); }
Types shown_text() { return node() + t<ui::TextBlock, ui::Pickable>(); } // display first, then the text
Types glass_part() { return t<glass::paint::Surface, glass::dress::Spring, ui::NodeTransform>(); }
// Only for parts that are tab stops. Crumbs, page buttons and nudges list Button and HoverFlag by
// hand because they carry no TabIndex.
Types pressable() { return t<ui::Button, ui::HoverFlag, ui::TabIndex>(); }
Types button_base() { return node() + t<glass::button::Button>() + pressable() + glass_part(); }
// The marker comes before the whole button base, even before UiNode, because the base's components
// are applied after it.
Types icon_button() { return t<glass::icon_button::IconButton>() + button_base(); }
Types close_control() { return node() + t<glass::alert::Close>() + pressable() + glass_part(); }
// A button without a TabIndex and without the glass parts, so neither pressable() nor glass_part()
// fits here.
Types nudge() { return node() + t<glass::number_field::Nudge, ui::Button, ui::HoverFlag>(); }

// One entity as the catalogue lists it; children unchecked where the builder gives them.
struct Want {
    // With the defaults below, an entity is expected to have no observers and no children. An
    // empty child list is a real claim, while nullopt means that the children are not looked at.
    Types types;
    std::size_t observers = 0;
    std::optional<std::vector<Want>> children = std::vector<Want>{};
};
// Leaves children at its default, so a scene that gains an unexpected child fails.
Want leaf(Types types, std::size_t observers = 0) { return {std::move(types), observers}; }
// The observer count comes last and belongs to this entity, not to its children, which carry their
// own.
Want with(Types types, std::vector<Want> children, std::size_t observers = 0) {
    return {std::move(types), observers, std::move(children)};
}
// Checks the types and the observer count but skips the subtree. Used where the children are
// covered by another row or are not the point of the row.
Want given(Types types, std::size_t observers = 0) { return {std::move(types), observers, std::nullopt}; }

// The second text starts with Style, since its display is set ahead of the text; the first has no
// Style at all.
Want text_column() { return with(node(), {leaf(text()), leaf(shown_text())}); }
// Three levels: groove, filled part, bar. The rows for the inner parts reuse this expectation or
// follow the same path, so the nesting has to match the scene's.
Want groove() {
    return with(
        node() + t<glass::progress::Groove>() + glass_part(),
        {with(node() + t<glass::progress::Filled>(), {leaf(node() + t<glass::progress::Bar>() + glass_part())})});
}
// The children are left open, so it can stand for a slider inside a larger widget. The "slider"
// row takes only its types and adds the lanes itself.
Want slider_root() { return given(node() + t<glass::slider::Slider, ui::Slider, ui::HoverFlag, ui::TabIndex>()); }
// The order of the lanes matters, as other rows reach into them by index: the start cap is at {0,
// 0}, the run at {1, 0} and the knob at {3, 0}. The third lane has no child.
std::vector<Want> slider_lanes() {
    const Types lane = node() + t<ui::Pickable>();
    return {with(lane + t<glass::paint::Surface>(), {leaf(node() + t<glass::paint::Surface>())}),
            with(lane, {leaf(node() + t<glass::slider::Run, glass::paint::Surface>())}),
            leaf(lane + t<glass::paint::Surface>()),
            with(lane, {leaf(node() + t<glass::slider::Knob, ui::SliderThumb>() + glass_part())})};
}

// A scene's child, by index at each level.
Scene at(const Scene& s, std::initializer_list<std::size_t> path) {
    // Walks down one level per index, so {1, 0} is the first child of the second child. The child
    // is copied into a new Scene before out is overwritten, since it may be held by out itself. An
    // index that does not exist throws.
    Scene out = s;
    for (std::size_t i : path) out = Scene(out.child_scenes().at(i));
    return out;
}
// With the default empty path these are the children of the scene itself. The rows use it to check
// a child list without the widget around it.
std::vector<Scene> children_of(const Scene& s, std::initializer_list<std::size_t> path = {}) {
    return at(s, path).child_scenes();
}
// One text shared by the rows that need some label. Its content is not compared, only the
// components it turns into.
glass::TextRecord record() { return glass::text_record("a", 400, 12, {}); }

std::string names(const Types& types) {
    // Turns the pointers into one line of text, so a mismatch prints readable type names in order
    // and not addresses.
    std::string out;
    for (const auto* type : types) out += std::string(type->name) + ", ";
    return out;
}

// Walks the two trees together. The path in where counts children from 1, so "slider #1/2/1" is
// the run inside the second lane.
void expect(const engine::ResolvedNode& got, const Want& want, const std::string& where) {
    EXPECT_EQ(names(got.types), names(want.types)) << where;
    EXPECT_EQ(got.observers, want.observers) << where << ": observers";
    // Comes after the types and the observers, so an entity with unchecked children is still
    // compared itself.
    if (!want.children) return;
    // The sizes must agree before the loop indexes the wanted children. The assertion leaves only
    // this call, so the rest of the tree and the remaining rows are still compared.
    ASSERT_EQ(got.children.size(), want.children->size()) << where << ": children";
    for (std::size_t i = 0; i < got.children.size(); ++i)
        expect(got.children[i], (*want.children)[i], where + "/" + std::to_string(i + 1));
}

// The scenes are made by a function and not stored, because the parent they may link to exists
// only once the row's own world has been set up.
struct Row {
    const char* scene;
    std::function<std::vector<Scene>(Entity parent)> make;
    std::vector<Want> want;
    // Applies to all the scenes of the row. False is checked as well: a scene that links to the
    // parent without being expected to fails.
    bool linked = false; // spawned under a given parent
};

template <class F> std::function<std::vector<Scene>(Entity)> one(F f) {
    // Wraps a builder of one scene into the list form the table uses. The builder is captured by
    // value, so it outlives the expression that made the row.
    return [f](Entity parent) { return std::vector<Scene>{f(parent)}; };
}

void check(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        // A new world for each row, so the entity count at the end speaks for that row alone.
        engine::World w;
        ui::install_bridge(w);
        // The single real entity in this world. It is there for the scenes that take a parent and
        // accounts for the count of 1 expected below.
        const Entity parent = w.spawn(ui::UiNode{});
        const std::vector<Scene> scenes = row.make(parent);
        // Guards the indexing into want. On failure it returns from check itself, so the later
        // rows of the same table do not run.
        ASSERT_EQ(scenes.size(), row.want.size()) << row.scene;
        for (std::size_t i = 0; i < scenes.size(); ++i) {
            const std::string where = std::string(row.scene) + " #" + std::to_string(i + 1);
            // Resolves the scene without spawning it. The result may be an error, so it is tested
            // before it is dereferenced, and the error text goes into the message.
            auto tree = engine::resolved_tree(w, scenes[i]);
            ASSERT_TRUE(tree) << where << ": " << tree.error();
            expect(*tree, row.want[i], where);
            // The link counts only if it is an explicitly given parent and is this row's entity; a
            // link to some other entity would read as not linked.
            const bool linked =
                scenes[i].parent_spec().kind == Scene::Parent::Given && scenes[i].parent_spec().entity == parent;
            EXPECT_EQ(linked, row.linked) << where << ": parent link";
        }
        // Only the parent may remain. An entity spawned while the scenes were made or resolved
        // would raise the count.
        EXPECT_EQ(w.entity_count(), 1u) << row.scene << ": a dry run leaves nothing";
    }
}

// The builders from here on give one fixed example of each widget, so that rows looking at
// different parts of it start from the same tree.
glass::alert::AlertSpec an_alert() { return {"Title", "Body", glass::alert::Tone::Success, true}; }
glass::banner::BannerSpec a_banner() { return {"Title", "Body", "Act", true}; }
Scene a_dialog() { return glass::alert::alert_dialog({"Title", "Body", false}); }
Scene a_toast() { return glass::toast::toast({"Title", "Body", "Undo", 4}); }
// Its expected tree is media_bar(), which both tests use.
Scene a_media_bar() { return glass::media_controls::media_controls(3, 60, false, false, true); }
Scene a_progress_bar() { return glass::progress::progress_bar("Uploading", {64, 100}); }
Scene a_level_meter() { return glass::progress::level_meter("Storage", {42, 100}); }
Scene a_slider() { return glass::slider::slider(3, 0, 10, 1); }
Scene a_slider_row() { return glass::slider::slider_row({"Volume", "%", 3, 0, 10, 1}); }
Scene a_number_field() { return glass::number_field::number_field("Count", 3, 1); }
Scene a_step() { return glass::stepper::step("Title", "Caption"); }
Scene a_switch_row() { return glass::switch_::switch_row({"Title", "Caption"}); }
Scene an_accordion_item() { return glass::accordion::accordion_title("Question", false); }
Scene a_bubble() { return glass::tooltip::bubble("Tip", true); }

// Built with its children listed, because the row for media_controls_scene dereferences them and
// compares them one by one. With given() here that list would be missing.
Want media_bar() {
    return with(node() + t<glass::media_controls::MediaControls>(),
                {given(icon_button() + t<glass::media_controls::Playing>(), 1), with(node(), {slider_root()}),
                 leaf(text() + t<ui::Style, glass::media_controls::Clock>()),
                 given(icon_button() + t<glass::media_controls::Sounding>(), 1)});
}
// The panel's children are left open here; the overlay::panel_body_scene row lists them.
Want dialog_panel() { return given(node() + t<glass::overlay::Panel>() + glass_part()); }

TEST(Catalogue, TheKitsScenesFirstHalf) {
    // Most rows here name a single part. Where a part has no builder of its own, the row builds
    // the widget around it and picks the part out with at(), so a change in the widget's child
    // order breaks the row as well.
    check({
        {"text child", one([](Entity) { return glass::resolve_template_scene(record()); }), {leaf(text())}},
        {"text with letter spacing",
         one([](Entity) { return glass::resolve_label_entry(record(), -0.12f); }),
         {leaf(text())}},
        {"text with line height (badge label)",
         one([](Entity) { return at(glass::badge::badge("3", glass::alert::Tone::Danger), {0}); }),
         {leaf(text())}},
        {"button label",
         one([](Entity) { return glass::button::button_label("Save", 1, 1, 19.2f, 0).label; }),
         {leaf(text() + t<ui::Style>())}},
        {"button glyph",
         one([](Entity) { return at(glass::button::button("plus"), {1}); }),
         {leaf(text() + t<glass::icon_button::Drawn>())}},
        {"text row",
         one([](Entity) { return glass::resolve_caption_entry(ui::Display::None, record()); }),
         {leaf(shown_text())}},
        {"choice text",
         one([](Entity) { return glass::select::choice_scene(record()); }),
         {leaf(text() + t<glass::select::Choice>())}},
        {"drop zone status",
         one([](Entity) { return glass::dropzone::status_scene(record()); }),
         {leaf(text() + t<glass::dropzone::Status>())}},
        {"progress reading",
         one([](Entity) {
             // The first child is the row of labels; its second text is the reading, after the
             // name.
             return at(a_progress_bar(), {0, 1});
         }),
         {leaf(text() + t<glass::progress::Reading>())}},
        {"avatar",
         one([](Entity) {
             // The only child expected is a text, and the glass parts sit on the avatar's root.
             return glass::avatar::avatar({"Ada Lovelace", {}, 0, false, 1});
         }),
         {with(node() + t<glass::avatar::Avatar>() + glass_part(), {leaf(text())})}},
        {"media controls", one([](Entity) { return a_media_bar(); }), {media_bar()}},
        {"slider", one([](Entity) { return a_slider(); }), {with(slider_root().types, slider_lanes())}},
        {"slider start cap",
         one([](Entity) {
             // The cap is a child of the first lane. The lane carries Pickable and the cap does
             // not.
             return at(a_slider(), {0, 0});
         }),
         {leaf(node() + t<glass::paint::Surface>())}},
        {"slider run",
         one([](Entity) {
             // Second lane, first child: a surface without Spring or NodeTransform, unlike the
             // knob.
             return at(a_slider(), {1, 0});
         }),
         {leaf(node() + t<glass::slider::Run, glass::paint::Surface>())}},
        {"slider knob",
         one([](Entity) {
             // The knob is in the fourth lane, index 3; the third lane has no child to pick.
             return at(a_slider(), {3, 0});
         }),
         {leaf(node() + t<glass::slider::Knob, ui::SliderThumb>() + glass_part())}},
        {"switch knob",
         one([](Entity) {
             // Child 0 of the row is the text column and child 1 is the track, whose only child is
             // the knob.
             return at(a_switch_row(), {1, 0});
         }),
         {leaf(node() + t<glass::switch_::Knob>() + glass_part() + t<ui::Pickable>())}},
        {"segmented thumb",
         one([](Entity) { return at(glass::segmented::segmented_control(), {0}); }),
         {leaf(node() + t<glass::segmented::Thumb>() + glass_part() + t<ui::Pickable>())}},
        {"number field nudge",
         one([](Entity) { return glass::number_field::icon_glyph_label("minus", -1); }),
         {with(nudge(), {leaf(text())}, 1)}},
        {"number field parts",
         one([](Entity) {
             // Child 1 is the well, and its first child is the box that holds the two nudges with
             // a plain surface between them.
             return at(a_number_field(), {1, 0});
         }),
         {with(node(), {given(nudge(), 1), given(node() + t<glass::paint::Surface>()), given(nudge(), 1)})}},
        {"alert close button",
         one([](Entity) { return glass::alert::close_control(true); }),
         {with(close_control(), {leaf(text())}, 1)}},
        {"banner body",
         one([](Entity) { return at(glass::banner::banner_with_action(a_banner()), {1}); }),
         {text_column()}},
        {"dialog panel",
         one([](Entity) {
             // Child 0 of the dialog is the scrim and child 1 the stage, with the panel as the
             // stage's first child.
             return at(a_dialog(), {1, 0});
         }),
         {dialog_panel()}},
        {"tooltip bubble",
         one([](Entity) { return a_bubble(); }),
         {with(node() + t<glass::tooltip::Bubble, glass::lift::Lifted, glass::lift::Beside, ui::Pickable>() +
                   glass_part(),
               {leaf(text())})}},
        {"accordion title",
         one([](Entity) { return at(an_accordion_item(), {0}); }),
         {with(node() + t<glass::accordion::Title>() + pressable(),
               {leaf(text()), leaf(text() + t<glass::accordion::Mark, ui::NodeTransform>())}, 1)}},
        {"level meter groove", one([](Entity) { return glass::progress::groove(); }), {groove()}},
        {"progress groove track",
         one([](Entity) { return at(glass::progress::groove(), {0}); }),
         {(*groove().children)[0]}},
        {"progress bar fill",
         one([](Entity) {
             // Through the filled part to the bar. The row above stops one level higher and
             // expects the same bar as a child.
             return at(glass::progress::groove(), {0, 0});
         }),
         {leaf(node() + t<glass::progress::Bar>() + glass_part())}},
    });
}

TEST(Catalogue, TheRemainingWidgetsAndScreens) {
    // Rows without one() return several scenes, and want then has one entry per scene in the same
    // order. A number after the children is the observer count: the menu row expects one, and the
    // select option, with Pick added to the same parts, expects two.
    check({
        {"progress::labels_scene",
         [](Entity) { return children_of(a_progress_bar(), {0}); },
         {leaf(text()), leaf(text() + t<glass::progress::Reading>())}},
        {"progress::bar_body_scene",
         [](Entity) { return children_of(a_progress_bar()); },
         {with(node(), {leaf(text()), leaf(text() + t<glass::progress::Reading>())}), groove()}},
        {"progress::meter_body_scene",
         [](Entity) { return children_of(a_level_meter()); },
         {leaf(text()), with(node(), {groove()}), leaf(text() + t<glass::progress::Reading>())}},
        {"text_row_scene (value label)",
         [](Entity) { return children_of(glass::value_label("a", "b", {}, {})); },
         {leaf(text()), leaf(shown_text())}},
        {"text_row_scene (step)",
         [](Entity) { return children_of(a_step(), {2}); },
         {leaf(text()), leaf(shown_text())}},
        {"text_row_scene (switch row)",
         [](Entity) { return children_of(a_switch_row(), {0}); },
         {leaf(text()), leaf(shown_text())}},
        {"slider::slider_head_scene",
         [](Entity) { return children_of(a_slider_row(), {0}); },
         {leaf(text()), leaf(text() + t<glass::slider::Output>())}},
        {"slider::slider_row_scene",
         [](Entity) { return children_of(a_slider_row()); },
         {given(node()), slider_root()}},
        {"slider::slider_scene", [](Entity) { return children_of(a_slider()); }, slider_lanes()},
        {"accordion::accordion_chevron_scene",
         [](Entity) { return children_of(an_accordion_item(), {0}); },
         {leaf(text()), leaf(text() + t<glass::accordion::Mark, ui::NodeTransform>())}},
        {"stepper::disc_texts_scene",
         [](Entity) { return children_of(a_step(), {1}); },
         {leaf(text() + t<glass::stepper::Count>()), leaf(text() + t<glass::stepper::Tick>())}},
        {"stepper::step_disc_scene",
         [](Entity) { return children_of(a_step()); },
         {leaf(node() + t<glass::stepper::Line>() + glass_part()),
          given(node() + t<glass::stepper::Disc>() + glass_part()), given(node())}},
        {"switch::switch_row_scene",
         [](Entity) { return children_of(a_switch_row()); },
         {given(node() + t<ui::Pickable>()),
          with(node() + t<glass::switch_::Track>() + glass_part() + t<ui::Pickable>(),
               {leaf(node() + t<glass::switch_::Knob>() + glass_part() + t<ui::Pickable>())})}},
        {"number_field::well_scene",
         [](Entity) { return children_of(a_number_field()); },
         {leaf(text()), given(node() + t<glass::field::Well>() + glass_part(), 1)}},
        {"number_field::number_field_nudge_scene",
         [](Entity) {
             // The same node as in the "number field parts" row, but seen as the three entities
             // below it, each numbered on its own in a failure message.
             return children_of(a_number_field(), {1, 0});
         },
         {given(nudge(), 1), given(node() + t<glass::paint::Surface>()), given(nudge(), 1)}},
        // The placeholder box is the editable text's child, laid over it, not its sibling.
        {"field::field_input_scene",
         one([](Entity) { return glass::field::field_input("v", "Type here", {}); }),
         {with(node() + t<ui::EditableText, ui::TextBlock, ui::CursorStyle, ui::TabIndex>(),
               {with(node() + t<glass::field::When>(), {leaf(text())})})}},
        {"field::field_input_ref_scene",
         one([](Entity) { return glass::field::field_input_ref("v", "Type here", {}); }),
         {with(node() + t<ui::EditableText, ui::TextBlock, ui::CursorStyle, ui::TabIndex>(),
               {with(node() + t<glass::field::When>(), {leaf(text())})})}},
        {"overlay::shut_scene",
         [](Entity) {
             // Gives two scenes side by side: the title passed in, unchanged, and the button with
             // the glyph as its child. The observer sits on the button.
             return glass::overlay::shut_scene(glass::resolve_template_scene(record()), {32, 999},
                                               glass::alert::glyph("x", 12));
         },
         {leaf(text()), with(node() + t<glass::overlay::Shut>() + pressable() + glass_part(), {leaf(text())}, 1)}},
        {"overlay::backdrop_scene",
         [](Entity) { return glass::overlay::backdrop_scene({}, Scene().insert(ui::UiNode{})); },
         {leaf(node() + t<glass::overlay::Scrim, glass::disclosure::Own, ui::Button>() + glass_part(), 1),
          with(node() + t<glass::overlay::Stage, glass::disclosure::Own, glass::lift::Lifted, ui::Pickable>(),
               {leaf(t<ui::UiNode>())})}},
        {"overlay::panel_body_scene",
         [](Entity) {
             // The body is read from the finished dialog: a head with the title and the shut
             // button, a box with the text, and an empty seat last. The path is the one used for
             // the panel row.
             return children_of(a_dialog(), {1, 0});
         },
         {with(node(), {leaf(text()), given(node() + t<glass::overlay::Shut>() + pressable() + glass_part(), 1)}),
          with(node(), {leaf(text())}), leaf(node() + t<glass::disclosure::Seat>())}},
        {"shadow_box_scene",
         [](Entity) {
             // Gives two siblings, the button and the sheet it belongs with. Both end in Own, and
             // the sheet is expected to have no children at this point.
             return glass::menu::shadow_box_scene("More", false, {208, 6, 1});
         },
         {with(button_base() + t<glass::disclosure::Own>(), {leaf(text() + t<ui::Style>())}, 1),
          leaf(node() + t<glass::disclosure::Sheet, glass::lift::Lifted, glass::lift::Beside>() + glass_part() +
               t<glass::disclosure::Seat, glass::disclosure::Own>())}},
        {"menu::menu_row_scene",
         one([](Entity) { return glass::menu::menu_row_scene(glass::resolve_template_scene(record()), false); }),
         {with(node() + t<glass::menu::MenuItem>() + pressable() + glass_part(), {leaf(text())}, 1)}},
        {"select::option_scene",
         one([](Entity parent) { return glass::select::option_scene("One", 1, parent); }),
         {with(node() + t<glass::menu::MenuItem>() + pressable() + glass_part() + t<glass::select::Pick>(),
               {leaf(text())}, 2)},
         true},
        {"button::button_base_scene",
         one([](Entity) { return glass::shared_panel_scene({}, {glass::resolve_template_scene(record())}); }),
         {with(button_base(), {leaf(text())})}},
        {"banner::signal_scene",
         [](Entity) { return children_of(glass::alert::alert(an_alert())); },
         {leaf(node() + t<glass::alert::Signal>() + glass_part()), text_column(), given(close_control(), 1)}},
        {"banner::banner_scene",
         [](Entity) { return children_of(glass::banner::banner_with_action(a_banner())); },
         {leaf(node() + t<glass::banner::Flare>() + glass_part()), text_column(), given(button_base(), 1),
          given(close_control(), 1)}},
        {"toast::toast_scene",
         [](Entity) { return children_of(a_toast()); },
         {with(node() + t<glass::toast::Mark>() + glass_part(), {leaf(text())}), text_column(),
          with(node() + pressable(), {leaf(text())}, 1), given(close_control(), 1)}},
        {"notice_text_scene", [](Entity) { return children_of(a_toast(), {1}); }, {leaf(text()), leaf(shown_text())}},
        {"media_controls::media_controls_scene", [](Entity) { return children_of(a_media_bar()); },
         *media_bar().children},
        {"breadcrumbs::breadcrumbs_scene",
         one([](Entity parent) { return glass::breadcrumbs::breadcrumbs_scene({"Home"}, parent); }),
         {leaf(node() + t<glass::breadcrumbs::Breadcrumbs>())},
         true},
        {"breadcrumbs::trail_scene",
         one([](Entity parent) {
             // The one scene handed in becomes the trail's only child, and the trail itself
             // carries the link to the parent.
             return glass::breadcrumbs::trail_scene(parent, {glass::resolve_template_scene(record())});
         }),
         {with(node(), {leaf(text())})},
         true},
        {"breadcrumbs::crumb_scene",
         [](Entity) { return glass::breadcrumbs::crumb_scene("Home", {}); },
         {leaf(text() + t<ui::Style>()),
          with(node() + t<glass::breadcrumbs::Crumb, ui::Button, ui::HoverFlag>() + glass_part(), {leaf(text())}, 1)}},
        {"pagination::page_scene",
         one([](Entity parent) { return glass::pagination::page_scene(2, "2", false, parent); }),
         {with(node() + t<glass::pagination::Turn, ui::Button, ui::HoverFlag>() + glass_part(), {leaf(text())}, 1)},
         true},
        {"pagination::gap_scene",
         one([](Entity parent) { return glass::pagination::gap_scene(parent); }),
         {with(node(), {leaf(text())})},
         true},
        {"glass::resolve_tab_scene",
         one(
             [](Entity parent) {
                 // The label goes into the inner segment's children and the parent onto the tab,
                 // so the row shows that the resolved scene takes over both.
                 glass::TabValue tab;
                 tab.segment.children.push_back(glass::segmented::segment_label("Files"));
                 tab.parent = parent;
                 // tab is a local that is not used again, so it can be moved into the call.
                 return glass::resolve_tab_scene(std::move(tab));
             }),
         {with(node() + t<glass::segmented::Segment, ui::RadioButton, ui::HoverFlag>() + glass_part(), {leaf(text())})},
         true},
        {"resolve_template_scene", one([](Entity) { return glass::resolve_template_scene(record()); }), {leaf(text())}},
        {"gallery_boxed_scene_a",
         one([](Entity) { return glass::gallery_boxed_scene_a({}); }),
         {leaf(node() + t<glass::paint::Surface>())}},
        {"gallery_boxed_scene_b",
         one([](Entity) { return glass::gallery_boxed_scene_b(false, {Scene().insert(ui::UiNode{})}); }),
         {with(node() + t<glass::disclosure::Disclosure, glass::disclosure::Host>(), {leaf(t<ui::UiNode>())})}},
        {"overlay_box_scene",
         one([](Entity) { return glass::overlay_box_scene({}, {Scene().insert(ui::UiNode{})}); }),
         {with(node() + t<glass::overlay::Overlay, glass::disclosure::Host, glass::lift::Lifted>(),
               {leaf(t<ui::UiNode>())})}},
        {"view::row_scene",
         one([](Entity) { return glass::row::row_scene({}); }),
         {leaf(node() + t<glass::row::Row>() + pressable() + glass_part())}},
    });
}

// The widgets' own roots, as their Parts give them.
TEST(Catalogue, TheNoticeRootsAndTheDialog) {
    // The alert, banner and toast leave their children open because the test above lists them one
    // by one. The badge and the dialog are spelled out here, down to the dialog's panel, whose own
    // children have a row above.
    check({
        {"inline alert",
         one([](Entity) { return glass::alert::alert(an_alert()); }),
         {given(node() + t<glass::alert::Alert>() + glass_part(), 1)}},
        {"banner",
         one([](Entity) { return glass::banner::banner_with_action(a_banner()); }),
         {given(node() + t<glass::banner::Banner>() + glass_part(), 1)}},
        {"toast",
         one([](Entity) { return a_toast(); }),
         {given(node() + t<glass::toast::Toast, ui::HoverFlag>() + glass_part(), 1)}},
        {"badge",
         one([](Entity) { return glass::badge::badge("3", glass::alert::Tone::Accent); }),
         {with(node() + t<glass::badge::Badge>() + glass_part(), {leaf(text())})}},
        // The dialog's stage holds its tab group as well (focus kept inside while open).
        {"alert dialog",
         one([](Entity) { return a_dialog(); }),
         {with(node() + t<glass::overlay::Overlay, glass::disclosure::Host, glass::lift::Lifted>(),
               {leaf(node() + t<glass::overlay::Scrim, glass::disclosure::Own, ui::Button>() + glass_part(), 1),
                with(node() + t<glass::overlay::Stage, glass::disclosure::Own, glass::lift::Lifted, ui::Pickable,
                                ui::TabGroup>(),
                     {dialog_panel()})})}},
    });
}

} // namespace
