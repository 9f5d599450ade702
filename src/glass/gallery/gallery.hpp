#pragma once
// The widget gallery in place of the workspace: the glass kit's widgets in fourteen named
// sections, all of them or only the part named on the command line.
#include <engine/app/app.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmor_client::glass::gallery {

// The node every section is spawned under.
struct Root {
    engine::Entity entity;
};

// A section's builder: queues the spawn of its samples under the root.
using SectionBuilder = void (*)(engine::Commands& commands, const Root& root);

struct Section {
    std::string_view name;
    SectionBuilder builder;
};

// The sections in the order they appear.
extern const std::array<Section, 14> GALLERY_SECTIONS;

class Gallery : public engine::Plugin {
public:
    explicit Gallery(std::optional<std::string> part = std::nullopt) : part(std::move(part)) {}
    // Spawns the root, inserts Root, registers the chosen sections' builders and the start-up
    // system that runs them.
    void build(engine::App& app) override;

    // The part of the gallery to show alone; all of it when none.
    std::optional<std::string> part;
};

// Adds the gallery showing `part` alone, or all of it.
void add_gallery_plugin(engine::App& app, std::optional<std::string> part);

// The root: the whole window less 40 px all round, its children in rows that wrap, 24 px apart.
engine::Entity spawn_gallery_root(engine::World& world);

// Registers the builder of every section whose name is `part` exactly (every one when there is
// no part) as a one-shot system; the ids in table order. A name that matches nothing gives none.
std::vector<engine::SystemId> collect_section_systems(engine::World& world, const std::optional<std::string>& part);

} // namespace velmor_client::glass::gallery
