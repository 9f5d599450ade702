/*
 * Runs the dress systems inside an engine app, without pointer input, and checks what they write
 * to parts and labels. Tests put the state components on by hand, step the Rig, and compare the
 * entity with the Look computed for the same part, state and palette. The dress systems write
 * during Update and a watcher in PostUpdate counts the changes into the Rig, which is how tests
 * tell a settled screen from a moving one. The theme flag is global, so a test that sets it must
 * put it back.
 */
#include "glass/card/look.hpp"
#include "glass/dress/dress_system.hpp"
#include "glass/dress/ease.hpp"
#include "glass/dress/parts.hpp"
#include "glass/plate/look.hpp"
#include "look_checks.hpp"

#include <engine/app/app.hpp>
#include <engine/ui/entities.hpp>

namespace glass = velmor_client::glass;
namespace ui = engine::ui;
using engine::Entity;
using engine::World;

namespace {

// The glass part set a scene gives: an empty Surface at opacity 1, a default Spring and an
// identity node transform.
template <class P> Entity spawn_part(World& w, P part, Entity parent = {}) {
    Entity e = w.spawn(std::move(part), paint::Surface{}, dress::Spring{}, ui::NodeTransform{});
    if (parent) w.set_parent(e, parent);
    return e;
}

Entity spawn_label(World& w, Entity parent, Color colour = {0.5f, 0.5f, 0.5f, 1}) {
    ui::TextBlock text;
    text.text = "Save";
    text.color = colour;
    Entity e = w.spawn(std::move(text));
    w.set_parent(e, parent);
    return e;
}

// Counts, each frame, the parts whose Surface, Spring or transform and the labels whose text
// changed since the frame before: what a resting screen must keep at zero.
struct Changes {
    int surfaces = 0, springs = 0, transforms = 0, texts = 0;
    int total() const { return surfaces + springs + transforms + texts; }
};

struct Rig {
    engine::App app;
    Changes last;

    Rig() {
        app.add_systems(engine::Schedule::Update, engine::system("dress", [](World& w) {
                            for (const dress::DressSystem& s : dress::dress_systems()) s.run(w);
                        }));
        // PostUpdate comes after Update, so the counts include what the dress systems wrote in
        // this same frame. The lambda captures this, so a Rig has to stay at the address where it
        // was built.
        app.add_systems(engine::Schedule::PostUpdate, engine::system("watch", [this](World& w) {
                            Changes c;
                            w.query<const paint::Surface>().changed<paint::Surface>().each(
                                [&](const paint::Surface&) { ++c.surfaces; });
                            w.query<const dress::Spring>().changed<dress::Spring>().each(
                                [&](const dress::Spring&) { ++c.springs; });
                            w.query<const ui::NodeTransform>().changed<ui::NodeTransform>().each(
                                [&](const ui::NodeTransform&) { ++c.transforms; });
                            w.query<const ui::TextBlock>().changed<ui::TextBlock>().each(
                                [&](const ui::TextBlock&) { ++c.texts; });
                            last = c;
                        }));
    }
    World& world() { return app.world(); }
    void frame(double dt = 1.0 / 60.0) { ASSERT_TRUE(app.update_by(dt)); }
    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
    // The call to look is resolved through the namespace of P, so one template serves the
    // different part types. It reads the part as it stands in the world now, so a field changed by
    // the test is taken into account.
    template <class P> Look look_now(Entity e, std::uint8_t state, bool checked, const dress::Palette& p = LIGHT) {
        return look(*world().get<P>(e), state, checked, p);
    }
};

// Compares exactly, so it suits a part that is new or has settled, not one still easing. The lanes
// are scale x, scale y, then the x and y offsets in pixels, and the transform must mirror them.
void expect_on_look(World& w, Entity e, const Look& look, const std::string& what) {
    const paint::Surface& s = *w.get<paint::Surface>(e);
    EXPECT_TRUE(dress::layers_equal(s.layers, look.layers)) << what;
    EXPECT_EQ(s.opacity, look.opacity) << what;
    const dress::Spring& sp = *w.get<dress::Spring>(e);
    ASSERT_TRUE(sp.current) << what;
    EXPECT_EQ(*sp.current, look.lanes) << what;
    const ui::NodeTransform& t = *w.get<ui::NodeTransform>(e);
    EXPECT_EQ(t.scale, glm::vec2(look.lanes.x, look.lanes.y)) << what;
    EXPECT_EQ(t.translate_x, ui::Val::px(look.lanes.z)) << what;
    EXPECT_EQ(t.translate_y, ui::Val::px(look.lanes.w)) << what;
}

TEST(DressSystem, ANewPartAppearsInItsLookAtOnce) {
    Rig rig;
    World& w = rig.world();
    const Entity primary = spawn_part(w, glass::button::Button{1, 0});
    w.insert(primary, ui::HoverFlag{true}); // a lifted button under the pointer: raised lanes at once
    const Entity dot = spawn_part(w, glass::radio::Dot{});
    w.insert(dot, ui::HoverFlag{false});
    w.insert(dot, ui::Checked{});
    // The Surface starts at opacity 1 and the hidden look has 0, so easing would show a bubble
    // fading out. The first frame has to take the opacity at once, as well as the layers.
    const Entity bubble = spawn_part(w, glass::tooltip::Bubble{false});
    rig.frame();
    expect_on_look(w, primary, rig.look_now<glass::button::Button>(primary, 1, false), "hovered lifted primary");
    expect_on_look(w, dot, rig.look_now<glass::radio::Dot>(dot, 0, true), "checked dot");
    expect_on_look(w, bubble, rig.look_now<glass::tooltip::Bubble>(bubble, 0, false), "hidden bubble, no fade-in");
    EXPECT_EQ(w.get<paint::Surface>(bubble)->opacity, 0);
}

// The state comes from the part itself when it carries the hover flag, else from the nearest
// ancestor that does, with every input read from that one entity.
TEST(DressSystem, StateAndCheckedComeFromTheStateSource) {
    struct Case {
        std::string name;
        std::function<Entity(World&)> build; // returns the toggle button part
        std::uint8_t state;
        bool checked;
    };
    using glass::toggle_button::ToggleButton;
    // State codes: 0 rest, 1 hovered, 2 pressed, 3 disabled. Disabled beats pressed and pressed
    // beats hovered, while an explicit dress::State overrides the three of them.
    const Case cases[] = {
        {"no hover flag anywhere rests, never checked",
         [](World& w) {
             Entity p = spawn_part(w, ToggleButton{});
             w.insert(p, ui::Checked{});
             w.insert(p, ui::Pressed{});
             return p;
         },
         0, false},
        {"own flag, hovered",
         [](World& w) {
             Entity p = spawn_part(w, ToggleButton{});
             w.insert(p, ui::HoverFlag{true});
             return p;
         },
         1, false},
        {"own flag wins over a pressed ancestor",
         [](World& w) {
             Entity a = w.spawn(ui::HoverFlag{true}, ui::Pressed{});
             Entity p = spawn_part(w, ToggleButton{}, a);
             w.insert(p, ui::HoverFlag{false});
             return p;
         },
         0, false},
        {"nearest ancestor with the flag: pressed and checked",
         [](World& w) {
             // The search climbs from the part past mid, which has no flag, and stops at near.
             // Near is pressed, giving 2; had the search gone on to far, or read the part's own
             // Disabled, the result would be 3.
             Entity far = w.spawn(ui::HoverFlag{false}, ui::Disabled{});
             Entity near = w.spawn(ui::HoverFlag{true}, ui::Pressed{}, ui::Checked{});
             w.set_parent(near, far);
             Entity mid = w.spawn();
             w.set_parent(mid, near);
             Entity p = spawn_part(w, ToggleButton{}, mid);
             w.insert(p, ui::Disabled{}); // not the source: ignored
             return p;
         },
         2, true},
        {"checked on the part is ignored when the source is an unchecked ancestor",
         [](World& w) {
             Entity a = w.spawn(ui::HoverFlag{false});
             Entity p = spawn_part(w, ToggleButton{}, a);
             w.insert(p, ui::Checked{});
             return p;
         },
         0, false},
        {"disabled, pressed and hovered is disabled",
         [](World& w) {
             Entity p = spawn_part(w, ToggleButton{});
             w.insert(p, ui::HoverFlag{true});
             w.insert(p, ui::Pressed{});
             w.insert(p, ui::Disabled{});
             return p;
         },
         3, false},
        {"explicit hovered on a disabled element",
         [](World& w) {
             Entity p = spawn_part(w, ToggleButton{});
             w.insert(p, ui::HoverFlag{false});
             w.insert(p, ui::Disabled{});
             w.insert(p, dress::State{1});
             return p;
         },
         1, false},
        {"explicit code 4 rests",
         [](World& w) {
             Entity p = spawn_part(w, ToggleButton{});
             w.insert(p, ui::HoverFlag{true});
             w.insert(p, ui::Pressed{});
             // The components alone would give 2. A State with an unknown code does not fall back
             // to them, it rests.
             w.insert(p, dress::State{4});
             return p;
         },
         0, false},
    };
    for (const Case& c : cases) {
        Rig rig;
        const Entity part = c.build(rig.world());
        const dress::PartState s = dress::part_state(rig.world(), part);
        EXPECT_EQ(dress::state_code(s), c.state) << c.name;
        EXPECT_EQ(dress::state_checked(s), c.checked) << c.name;
        rig.frame();
        expect_on_look(rig.world(), part, rig.look_now<ToggleButton>(part, c.state, c.checked), c.name);
    }
}

TEST(DressSystem, ARestingScreenWritesNothing) {
    Rig rig;
    World& w = rig.world();
    for (int i = 0; i < 20; ++i) {
        // The two fields move together, giving the pairs (0,0), (1,1), (0,2) and (1,3). With the
        // flag below set for i divisible by 3, 7 of the 20 buttons start hovered.
        const Entity b =
            spawn_part(w, glass::button::Button{static_cast<std::uint8_t>(i & 1), static_cast<std::uint8_t>(i % 4)});
        w.insert(b, ui::HoverFlag{i % 3 == 0});
        spawn_label(w, b);
        const Entity card = spawn_part(w, glass::card::Card{true});
        w.insert(card, ui::HoverFlag{true});
        spawn_part(w, glass::field::Well{i % 2 == 0, i % 5 == 0});
        spawn_part(w, glass::avatar::Avatar{std::nullopt, i % 2 == 1});
    }
    // The count above zero shows that the watcher does see writes; without it the zero checks that
    // follow would prove nothing.
    rig.frame();
    EXPECT_GT(rig.last.total(), 0);
    rig.frames(3);
    EXPECT_EQ(rig.last.total(), 0) << "new parts start settled";
    // Something moves: it eases, settles exactly, and the screen is quiet again.
    for (Entity e : w.query<const glass::button::Button>().entities()) w.get_mut<ui::HoverFlag>(e)->hovered ^= true;
    rig.frame();
    EXPECT_GT(rig.last.surfaces, 0);
    EXPECT_GT(rig.last.springs, 0);
    int frames = 1;
    // Stops at the first frame without a write. The cap of 600 ends a run that would not settle,
    // and the limit of 120 frames at 1/60 s is the two seconds.
    while (rig.last.total() > 0 && frames < 600) {
        rig.frame();
        ++frames;
    }
    EXPECT_LT(frames, 120) << "settles within two seconds";
    rig.frames(5);
    EXPECT_EQ(rig.last.total(), 0);
    for (Entity e : w.query<const glass::button::Button>().entities()) {
        const dress::PartState s = dress::part_state(w, e);
        expect_on_look(w, e, rig.look_now<glass::button::Button>(e, dress::state_code(s), false), "settled button");
    }
}

TEST(DressSystem, LongFramesMoveTheSurfaceSixtyThreePercentEach) {
    Rig rig;
    World& w = rig.world();
    const Entity well = spawn_part(w, glass::field::Well{false, false});
    rig.frame();
    w.get_mut<glass::field::Well>(well)->focused = true;
    const float halo_before = std::get<paint::Shadow>(w.get<paint::Surface>(well)->layers[1]).color.a;
    EXPECT_EQ(halo_before, 0);
    // A frame of 0.2 s is clamped to 0.05 s, which moves a colour 63.2 % of the way. The halo in
    // layer 1 rises from 0 to 0.632 of the accent alpha, while the shade in layer 4 falls to the
    // remaining 0.368.
    rig.frame(0.2);
    const paint::Surface& s = *w.get<paint::Surface>(well);
    // An equal layer count is what allows easing at all; another count would switch at once. The
    // assert also guards the indexed reads below.
    ASSERT_EQ(s.layers.size(), 8u) << "the well keeps its eight layers through focus";
    EXPECT_NEAR(std::get<paint::Shadow>(s.layers[1]).color.a, 0.632f * LIGHT.accent.a, 1e-3f);
    EXPECT_NEAR(std::get<paint::Inset>(s.layers[4]).color.a, (1 - 0.632f) * LIGHT.well_shade.a, 1e-3f);
    // The second step covers 63.2 % of what was left: 0.368 * 0.368 = 0.135 remains, so the halo
    // stands at about 0.865 of its target.
    rig.frame(0.2);
    EXPECT_NEAR(std::get<paint::Shadow>(w.get<paint::Surface>(well)->layers[1]).color.a,
                (1 - 0.368f * 0.368f) * LIGHT.accent.a, 1e-3f);
}

TEST(DressSystem, ALayerCountChangeSwitchesInOneFrame) {
    Rig rig;
    World& w = rig.world();
    const Entity knob = spawn_part(w, glass::switch_::Knob{});
    w.insert(knob, ui::HoverFlag{true});
    rig.frame();
    // Four layers have no matching partners in a list of five, so the surface is taken whole,
    // while the lanes are separate and still move gradually.
    w.insert(knob, ui::Pressed{});
    rig.frame();
    const paint::Surface& s = *w.get<paint::Surface>(knob);
    EXPECT_TRUE(dress::layers_equal(s.layers, rig.look_now<glass::switch_::Knob>(knob, 2, false).layers))
        << "4 layers became 5 at once";
    const dress::Spring& sp = *w.get<dress::Spring>(knob);
    EXPECT_GT(sp.current->x, 1.0f);
    EXPECT_LT(sp.current->x, 1.22f) << "while the swelling springs";
}

TEST(DressSystem, TextColourReachesDirectChildrenOnly) {
    Rig rig;
    World& w = rig.world();
    const Entity button = spawn_part(w, glass::button::Button{0, 0});
    w.insert(button, ui::HoverFlag{false});
    const Entity label = spawn_label(w, button);
    // A child without text between the button and the deeper label. Dressing must neither reach
    // through it nor give it a TextBlock.
    const Entity bare = w.spawn();
    w.set_parent(bare, button);
    const Color deep_colour{0.1f, 0.9f, 0.1f, 1};
    const Entity deep = spawn_label(w, bare, deep_colour);
    rig.frame();
    EXPECT_EQ(w.get<ui::TextBlock>(label)->color, LIGHT.on_accent);
    EXPECT_EQ(w.get<ui::TextBlock>(deep)->color, deep_colour) << "two levels down keeps its builder's colour";
    EXPECT_FALSE(w.has<ui::TextBlock>(bare));
}

TEST(DressSystem, RotationIsNeverTouchedAndPercentOffsetsBecomePixels) {
    Rig rig;
    World& w = rig.world();
    const Entity b = spawn_part(w, glass::button::Button{1, 1});
    ui::NodeTransform turned;
    turned.rotation = 0.7f;
    turned.translate_x = ui::Val::percent(50);
    // Replaces the identity transform from spawn_part. The lanes carry scale and offsets but no
    // angle, so the rotation survives, while the 50 % offset is overwritten by the lane's 0 px.
    w.insert(b, turned);
    w.insert(b, ui::HoverFlag{true});
    rig.frames(40);
    const ui::NodeTransform& t = *w.get<ui::NodeTransform>(b);
    EXPECT_EQ(t.rotation, 0.7f);
    EXPECT_EQ(t.translate_x, ui::Val::px(0));
    EXPECT_EQ(t.translate_y, ui::Val::px(-3.2f));
    EXPECT_EQ(t.scale, glm::vec2(1.12f));
}

TEST(DressSystem, AKickedSpringIsCarriedHomeAndStopsExactly) {
    for (bool calm : {false, true}) {
        Rig rig;
        World& w = rig.world();
        const Entity sheet = spawn_part(w, glass::disclosure::Sheet{});
        rig.frame();
        *w.get_mut<dress::Spring>(sheet) = dress::Spring{dress::Lanes(0.92f, 0.92f, 0, -5.6f), dress::Lanes(0), calm};
        float overshoot = 0;
        int frames = 0;
        // The body must run before the count is read, since last still describes the frame before
        // the kick.
        do {
            rig.frame();
            // At the start the scale is 0.08 below 1, and the maximum with 0 drops such values, so
            // only travel past 1 counts. The springy run must pass 5 % of the kick (0.004), the
            // calm one must stay under 0.0005.
            overshoot = std::max(overshoot, w.get<ui::NodeTransform>(sheet)->scale.x - 1.0f);
        } while (rig.last.total() > 0 && ++frames < 600);
        EXPECT_EQ(*w.get<dress::Spring>(sheet), (dress::Spring{dress::REST_LANES, dress::Lanes(0), calm}));
        if (calm) EXPECT_LT(overshoot, 0.0005f);
        else EXPECT_GT(overshoot, 0.004f) << "about a tenth of the 0.08 kick";
    }
}

TEST(DressSystem, APaletteSwitchCrossfadesEveryPart) {
    Rig rig;
    World& w = rig.world();
    const Entity groove = spawn_part(w, glass::progress::Groove{});
    const Entity bar = spawn_part(w, glass::progress::Bar{});
    rig.frame();
    // This is the global flag that the systems read in a frame; the unqualified DARK further down
    // is the palette itself.
    theme::DARK.store(1);
    rig.frame(0.05);
    const Color g = std::get<paint::Fill>(w.get<paint::Surface>(groove)->layers[0]).color;
    EXPECT_NEAR(g.a, LIGHT.well_fill.a + 0.632f * (DARK.well_fill.a - LIGHT.well_fill.a), 1e-3f);
    rig.frames(60);
    // Reset before the checks so that later tests start light. No frame runs after it, so the
    // parts still hold their dark looks.
    theme::DARK.store(0);
    expect_on_look(w, groove, rig.look_now<glass::progress::Groove>(groove, 0, false, DARK), "dark groove");
    expect_on_look(w, bar, rig.look_now<glass::progress::Bar>(bar, 0, false, DARK), "dark bar");
}

TEST(DressSystem, PartsMissingAPieceAreNotDressedAndPlatesAndCardsGetTheirs) {
    Rig rig;
    World& w = rig.world();
    // Must come before the spawns: plate and card are created with the part alone and get their
    // Surface, Spring and transform through this. The row still ends up without a Spring, and so
    // it stays undressed.
    dress::require_part_components(w);
    const Entity no_spring = w.spawn(glass::row::Row{true}, paint::Surface{}, ui::NodeTransform{});
    const Entity plate = w.spawn(glass::plate::Plate{});
    const Entity card = w.spawn(glass::card::Card{});
    rig.frame();
    EXPECT_TRUE(w.get<paint::Surface>(no_spring)->layers.empty());
    for (Entity e : {plate, card}) {
        ASSERT_TRUE(w.has<paint::Surface>(e) && w.has<dress::Spring>(e) && w.has<ui::NodeTransform>(e));
        EXPECT_FALSE(w.get<paint::Surface>(e)->layers.empty());
    }
}

} // namespace
