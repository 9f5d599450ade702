#pragma once
// Banners: a notice across the page with a flare at its start, a title and detail, an optional
// action that announces itself to the banner, and the alert's close control.
#include "glass/alert/alert.hpp"
#include "glass/banner/look.hpp"

#include <string>

namespace velmor_client::glass::banner {

struct BannerSpec {
    std::string title;
    std::string body;   // empty hides the detail line
    std::string action; // empty hides the action button
    bool closable = false;
};

// On the action button: an activation triggers `glass::Acted` on the button's parent (queued);
// the banner stays.
void relay_action(engine::World& world, engine::On<engine::ui::Activate>& on);

engine::Scene banner_with_action(BannerSpec spec);

// The toned banner: the inline alert's content, its kind picking the tone.
engine::Scene banner(std::string title, std::string body, bool closable, alert::Tone kind);

} // namespace velmor_client::glass::banner
