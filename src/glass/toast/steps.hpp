#pragma once
// The toast's steps: the expired ones go, the rest are stacked and dressed. A posted toast is shown.
#include "glass/steps.hpp"
#include "glass/toast/toast.hpp"

namespace velmor_client::glass::toast {

using Steps = Widget<In<Pass::Lift, System<expire_toasts, expire_toasts_system>,
                        System<stack_toasts, stack_toasts_system>, Dress<Toast>, Dress<Mark>>,
                     Observer<Post, show_toast>>;

} // namespace velmor_client::glass::toast
