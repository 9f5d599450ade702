#include "glass/glass_plugin.hpp"

#include "glass/accordion/accordion.hpp"
#include "glass/breadcrumbs/breadcrumbs.hpp"
#include "glass/dock/dock.hpp"
#include "glass/pagination/pagination.hpp"
#include "glass/paint/paint_plugin.hpp"
#include "glass/segmented/segmented.hpp"
#include "glass/tabs/tabs.hpp"

namespace velmor_client::glass {

using engine::Schedule;
using engine::system;

// The widgets' systems join here as they are built.
void GlassPlugin::build(engine::App& app) {
    app.add_plugin(paint::PaintPlugin{});
    app.add_systems(Schedule::Update,
                    system("segmented::slide_segment_thumb", segmented::slide_segment_thumb).in_set("glass_config_a"));
    for (auto s : {system("dock::arrange_buttons", dock::arrange_buttons),
                   system("tabs::select_tabs", tabs::select_tabs),
                   system("tabs::show_tab_panes", tabs::show_tab_panes),
                   system("breadcrumbs::rebuild_breadcrumbs", breadcrumbs::rebuild_breadcrumbs),
                   system("pagination::rebuild_pagination", pagination::rebuild_pagination),
                   system("accordion::refresh_accordion_items", accordion::refresh_accordion_items),
                   system("accordion::animate_accordions", accordion::animate_accordions)})
        app.add_systems(Schedule::Update, s.in_set("glass_config_c"));
}

} // namespace velmor_client::glass
