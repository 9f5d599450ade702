#pragma once
// The select's steps: the chosen option shown in its field with the fields, and the open sheet's
// options filled with the other things that open.
#include "glass/select/select.hpp"
#include "glass/steps.hpp"

namespace velmor_client::glass::select {

using Steps = Widget<In<Pass::Arrange, System<show_choice, show_choice_system>>,
                     In<Pass::Open, System<fill_option_sheet, fill_option_sheet_system>>>;

} // namespace velmor_client::glass::select
