#include "theme/faces.hpp"

#include <engine/ui_plugin/ui_plugin.hpp>

#include <cstdio>
#include <optional>

namespace velmor_client::theme {

namespace {

// Set once, by the first world that registers the faces. Every store gets them in the same
// order after the default face, so the handles hold for each.
std::optional<assets::Faces>& cell() {
    static std::optional<assets::Faces> handles;
    return handles;
}

// Marks a world whose font store holds the faces.
struct FacesAdded {
    assets::Faces faces;
};

} // namespace

const assets::Faces* faces() {
    const auto& handles = cell();
    return handles ? &*handles : nullptr;
}

void register_faces(engine::World& world) {
    if (world.has_resource<FacesAdded>()) return;
    auto* text = world.try_resource<engine::UiText>();
    if (!text || !text->system) return;
    auto added = assets::add_faces(text->system->fonts());
    if (!added) {
        std::fprintf(stderr, "%s\n", added.error().c_str());
        return;
    }
    if (!cell()) cell() = *added;
    world.insert_resource(FacesAdded{*added});
}

engine::text::TextFont text_font(float weight, float size) {
    engine::text::TextFont font;
    if (const assets::Faces* f = faces()) font.font = f->text;
    font.size = size;
    font.weight = weight;
    return font;
}

} // namespace velmor_client::theme
