#pragma once
// The steps of `apply_replies`, one file each.
#include "app/replies.hpp"

namespace velmor_client::app::replies {

void hosting_news(AppState& s, float now);
void sign_in_messages(AppState& s);
void link_updates(AppState& s, float now, Form& form);
void startup_requests(AppState& s, float now, Form& form);

} // namespace velmor_client::app::replies
