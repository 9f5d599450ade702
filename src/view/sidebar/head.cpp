/*
 * Fills the sidebar's head: the organisation's avatar and title, a status line under the title,
 * and an update button when a version is announced. link_line turns the state of the link into
 * that line's text and tone, and takes the title so as not to repeat it. Until the signed-in
 * person is known, a fixed title stands in.
 */
#include "glass/button/button.hpp"
#include "theme/palette.hpp"
#include "view/blocks.hpp"
#include "view/colours.hpp"
#include "view/glass.hpp"
#include "view/sidebar/sidebar.hpp"
#include "view/text.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::view {

using namespace engine::ui;
using engine::Entity;

namespace {

// Bytes outside A to Z are compared as they are, so letters beyond ASCII match only when
// identical.
bool same_but_ascii_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

} // namespace

LinkLine link_line(const app::AppState& state, const std::string& title) {
    if (!state.link_up)
        return state.status ? LinkLine{"reconnecting…", theme::kind::RED} : LinkLine{"connecting…", theme::kind::AMBER};
    const std::string slug = state.ledger.me ? state.ledger.me->org_slug : std::string();
    // Under the title "Acme" the slug "acme" adds nothing, so the line is "live"; the slug
    // "acme-eu" gives "live · acme-eu".
    if (slug.empty() || same_but_ascii_case(slug, title)) return {"live", theme::kind::GREEN};
    return {"live · " + slug, theme::kind::GREEN};
}

void build_sidebar_head(const Spawner& at, const app::AppState& state) {
    const std::string title = state.ledger.me ? state.ledger.me->org_name : std::string("Velmor");
    kit_avatar(at, title, action_blue(), 38, true);

    Style column;
    column.flex_direction = FlexDirection::Column;
    column.min_width = Val::px(0);
    column.row_gap = Val::px(3);
    const Entity texts = at.child(UiNode{}, column);
    label(at.under(texts), title, 650, 15.5f, ink());
    Style row;
    row.column_gap = Val::px(6);
    row.align_items = Align::Center;
    const Entity status = at.under(texts).child(UiNode{}, row);
    const LinkLine line = link_line(state, title);
    // The link's dot breathes whatever its tone.
    status_dot(at.under(status), theme::kind_fill(line.tone), true, 7);
    label(at.under(status), line.text, 500, 11.5f, caption());

    if (state.announced) {
        // An empty node takes up the free width, which sets the button at the far end.
        Style spacer;
        spacer.flex_grow = 1;
        at.child(UiNode{}, spacer);
        spawn_scene_at(
            at, glass::button::button_with_label({"Update to " + state.announced->version, 0, glass::button::PRIMARY})
                    .insert(app::Tap{app::Tap::Update{}}));
    }
}

} // namespace velmor_client::view
