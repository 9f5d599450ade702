#include "glass/paint/gather.hpp"

#include "glass/paint/layer_quad.hpp"
#include "glass/paint/place.hpp"

#include <engine/ui/entities.hpp>
#include <engine/unhandled.hpp>

#include <optional>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

namespace velmor_client::glass::paint {

namespace {

// The node's own first backdrop layer (Frost or Glass) as the record of the glass under its
// children; none when it has none.
std::optional<Under> backdrop_of(const engine::World& world, engine::Entity e) {
    const Surface* surface = world.get<Surface>(e);
    if (!surface) return std::nullopt;
    for (const Layer& layer : surface->layers) {
        Under under;
        const bool backdrop = std::visit(
            [&](const auto& l) {
                using L = std::decay_t<decltype(l)>;
                if constexpr (std::is_same_v<L, Frost> || std::is_same_v<L, Glass>) {
                    under = {
                        true, {l.blur, l.saturation, l.brightness, 1}, {l.tint.r, l.tint.g, l.tint.b, l.tint.a}};
                    return true;
                } else if constexpr (std::is_same_v<L, Fill> || std::is_same_v<L, Shadow> ||
                                     std::is_same_v<L, Inset> || std::is_same_v<L, Ring> ||
                                     std::is_same_v<L, Gradient> || std::is_same_v<L, Glint> ||
                                     std::is_same_v<L, Arc> || std::is_same_v<L, Dashes>) {
                    return false;
                } else {
                    static_assert(engine::unhandled<L>, "a layer kind that is neither backdrop nor not");
                }
            },
            layer);
        if (backdrop) return under;
    }
    return std::nullopt;
}

// The glass under each node's children, found once a gathering: a node's is its own backdrop, or
// else its parent's, so every node is looked at once however deep the tree (a walk up from every
// node would cost the depth for each, the square of it for a deep thread).
class UnderOfChildren {
public:
    Under under(const engine::World& world, engine::Entity node) {
        chain_.clear();
        Under found{};
        for (engine::Entity up = world.parent(node); up; up = world.parent(up)) {
            if (const auto known = known_.find(up.bits()); known != known_.end()) {
                found = known->second;
                break;
            }
            chain_.push_back(up);
            if (const auto own = backdrop_of(world, up)) {
                found = *own;
                break;
            }
        }
        for (const engine::Entity e : chain_) known_.emplace(e.bits(), found);
        return found;
    }

private:
    std::unordered_map<std::uint64_t, Under> known_;
    std::vector<engine::Entity> chain_;
};

} // namespace

Under under_of(const engine::World& world, engine::Entity node) {
    for (engine::Entity up = world.parent(node); up; up = world.parent(up))
        if (const auto own = backdrop_of(world, up)) return *own;
    return {};
}

void gather_layers(engine::World& world) {
    world.query<Painter>().each([](Painter& painter) { painter.quads.clear(); });
    const auto* tree = world.try_resource<engine::ui::UiTree>();
    if (!tree) return;
    // The painters by the UI's own cameras: each is the view of a camera entity.
    std::vector<Painter*> painters(tree->camera_count(), nullptr);
    bool any = false;
    for (std::uint32_t i = 0; i < tree->camera_count(); ++i) {
        const engine::ui::Camera& camera = tree->camera(engine::ui::CameraId{i});
        if (!camera.entity || !camera.active) continue;
        const engine::Entity e = engine::Entity::from_bits(*camera.entity);
        if (world.has<Painter>(e)) {
            painters[i] = world.get_mut<Painter>(e);
            any = true;
        }
    }
    if (!any) return;
    UnderOfChildren unders;
    for (const engine::ui::NodeId id : tree->stack) {
        const engine::ui::Node* node = tree->find(id);
        if (!node || node->clipped_away || !node->inherited_visible) continue;
        if (node->camera.index >= painters.size() || !painters[node->camera.index]) continue;
        const engine::Entity entity = engine::ui::entity_of(world, id);
        if (!entity) continue;
        const Surface* surface = world.get<Surface>(entity);
        if (!surface || surface->layers.empty()) continue;
        const auto placed = place(node->computed, node->global_transform, node->clip);
        if (!placed) continue;
        const Under under = unders.under(world, entity);
        std::vector<Quad>& quads = painters[node->camera.index]->quads;
        quads.reserve(quads.size() + surface->layers.size());
        for (const Layer& layer : surface->layers)
            quads.push_back(layer_quad(layer, placed->geometry, under, placed->scale, surface->opacity));
    }
}

} // namespace velmor_client::glass::paint
