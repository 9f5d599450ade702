#pragma once
// The card's steps: the card, then its foot; a card may be spawned bare.
#include "glass/card/look.hpp"
#include "glass/steps.hpp"

namespace velmor_client::glass::card {

using Steps = Widget<In<Pass::Lift, Dress<Card>, Dress<Foot>>, Bare<Card>>;

} // namespace velmor_client::glass::card
