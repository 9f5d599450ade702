#pragma once
// The progress bar's steps: dressed, then the value shown.
#include "glass/progress/progress.hpp"
#include "glass/steps.hpp"

namespace velmor_client::glass::progress {

using Steps = Widget<In<Pass::Lift, Dress<Groove>, Dress<Bar>, System<show_progress, show_progress_system>>>;

} // namespace velmor_client::glass::progress
