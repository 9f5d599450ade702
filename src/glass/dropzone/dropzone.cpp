#include "glass/dropzone/dropzone.hpp"

#include <engine/ecs/commands.hpp>
#include <engine/ecs/messages.hpp>
#include <engine/ecs/query.hpp>
#include <engine/utf8.hpp>
#include <engine/window/events.hpp>

#include <variant>

namespace velmor_client::glass::dropzone {

namespace ui = engine::ui;
using engine::Entity;
using engine::World;

namespace {

// The system's place in the window's messages.
struct DropReader {
    engine::MessageReader<engine::WindowEvent> reader;
};

} // namespace

engine::Scene status_scene(TextRecord record) { return resolve_template_scene(std::move(record)).insert(Status{}); }

std::string file_name(const std::filesystem::path& path) {
    // A trailing separator does not hide the last component ("/a/b/" names "b").
    std::filesystem::path trimmed = path;
    while (trimmed.has_relative_path() && !trimmed.has_filename()) trimmed = trimmed.parent_path();
    const std::filesystem::path name = trimmed.filename();
    if (name == "." || name == "..") return {};
    return engine::to_utf8_lossy(name.native());
}

void update_dropzone(World& world) {
    // The window layer reports drops only: no drag-over message exists on this platform, so a drop
    // is the one message, and it ends any file-over state.
    std::vector<std::filesystem::path> drops;
    world.init_resource<DropReader>().reader.read(world, [&](const engine::WindowEvent& event) {
        if (const auto* dropped = std::get_if<engine::FileDropped>(&event)) drops.emplace_back(dropped->path);
    });
    if (drops.empty()) return;
    engine::Commands commands = world.commands();
    for (const std::filesystem::path& path : drops)
        world.query<engine::Mut<Dropzone>>().each([&](Entity zone, engine::Mut<Dropzone> dz) {
            dz.set(Dropzone{.file_over = false});
            commands.trigger(zone, Dropped{path, zone});
        });
}

void take_dropped_file(World& world, engine::On<Dropped>& on) {
    const std::string name = file_name(on->path);
    for (Entity d : world.descendants(on->zone))
        if (world.get<Status>(d))
            if (ui::TextBlock* text = world.get_mut<ui::TextBlock>(d)) text->text = name;
}

} // namespace velmor_client::glass::dropzone
