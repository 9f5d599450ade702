/*
 * Fills the sidebar's foot with the signed-in person's avatar, name and handle, then the buttons,
 * and adds nothing while the ledger does not know who is signed in.
 */
#include "view/blocks.hpp"
#include "view/colours.hpp"
#include "view/glass.hpp"
#include "view/sidebar/sidebar.hpp"
#include "view/text.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::view {

using namespace engine::ui;
using engine::Entity;

void build_sidebar_foot(const Spawner& at, const app::AppState& state) {
    if (!state.ledger.me) return;
    const wire::Actor& me = state.ledger.me->person;
    actor_avatar(at, me, std::nullopt, 30);
    Style column;
    column.flex_direction = FlexDirection::Column;
    // Growing from a zero basis, the names take the width that the avatar and buttons leave, which
    // keeps the buttons at the far end.
    column.flex_grow = 1;
    column.flex_basis = Val::px(0);
    column.min_width = Val::px(0);
    column.row_gap = Val::px(1);
    const Entity texts = at.child(UiNode{}, column);
    label(at.under(texts), me.name, 600, 13, ink());
    label(at.under(texts), "@" + me.handle, 400, 11, secondary());
    if (state.hosting_setup) text_button(at, "Runners", app::Tap{app::Tap::Runners{}});
    text_button(at, "Sign out", app::Tap{app::Tap::SignOut{}});
}

} // namespace velmor_client::view
