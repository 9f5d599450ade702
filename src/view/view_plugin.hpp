#pragma once
// The workspace's views, drawn from the application state after the actions of each frame.
#include <engine/app/app.hpp>

namespace velmor_client::view {

// The names of the views' systems, in the order they run in Update, then the one of PostUpdate.
inline constexpr const char* lay_out_regions_system = "view::lay_out_regions";
inline constexpr const char* fit_to_window_system = "view::fit_to_window";
inline constexpr const char* colour_fields_system = "view::colour_fields";
inline constexpr const char* rebuild_view_system = "view::rebuild_view";
inline constexpr const char* show_mention_hint_system = "view::show_mention_hint";
inline constexpr const char* show_shell_hint_system = "view::show_shell_hint";
inline constexpr const char* fit_field_lines_system = "view::fit_field_lines";
inline constexpr const char* light_choices_system = "view::light_choices";
inline constexpr const char* search_names_system = "view::search_names";
inline constexpr const char* scroll_regions_system = "view::scroll_regions";
inline constexpr const char* spawn_layout_system = "view::spawn_layout";
// A panel's sheet: its body scrolled by the keys, its scroll bars and the focused control shown.
inline constexpr const char* scroll_sheet_keys_system = "view::scroll_sheet_keys";
inline constexpr const char* follow_scroll_bars_system = "view::follow_scroll_bars";
inline constexpr const char* show_focused_system = "view::show_focused";

// The grip observer, the window grid at start-up, nine systems chained after the shell's actions
// (so a change made by an action or a reply is drawn in the same frame), and the timeline's
// scrolling after the UI layout; the sheet's keys, and after the layout its scroll bars and the
// focused control brought into view.
class ViewPlugin : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

} // namespace velmor_client::view
