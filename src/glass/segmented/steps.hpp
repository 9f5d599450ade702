#pragma once
// The segmented control's steps: its parts dressed, then the thumb slid under the chosen segment.
#include "glass/segmented/segmented.hpp"
#include "glass/steps.hpp"

namespace velmor_client::glass::segmented {

using Steps = Widget<In<Pass::Arrange, Dress<SegmentedControl>, Dress<Segment>, Dress<Thumb>,
                        System<slide_segment_thumb, slide_segment_thumb_system>>>;

} // namespace velmor_client::glass::segmented
