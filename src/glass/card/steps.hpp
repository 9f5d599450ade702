#pragma once
// The card's steps: the card, then its foot.
#include "glass/card/look.hpp"
#include "glass/steps.hpp"

namespace velmor_client::glass::card {

using Steps = Widget<In<Pass::Lift, Dress<Card>, Dress<Foot>>>;

} // namespace velmor_client::glass::card
