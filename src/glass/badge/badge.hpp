#pragma once
// Badges: a small glass pill with a short label, coloured by a tone (unread counts, kinds).
#include "glass/alert/look.hpp"
#include "glass/badge/look.hpp"

#include <engine/ecs/scene.hpp>

#include <string>

namespace velmor_client::glass::badge {

engine::Scene badge(std::string label, alert::Tone tone);

} // namespace velmor_client::glass::badge
