#include <engine/ui_plugin/ui_plugin.hpp>

#include <engine/render_plugin/window_plugin.hpp>
#include <engine/app/time.hpp>
#include <engine/ui/caret.hpp>
#include <engine/ui/entities.hpp>
#include <engine/ui/interact.hpp>
#include <engine/ui/window_input.hpp>

#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

namespace engine {

namespace {

// The window's text input stays on, so that every key press reports the character it types
// (shortcuts match "?" by it on any layout, and drop it); the input method's candidates go beside
// the editable, writable text that has the focus.
struct TextInputSync {
    bool known = false;
    glm::ivec4 area{0};

    void apply(const ui::UiTree& tree, Window& window) {
        if (!known) {
            window.set_text_input(true);
            known = true;
        }
        const ui::Node* focused = tree.find(tree.focus.node);
        if (!focused || !focused->editable || focused->editable->read_only) return;
        // The candidates go beside the caret, not the field: in a long text the caret can be far
        // from the field's corner.
        const std::optional<ui::Rect> caret = ui::caret_rect(tree, tree.focus.node);
        if (!caret) return;
        const glm::ivec4 box{static_cast<int>(std::floor(caret->min.x)), static_cast<int>(std::floor(caret->min.y)),
                             static_cast<int>(std::ceil(caret->max.x - caret->min.x)),
                             static_cast<int>(std::ceil(caret->max.y - caret->min.y))};
        if (box != area) {
            window.set_text_input_area(box.x, box.y, box.z, box.w);
            area = box;
        }
    }
};

void ui_input(World& world, MessageReader<WindowEvent>& reader, float wheel_line_px) {
    // Copied first: observers run while the events are fed and may send messages of their own.
    std::vector<WindowEvent> events = reader.read(world);
    if (TakenKeys* taken = world.try_resource_mut<TakenKeys>())
        events = pass_over_taken(std::move(events), std::exchange(taken->keys, {}));
    ui::UiTree* tree = world.try_resource_mut<ui::UiTree>();
    UiView* view = world.try_resource_mut<UiView>();
    if (!tree || !view) return;
    const TabNavigation* tab = world.try_resource<TabNavigation>();
    tree->tab_navigation = tab && tab->enabled;
    if (events.empty()) return;
    // Input works on the entities' latest values and hands back what it changed.
    ui::sync(world);
    feed_ui(*tree, *view, events, wheel_line_px);
    ui::sync(world);
}

void ui_layout(World& world, TextInputSync& text_input, ui::CaretBlink& blink) {
    ui::UiTree* tree = world.try_resource_mut<ui::UiTree>();
    UiView* view = world.try_resource_mut<UiView>();
    if (!tree || !view) return;
    if (const UiText* text = world.try_resource<UiText>()) tree->text = text->system.get();
    PrimaryWindow* primary = world.try_resource_mut<PrimaryWindow>();
    if (primary && primary->window) {
        view->size = primary->size;
        view->scale_factor = primary->scale_factor;
        view->focused = primary->focused;
    }
    sync_ui_cameras(world);
    ui::sync(world);
    layout_ui(*tree, *view);
    ui::sync(world);
    const Time* time = world.try_resource<Time>();
    view->caret_shown = blink.update(*tree, time ? time->elapsed_seconds : 0.0);
    if (primary && primary->window) text_input.apply(*tree, *primary->window);
}

} // namespace

std::vector<WindowEvent> pass_over_taken(std::vector<WindowEvent> events, const std::vector<KeyInput>& taken) {
    std::vector<WindowEvent> out;
    out.reserve(events.size());
    std::size_t next_taken = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const auto* key = std::get_if<KeyInput>(&events[i]);
        if (!key || !key->pressed) {
            out.push_back(std::move(events[i]));
            continue;
        }
        const bool was_taken = next_taken < taken.size() && taken[next_taken] == *key;
        if (was_taken) ++next_taken;
        // With Ctrl (and not Alt, which with Ctrl is AltGr on some desktops) a key is a command:
        // whatever character the layout gives it is typed nowhere.
        const bool command = key->modifiers.ctrl && !key->modifiers.alt;
        const auto* typed = i + 1 < events.size() ? std::get_if<TextInput>(&events[i + 1]) : nullptr;
        const bool drop_text = (was_taken || command) && typed && !key->text.empty() && typed->text == key->text;
        if (!was_taken) out.push_back(std::move(events[i]));
        if (drop_text) ++i;
    }
    return out;
}

void feed_ui(ui::UiTree& tree, UiView& view, const std::vector<WindowEvent>& events, float wheel_line_px) {
    for (const WindowEvent& event : events) {
        if (const auto* resized = std::get_if<Resized>(&event)) {
            view.size = {resized->width, resized->height};
            view.scale_factor = resized->scale_factor > 0 ? resized->scale_factor : 1.0f;
        } else if (const auto* focus = std::get_if<FocusChanged>(&event)) {
            view.focused = focus->focused;
        } else {
            (void)ui::feed(tree, event, wheel_line_px);
        }
    }
}

void layout_ui(ui::UiTree& tree, const UiView& view) {
    if (tree.camera_count() == 0) tree.add_camera(ui::Camera{.default_ui = true});
    for (std::uint32_t i = 0; i < tree.camera_count(); ++i) {
        ui::Camera& camera = tree.camera(ui::CameraId{i});
        if (camera.entity) continue; // sized from its entity
        camera.physical_size = {static_cast<float>(std::max(view.size.width, 0)),
                                static_cast<float>(std::max(view.size.height, 0))};
        camera.scale_factor = view.scale_factor > 0 ? view.scale_factor : 1.0f;
    }
    ui::update(tree);
}

void UiPlugin::build(App& app) {
    app.add_message<WindowEvent>();
    World& world = app.world();
    if (!world.has_resource<ui::UiTree>()) {
        ui::UiTree tree;
        tree.add_camera(ui::Camera{.default_ui = true});
        app.insert_resource(std::move(tree));
    }
    ui::install_bridge(world);
    if (!world.has_resource<UiText>()) {
        auto text = std::make_shared<text::TextSystem>();
        bool loaded = false;
        if (!settings_.default_font.empty()) {
            auto added = text->fonts().add_file(settings_.default_font);
            if (!added) std::fprintf(stderr, "%s\n", added.error().c_str());
            loaded = added.has_value();
        }
        if (!loaded) (void)text->fonts().add_static(text::default_face_bytes());
        app.insert_resource(UiText{std::move(text)});
    }
    UiView view;
    view.size = {settings_.headless_width, settings_.headless_height};
    view.scale_factor = settings_.headless_scale;
    if (const PrimaryWindow* primary = world.try_resource<PrimaryWindow>(); primary && primary->window) {
        view.size = primary->size;
        view.scale_factor = primary->scale_factor;
    }
    app.insert_resource(view);

    // Input follows the window's events when the window plugin is there; headless, the label
    // names this empty set, so that it still names something.
    app.configure_set(Schedule::PreUpdate, system_set(window_events_system));
    app.add_systems(Schedule::PreUpdate, system(ui_input_system, [reader = MessageReader<WindowEvent>{},
                                                                  line = settings_.wheel_line_px](World& w) mutable {
                                             ui_input(w, reader, line);
                                         }).after(window_events_system));
    app.add_systems(Schedule::PostUpdate,
                    system(ui_layout_system, [sync = TextInputSync{}, blink = ui::CaretBlink{}](World& w) mutable {
                        ui_layout(w, sync, blink);
                    }));
    world.init_resource<FrameHooks>().hooks.push_back(ui_frame_hook());

    // UI cameras draw UI, not meshes: no render layers unless given.
    app.require<UiCamera, Camera>();
    app.require<UiCamera, Layers>(Layers{0});
}

void UiPlugin::finish(App& app) {
    // Spawned once every plugin is built, so the camera gets what the render plugin requires of one.
    World& world = app.world();
    if (world.has_resource<DefaultUiCamera>()) return;
    Camera camera;
    camera.order = 0;
    camera.projection = Orthographic{};
    app.insert_resource(DefaultUiCamera{world.spawn(UiCamera{.default_ui = true}, camera)});
}

} // namespace engine
