// The glass passes on real GL (llvmpipe under SDL_VIDEODRIVER=offscreen), over a view whose top
// half is red and bottom half blue. Pixels are read as the finished sRGB picture, i.e. in the
// gamma space the glass composites in.
#include "box.hpp"
#include "glass/paint/layer_quad.hpp"
#include "glass/paint/passes.hpp"
#include "glass/paint/shader_source.hpp"

#include "gl_fixture.hpp"

#include <engine/render/picture.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace velmor_client::glass::paint;
using engine::testing::GlTest;

constexpr int W = 160, H = 120;
constexpr int edge = H / 2; // red above, blue below

const Color no_tint{0, 0, 0, 0};

using paint_test::box;

class GlassPassesTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (HasFatalFailure()) return;
        auto made = GlassPasses::create(paint_shader());
        ASSERT_TRUE(made) << made.error();
        passes = std::move(*made);
        renderer->add_view_pass(engine::PassPhase::post_process, "halves", [this](engine::ViewContext& view) {
            // The scene: linear red over linear blue (or, turned, blue over red).
            view.main_framebuffer();
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, H - edge, W, edge);
            glClearColor(turned ? 0 : 1, 0, turned ? 1 : 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glScissor(0, 0, W, H - edge);
            glClearColor(turned ? 1 : 0, 0, turned ? 0 : 1, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
        });
        renderer->add_view_pass(engine::PassPhase::glass, "glass", [this](engine::ViewContext& view) {
            if (quads.empty()) return;
            const auto region = glass_region(quads, view.target_width, view.target_height);
            if (!region) return;
            passes->upload(quads);
            passes->draw(view, quads, ViewQuads{0, quads.size(), *region});
        });
        image = renderer->create_image(W, H);
    }
    void TearDown() override {
        passes.reset(); // while the context is there
        GlTest::TearDown();
    }

    engine::Picture paint(std::vector<Quad> records) {
        quads = std::move(records);
        engine::Frame f = frame();
        engine::CameraView camera;
        camera.target = engine::RenderTarget::to_image(image);
        f.cameras.push_back(camera);
        renderer->render(f);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        auto picture = *renderer->read_image(image);
        if (const char* dir = std::getenv("VELMOR_TEST_PICTURES"))
            (void)engine::save_picture(picture, std::string(dir) + "/" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                                    std::to_string(saved++) + ".png");
        return picture;
    }
    int saved = 0;

    static Quad quad(const Layer& layer, const Geometry& g, float opacity = 1) {
        return layer_quad(layer, g, {}, 1, opacity);
    }

    // Painting afresh: passes that have seen no records yet.
    void new_passes() {
        passes.reset();
        auto made = GlassPasses::create(paint_shader());
        ASSERT_TRUE(made) << made.error();
        passes = std::move(*made);
    }

    std::unique_ptr<GlassPasses> passes;
    std::vector<Quad> quads;
    bool turned = false;
    engine::ImageHandle image;
};

int red(const engine::Picture& p, int x, int y) { return p.at(x, y)[0]; }

void expect_rgb(const engine::Picture& p, int x, int y, int r, int g, int b, int tolerance,
                const std::string& what = "") {
    const std::uint8_t* px = p.at(x, y);
    EXPECT_NEAR(px[0], r, tolerance) << "red at " << x << "," << y << " " << what;
    EXPECT_NEAR(px[1], g, tolerance) << "green at " << x << "," << y << " " << what;
    EXPECT_NEAR(px[2], b, tolerance) << "blue at " << x << "," << y << " " << what;
}
int blue(const engine::Picture& p, int x, int y) { return p.at(x, y)[2]; }

// The largest difference of red, green or blue between two pictures of one size.
int largest_difference(const engine::Picture& a, const engine::Picture& b) {
    EXPECT_EQ(a.rgba.size(), b.rgba.size());
    int most = 0;
    for (std::size_t i = 0; i < std::min(a.rgba.size(), b.rgba.size()); ++i)
        if (i % 4 != 3) most = std::max(most, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    return most;
}

TEST_F(GlassPassesTest, ClearFrostLeavesTheBackdropAndReadsItUprightInsideTheClipOnly) {
    // The panel reaches from 10 px below the top to 30 px below the edge: a mirrored backdrop
    // would show blue in its top rows.
    Geometry g = box(20, 10, 140, edge + 30);
    g.clip = {0, 0, 100, 200};
    const auto p = paint({quad(Frost{.blur = 0, .saturation = 1, .brightness = 1, .tint = no_tint}, g)});
    for (int x : {0, 21, 60, 99, 100, 139, 159})
        for (int y : {0, 11, edge - 1, edge, edge + 29, H - 1}) {
            const bool top = y < edge;
            expect_rgb(p, x, y, top ? 255 : 0, 0, top ? 0 : 255, 1);
        }

    // A tint shows where the panel is, up to the clip edge and not one pixel beyond it.
    const auto tinted = paint({quad(Frost{.tint = {0, 1, 0, 1}}, g)});
    expect_rgb(tinted, 20, 10, 0, 255, 0, 1);
    expect_rgb(tinted, 99, edge + 29, 0, 255, 0, 1);
    expect_rgb(tinted, 100, 30, 255, 0, 0, 1);       // beyond the clip
    expect_rgb(tinted, 19, 30, 255, 0, 0, 1);        // beside the node
    expect_rgb(tinted, 50, edge + 30, 0, 0, 255, 1); // below it
}

TEST_F(GlassPassesTest, BlurIsAGaussianOfTheGivenDeviation) {
    constexpr float sigma = 8;
    const auto p = paint({quad(Frost{.blur = sigma, .tint = no_tint}, box(10, 10, 150, 110))});
    // Across the edge the red share follows the Gaussian's distribution function: about 84 % one
    // deviation above it, 16 % one below (pixel centres lie half a pixel below their row's top).
    const int x = W / 2;
    for (int y = edge - 20; y <= edge + 20; ++y) {
        const float above = (float(edge) - (float(y) + 0.5f)) / sigma;
        const float share = 0.5f * (1 + std::erf(above / std::sqrt(2.0f)));
        EXPECT_NEAR(red(p, x, y), 255 * share, 6) << "row " << y - edge;
        EXPECT_NEAR(blue(p, x, y), 255 * (1 - share), 6) << "row " << y - edge;
    }
    // Far from the edge the picture is as it was; along the edge it is the same everywhere.
    expect_rgb(p, x, 20, 255, 0, 0, 3);
    expect_rgb(p, x, 100, 0, 0, 255, 3);
    for (int along : {30, 60, 130}) EXPECT_NEAR(red(p, along, edge - 4), red(p, x, edge - 4), 2) << along;
}

TEST_F(GlassPassesTest, ShadowPaintsOnlyOutsideItsNode) {
    const Geometry g = box(50, 30, 110, 90, 8);
    const auto p = paint({quad(Shadow{{0, 0, 0, 1}, 4, 6, 24, 6}, g)});
    // Inside the node: the backdrop as it was.
    for (auto [x, y] : {std::pair{51, 45}, {80, 31}, {80, edge - 1}, {80, edge}, {108, 75}, {80, 88}, {57, 36}}) {
        const bool top = y < edge;
        expect_rgb(p, x, y, top ? 255 : 0, 0, top ? 0 : 255, 1);
    }
    // Around it: darkened, most near the edge on the side the shadow falls to.
    EXPECT_LT(red(p, 80, 28), 200);
    EXPECT_LT(blue(p, 80, 93), 150);
    EXPECT_LT(blue(p, 80, 93), blue(p, 80, 110));
    EXPECT_LT(red(p, 112, 40), red(p, 47, 40));
}

// A shadow is drawn only as far as it reaches around its offset, shrunk shape: it darkens as much
// a given distance beyond that shape on the side it falls to as on the other.
TEST_F(GlassPassesTest, ShadowIsWholeAroundItsOffsetShape) {
    const Geometry g = box(50, 40, 110, 80, 6);
    struct Case {
        const char* what;
        Shadow shadow;
        int near_x, near_y, far_x, far_y; // as far either side of the offset shape's centre
        int far_channel;                  // 0: red (above the edge), 2: blue
    };
    const Case cases[] = {
        {"to the right", Shadow{{0, 0, 0, 1}, 10, 0, 16, -2}, 47, 50, 132, 50, 0},
        {"downwards", Shadow{{0, 0, 0, 1}, 0, 10, 16, -2}, 80, 39, 80, 100, 2},
    };
    for (const auto& c : cases) {
        const auto p = paint({quad(c.shadow, g)});
        const int near = 255 - red(p, c.near_x, c.near_y);
        const int far = 255 - p.at(c.far_x, c.far_y)[c.far_channel];
        EXPECT_GT(near, 4) << c.what;
        EXPECT_NEAR(far, near, 2) << c.what;
    }
}

TEST_F(GlassPassesTest, RingWithoutGlintsIsAFlatBand) {
    const Geometry g = box(40, 20, 120, 100, 10);
    const auto p = paint({quad(Ring{{0, 1, 0, 1}, 0, 90, 6, 0, 0}, g)});
    // Green band all round, in one colour, whatever the side.
    for (auto [x, y] : {std::pair{80, 22}, {80, 97}, {42, 60}, {117, 60}, {42, 40}, {117, 80}})
        expect_rgb(p, x, y, 0, 255, 0, 1);
    // Inside the band and outside the node: the backdrop.
    expect_rgb(p, 80, 40, 255, 0, 0, 1);
    expect_rgb(p, 80, 80, 0, 0, 255, 1);
    expect_rgb(p, 80, 18, 255, 0, 0, 1);
}

// Glass bends what lies behind it near its rim only, and adds light there; its middle is Frost.
TEST_F(GlassPassesTest, GlassBendsNearItsRim) {
    const Geometry g = box(20, edge - 40, 140, edge + 4, 12);
    const auto frost = paint({quad(Frost{.blur = 0, .tint = no_tint}, g)});
    const auto glass = paint({quad(Glass{.amount = 1, .index = 1.5f, .blur = 0, .tint = no_tint}, g)});
    const auto shiny = paint({quad(Glass{.amount = 1, .index = 1.5f, .shine = 1, .blur = 0, .tint = no_tint}, g)});
    // The middle, far from the rim: as Frost shows it.
    expect_rgb(glass, 80, edge - 18, red(frost, 80, edge - 18), 0, blue(frost, 80, edge - 18), 2);
    // Near the rim the backdrop is read from further out: just above the edge, 5 px from the
    // panel's bottom, Glass shows the blue below the edge where Frost shows red.
    EXPECT_GT(red(frost, 80, edge - 1), 250);
    EXPECT_GT(blue(glass, 80, edge - 1), 200);
    // Shine lightens the rim.
    EXPECT_GT(shiny.at(80, edge - 39)[1], glass.at(80, edge - 39)[1] + 20);
}

// Glass inside glass shows the outer glass's tint, filtered, under its own tint.
TEST_F(GlassPassesTest, GlassInGlassIsPaintedFromTheOuterTint) {
    const Under outer{true, {14, 1, 1, 1}, {0, 1, 0, 0.5f}};
    const Quad inner = layer_quad(Frost{.blur = 3, .saturation = 1, .brightness = 1, .tint = {0, 0, 0, 0}},
                                  box(40, 20, 120, 100), outer, 1, 1);
    const auto p = paint({inner});
    // Half-alpha green over the backdrop; no trace of the real backdrop's blur.
    expect_rgb(p, 80, 30, 255 / 2, 255 / 2, 0, 2);
    expect_rgb(p, 80, 90, 0, 255 / 2, 255 / 2, 2);
}

// Parameters that would divide by zero paint something sound rather than invalid values.
TEST_F(GlassPassesTest, DegenerateParametersAreGuarded) {
    const Geometry g = box(40, 20, 120, 100);
    const Color green{0, 1, 0, 1};
    struct Case {
        const char* what;
        Layer layer;
        int x, y;     // a pixel to look at
        int r, gr, b; // what it shows
    };
    const Case cases[] = {
        {"ring of no spread", Ring{green, 0, 0, 4, 1, 1}, 80, 21, 0, 255, 0},
        {"gradient of extent 0 is its to colour", Gradient{{1, 1, 1, 1}, green, 0, 0}, 80, 95, 0, 255, 0},
        {"glint of falloff 0", Glint{.falloff = 0, .color = green}, 80, 30, 255, 0, 0},
        {"sized glint of radius 0", Glint{.sized = 1, .radius_x = 0, .radius_y = 0, .falloff = 1, .color = green}, 80,
         60, 0, 0, 255},
        {"dashes of no length are a solid band", Dashes{green, 4, 0, 0}, 80, 21, 0, 255, 0},
        {"dashes of negative length", Dashes{green, 4, -3, 1}, 41, 60, 0, 255, 0},
    };
    for (const auto& c : cases) {
        const auto p = paint({quad(c.layer, g)});
        expect_rgb(p, c.x, c.y, c.r, c.gr, c.b, 2, c.what);
    }
}

// Shapes of the other kinds, each at a pixel where its colour must or must not be.
TEST_F(GlassPassesTest, ShapesOfTheKinds) {
    const Geometry g = box(40, 20, 120, 100);
    const Color green{0, 1, 0, 1}, white{1, 1, 1, 1};
    struct Case {
        const char* what;
        Layer layer;
        int x, y;
        int r, gr, b;
    };
    const Case cases[] = {
        // Angle 180 runs from the top (from) down; with extent 0.5 the lower half is all "to".
        // A pixel centre 1.5 px below the top is 3.75 % of the way.
        {"gradient top", Gradient{white, green, 180, 0.5f}, 80, 21, 245, 255, 245},
        {"gradient lower half", Gradient{white, green, 180, 0.5f}, 80, 70, 0, 255, 0},
        {"gradient bottom", Gradient{white, green, 180, 0.5f}, 80, 98, 0, 255, 0},
        // Bands wider than the shape fill it.
        {"wide ring", Ring{green, 0, 90, 100, 0, 0}, 80, 60, 0, 255, 0},
        {"wide arc", Arc{green, 0, 360, 100}, 80, 60, 0, 255, 0},
        {"wide dashes", Dashes{green, 100, 4, 4}, 80, 21, 0, 255, 0},
        // An arc covers its span only: centred at 3 o'clock, nothing at 9.
        {"arc at its centre", Arc{green, 90, 60, 4}, 118, 60, 0, 255, 0},
        {"arc opposite", Arc{green, 90, 60, 4}, 41, 50, 255, 0, 0},
        // A glint is brightest at its centre (the pixel centre half a pixel off it on both axes,
        // 3.5 % of the radius) and gone beyond its falloff.
        {"glint centre",
         Glint{.sized = 1,
               .radius_x = 0.25f,
               .radius_y = 20,
               .centre_x = 0.5f,
               .centre_y = 0.5f,
               .falloff = 1,
               .color = green},
         80, 60, 0, 246, 9},
        {"glint beyond",
         Glint{.sized = 1,
               .radius_x = 0.25f,
               .radius_y = 20,
               .centre_x = 0.5f,
               .centre_y = 0.5f,
               .falloff = 1,
               .color = green},
         80, 85, 0, 0, 255},
    };
    for (const auto& c : cases) {
        const auto p = paint({quad(c.layer, g)});
        expect_rgb(p, c.x, c.y, c.r, c.gr, c.b, 4, c.what);
    }
}

// A record of every kind, and glass in glass, over both halves of the scene.
// A node's layer at scale 1, opacity 1, over no glass.
Quad plain(const Layer& layer, const Geometry& g) { return layer_quad(layer, g, {}, 1, 1); }

std::vector<Quad> every_kind() {
    const Color green{0, 1, 0, 0.8f}, white{1, 1, 1, 0.6f};
    const Under outer{true, {14, 1, 1, 1}, {0, 0, 1, 0.5f}};
    return {
        plain(Shadow{{0, 0, 0, 0.5f}, 3, 4, 12, 1}, box(30, 20, 90, 70, 10)),
        plain(Frost{.blur = 6, .saturation = 1.2f, .brightness = 1.1f, .tint = {1, 1, 1, 0.2f}},
              box(30, 20, 90, 70, 10)),
        plain(Glass{.amount = 1, .index = 1.5f, .shine = 0.5f, .blur = 2, .tint = no_tint}, box(100, 10, 150, 60, 8)),
        layer_quad(Frost{.blur = 3, .tint = {0, 0, 0, 0}}, box(40, 30, 80, 60), outer, 1, 1),
        plain(Fill{green}, box(10, 80, 40, 110, 6)),
        plain(Inset{white, 1, 2, 6, 0, 1}, box(30, 20, 90, 70, 10)),
        plain(Ring{white, 45, 90, 2, 1, 0.5f}, box(30, 20, 90, 70, 10)),
        plain(Gradient{white, green, 90, 1}, box(50, 80, 90, 110, 4)),
        plain(Glint{.falloff = 0.8f, .color = white}, box(100, 70, 150, 110, 12)),
        plain(Arc{green, 90, 120, 3}, box(100, 70, 150, 110, 12)),
        plain(Dashes{white, 2, 5, 3}, box(10, 80, 40, 110, 6)),
    };
}

// Every kind, with its fragment stage in a pipeline beside the one shared vertex stage, paints the
// same pixels as with both stages linked in one program (GL without separable programs).
TEST_F(GlassPassesTest, SharedVertexStageAndLinkedProgramsPaintAlike) {
    ASSERT_TRUE(engine::separable_programs()) << "software GL has separable programs";
    const std::vector<Quad> every = every_kind();
    const engine::Picture shared = paint(every);
    passes.reset();
    auto linked = GlassPasses::create(paint_shader(), false);
    ASSERT_TRUE(linked) << linked.error();
    passes = std::move(*linked);
    const engine::Picture alone = paint(every);
    ASSERT_EQ(shared.rgba.size(), alone.rgba.size());
    int differ = 0;
    for (std::size_t i = 0; i < shared.rgba.size(); ++i) differ += shared.rgba[i] != alone.rgba[i];
    EXPECT_EQ(differ, 0);
    // And the kinds did paint: the picture is not the bare backdrop.
    expect_rgb(alone, 25, 95, 0, 255 * 4 / 5, 255 / 5, 40, "the fill over the blue");
}

// Records that stay as they were are painted from a kept picture of all but their backdrop's
// colours (the second frame that shows them fills it, the next ones read it): the picture is what
// painting them afresh gives, within the rounding of painting them one by one, over the same
// backdrop and over one that moved.
TEST_F(GlassPassesTest, RecordsThatStayPaintWhatFreshOnesDo) {
    const Color green{0, 1, 0, 1};
    struct Case {
        const char* what;
        std::vector<Quad> records;
    };
    std::vector<Quad> overlapping = every_kind();
    overlapping.push_back(quad(Frost{.blur = 4, .tint = {1, 1, 0, 0.3f}}, box(60, 40, 130, 100, 6)));
    const Case cases[] = {
        {"every kind", every_kind()},
        {"backdrop records that overlap", overlapping},
        {"glass alone at half opacity",
         {quad(Glass{.amount = 1, .index = 1.5f, .shine = 0.5f, .blur = 6}, box(20, 20, 140, 100, 16), 0.5f)}},
    };
    for (const auto& c : cases) {
        new_passes();
        turned = false;
        const engine::Picture fresh = paint(c.records);
        for (const char* frame : {"filling the cache", "from the cache"})
            EXPECT_LE(largest_difference(paint(c.records), fresh), 2) << c.what << ", " << frame;
        turned = true;
        const engine::Picture moved = paint(c.records);
        new_passes();
        const engine::Picture moved_fresh = paint(c.records);
        EXPECT_LE(largest_difference(moved, moved_fresh), 2) << c.what << ", the backdrop moved";
        EXPECT_GT(largest_difference(moved, fresh), 100) << c.what << ", the backdrop moved";
    }
    // Records that change are painted as they are now, never from what was kept.
    turned = false;
    new_passes();
    std::vector<Quad> records = every_kind();
    for (int i = 0; i < 3; ++i) paint(records);
    records.push_back(quad(Fill{green}, box(60, 50, 100, 70, 4)));
    const engine::Picture changed = paint(records);
    expect_rgb(changed, 80, 60, 0, 255, 0, 1, "the new fill");
    records.back() = quad(Fill{green}, box(10, 10, 30, 30, 4));
    for (int i = 0; i < 3; ++i) {
        const engine::Picture moved = paint(records);
        expect_rgb(moved, 20, 20, 0, 255, 0, 1, "the fill where it went");
        EXPECT_NE(moved.at(80, 60)[1], 255) << "nothing left where it was";
    }
}

// Records of which a few change after the kept picture was filled: the picture is what painting
// the changed records afresh gives, within the rounding of painting them one by one, whether the
// kept picture is mended where they changed or they are painted straight.
TEST_F(GlassPassesTest, RecordsThatPartlyChangePaintWhatFreshOnesDo) {
    const Color green{0, 1, 0, 1}, amber{1, 0.6f, 0, 0.7f};
    const Shadow shadow{{0, 0, 0, 0.8f}, 2, 2, 4, 0};
    std::vector<Quad> before = every_kind();
    before.push_back(quad(Fill{green}, box(62, 84, 78, 96, 3)));
    before.push_back(quad(shadow, box(96, 36, 120, 56, 4)));
    const std::size_t fill_at = before.size() - 2, shadow_at = before.size() - 1;
    struct Case {
        const char* what;
        std::vector<Quad> now;
    };
    std::vector<Case> cases;
    const auto changed = [&](const char* what, const auto& change) {
        std::vector<Quad> now = before;
        change(now);
        cases.push_back({what, std::move(now)});
    };
    changed("a fill moved", [&](auto& now) { now[fill_at] = quad(Fill{green}, box(66, 84, 82, 96, 3)); });
    changed("a fill faded", [&](auto& now) { now[fill_at] = quad(Fill{green}, box(62, 84, 78, 96, 3), 0.4f); });
    // A kept shadow of the old size would show around the new one.
    changed("a shadow shrunk", [&](auto& now) { now[shadow_at] = quad(shadow, box(100, 40, 116, 52, 4)); });
    changed("a record added between", [&](auto& now) {
        now.insert(now.begin() + std::ptrdiff_t(fill_at), quad(Fill{amber}, box(58, 88, 70, 100, 2)));
    });
    changed("a record taken away", [&](auto& now) { now.erase(now.begin() + std::ptrdiff_t(fill_at)); });
    changed("a backdrop record's tint", [&](auto& now) {
        now[1] = quad(Frost{.blur = 6, .saturation = 1.2f, .brightness = 1.1f, .tint = {1, 0, 0, 0.3f}},
                      box(30, 20, 90, 70, 10));
    });
    changed("everything moved", [&](auto& now) {
        for (Quad& q : now) q.rect.x += 3;
    });
    bool laid_over = false;
    renderer->on_stage([&](std::string_view stage) { laid_over = laid_over || stage == "layer_cover"; });
    for (const auto& c : cases) {
        new_passes();
        for (int i = 0; i < 3; ++i) paint(before);
        laid_over = false;
        const engine::Picture mended = paint(c.now);
        // The small changes mend the kept picture; it is not thrown away.
        if (std::string_view(c.what) != "everything moved") EXPECT_TRUE(laid_over) << c.what;
        const engine::Picture kept = paint(c.now);
        new_passes();
        const engine::Picture fresh = paint(c.now);
        EXPECT_LE(largest_difference(mended, fresh), 2) << c.what << ", as it changed";
        EXPECT_LE(largest_difference(kept, fresh), 2) << c.what << ", the frame after";
        EXPECT_GT(largest_difference(fresh, paint(before)), 20) << c.what << ", the change shows";
    }
    renderer->on_stage({});
}

// Frost over a kept picture has its colour shaded on a grid of half the view's size and laid on with
// the kept picture: at its edge beside the scene, its rounded corners and its clip, at the view's
// edge, beside backdrop records of other colours, the picture is what painting it afresh at full
// size gives, as the kept picture is filled and read, and over a backdrop that moved.
TEST_F(GlassPassesTest, FrostShadedAtHalfSizePaintsWhatFreshFrostDoes) {
    const Frost frost{.blur = 8, .saturation = 1.8f, .brightness = 1.1f, .tint = {1, 1, 1, 0.25f}};
    Frost blurrier = frost, duller = frost, redder = frost;
    blurrier.blur = 14;
    duller.saturation = 0.4f;
    duller.tint = {0, 1, 0, 0.6f};
    redder.tint = {1, 0, 0, 0.25f};
    // Odd edges, cut at an odd column.
    Geometry clipped = box(21, 13, 99, edge + 27, 11);
    clipped.clip = {0, 0, 77, 200};
    // Nodes two pixels apart, the closest that share a kept picture.
    const Geometry left = box(20, 20, 79, 100, 6), right = box(81, 20, 140, 100, 6);
    struct Case {
        const char* what;
        std::vector<Quad> records;
        bool on_grid; // the grid is used at all
    };
    const Case cases[] = {
        {"alone, rounded and clipped", {quad(frost, clipped)}, true},
        {"blurred more", {quad(blurrier, clipped)}, true},
        {"at the view's corner", {quad(frost, box(0, 0, 61, edge + 9, 7))}, true},
        {"at half opacity under a fill", {quad(frost, left, 0.5f), quad(Fill{{0, 0, 1, 0.5f}}, box(30, 30, 50, 110))},
         true},
        {"beside Frost of another tint colour", {quad(frost, left), quad(redder, right)}, true},
        {"beside Frost of another filter", {quad(frost, left), quad(duller, right)}, false},
        {"beside Glass",
         {quad(frost, left), quad(Glass{.amount = 1, .index = 1.5f, .shine = 0.5f, .blur = 8}, right)},
         false},
    };
    bool halved = false;
    renderer->on_stage([&](std::string_view stage) { halved = halved || stage == "layer_frost_half"; });
    for (const auto& c : cases) {
        new_passes();
        turned = false;
        const engine::Picture fresh = paint(c.records);
        halved = false;
        for (const char* frame : {"filling the kept picture", "from the kept picture"})
            EXPECT_LE(largest_difference(paint(c.records), fresh), 2) << c.what << ", " << frame;
        EXPECT_EQ(halved, c.on_grid) << c.what;
        turned = true;
        const engine::Picture moved = paint(c.records);
        new_passes();
        EXPECT_LE(largest_difference(moved, paint(c.records)), 2) << c.what << ", the backdrop moved";
    }
    renderer->on_stage({});
}

// Frost over a kept picture, with nothing that reads the backdrop's full-size level, is left to the
// window's output to lay over the scene (no cover pass): the window, with a UI drawn over the glass,
// is what painting the records afresh gives.
TEST_F(GlassPassesTest, FrostLeftToTheOutputPaintsWhatFreshFrostDoes) {
    const Frost frost{.blur = 8, .saturation = 1.8f, .brightness = 1.1f, .tint = {1, 1, 1, 0.25f}};
    const Shadow shadow{{0, 0, 0, 0.8f}, 2, 2, 4, 0};
    const std::vector<Quad> records = {quad(shadow, box(20, 20, 79, 100, 6)), quad(frost, box(20, 20, 79, 100, 6)),
                                       quad(Fill{{0, 0, 1, 0.5f}}, box(30, 30, 50, 110)),
                                       quad(frost, box(81, 20, 140, 100, 6), 0.5f)};
    // Half-transparent white across both nodes and the scene beside them.
    renderer->add_view_pass(engine::PassPhase::ui, "ui", [](engine::ViewContext& view) {
        view.overlay_framebuffer();
        glEnable(GL_SCISSOR_TEST);
        glScissor(10, H - 70, W - 20, 20);
        glClearColor(0.5f, 0.5f, 0.5f, 0.5f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    });
    bool laid_over = false;
    renderer->on_stage([&](std::string_view stage) { laid_over = laid_over || stage == "layer_cover"; });
    for (const bool moved : {false, true}) {
        new_passes();
        turned = moved;
        const engine::Picture fresh = paint(records);
        for (const char* frame : {"filling the kept picture", "from the kept picture"}) {
            laid_over = false;
            EXPECT_LE(largest_difference(paint(records), fresh), 2) << frame << (moved ? ", turned" : "");
            EXPECT_FALSE(laid_over) << frame;
        }
        // What is compared: the frost over both halves, the UI over it.
        EXPECT_GT(std::abs(red(fresh, 50, 30) - red(fresh, 50, 90)), 40);
        EXPECT_GT(std::abs(red(fresh, 100, 60) - red(fresh, 100, 40)), 10);
    }
    renderer->on_stage({});
}

// Frost and Glass of an opaque tint show their tint alone, over the red and over the blue, bent
// rim and shine included.
TEST_F(GlassPassesTest, AnOpaqueTintHidesTheBackdrop) {
    const Color tint{0.25f, 0.5f, 0.75f, 1};
    const Geometry g = box(20, 20, 140, 100, 12);
    for (const Layer& layer :
         {Layer{Frost{.blur = 6, .saturation = 1.5f, .tint = tint}},
          Layer{Glass{.amount = 1, .index = 1.5f, .dispersion = 0.2f, .shine = 1, .blur = 4, .tint = tint}}}) {
        const auto p = paint({quad(layer, g)});
        for (auto [x, y] : {std::pair{80, 60}, {80, 30}, {80, 90}, {22, 58}, {138, 62}})
            expect_rgb(p, x, y, 64, 128, 191, 1, "inside");
    }
}

// Nothing at opacity 0 shows; the region around nothing is nothing.
TEST_F(GlassPassesTest, OpacityZeroPaintsNothing) {
    const Geometry g = box(40, 20, 120, 100);
    EXPECT_FALSE(glass_region(std::vector{quad(Fill{{0, 1, 0, 1}}, g, 0)}, W, H));
    const auto p = paint({quad(Fill{{0, 1, 0, 1}}, g, 0), quad(Fill{{0, 1, 0, 1}}, box(0, 0, 10, 10))});
    expect_rgb(p, 80, 30, 255, 0, 0, 1);
    expect_rgb(p, 5, 5, 0, 255, 0, 1);
}

class GlassShaderTest : public GlTest {};

TEST_F(GlassShaderTest, AShaderThatDoesNotCompileIsOneSentence) {
    const auto made = GlassPasses::create("#version 330 core\nvoid main() { this is not a shader; }\n");
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error().rfind("The glass shader does not compile, so panels are drawn without glass: ", 0), 0u)
        << made.error();
    EXPECT_EQ(made.error().find('\n'), std::string::npos) << made.error();
}

} // namespace
