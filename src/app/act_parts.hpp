#pragma once
// The groups of actions that `act` hands each Tap to; each says whether the Tap was its own.
#include "app/act.hpp"

namespace velmor_client::app::acts {

using Later = std::vector<Tap>;

bool conversation(AppState& s, const Tap& tap, ActEnv& env, Later& later);
bool dialogs(AppState& s, const Tap& tap, ActEnv& env, Later& later);
bool forms(AppState& s, const Tap& tap, ActEnv& env, Later& later);
bool people(AppState& s, const Tap& tap, ActEnv& env, Later& later);
bool runners(AppState& s, const Tap& tap, ActEnv& env, Later& later);
bool palette(AppState& s, const Tap& tap, ActEnv& env, Later& later);
bool sign_in(AppState& s, const Tap& tap, ActEnv& env, Later& later);

} // namespace velmor_client::app::acts
