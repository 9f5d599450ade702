#include "glass/progress/look.hpp"

#include "glass/dress/recipes.hpp"

namespace velmor_client::glass::progress {

dress::Look look(const Groove&, std::uint8_t, bool, const dress::Palette& p) {
    dress::Look out;
    out.layers = dress::well(p);
    out.text = p.ink;
    return out;
}

// A gloss over the upper part: white at the top edge, gone at 0.6 of the height.
dress::Look look(const Bar&, std::uint8_t, bool, const dress::Palette& p) {
    dress::Look out;
    out.layers = {paint::Fill{p.accent}, paint::Gradient{dress::white(0.45f), dress::white(0), 180, 0.6f}};
    out.text = p.ink;
    return out;
}

} // namespace velmor_client::glass::progress
