#include "glass/banner/banner.hpp"
#include "glass/gallery/layout.hpp"
#include "glass/gallery/sections/sections.hpp"
#include "glass/media_controls/media_controls.hpp"
#include "glass/toast/toast.hpp"

#include <engine/ui/entities.hpp>

#include <array>
#include <cstddef>

namespace velmor_client::glass::gallery {

namespace {

namespace ui = engine::ui;

struct Toned {
    const char* title;
    const char* text;
    bool closable;
    alert::Tone kind;
};

// Two to a row.
constexpr std::array<Toned, 4> TONED{{
    {"Heads up", "The tide turns at four.", false, alert::Tone::Plain},
    {"Saved", "Your berth is booked.", true, alert::Tone::Success},
    {"Low water", "Mind the sandbar.", false, alert::Tone::Warning},
    {"Storm", "Stay in velmour.", true, alert::Tone::Danger},
}};

engine::Entity banner_column(engine::Commands& commands, engine::Entity row) {
    ui::Style column;
    column.flex_direction = ui::FlexDirection::Column;
    column.width = ui::Val::px(300);
    return commands.spawn(ui::UiNode{}, std::move(column)).set_parent(row).id();
}

} // namespace

void notices_section(engine::Commands& commands, const Root& root) {
    const engine::Entity frame = build_gallery_section(commands, root.entity);

    for (std::size_t i = 0; i < TONED.size(); i += 2) {
        const engine::Entity row = button_row(commands, frame);
        for (const Toned& t : {TONED[i], TONED[i + 1]})
            commands.spawn_scene(banner::banner(t.title, t.text, t.closable, t.kind), banner_column(commands, row));
    }

    const engine::Entity wide = button_row(commands, frame);
    commands.spawn_scene(banner::banner_with_action({"New charts", "The autumn soundings are in.", "Open", true}),
                         sample_column(commands, wide, 620));

    // Toasts without a time: the section is never rebuilt, so one that went would not come back.
    const engine::Entity toasts = button_row(commands, frame);
    commands.spawn_scene(toast::toast({"Message sent", "To the velmour master.", "Undo", 0}), toasts);
    commands.spawn_scene(toast::toast({"Copied", "", "", 0}), toasts);

    // Bars with no media behind them: nothing moves their position on its own. Both are muted; the
    // first is for media without sound, so it has no sound button.
    const engine::Entity players = button_row(commands, frame);
    commands.spawn_scene(media_controls::media_controls(42, 180, false, true, false),
                         sample_column(commands, players, 300));
    commands.spawn_scene(media_controls::media_controls(95, 180, true, true, true),
                         sample_column(commands, players, 300));
}

} // namespace velmor_client::glass::gallery
