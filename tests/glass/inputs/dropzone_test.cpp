// The drop zone: the window reports drops only (no drag hover on this platform), so a zone reacts
// when a file is dropped: every zone takes every drop and shows the file's name; nothing lights it
// during a drag.
#include "kit.hpp"

#include "glass/dropzone/dropzone.hpp"

namespace inputs_test {
namespace {

namespace dropzone = velmor_client::glass::dropzone;
using engine::Scene;

TEST(DropzoneName, IsTheLastComponentInUtf8) {
    struct Case {
        std::string path, name;
    };
    for (const Case& c : {Case{"/home/ada/report.pdf", "report.pdf"}, Case{"notes.txt", "notes.txt"},
                          Case{"/home/ada/photos/", "photos"}, Case{"/", ""}, Case{"", ""}, Case{"/tmp/..", ""},
                          Case{"/tmp/caf\xC3\xA9.png", "caf\xC3\xA9.png"},
                          Case{"/tmp/bad\xFF\xFEname", "bad\xEF\xBF\xBD\xEF\xBF\xBDname"}})
        EXPECT_EQ(dropzone::file_name(c.path), c.name) << c.path;
}

Scene zone() {
    ui::Style style;
    style.height = ui::Val::px(80);
    return Scene()
        .insert(ui::UiNode{})
        .insert(style)
        .insert(dropzone::Dropzone{})
        .observe<dropzone::Dropped>(dropzone::take_dropped_file)
        .child(Scene().insert(ui::UiNode{}).insert(ui::TextBlock{.text = "Drop files here"}))
        .child(dropzone::status_scene({}));
}

class Dropzones : public Kit {};

TEST_F(Dropzones, EveryZoneTakesADropAndShowsTheFileName) {
    const Entity a = spawn(zone());
    const Entity b = engine::spawn_scene(w(), zone(), root).value();
    const Entity bare =
        engine::spawn_scene(w(), Scene().insert(ui::UiNode{}).insert(dropzone::Dropzone{}), root).value();
    frame();
    std::vector<Entity> dropped_on;
    w().add_observer<dropzone::Dropped>(
        [&](engine::World&, engine::On<dropzone::Dropped>& on) { dropped_on.push_back(on->zone); });

    send(engine::FileDropped{"/home/ada/Quarterly report.pdf"});
    frame();
    EXPECT_EQ(dropped_on, (std::vector<Entity>{a, b, bare}));
    for (Entity z : {a, b}) {
        EXPECT_EQ(w().get<ui::TextBlock>(first_with<dropzone::Status>(z))->text, "Quarterly report.pdf");
        EXPECT_EQ(w().get<ui::TextBlock>(w().children(z)[0])->text, "Drop files here");
    }

    // The name stays until the next drop; a drop clears a lit zone.
    w().set(a, dropzone::Dropzone{.file_over = true});
    frame();
    EXPECT_TRUE(w().get<dropzone::Dropzone>(a)->file_over); // nothing but a drop changes it
    send(engine::FileDropped{"/tmp/second.png"});
    send(engine::FileDropped{"/tmp/third.png"});
    frame();
    EXPECT_FALSE(w().get<dropzone::Dropzone>(a)->file_over);
    EXPECT_EQ(w().get<ui::TextBlock>(first_with<dropzone::Status>(a))->text, "third.png");
    EXPECT_EQ(dropped_on.size(), 9u);
}

} // namespace
} // namespace inputs_test
