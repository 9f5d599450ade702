#pragma once
// The tabs' steps: the chosen tab, then the pane it shows.
#include "glass/steps.hpp"
#include "glass/tabs/tabs.hpp"

namespace velmor_client::glass::tabs {

using Steps =
    Widget<In<Pass::Arrange, System<select_tabs, select_tabs_system>, System<show_tab_panes, show_tab_panes_system>>>;

} // namespace velmor_client::glass::tabs
