#pragma once
// The pane's steps.
#include "glass/pane/pane.hpp"
#include "glass/steps.hpp"

namespace velmor_client::glass::pane {

using Steps = Widget<In<Pass::Arrange, System<paint_panes, paint_panes_system>>>;

} // namespace velmor_client::glass::pane
