// Samples in the whole gallery app, with the kit's systems and the lift running: the Plan select
// opens its lifted sheet of options and takes a pick; the "Lifted" card keeps its look while the
// pointer rests on it, where the "Pressed" card follows the pointer.
#include "gallery_rig.hpp"

#include "glass/disclosure/disclosure.hpp"
#include "glass/lift/lift.hpp"
#include "glass/paint/surface.hpp"
#include "glass/select/select.hpp"

#include <engine/window/events.hpp>

namespace gallery_test {
namespace {

namespace glass = velmor_client::glass;

// Unlike Rig::box, this applies no scale factor: the point stays in the layout's own pixels and
// goes into the pointer events as it is.
glm::vec2 centre(Rig& rig, Entity e) { return rig.node(e).global_transform.translation; }

// The event takes effect in the frame that follows, so each move runs one.
void move_to(Rig& rig, glm::vec2 p) {
    rig.world().send(engine::WindowEvent{engine::PointerMoved{p.x, p.y}});
    rig.frame();
}

// The pointer arrives a frame before the press, and press and release get a frame each, so the
// systems see them as separate steps. The point is taken once at the start, so all of them land on
// the same spot even if the node moves meanwhile.
void click(Rig& rig, Entity e) {
    const glm::vec2 p = centre(rig, e);
    move_to(rig, p);
    for (const bool down : {true, false}) {
        rig.world().send(
            engine::WindowEvent{engine::PointerButtonInput{engine::PointerButton::left, down, p.x, p.y, 1}});
        rig.frame();
    }
}

TEST(GallerySamples, ThePlanSelectOpensItsOptionsAndTakesAPick) {
    Rig rig{std::string("fields")};
    rig.frames(3);
    World& w = rig.world();
    Entity trigger{};
    // Keeps the last match, which is enough as long as the section has a single select.
    w.query<const glass::select::Chosen>().each([&](Entity e, const glass::select::Chosen&) { trigger = e; });
    ASSERT_TRUE(trigger);
    Entity sheet{};
    // A sheet is chosen by its anchor, since other samples may have sheets of their own.
    w.query<const glass::disclosure::Sheet, const glass::lift::Tied>().each(
        [&](Entity e, const glass::disclosure::Sheet&, const glass::lift::Tied& tied) {
            if (tied.anchor == trigger) sheet = e;
        });
    ASSERT_TRUE(sheet) << "the option sheet is lifted and tied to its trigger";
    // A closed sheet stays in the world and is only not displayed, so the same entity can be
    // checked again after the click.
    EXPECT_EQ(rig.style(sheet).display, ui::Display::None);

    click(rig, trigger);
    rig.frames(2);
    EXPECT_TRUE(w.get<glass::disclosure::Disclosure>(trigger)->open);
    EXPECT_EQ(rig.style(sheet).display, ui::Display::Flex);
    std::vector<Entity> rows;
    // Only children with Pick are options; anything else in the sheet is passed over.
    for (Entity row : rig.children(sheet))
        if (w.has<glass::select::Pick>(row)) rows.push_back(row);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rig.texts(rows[0]), (std::vector<std::string>{"Free"}));
    EXPECT_EQ(rig.texts(rows[1]), (std::vector<std::string>{"Team"}));
    // Beside the trigger, below it.
    EXPECT_GT(rig.box(sheet)[1], rig.box(trigger)[1] + rig.box(trigger)[3]);

    click(rig, rows[1]);
    rig.frames(2);
    // The index counts from 0, so the second row, "Team", gives 1.
    EXPECT_EQ(w.get<glass::select::Chosen>(trigger)->index, 1u);
    EXPECT_FALSE(w.get<glass::disclosure::Disclosure>(trigger)->open);
    Entity choice{};
    w.query<const glass::select::Choice>().each([&](Entity e, const glass::select::Choice&) { choice = e; });
    EXPECT_EQ(w.get<ui::TextBlock>(choice)->text, "Team");
}

TEST(GallerySamples, TheLiftedCardKeepsItsLookWhereThePressedCardFollowsThePointer) {
    Rig rig{std::string("figures")};
    rig.frames(60);
    World& w = rig.world();
    // The section's frame, then its first row, then the cards: index 1 is "Pressed" and index 2 is
    // "Lifted".
    const Entity cards = rig.children(rig.sections().at(0)).at(0);
    const std::vector<Entity> card = rig.children(cards);
    ASSERT_EQ(card.size(), 3u);
    // Both looks are copied before the pointer moves, because the surfaces in the world may be
    // repainted later.
    const glass::paint::Surface pressed = *w.get<glass::paint::Surface>(card[1]);
    const glass::paint::Surface lifted = *w.get<glass::paint::Surface>(card[2]);
    move_to(rig, centre(rig, card[2]));
    rig.frames(60);
    EXPECT_EQ(*w.get<glass::paint::Surface>(card[2]), lifted);
    // This also takes the pointer off the "Lifted" card. The sixty frames give the change of look
    // a full second to finish, which the exact comparison with the held look needs.
    move_to(rig, centre(rig, card[1]));
    rig.frames(60);
    EXPECT_NE(*w.get<glass::paint::Surface>(card[1]), pressed);
    EXPECT_EQ(*w.get<glass::paint::Surface>(card[1]), lifted) << "under the pointer it looks as the held one";
}

} // namespace
} // namespace gallery_test
