// UI nodes as entities: spawning, despawning and the hierarchy reach the tree; components reach
// the nodes; input comes back as components, markers and entity events.
#include <engine/ecs.hpp>
#include <engine/ui/entities.hpp>
#include <engine/ui/interact.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::ui;

namespace {

// Absolute placement takes the node out of its siblings' flow, so a test knows in advance which
// pixels it covers and can aim the pointer by plain numbers.
Style box(float x, float y, float w, float h) {
    Style s;
    s.position = Position::Absolute;
    s.left = Val::px(x);
    s.top = Val::px(y);
    s.width = Val::px(w);
    s.height = Val::px(h);
    return s;
}

// Position stays at the default here, so the parent's direction, padding and gaps decide where the
// node lands; only the size is fixed.
Style sized(float w, float h) {
    Style s;
    s.width = Val::px(w);
    s.height = Val::px(h);
    return s;
}

// Every test gets its own World and tree, so entity and node counts start from zero and observers
// from one test can't fire in another.
struct Entities : ::testing::Test {
    World w;
    UiTree& tree() { return w.resource_mut<UiTree>(); }
    void SetUp() override {
        // The bridge has to come first: the next line already asks for the UiTree, and the tests
        // expect a node as soon as a UiNode is spawned.
        install_bridge(w);
        // The 400 by 300 surface leaves room beside the boxes used below, which lets a press land
        // on empty background.
        tree().add_camera(Camera{.physical_size = {400, 300}, .default_ui = true});
    }
    // A frame of the UI as UiPlugin runs it: the sync around the tree's update.
    void frame() {
        // The first sync carries component writes into the nodes so that layout sees them; the
        // second brings back what the update itself changed, such as a text whose queued edits
        // have just been applied.
        sync(w);
        update(tree());
        sync(w);
    }
    // Returns the child so that spawning and parenting can be nested in one expression.
    Entity child(Entity parent, Entity e) {
        w.set_parent(e, parent);
        return e;
    }
    // Reads the order from the tree's nodes, not from the Children component, so comparing it with
    // entities checks the bridge between them. The entity must have a node, since the pointer is
    // used unchecked.
    std::vector<Entity> tree_children(Entity e) {
        std::vector<Entity> out;
        for (NodeId c : node_of(w, e)->children) out.push_back(entity_of(w, c));
        return out;
    }
    // The tick a system that runs now would have seen last; what is written after it is new.
    Tick mark() {
        // The tick is read before it is advanced: writes made up to now are no later than the
        // returned value, and those that follow are stamped later and count as changed. In the
        // other order the next writes would share the returned tick and go unnoticed.
        const Tick t = w.change_tick();
        w.advance_tick();
        return t;
    }
    // Aims at the middle of the node as last laid out, so a frame must have run since it was
    // spawned or moved. The move comes first because the button acts on whatever lies under the
    // pointer, which may be a child covering that point.
    void press(Entity e, bool down) {
        const Node* n = node_of(w, e);
        pointer_move(tree(), n->computed.position + n->computed.size * 0.5f);
        pointer_button(tree(), MouseButton::Primary, down);
    }
};

TEST_F(Entities, AScenePlacedUnderAParentIsLaidOutWhereItsStylesSay) {
    Style region = box(10, 20, 300, 200);
    region.padding = Edges::px(5);
    region.column_gap = Val::px(4);
    // The parent is spawned directly and the rest comes from a scene, so both ways of making nodes
    // end up in one layout.
    const Entity parent = w.spawn(UiNode{}, region);
    const Scene row = Scene()
                          .name("row")
                          .insert(UiNode{})
                          .patch<Style>([](Style& s) { s.flex_direction = FlexDirection::Column; })
                          .child(Scene().name("a").insert(UiNode{}).insert(sized(50, 30)))
                          .child(Scene().name("b").insert(UiNode{}).insert(sized(70, 10)));
    auto spawned = spawn_scene(w, row, parent);
    ASSERT_TRUE(spawned) << spawned.error();
    // Spawned after the scene so that it comes second in the row and its x shows the width the
    // scene's root was given.
    const Entity second = w.spawn(UiNode{}, sized(20, 20));
    w.set_parent(second, parent);
    frame();

    // Scene children are reachable only by name here, as spawn_scene hands back just the root. An
    // unknown name gives a default Entity, and with duplicates the last one visited wins.
    auto named = [&](std::string name) {
        Entity found;
        w.query<const Name>().each([&](Entity e, const Name& n) {
            if (n.value == name) found = e;
        });
        return found;
    };
    // The parent's content starts at 10+5, 20+5 = 15, 25 and is 200-2*5 = 190 high, which the
    // column stretches to. The column is as wide as its widest child, 70, so the sibling starts at
    // 15+70+4 = 89. The second child sits below the first at 25+30 = 55.
    const struct {
        const char* what;
        Entity e;
        glm::vec2 position, size;
    } table[] = {
        {"the parent", parent, {10, 20}, {300, 200}},
        {"the scene's root, a column of its two children", *spawned, {15, 25}, {70, 190}},
        {"its first child", named("a"), {15, 25}, {50, 30}},
        {"its second child, under the first", named("b"), {15, 55}, {70, 10}},
        {"a sibling spawned after the scene", second, {89, 25}, {20, 20}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        const Node* n = node_of(w, row.e);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->computed.position, row.position);
        EXPECT_EQ(n->computed.size, row.size);
    }
    EXPECT_EQ(tree_children(parent), (std::vector<Entity>{*spawned, second}));
}

TEST_F(Entities, AFailingSceneLeavesNeitherEntitiesNorNodes) {
    const Entity parent = w.spawn(UiNode{});
    // Counted with the parent already there, so equal numbers afterwards mean that nothing of the
    // scene stayed behind, not even its valid root and first child.
    const std::size_t entities = w.entity_count(), nodes = tree().node_count();
    // The fault sits in the last child, after two good nodes, so a spawn that simply stopped at
    // the error would leave something to count.
    const Scene broken = Scene()
                             .insert(UiNode{})
                             .child(Scene().insert(UiNode{}))
                             .child(Scene().insert(UiNode{}).child_of("no such entity"));
    EXPECT_FALSE(spawn_scene(w, broken, parent));
    frame();
    EXPECT_EQ(w.entity_count(), entities);
    EXPECT_EQ(tree().node_count(), nodes);
    EXPECT_TRUE(tree_children(parent).empty());
}

TEST_F(Entities, TheEntitiesHierarchyIsTheNodesHierarchy) {
    const Entity p = w.spawn(UiNode{}), q = w.spawn(UiNode{});
    const Entity a = child(p, w.spawn(UiNode{})), b = child(p, w.spawn(UiNode{})), c = child(p, w.spawn(UiNode{}));
    EXPECT_EQ(tree_children(p), (std::vector<Entity>{a, b, c})); // at once, without a sync

    w.insert_child(p, 0, c); // a new place among the same parent's children
    // A new child shows in the tree at once, but a new place among existing children arrives with
    // the next sync.
    sync(w);
    EXPECT_EQ(tree_children(p), (std::vector<Entity>{c, a, b}));

    w.insert_child(q, 0, a); // to another parent
    w.remove_parent(b);      // to the roots
    sync(w);
    // From c, a, b the first call took a and the second took b, so c alone is left.
    EXPECT_EQ(tree_children(p), std::vector<Entity>{c});
    EXPECT_EQ(tree_children(q), std::vector<Entity>{a});
    EXPECT_EQ(node_of(w, a)->parent, node_id(w, q));
    EXPECT_FALSE(node_of(w, b)->parent);
    const auto& roots = tree().roots();
    EXPECT_NE(std::find(roots.begin(), roots.end(), node_id(w, b)), roots.end());

    // A UI entity under a plain entity is a root; children made before their parent became a UI
    // node join it when it does.
    const Entity plain = w.spawn();
    // The entity hierarchy already holds this link; only the node lacks a parent, because the
    // plain entity has no node to offer.
    const Entity under_plain = child(plain, w.spawn(UiNode{}));
    EXPECT_FALSE(node_of(w, under_plain)->parent);
    w.insert(plain, UiNode{});
    EXPECT_EQ(tree_children(plain), std::vector<Entity>{under_plain});
}

TEST_F(Entities, DespawningRemovesTheNodeSubtreeAndRebuildsLeaveTheCountsFlat) {
    const Entity screen = w.spawn(UiNode{}, box(0, 0, 400, 300));
    // Builds a fresh scene on each call: a list of five items, each with a label child and an
    // observer of its own, so a rebuild exercises components, nodes and observers together.
    auto region = [] {
        Scene list = Scene().insert(UiNode{}).insert(Style{});
        for (int i = 0; i < 5; ++i) {
            Scene item = Scene().insert(UiNode{}).insert(sized(40, 10)).insert(BackgroundColor{{1, 0, 0, 1}});
            item.child(Scene().insert(UiNode{}).insert(TextBlock{"label"}));
            item.observe<Activate>([](World&, On<Activate>&) {});
            list.child(std::move(item));
        }
        return list;
    };
    // Counts entities, nodes, roots and single components side by side, so a leftover on either
    // side of the bridge shows up even when the other side is clean.
    auto counts = [&] {
        return std::vector<std::size_t>{w.entity_count(),
                                        tree().node_count(),
                                        tree().roots().size(),
                                        w.query<const UiNode>().count(),
                                        w.query<const Style>().count(),
                                        w.query<const BackgroundColor>().count(),
                                        w.query<const TextBlock>().count()};
    };
    Entity current = *spawn_scene(w, region(), screen);
    frame();
    const auto before = counts();
    // The screen, the list, and five items with one label each: 1 + 1 + 5*2 = 12. The items'
    // observers add nothing to this count.
    EXPECT_EQ(before[0], 1u + 1u + 5u * 2u);
    // One leaked entity or node per round would add up to a hundred, and a frame in each round
    // lets the tree work through every removal and rebuild.
    for (int i = 0; i < 100; ++i) {
        w.despawn(current);
        current = *spawn_scene(w, region(), screen);
        frame();
    }
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(tree_children(screen), std::vector<Entity>{current});

    // Despawning the region: its nodes go; the stale handle reaches nothing.
    const std::vector<Entity> items(w.children(current).begin(), w.children(current).end());
    // The items were copied into a vector beforehand because the child list goes away with its
    // entity.
    w.despawn(current);
    frame();
    EXPECT_EQ(tree().node_count(), 1u);
    EXPECT_EQ(node_of(w, items[0]), nullptr);
    EXPECT_EQ(node_of(w, current), nullptr);

    // Despawning one entity alone: its children stay, their nodes become roots.
    const Entity p = w.spawn(UiNode{});
    // A chain p, a, b: when p goes alone, a must become a root and still keep b beneath it.
    const Entity a = child(p, w.spawn(UiNode{})), b = child(a, w.spawn(UiNode{}));
    w.despawn_single(p);
    sync(w);
    ASSERT_NE(node_of(w, a), nullptr);
    EXPECT_FALSE(node_of(w, a)->parent);
    EXPECT_EQ(tree_children(a), std::vector<Entity>{b});
    // Removing the UiNode alone: the entity stays without a node, its UI children become roots.
    w.remove<UiNode>(a);
    sync(w);
    EXPECT_EQ(node_of(w, a), nullptr);
    ASSERT_NE(node_of(w, b), nullptr);
    EXPECT_FALSE(node_of(w, b)->parent);
    EXPECT_EQ(tree().node_count(), 2u); // the screen and b
}

TEST_F(Entities, ComponentsReachTheNodeAndEqualWritesMarkNothing) {
    const Entity e = w.spawn(UiNode{}, sized(10, 10), ZIndex{3}, TabIndex{0}, Disabled{});
    const Node* n = node_of(w, e); // good until the tree spawns nodes
    // No sync has run yet: the components given at spawn fill the node immediately.
    EXPECT_EQ(n->style, sized(10, 10));
    EXPECT_EQ(n->z_index, 3);
    EXPECT_EQ(n->tab_index, 0);
    EXPECT_TRUE(n->disabled);

    // Components inserted before the UiNode fill the new node too.
    const Entity late = w.spawn(sized(5, 6), BackgroundColor{{0, 1, 0, 1}});
    w.insert(late, UiNode{});
    EXPECT_EQ(node_of(w, late)->style, sized(5, 6));
    EXPECT_EQ(node_of(w, late)->background, (Color{0, 1, 0, 1}));

    // Spawning the second entity may have moved the nodes, so the pointer is fetched again; no
    // node is spawned after this, which keeps it good to the end of the test.
    n = node_of(w, e);
    // Settles pending work before the mark, so that changes found later come from the writes below
    // and not from the setup.
    sync(w);
    const Tick seen = mark();
    EXPECT_FALSE(w.set(e, sized(10, 10))); // equal: nothing marked
    {
        // Inside the scope, change filters measure against the given tick, as they would for a
        // system that last ran then. The braces end it before the next write.
        World::SystemScope system(w, seen);
        EXPECT_EQ(w.query<const Style>().changed<Style>().count(), 0u);
    }
    EXPECT_TRUE(w.set(e, sized(20, 10)));
    w.get_mut<ZIndex>(e)->value = 7; // in place, seen at the next sync
    {
        World::SystemScope system(w, seen);
        // Only e is listed: the other styled entity was last written before the mark.
        EXPECT_EQ(w.query<const Style>().changed<Style>().entities(), std::vector<Entity>{e});
    }
    sync(w);
    EXPECT_EQ(n->style, sized(20, 10));
    EXPECT_EQ(n->z_index, 7);
    w.remove<Disabled>(e); // removals reach the node at once
    w.remove<TabIndex>(e);
    EXPECT_FALSE(n->disabled);
    EXPECT_FALSE(n->tab_index);
}

// A sync after which nothing changed skips the components whole: every way of writing later
// still reaches the nodes at the next one.
TEST_F(Entities, WritesAfterAQuietSyncReachTheNodes) {
    const Entity p = w.spawn(UiNode{}, sized(100, 100));
    const Entity a = child(p, w.spawn(UiNode{}, sized(10, 10), ZIndex{0}, BackgroundColor{}));
    const Entity b = child(p, w.spawn(UiNode{}, sized(10, 10), ZIndex{0}, BackgroundColor{}));
    // Each case pairs a way of writing with a test of the node. The cases share the same three
    // entities and run in order, each starting from what the one before left.
    const struct {
        const char* what;
        std::function<void()> write;
        std::function<bool()> reached;
    } cases[] = {
        {"get_mut", [&] { w.get_mut<Style>(a)->width = Val::px(5); },
         [&] { return node_of(w, a)->style.width == Val::px(5); }},
        {"Mut",
         [&] {
             w.query<Mut<BackgroundColor>>().each([&](Entity e, Mut<BackgroundColor> c) {
                 // The query visits both children but writes through only one, so the other's
                 // background must stay at its default.
                 if (e == b) c.set(BackgroundColor{{1, 0, 0, 1}});
             });
         },
         [&] {
             return node_of(w, b)->background == Color{1, 0, 0, 1} && node_of(w, a)->background == Color{};
         }},
        {"a mutable query parameter", [&] { w.query<ZIndex>().each([](ZIndex& z) { z.value = 4; }); },
         [&] { return node_of(w, a)->z_index == 4 && node_of(w, b)->z_index == 4; }},
        {"re-ordered children", [&] { w.insert_child(p, 0, b); },
         [&] {
             return tree_children(p) == std::vector<Entity>{b, a};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first frame absorbs the previous case's write; the second finds nothing to do and so
        // sets up the quiet state this test is about.
        frame();
        frame(); // nothing new
        c.write();
        // Must be false here: it shows that the node did not hold the value beforehand and that
        // the write waits for a sync.
        EXPECT_FALSE(c.reached());
        frame();
        EXPECT_TRUE(c.reached());
    }
}

// Keeps the entity an event was aimed at apart from the one whose turn it is while bubbling. The
// defaulted comparison lets whole sequences be checked, order included.
struct Hit {
    std::string what;
    Entity original, current;
    friend bool operator==(const Hit&, const Hit&) = default;
};

TEST_F(Entities, EventsReachEachEntityOnceBubblingAndGlobalObserversOnce) {
    const Entity root = w.spawn(UiNode{}, box(0, 0, 300, 300));
    const Entity mid = child(root, w.spawn(UiNode{}, sized(200, 200)));
    const Entity leaf = child(mid, w.spawn(UiNode{}, sized(100, 100)));
    frame();
    std::vector<Hit> hits;
    // The label is captured by value because the returned observer outlives this call's parameter;
    // the list is shared by reference so that all hits land in one order.
    auto record = [&](std::string what) {
        return [&hits, what](World&, On<Activate>& on) { hits.push_back({what, on.original_target(), on.target()}); };
    };
    for (auto [e, name] : {std::pair{root, "root"}, std::pair{mid, "mid"}, std::pair{leaf, "leaf"}})
        w.observe<Activate>(e, record(name));
    w.add_observer<Activate>(record("global"));
    activate(tree(), node_id(w, leaf));
    // The target's own observer runs first, then the global one, then the ancestors from the
    // inside out. The global one isn't repeated for each ancestor, and the original target stays
    // the leaf throughout.
    EXPECT_EQ(hits, (std::vector<Hit>{
                        {"leaf", leaf, leaf}, {"global", leaf, leaf}, {"mid", leaf, mid}, {"root", leaf, root}}));

    // A click by the pointer: each kind once per entity on the way up, the global ones once.
    std::vector<std::string> seen;
    // The event type can't be deduced from the arguments, which is why the calls below spell out
    // operator() with it.
    auto count = [&]<class E>(Entity e, std::string what) {
        w.observe<E>(e, [&seen, what](World&, On<E>&) { seen.push_back(what); });
    };
    count.operator()<Press>(leaf, "leaf press");
    count.operator()<Press>(root, "root press");
    count.operator()<Release>(mid, "mid release");
    count.operator()<Click>(root, "root click");
    w.add_observer<Press>(
        [&](World&, On<Press>& on) { seen.push_back(on.target() ? "global press" : "background press"); });
    // Down yields the three press entries, up yields the release and then the click. The leaf's
    // middle also lies inside both ancestors, but they hear of it only by bubbling.
    press(leaf, true);
    press(leaf, false);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"leaf press", "global press", "root press", "mid release", "root click"}));

    // A press on the empty background reaches the global observers alone.
    seen.clear();
    // 350, 250 is within the 400 by 300 surface but right of the 300 wide root, so no node is hit
    // and the target is empty.
    pointer_move(tree(), {350, 250});
    pointer_button(tree(), MouseButton::Primary, true);
    pointer_button(tree(), MouseButton::Primary, false);
    EXPECT_EQ(seen, std::vector<std::string>{"background press"});
}

TEST_F(Entities, AHeldPressableNodeIsMarkedPressedWhateverItsWidget) {
    // Rows whose label child takes the press: the widget entity is marked, not the label.
    const Entity screen = w.spawn(UiNode{}, box(0, 0, 400, 300));
    // The label covers the left half of the row, so a press at the label's middle hits the child
    // and has to find its way up to the widget.
    auto row = [&](auto widget) {
        Style s = sized(100, 20);
        const Entity r = child(screen, w.spawn(UiNode{}, s, HoverFlag{}, widget));
        child(r, w.spawn(UiNode{}, sized(50, 20)));
        return r;
    };
    const Entity button = row(Button{});
    const Entity checkbox = row(Checkbox{});
    const Entity group = child(screen, w.spawn(UiNode{}, sized(100, 20), RadioGroup{}));
    const Entity radio = child(group, w.spawn(UiNode{}, sized(100, 20), RadioButton{}, HoverFlag{}));
    const Entity label = child(radio, w.spawn(UiNode{}, sized(50, 20)));
    frame();
    // The last column tells what one full press and release leaves behind: the checkbox and the
    // radio button end up checked, the plain button never does.
    const struct {
        const char* what;
        Entity widget, pressed_on;
        bool checked_after;
    } cases[] = {
        {"a button", button, w.children(button)[0], false},
        {"a checkbox row", checkbox, w.children(checkbox)[0], true},
        {"a radio button", radio, label, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        press(c.pressed_on, true);
        sync(w);
        EXPECT_TRUE(w.has<Pressed>(c.widget));
        EXPECT_TRUE(node_of(w, c.widget)->pressed);
        EXPECT_FALSE(w.has<Pressed>(c.pressed_on));
        EXPECT_TRUE(w.get<HoverFlag>(c.widget)->hovered);
        press(c.pressed_on, false);
        sync(w);
        EXPECT_FALSE(w.has<Pressed>(c.widget));
        EXPECT_FALSE(node_of(w, c.widget)->pressed);
        EXPECT_EQ(w.has<Checked>(c.widget), c.checked_after);
    }
    // The last case left the pointer over the radio button's label, so its hover flag is still set
    // until the pointer leaves the surface.
    pointer_leave(tree());
    sync(w);
    EXPECT_FALSE(w.get<HoverFlag>(radio)->hovered);

    // The markers are already in place when the entity's observers run.
    bool checked_seen = false, pressed_seen = false;
    w.observe<ValueChange>(checkbox,
                           [&](World& world, On<ValueChange>& on) { checked_seen = world.has<Checked>(on.target()); });
    w.observe<Press>(button, [&](World& world, On<Press>& on) { pressed_seen = world.has<Pressed>(on.target()); });
    // The loop above left the checkbox checked. Clearing it makes the activation turn it on again,
    // so the observer has a Checked marker to find.
    w.remove<Checked>(checkbox);
    activate(tree(), node_id(w, checkbox));
    EXPECT_TRUE(checked_seen);
    press(button, true);
    EXPECT_TRUE(pressed_seen);
    press(button, false);
}

TEST_F(Entities, InputChangesComeBackAsComponentChanges) {
    const Entity field = w.spawn(UiNode{}, box(0, 0, 200, 30), EditableText("ab"), TabIndex{0});
    const Entity slider = w.spawn(UiNode{}, box(0, 100, 200, 20), Slider{.value = 0, .start = 0, .end = 10, .step = 1});
    frame();
    // Taken after the first frame, so the components' own insertion doesn't pass for a change.
    Tick seen = mark();
    // Typed text goes to the focused node, so focus has to be set before text_input.
    set_focus(w, field, FocusCause::Keyboard);
    EXPECT_EQ(focused(w), field);
    text_input(tree(), "c");
    // 4 lies within 0 to 10 and on a whole step, so the slider takes it unaltered.
    slider_request(tree(), node_id(w, slider), 4);
    sync(w);
    {
        World::SystemScope system(w, seen);
        EXPECT_TRUE(w.is_changed<EditableText>(field));
        EXPECT_TRUE(w.is_changed<Slider>(slider));
    }
    EXPECT_EQ(w.get<EditableText>(field)->text, "abc");
    EXPECT_EQ(w.get<Slider>(slider)->value, 4);

    // An edit queued on the component goes through the tree's update and comes back applied.
    w.get_mut<EditableText>(field)->queued.push_back(TextEdit::insert("!"));
    frame();
    EXPECT_EQ(w.get<EditableText>(field)->text, "abc!");
    EXPECT_TRUE(w.get<EditableText>(field)->queued.empty());

    // A frame with nothing new marks nothing.
    seen = mark();
    // The text that came back from the last update must not look like a fresh write by the
    // program, or each frame would mark the field again.
    frame();
    World::SystemScope system(w, seen);
    EXPECT_FALSE(w.is_changed<EditableText>(field));
    EXPECT_FALSE(w.is_changed<Slider>(slider));
    EXPECT_FALSE(w.is_changed<Style>(field));
}

TEST_F(Entities, ChildrenChangesAndRemovalsAreTracked) {
    const Entity p = w.spawn(UiNode{});
    const Entity a = child(p, w.spawn(UiNode{}, TextBlock{"a"}));
    // Tracking is requested before anything is removed, so both removals below fall within it.
    w.track_removals<TextBlock>();
    w.track_removals<Children>();
    Tick seen = mark();
    // Only the new child is touched directly, yet the parent's Children counts as changed, while
    // the first child's text does not.
    const Entity b = child(p, w.spawn(UiNode{}));
    {
        World::SystemScope system(w, seen);
        EXPECT_TRUE(w.is_changed<Children>(p));
        EXPECT_TRUE(w.is_added<UiNode>(b));
        EXPECT_FALSE(w.is_changed<TextBlock>(a));
    }
    // A new mark leaves the additions behind, so only the removals that follow are reported.
    seen = mark();
    w.remove<TextBlock>(a);
    w.despawn(a);
    // Despawning the first child still left this one in the list, so the parent's Children is
    // reported as removed once, when the list runs empty.
    w.despawn(b); // the last child: the list goes
    World::SystemScope system(w, seen);
    EXPECT_EQ(w.removed<TextBlock>(), std::vector<Entity>{a});
    EXPECT_EQ(w.removed<Children>(), std::vector<Entity>{p});
}

} // namespace
