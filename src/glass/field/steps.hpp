#pragma once
// The text field's steps: its well dressed, then what the well shows.
#include "glass/field/field.hpp"
#include "glass/steps.hpp"

namespace velmor_client::glass::field {

using Steps = Widget<
    In<Pass::Arrange, Dress<Well>, System<update_wells, update_wells_system>, System<show_when, show_when_system>>>;

} // namespace velmor_client::glass::field
