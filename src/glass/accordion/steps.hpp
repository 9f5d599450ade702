#pragma once
// The accordion's steps: its items refreshed and animated, then dressed.
#include "glass/accordion/accordion.hpp"
#include "glass/steps.hpp"

namespace velmor_client::glass::accordion {

using Steps = Widget<In<Pass::Arrange, System<refresh_accordion_items, refresh_accordion_items_system>,
                        System<animate_accordions, animate_accordions_system>, Dress<Accordion>>>;

} // namespace velmor_client::glass::accordion
