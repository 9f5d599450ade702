#pragma once
// The bridge's own bookkeeping, a resource of the world; private to engine_ui_entities.
#include <engine/ui/entities.hpp>

#include <vector>

namespace engine::ui::detail {

// One component type copied into the nodes: `put` writes its value (null: removed) into a node.
struct Mirror {
    const TypeInfo* type = nullptr;
    void (*put)(Node&, const void*) = nullptr;
};

struct UiBridge {
    std::vector<NodeId> node_by_entity; // by entity index
    std::vector<Entity> entity_by_node; // by node index
    std::vector<Mirror> mirrors;
    Tick synced = 0; // the tick of the last sync; later writes are pushed
    bool ever_synced = false;
    std::vector<Entity> loose; // entities whose node lost its place (parent gone or removed)
    Entity held;               // the entity given the Pressed marker for the held widget

    NodeId node(const UiTree& tree, Entity e) const {
        if (e.index >= node_by_entity.size()) return {};
        const NodeId id = node_by_entity[e.index];
        return tree.alive(id) && entity_by_node[id.index] == e ? id : NodeId{};
    }
    Entity entity(const UiTree& tree, NodeId id) const {
        if (!tree.alive(id) || id.index >= entity_by_node.size()) return {};
        return entity_by_node[id.index];
    }
    void link(Entity e, NodeId id) {
        if (e.index >= node_by_entity.size())
            node_by_entity.resize(std::max<std::size_t>(e.index + 1, node_by_entity.size() * 2));
        if (id.index >= entity_by_node.size())
            entity_by_node.resize(std::max<std::size_t>(id.index + 1, entity_by_node.size() * 2));
        node_by_entity[e.index] = id;
        entity_by_node[id.index] = e;
    }
    void unlink(Entity e, NodeId id) {
        if (e.index < node_by_entity.size()) node_by_entity[e.index] = NodeId{};
        if (id.index < entity_by_node.size()) entity_by_node[id.index] = Entity{};
    }
};

// The tree and the bridge of a world with the bridge installed; nulls otherwise.
struct Parts {
    UiTree* tree = nullptr;
    UiBridge* bridge = nullptr;
    explicit operator bool() const { return tree && bridge; }
};
Parts parts(World& world);

// What input changed in the tree, into the components: markers (Checked, Pressed) only, or
// everything (hover flags, editable texts, sliders, scroll positions too).
void pull_markers(World& world, UiTree& tree, UiBridge& bridge);

// Registers the tree observers that turn UI events into entity events.
void bridge_events(World& world, UiTree& tree);

} // namespace engine::ui::detail
