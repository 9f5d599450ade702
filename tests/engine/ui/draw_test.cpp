// Pictures of the UI pass, one per drawing feature, read back from an offscreen image.
#include <engine/render/renderer.hpp>
#include <engine/text/layout.hpp>
#include <engine/ui/interact.hpp>
#include <engine/ui/painter.hpp>
#include <engine/window/window.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace engine::ui;

namespace {

constexpr int W = 160, H = 100;

class Drawing : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::WindowDesc desc;
        desc.title = "ui";
        desc.width = 32;
        desc.height = 32;
        desc.resizable = false;
        desc.visible = false;
        auto opened = engine::open_window(desc);
        ASSERT_TRUE(opened) << opened.error();
        window.emplace(std::move(*opened));
        auto made = engine::Renderer::create();
        ASSERT_TRUE(made) << made.error();
        renderer = std::move(*made);
        auto p = UiPainter::create();
        ASSERT_TRUE(p) << p.error();
        painter = std::move(*p);
        image = renderer->create_image(W, H);
        ui.add_camera(Camera{.physical_size = {W, H}, .default_ui = true});
        ASSERT_TRUE(text.fonts().add_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        ui.text = &text;
        add_ui_pass(*renderer, *painter, ui, [](const engine::CameraView&) { return CameraId{0}; });
    }
    void TearDown() override {
        painter.reset();
        renderer.reset();
        window.reset();
    }
    engine::Picture shoot() {
        update(ui);
        engine::Frame f{32, 32, 0, {}, {}};
        engine::CameraView camera;
        camera.target = engine::RenderTarget::to_image(image);
        camera.clear = engine::ClearColorConfig::custom_color(engine::Color::linear(0, 0, 0));
        f.cameras.push_back(camera);
        renderer->render(f);
        engine::Picture picture = *renderer->read_image(image);
        // UI_DUMP=<folder> keeps the pictures for a look.
        if (const char* dir = std::getenv("UI_DUMP"))
            (void)engine::save_picture(picture, std::string(dir) + "/" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                                    ".png");
        return picture;
    }
    NodeId rect(float x, float y, float w, float h, Color bg, NodeId parent = {}) {
        Style s;
        s.position = Position::Absolute;
        s.left = Val::px(x);
        s.top = Val::px(y);
        s.width = Val::px(w);
        s.height = Val::px(h);
        const NodeId id = ui.spawn(s, parent);
        ui.get(id).background = bg;
        return id;
    }
    // "iiii" in a 30 px white face at (10, 10), focused: a red caret, blue selection.
    NodeId focused_field() {
        Style s;
        s.position = Position::Absolute;
        s.left = Val::px(10);
        s.top = Val::px(10);
        s.width = Val::px(140);
        const NodeId field = ui.spawn(s);
        Node& n = ui.get(field);
        n.text = TextBlock{};
        n.text->font.size = 30;
        n.text->color = Color{1, 1, 1, 1};
        n.editable = EditableText{"iiii"};
        n.cursor = CursorStyle{Color{1, 0, 0, 1}, Color{0, 0, 1, 1}, 3};
        n.tab_index = 0;
        set_focus(ui, field, FocusCause::Pointer);
        return field;
    }
    struct Rgb {
        int r, g, b;
    };
    static Rgb at(const engine::Picture& p, int x, int y) {
        const auto* px = p.at(x, y);
        return {px[0], px[1], px[2]};
    }

    std::optional<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<UiPainter> painter;
    engine::ImageHandle image;
    engine::text::TextSystem text;
    UiTree ui;
};

#define EXPECT_RGB(p, x, y, R, G, B)                                                                                   \
    do {                                                                                                               \
        const auto c_ = at((p), (x), (y));                                                                             \
        EXPECT_NEAR(c_.r, (R), 3) << "red at " << (x) << "," << (y);                                                   \
        EXPECT_NEAR(c_.g, (G), 3) << "green at " << (x) << "," << (y);                                                 \
        EXPECT_NEAR(c_.b, (B), 3) << "blue at " << (x) << "," << (y);                                                  \
    } while (0)

const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1}, white{1, 1, 1, 1};

TEST_F(Drawing, RoundedBoxWithPerCornerRadiiAndBorder) {
    const NodeId box = rect(10, 10, 100, 60, red);
    ui.get(box).style.border = Edges::px(4);
    ui.get(box).border_color = blue;
    ui.get(box).style.border_radius.top_left = Val::px(20);
    ui.get(box).style.border_radius.bottom_right = Val::px(std::numeric_limits<float>::max()); // clamped to 30
    const auto p = shoot();
    EXPECT_RGB(p, 60, 40, 255, 0, 0);  // inside
    EXPECT_RGB(p, 11, 40, 0, 0, 255);  // left border
    EXPECT_RGB(p, 60, 11, 0, 0, 255);  // top border
    EXPECT_RGB(p, 11, 11, 0, 0, 0);    // cut off by the top left radius
    EXPECT_RGB(p, 109, 11, 0, 0, 255); // the square top right corner
    EXPECT_RGB(p, 106, 66, 0, 0, 0);   // the bottom right: a half-height radius
    EXPECT_RGB(p, 9, 40, 0, 0, 0);     // outside
}

TEST_F(Drawing, BoxShadowWithOffsetSpreadAndBlur) {
    const NodeId sharp = rect(10, 10, 30, 30, white);
    ui.get(sharp).shadows.push_back(BoxShadow{green, Val::px(10), Val::px(10), Val::px(2), Val::px(0)});
    const NodeId soft = rect(90, 10, 30, 30, white);
    ui.get(soft).shadows.push_back(BoxShadow{green, Val::px(0), Val::px(0), Val::px(0), Val::px(10)});
    const auto p = shoot();
    EXPECT_RGB(p, 45, 45, 0, 255, 0); // offset 10 and spread 2: out to 52
    EXPECT_RGB(p, 51, 25, 0, 255, 0);
    EXPECT_RGB(p, 54, 25, 0, 0, 0);
    EXPECT_RGB(p, 15, 15, 255, 255, 255); // never seen through the box
    // The blurred one fades out from the edge.
    const int near = at(p, 122, 25).g, mid = at(p, 127, 25).g, far = at(p, 135, 25).g;
    EXPECT_GT(near, mid);
    EXPECT_GT(mid, far);
    EXPECT_GT(near, 60);
    EXPECT_LT(far, 10);
}

TEST_F(Drawing, ImageStretchedOverTheBoxWithItsTint) {
    engine::Picture pic{2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}};
    const std::uint32_t handle = ui.images.add(pic);
    const NodeId a = rect(10, 10, 40, 40, Color{});
    ui.get(a).image = ImageRef{handle};
    const NodeId b = rect(60, 10, 20, 20, Color{});
    ui.get(b).image = ImageRef{0, Color{0, 0, 1, 1}}; // the default white picture, tinted
    const auto p = shoot();
    EXPECT_RGB(p, 12, 12, 255, 0, 0);
    EXPECT_RGB(p, 47, 12, 0, 255, 0);
    EXPECT_RGB(p, 12, 47, 0, 0, 255);
    EXPECT_RGB(p, 47, 47, 255, 255, 255);
    EXPECT_RGB(p, 70, 20, 0, 0, 255);
}

TEST_F(Drawing, OpacityFadesANodeWithEverythingUnderIt) {
    const Color white{1, 1, 1, 1};
    const NodeId panel = rect(10, 10, 60, 40, white);
    ui.get(panel).border_color = white;
    rect(20, 20, 20, 20, Color{1, 0, 0, 1}, panel); // a red child, drawn at the panel's fade
    const NodeId gone = rect(100, 10, 40, 40, white);
    ui.get(gone).opacity = 0;
    rect(5, 5, 10, 10, white, gone);
    const auto full = shoot();
    EXPECT_RGB(full, 15, 45, 255, 255, 255);
    ui.get(panel).opacity = 0.5f;
    const auto p = shoot();
    // Half of white over black, blended in linear light: sRGB 188.
    EXPECT_NEAR(at(p, 15, 45).r, 188, 6);
    // The child is faded alike and drawn over the faded panel: red at half over half white
    // (linear 0.75, 0.25, 0.25).
    EXPECT_NEAR(at(p, 35, 35).r, 225, 6);
    EXPECT_NEAR(at(p, 35, 35).g, 137, 6);
    // Opacity 0 draws nothing of the node or its descendants.
    EXPECT_RGB(p, 120, 30, 0, 0, 0);
    EXPECT_RGB(p, 110, 20, 0, 0, 0);
}

TEST_F(Drawing, TextFromTheGlyphAtlasInTheNodesColour) {
    Style s;
    s.position = Position::Absolute;
    s.left = 10_px;
    s.top = 10_px;
    const NodeId label = ui.spawn(s);
    ui.get(label).text = TextBlock{"HHH", {{}, 40}, engine::text::LineBreak::None, engine::text::Justify::Left, green};
    const auto p = shoot();
    int inked = 0, off_colour = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const auto c = at(p, x, y);
            if (c.g > 128) ++inked;
            if (c.r > 20 || c.b > 20) ++off_colour;
        }
    EXPECT_GT(inked, 300);
    EXPECT_EQ(off_colour, 0);
    const auto& box = ui.get(label).computed;
    // Ink only within the text's box.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (at(p, x, y).g > 128) {
                EXPECT_GE(x, box.position.x);
                EXPECT_LT(x, box.position.x + box.size.x);
            }
    EXPECT_GT(painter->atlas_glyphs(), 0u);
}

// The atlas starts small and grows as glyphs come: text drawn before it grew still reads its own
// glyphs afterwards, and the glyphs that made it grow are drawn too.
TEST_F(Drawing, TextKeepsItsGlyphsWhileTheAtlasGrows) {
    Style s;
    s.position = Position::Absolute;
    s.left = 10_px;
    s.top = 10_px;
    const NodeId first = ui.spawn(s);
    ui.get(first).text = TextBlock{"Hg", {{}, 30}, engine::text::LineBreak::None, engine::text::Justify::Left, green};
    const auto before = shoot();
    const std::size_t glyphs = painter->atlas_glyphs();

    // Sixty large glyphs in view (only glyphs in view are drawn, so only they reach the atlas):
    // "AB" at thirty sizes over one another.
    s.left = 80_px;
    s.top = 40_px;
    for (int size = 40; size < 70; ++size) {
        const NodeId many = ui.spawn(s);
        ui.get(many).text = TextBlock{"AB", {{}, static_cast<float>(size)}, engine::text::LineBreak::None,
                                      engine::text::Justify::Left, green};
    }
    const auto after = shoot();
    EXPECT_GE(painter->atlas_glyphs(), glyphs + 60);
    int inked = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x) {
            EXPECT_EQ(at(after, x, y).g, at(before, x, y).g) << x << "," << y;
            inked += at(before, x, y).g > 128;
        }
    EXPECT_GT(inked, 50);
    // The new text's first letter, where no other ink is.
    int a_ink = 0;
    for (int y = 40; y < H; ++y)
        for (int x = 80; x < 120; ++x) a_ink += at(after, x, y).g > 128;
    EXPECT_GT(a_ink, 100);
}

// A colour emoji (from the system's colour emoji font) keeps its own colours whatever the text's
// colour, takes the text's opacity, and sits in a colour page beside the coverage page; a
// character no font has is a box, with the rest of the line drawn.
TEST_F(Drawing, ColourEmojiInTheirOwnColoursAndABoxForWhatNoFontHas) {
    Style s;
    s.position = Position::Absolute;
    s.left = 10_px;
    s.top = 10_px;
    const NodeId line = ui.spawn(s);
    // Pure blue ink: the party popper's reds and yellows can only be its own.
    ui.get(line).text =
        TextBlock{"\U0001F389\u0378H", {{}, 40}, engine::text::LineBreak::None, engine::text::Justify::Left, blue};
    const std::size_t pages = painter->atlas_bytes();
    const auto p = shoot();
    EXPECT_GT(painter->atlas_bytes(), pages) << "a colour page was made";
    const auto& laid = *ui.get(line).text_layout;
    ASSERT_EQ(laid.glyphs.size(), 3u);
    EXPECT_TRUE(text.fonts().has_color(laid.glyphs[0].font));
    const auto& box = ui.get(line).computed;
    const int emoji_end = static_cast<int>(box.position.x + laid.glyphs[1].x);
    int warm = 0, blue_ink = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < emoji_end; ++x) {
            const auto c = at(p, x, y);
            warm += c.r > 150 && c.b < 100;
        }
    // The box and the H after it: blue ink, where the emoji is not.
    for (int y = 0; y < H; ++y)
        for (int x = emoji_end + 3; x < W; ++x) {
            const auto c = at(p, x, y);
            blue_ink += c.b > 128 && c.r < 30;
            EXPECT_LT(c.r, 30) << x << "," << y;
        }
    EXPECT_GT(warm, 50);
    EXPECT_GT(blue_ink, 100);

    // Half the opacity: the emoji's colours at half strength.
    ui.get(line).opacity = 0.5f;
    const auto faded = shoot();
    int brightest = 0, faded_brightest = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < emoji_end; ++x) {
            brightest = std::max(brightest, at(p, x, y).r);
            faded_brightest = std::max(faded_brightest, at(faded, x, y).r);
        }
    EXPECT_LT(faded_brightest, brightest - 40);
    EXPECT_GT(faded_brightest, 60);
}

TEST_F(Drawing, CaretAndSelectionOfTheFocusedField) {
    const NodeId field = focused_field();
    move_caret(*ui.get(field).editable, 0, false);
    move_caret(*ui.get(field).editable, 2, true); // caret after the second i, anchor at the start
    auto p = shoot();
    const auto caret = engine::text::TextSystem::caret_at(*ui.get(field).text_layout, 2, 4);
    const int cx = 10 + static_cast<int>(caret.x) + 1, cy = 10 + static_cast<int>(caret.top + caret.height / 2);
    EXPECT_RGB(p, cx, cy, 255, 0, 0);
    int selected = 0;
    for (int x = 10; x < cx - 1; ++x) selected += at(p, x, cy).b > 200;
    EXPECT_GT(selected, 3);
    EXPECT_EQ(at(p, cx + 15, cy).b, 0); // past the selection
    // The input method's composition is underlined in the composition colour.
    move_caret(*ui.get(field).editable, 4, false);
    ui.get(field).cursor.composition = green;
    ime_preedit(ui, "mmm", 3);
    p = shoot();
    const auto& layout = *ui.get(field).text_layout;
    const int line_y = 10 + static_cast<int>(layout.lines[0].baseline + 3);
    const auto start = engine::text::TextSystem::caret_at(layout, 4, 7),
               end = engine::text::TextSystem::caret_at(layout, 7, 7);
    int underline = 0;
    for (int y = line_y - 1; y <= line_y + 2; ++y)
        for (int x = 10 + static_cast<int>(start.x) + 2; x < 10 + static_cast<int>(end.x) - 2; ++x)
            underline += at(p, x, y).g > 200 && at(p, x, y).r < 50;
    EXPECT_GT(underline, 10);
    // Without focus: no caret, and the composition is dropped.
    clear_focus(ui);
    p = shoot();
    EXPECT_LT(at(p, cx, cy).r, 50);
    EXPECT_TRUE(ui.get(field).editable->preedit.empty());
}

// Over a picture held in gamma values (as under glass) the UI lies on an overlay that a frame
// drawing the same as the last one keeps: every change in what it draws must still show.
TEST_F(Drawing, OverGlassEveryChangeOfTheUiShowsThoughAnUnchangedOneIsKept) {
    std::vector<std::uint8_t> grey(std::size_t(W) * H * 4, 0x80);
    const engine::GlObject gamma =
        engine::make_texture_2d(GL_RGBA8, W, H, GL_RGBA, GL_UNSIGNED_BYTE, grey.data());
    renderer->add_view_pass(engine::PassPhase::glass, "glass", [&](engine::ViewContext& view) {
        view.replace_with_gamma({gamma.id(), 0, 0, {0, 0, W, H}});
    });
    const NodeId box = rect(100, 60, 30, 30, blue);
    const NodeId field = focused_field();
    move_caret(*ui.get(field).editable, 2, false);
    const auto caret_x = [&](std::size_t at) {
        const auto c = engine::text::TextSystem::caret_at(*ui.get(field).text_layout, at, 4);
        return 10 + static_cast<int>(c.x) + 1;
    };
    auto p = shoot();
    const auto caret = engine::text::TextSystem::caret_at(*ui.get(field).text_layout, 2, 4);
    const int cy = 10 + static_cast<int>(caret.top + caret.height / 2);
    const int at_two = caret_x(2), at_four = caret_x(4);
    EXPECT_RGB(p, at_two, cy, 255, 0, 0);
    EXPECT_RGB(p, 115, 75, 0, 0, 255);
    EXPECT_RGB(p, 60, 80, 0x80, 0x80, 0x80);
    struct Step {
        const char* name;
        std::function<void()> change;
        bool caret_at_two, caret_at_four;
        Rgb box;
    };
    const Step steps[] = {
        {"nothing changed", [] {}, true, false, {0, 0, 255}},
        {"the caret blinked off", [&] { painter->caret_visible = false; }, false, false, {0, 0, 255}},
        {"and on", [&] { painter->caret_visible = true; }, true, false, {0, 0, 255}},
        {"the caret moved", [&] { move_caret(*ui.get(field).editable, 4, false); }, false, true, {0, 0, 255}},
        {"the box is hovered", [&] { ui.get(box).background = green; }, false, true, {0, 255, 0}},
        {"nothing changed again", [] {}, false, true, {0, 255, 0}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        p = shoot();
        EXPECT_EQ(at(p, at_two, cy).r > 200 && at(p, at_two, cy).g < 50, step.caret_at_two);
        EXPECT_EQ(at(p, at_four, cy).r > 200 && at(p, at_four, cy).g < 50, step.caret_at_four);
        EXPECT_RGB(p, 115, 75, step.box.r, step.box.g, step.box.b);
        EXPECT_RGB(p, 60, 80, 0x80, 0x80, 0x80);
    }
}

TEST_F(Drawing, AFieldShowsItsTextThroughItsBoxAroundTheCaret) {
    Style s;
    s.position = Position::Absolute;
    s.left = 10_px;
    s.top = 10_px;
    s.width = 60_px;
    const NodeId field = ui.spawn(s);
    ui.get(field).text = TextBlock{};
    ui.get(field).text->font.size = 24;
    ui.get(field).text->color = white;
    ui.get(field).text->line_break = engine::text::LineBreak::None;
    ui.get(field).editable = EditableText{"MMMMMMMMMMMMMMMMMMMMMMMMMMMM"};
    ui.get(field).editable->lines = 1;
    const auto p = shoot();
    int inside = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (at(p, x, y).r > 100) {
                EXPECT_GE(x, 10);
                EXPECT_LT(x, 70);
                ++inside;
            }
    EXPECT_GT(inside, 100);
    EXPECT_GT(ui.get(field).editable->scroll_x, 100); // the end is in view
}

TEST_F(Drawing, ClipAndTransformApplyToDrawing) {
    const NodeId frame = rect(10, 10, 40, 40, Color{});
    ui.get(frame).style.overflow = Overflow::clip();
    rect(0, 0, 100, 20, green, frame); // sticks out to the right
    const NodeId grown = rect(100, 60, 20, 20, blue);
    ui.get(grown).transform.scale = {2, 2};
    const NodeId hidden = rect(130, 10, 20, 20, red);
    ui.get(hidden).visibility = Visibility::Hidden;
    const auto p = shoot();
    EXPECT_RGB(p, 45, 15, 0, 255, 0);
    EXPECT_RGB(p, 55, 15, 0, 0, 0);
    EXPECT_RGB(p, 95, 65, 0, 0, 255); // outside the layout box, inside the scaled one
    EXPECT_RGB(p, 140, 20, 0, 0, 0);
}

} // namespace

namespace {

// "line 0\nline 1\n…": `lines` lines of 9 to 12 characters.
std::string numbered_lines(int lines) {
    std::string s;
    for (int i = 0; i < lines; ++i) s += "line " + std::to_string(i) + (i + 1 < lines ? "\n" : "");
    return s;
}

} // namespace

// A text far taller than the box it scrolls in: whatever its length, only the lines in view are
// recorded, the same number for every length, and a frame in which nothing moved makes none of
// them again; scrolling, a new colour or a new text makes the ones in view afresh.
TEST_F(Drawing, OnlyTheLinesInViewAreRecordedAndKeptWhileNothingMoves) {
    std::optional<std::size_t> in_view;
    for (const int lines : {40, 400, 4000, 40000}) {
        ui = UiTree{};
        ui.add_camera(Camera{.physical_size = {W, H}, .default_ui = true});
        ui.text = &text;
        Style box;
        box.position = Position::Absolute;
        box.left = 10_px;
        box.top = 10_px;
        box.width = 120_px;
        box.height = 60_px;
        box.overflow = Overflow::scroll_y();
        box.flex_direction = FlexDirection::Column;
        const NodeId scroller = ui.spawn(box);
        Style tall;
        tall.flex_shrink = 0;
        const NodeId label = ui.spawn(tall, scroller);
        ui.get(label).text = TextBlock{numbered_lines(lines), {{}, 12}, engine::text::LineBreak::WordOrCharacter,
                                       engine::text::Justify::Left, green};
        ui.get(scroller).scroll.y = 30;
        const auto p = shoot();
        const auto first = painter->last_text_work();
        // Five lines show (60 px of 14.4 px lines) with what reaches in from an em around them.
        EXPECT_GT(first.glyphs, 4u * 6) << lines;
        EXPECT_LT(first.glyphs, 10u * 9) << lines;
        EXPECT_EQ(first.made, first.glyphs) << lines;
        if (!in_view) in_view = first.glyphs;
        EXPECT_EQ(first.glyphs, *in_view) << lines << " lines: the same lines show";
        int inked = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (at(p, x, y).g > 128) {
                    ++inked;
                    EXPECT_TRUE(x >= 10 && x < 130 && y >= 10 && y < 70) << x << "," << y;
                }
        EXPECT_GT(inked, 100) << lines;

        struct Step {
            const char* what;
            std::function<void()> change;
            bool makes;
        };
        const Step steps[] = {
            {"nothing moved", [] {}, false},
            {"scrolled", [&] { ui.get(scroller).scroll.y = 200; }, true},
            {"scrolled back", [&] { ui.get(scroller).scroll.y = 30; }, true},
            {"another colour", [&] { ui.get(label).text->color = red; }, true},
            {"nothing moved again", [] {}, false},
            {"another text", [&] { ui.get(label).text->text = numbered_lines(lines + 1); }, true},
        };
        for (const Step& step : steps) {
            step.change();
            shoot();
            const auto work = painter->last_text_work();
            EXPECT_GT(work.glyphs, 4u * 6) << lines << ", " << step.what;
            EXPECT_LT(work.glyphs, 10u * 9) << lines << ", " << step.what;
            EXPECT_EQ(work.made, step.makes ? work.glyphs : 0u) << lines << ", " << step.what;
        }
    }
}
