/*
 * Builds scenes out of component values, patches, names, observers and children, then checks what
 * they turn into in a World. A scene is plain data until spawn_scene resolves its templates and
 * creates the entities, while resolved_types and resolved_tree resolve it and report the component
 * types without leaving entities behind. Resolution can fail, so results are tested before they
 * are read, and several tests compare the entity count to show that a failed scene leaves nothing.
 * Commands can queue a scene as well; its failure then arrives later as a SceneError message.
 */
#include "components.hpp"

#include <engine/ecs.hpp>

#include <gtest/gtest.h>

namespace {
using namespace engine;
using namespace ecs_test;

// Filled in by templates that look up an entity through the SceneContext while the scene is being
// resolved.
struct Anchor {
    Entity to;
};
// The int constructor takes away the default one, so a patch has no value to start from. Such a
// scene still compiles and fails only when it is resolved.
struct NoDefault {
    explicit NoDefault(int v) : value(v) {}
    int value;
};
// The flag lets an event triggered on a child reach an observer that sits on an ancestor.
struct Click {
    static constexpr bool bubbles = true;
};

// Copies no characters: the views are good only as long as the names they refer to.
std::vector<std::string_view> names(const std::vector<const TypeInfo*>& types) {
    std::vector<std::string_view> out;
    for (auto* t : types) out.push_back(t->name);
    return out;
}

// Vel has no earlier value here, so its patch starts from a default one and sets x to 1. A scene
// built on this one can go on editing all three components.
Scene button() {
    Scene s;
    s.insert(Label{"button"}).insert(Pos{1, 1}).patch<Vel>([](Vel& v) { v.x = 1; });
    return s;
}

TEST(Scene, BaseThenPatchesReplaceInPlaceAndGetOrInsertDefaults) {
    World w;
    Scene primary;
    // Pos goes through four steps: {1, 1} from the base, {1, 9} after the first patch, {7, 7}
    // after the insert, and {8, 7} after the last patch. Vel gets x from the base and y from the
    // patch here, which gives {1, 2}.
    primary.base(button())
        .patch<Pos>([](Pos& p) { p.y = 9; }) // edits the base's value
        .insert(Label{"primary"})            // replaces it, keeping its place
        .patch<Vel>([](Vel& v) { v.y = 2; })
        .patch<Frozen>([](Frozen&) {})         // new type: its default, appended
        .insert(Pos{7, 7})                     // replace: the earlier patch is gone
        .patch<Pos>([](Pos& p) { p.x += 1; }); // ... but later patches apply

    auto types = resolved_types(w, primary);
    ASSERT_TRUE(types);
    // Label and Pos are inserted again above but stay where the base put them; only Frozen, which
    // the base lacks, goes to the end.
    EXPECT_EQ(names(*types),
              (std::vector<std::string_view>{"ecs_test::Label", "ecs_test::Pos", "ecs_test::Vel", "ecs_test::Frozen"}));
    EXPECT_EQ(w.entity_count(), 0u); // the dry run leaves nothing

    // Insertion order is the list's order: the hooks see it.
    std::vector<std::string> order;
    // Registered after the dry run and just before the spawn, so the log holds this one spawn.
    // Frozen has no hook and therefore does not show up in it.
    w.on_add<Label>([&](World&, Entity) { order.push_back("Label"); });
    w.on_add<Pos>([&](World&, Entity) { order.push_back("Pos"); });
    w.on_add<Vel>([&](World&, Entity) { order.push_back("Vel"); });
    auto e = spawn_scene(w, primary);
    ASSERT_TRUE(e);
    EXPECT_EQ(order, (std::vector<std::string>{"Label", "Pos", "Vel"}));
    EXPECT_EQ(w.get<Label>(*e)->text, "primary");
    EXPECT_EQ(*w.get<Pos>(*e), (Pos{8, 7}));
    EXPECT_EQ(*w.get<Vel>(*e), (Vel{1, 2}));
    EXPECT_TRUE(w.has<Frozen>(*e));

    // The base scene itself is untouched and reusable.
    auto plain = spawn_scene(w, button());
    // This spawn runs the hooks too and adds to the log, which is why the log is compared before
    // it.
    ASSERT_TRUE(plain);
    EXPECT_EQ(w.get<Label>(*plain)->text, "button");
    EXPECT_EQ(*w.get<Pos>(*plain), (Pos{1, 1}));
}

TEST(Scene, ChildrenInOrderObserversAndReferencesByName) {
    World w;
    int clicks = 0;
    Scene panel;
    panel.name("panel")
        .observe<Click>([&](World&, On<Click>&) { ++clicks; })
        .child(Scene().name("title").insert(Label{"Title"}))
        .children({Scene().name("body"), Scene().patch_with<Anchor>([](Anchor& a, SceneContext& ctx) -> TemplateResult {
                       auto to = ctx.named("title"); // a sibling, resolved before spawning
                       if (!to) return unexpected(to.error());
                       a.to = *to;
                       return {};
                   })});
    auto root = spawn_scene(w, panel);
    ASSERT_TRUE(root);
    // The children come in the order of the calls: the single child first, then the two from the
    // list.
    auto kids = w.children(*root);
    ASSERT_EQ(kids.size(), 3u);
    EXPECT_EQ(w.get<Name>(kids[0])->value, "title");
    EXPECT_EQ(w.get<Name>(kids[1])->value, "body");
    EXPECT_EQ(w.get<Anchor>(kids[2])->to, kids[0]);
    // The event goes to the third child, but the observer belongs to the root. The count reaches 1
    // only if the event travels up the parents.
    w.trigger(kids[2], Click{});
    EXPECT_EQ(clicks, 1);
}

TEST(Scene, TheResolvedTreeListsEveryEntityInOrderAndSpawnsNothing) {
    World w;
    Scene framed;
    framed.base(Scene().insert(Pos{}).child(Scene().insert(Label{"from the base"})))
        .insert(Label{"frame"})
        .observe<Click>([](World&, On<Click>&) {})
        .child(Scene().insert(Vel{}).child(Scene().insert(Frozen{})))
        .child(Scene());
    auto tree = resolved_tree(w, framed);
    ASSERT_TRUE(tree);
    // Types taken from the base come before those the scene adds itself.
    EXPECT_EQ(names(tree->types), (std::vector<std::string_view>{"ecs_test::Pos", "ecs_test::Label"}));
    EXPECT_EQ(tree->observers, 1u);
    // One child from the base plus two of its own, the last of them an empty scene that still
    // counts as an entity.
    ASSERT_EQ(tree->children.size(), 3u); // the base's child first
    EXPECT_EQ(names(tree->children[0].types), (std::vector<std::string_view>{"ecs_test::Label"}));
    EXPECT_EQ(names(tree->children[1].types), (std::vector<std::string_view>{"ecs_test::Vel"}));
    ASSERT_EQ(tree->children[1].children.size(), 1u);
    EXPECT_EQ(names(tree->children[1].children[0].types), (std::vector<std::string_view>{"ecs_test::Frozen"}));
    EXPECT_TRUE(tree->children[2].types.empty());
    EXPECT_EQ(tree->children[2].observers, 0u);
    EXPECT_EQ(w.entity_count(), 0u);

    Scene broken;
    // The fault sits in the child, yet the whole tree is refused, not just that branch.
    broken.child(Scene().patch<NoDefault>([](NoDefault&) {}));
    EXPECT_FALSE(resolved_tree(w, broken));
    EXPECT_EQ(w.entity_count(), 0u);
}

TEST(Scene, ParentGivenReferencedOrMissing) {
    World w;
    // References by name can point at entities that already live in the world, not only at those
    // of the same scene.
    Entity holder = w.spawn(Name{"holder"});
    Entity other = w.spawn();

    // Spawned under an explicit parent, after the existing children.
    Entity first = w.spawn();
    // Gives the parent a child beforehand, so that back() below tells appending from putting in
    // front.
    w.set_parent(first, other);
    auto under = spawn_scene(w, Scene().insert(Tag{}), other);
    ASSERT_TRUE(under);
    EXPECT_EQ(w.children(other).back(), *under);

    // The scene's own parent: given, or referenced by name.
    auto given = spawn_scene(w, Scene().child_of(holder));
    ASSERT_TRUE(given);
    EXPECT_EQ(w.parent(*given), holder);
    auto referenced = spawn_scene(w, Scene().child_of("holder"));
    ASSERT_TRUE(referenced);
    EXPECT_EQ(w.parent(*referenced), holder);

    // A template that asks for the parent.
    auto take_parent = [](Anchor& a, SceneContext& ctx) -> TemplateResult {
        auto p = ctx.parent();
        if (!p) return unexpected(p.error());
        a.to = *p;
        return {};
    };
    auto with_parent = spawn_scene(w, Scene().patch_with<Anchor>(take_parent), holder);
    ASSERT_TRUE(with_parent);
    EXPECT_EQ(w.get<Anchor>(*with_parent)->to, holder);

    // Taken before the short-lived entity below is spawned. That one is despawned again at once,
    // so the count still holds when the failing cases compare with it.
    const std::size_t before = w.entity_count();
    struct Case {
        const char* what;
        Scene scene;
        // An empty handle means that no explicit parent is given.
        Entity parent;
        std::string error;
    };
    Entity gone = w.spawn();
    w.despawn(gone);
    // The fourth case inserts a Label before the template that fails, and the first fails in a
    // child, so a half-built scene would show in the entity count.
    const std::vector<Case> failing = {
        {"missing name", Scene().child(Scene().child_of("nowhere")), {}, "no entity is named “nowhere”"},
        {"dead given parent", Scene().child_of(gone), {}, "the parent of the scene is gone"},
        {"dead explicit parent", Scene(), gone, "the parent of the scene is gone"},
        {"no parent for a template that needs one",
         Scene().insert(Label{"x"}).patch_with<Anchor>(take_parent),
         {},
         "the scene has no parent here"},
        {"no default to patch", Scene().patch<NoDefault>([](NoDefault&) {}), {}, "NoDefault has no default to patch"},
    };
    for (const Case& c : failing) {
        SCOPED_TRACE(c.what);
        auto r = spawn_scene(w, c.scene, c.parent);
        ASSERT_FALSE(r);
        // Looks for a part of the message, so text around it does not matter.
        EXPECT_NE(r.error().find(c.error), std::string::npos) << r.error();
        EXPECT_EQ(w.entity_count(), before); // nothing of the scene remains
    }
}

TEST(Scene, DeferredSpawnsReportFailuresAsMessages) {
    World w;
    Entity parent = w.spawn();
    w.commands().spawn_scene(Scene().insert(Label{"ok"}), parent);
    w.commands().spawn_scene(Scene().child_of("nowhere"));
    // The scenes passed to the commands are temporaries that are gone before the flush, so the
    // queue has to keep its own copy of what it needs.
    const Scene button = Scene().name("button").insert(Label{"b"});
    w.commands().spawn_scene(Scene().base(button).child_of("nowhere")); // named through its base
    // The failures surface here, where no caller waits for a result. The second command fails and
    // the third is still tried, which gives two messages.
    w.flush();
    ASSERT_EQ(w.children(parent).size(), 1u);
    EXPECT_EQ(w.get<Label>(w.children(parent)[0])->text, "ok");
    MessageReader<SceneError> errors;
    std::vector<std::string> lines;
    errors.read(w, [&](const SceneError& e) { lines.push_back(e.message()); });
    EXPECT_EQ(lines, (std::vector<std::string>{"A scene was not spawned: no entity is named “nowhere”",
                                               "The scene “button” was not spawned: no entity is named “nowhere”"}));
}

TEST(Scene, TheFirstErrorStopsResolution) {
    World w;
    std::vector<std::string> ran;
    // Makes a template that logs its name before it succeeds or fails. The name and the flag are
    // captured by value because the template outlives this call; the log is shared by reference.
    auto step = [&](std::string name, bool ok) {
        return [&ran, name, ok](Label&, SceneContext&) -> TemplateResult {
            ran.push_back(name);
            if (!ok) return unexpected("template " + name + " failed");
            return {};
        };
    };
    Scene s;
    // The child's failing template stands before "two" in the chain, but a scene runs its own
    // templates first. So "two" gives the error, and neither "three" nor "child" runs.
    s.patch_with<Label>(step("one", true))
        .child(Scene().patch_with<Label>(step("child", false)))
        .patch_with<Label>(step("two", false))
        .patch_with<Label>(step("three", true));
    auto r = spawn_scene(w, s);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "template two failed");
    EXPECT_EQ(ran, (std::vector<std::string>{"one", "two"})); // the parent resolves before its child
    EXPECT_EQ(w.entity_count(), 0u);
}

} // namespace
