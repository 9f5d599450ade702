#pragma once
// The breadcrumbs' steps: the crumbs made, then dressed.
#include "glass/breadcrumbs/breadcrumbs.hpp"
#include "glass/steps.hpp"

namespace velmor_client::glass::breadcrumbs {

using Steps = Widget<In<Pass::Arrange, System<rebuild_breadcrumbs, rebuild_breadcrumbs_system>, Dress<Crumb>>>;

} // namespace velmor_client::glass::breadcrumbs
