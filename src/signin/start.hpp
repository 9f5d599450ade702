#pragma once
// Starting one sign-in attempt on a thread of its own.
#include "signin/messages.hpp"

namespace velmor_client::signin {

// Starts the attempt at once on a "velmor-sign-in" thread and returns its handle.
SignIn start(Start how, Opener opener);

} // namespace velmor_client::signin
