// Spinners and skeletons: their painted phase follows the frame clock alone, every frame, in the
// palette of the current look.
#include "kit.hpp"

#include "glass/paint/surface.hpp"
#include "glass/skeleton/skeleton.hpp"
#include "glass/spinner/spinner.hpp"
#include "theme/palette.hpp"

namespace inputs_test {
namespace {

namespace paint = velmor_client::glass::paint;
namespace skeleton = velmor_client::glass::skeleton;
namespace spinner = velmor_client::glass::spinner;
namespace theme = velmor_client::theme;
using engine::Scene;

TEST(SpinnerAngle, TurnsOncePerSevenTenthsOfASecond) {
    struct Case {
        float t, angle;
    };
    // A full turn takes 0.7 s, so 0.175 s is a quarter turn, 90 degrees, and 1.05 s is one and a
    // half turns, which reads as 180. Adding 1 before the modulo and taking it off after keeps an
    // angle just short of 360 near 0: 359.99 becomes -0.01.
    for (const Case c : {Case{0, 0}, Case{0.175f, 90}, Case{0.35f, 180}, Case{0.7f, 0}, Case{1.05f, 180}})
        EXPECT_NEAR(std::fmod(spinner::arc_angle(c.t) + 1, 360.0f) - 1, c.angle, 0.05f) << c.t;
}

TEST(SkeletonHighlight, SweepsEasedFromOutsideLeftToOutsideRight) {
    EXPECT_NEAR(skeleton::highlight_centre(0), -0.315f, 1e-4);
    EXPECT_NEAR(skeleton::highlight_centre(0.5f), 0.495f, 1e-3);
    // The phase is the fractional part of the sweeps done, so it comes close to 1 but never
    // reaches it.
    EXPECT_NEAR(skeleton::highlight_centre(0.9999f), 1.305f, 1e-3);
    // Eased: slow at the ends, fast in the middle.
    const float early = skeleton::highlight_centre(0.1f) - skeleton::highlight_centre(0);
    // Both spans cover a tenth of the sweep, so their distances compare directly as speeds.
    const float middle = skeleton::highlight_centre(0.55f) - skeleton::highlight_centre(0.45f);
    EXPECT_LT(early, middle / 3);
}

class Motion : public Kit {
protected:
    // The look is a global that outlives the fixture; without the reset, a test that switches to
    // dark would change the colours seen by later tests.
    void TearDown() override { theme::DARK.store(0); }
    Entity spin{}, skel{};
    void build() {
        ui::Style block;
        block.width = ui::Val::px(200);
        block.height = ui::Val::px(16);
        // Must come first, because spawn creates the root that the skeleton is then attached to.
        // Its frame runs before the skeleton exists, so a test has to run another before reading
        // the skeleton's layers.
        spin = spawn(velmor_client::glass::resolve_spinner_scene());
        skel =
            engine::spawn_scene(
                w(), Scene().insert(ui::UiNode{}).insert(block).insert(skeleton::Skeleton{}).insert(paint::Surface{}),
                root)
                .value();
    }
    const paint::Surface& surface(Entity e) { return *w().get<paint::Surface>(e); }
    double elapsed() { return w().resource<engine::Time>().elapsed_seconds; }
};

TEST_F(Motion, SurfacesFollowTheClockEveryFrame) {
    build();
    EXPECT_NEAR(node(spin).computed.size.x, 32.2f, 0.5f); // laid out on whole pixels
    EXPECT_NEAR(node(spin).computed.size.y, 32.2f, 0.5f);
    for (int i = 0; i < 3; ++i) {
        frame(0.1);
        // Read after the frame, so the expected values use the same clock time that the frame
        // painted with.
        const float t = static_cast<float>(elapsed());
        const auto& layers = surface(spin).layers;
        ASSERT_EQ(layers.size(), 2u);
        EXPECT_EQ(std::get<paint::Inset>(layers[0]), (paint::Inset{theme::LIGHT_PALETTE.well_fill, 0, 0, 0, 2.5f, 0}));
        EXPECT_EQ(std::get<paint::Arc>(layers[1]),
                  (paint::Arc{theme::LIGHT_PALETTE.accent, spinner::arc_angle(t), 90, 2.5f}));
        EXPECT_EQ(surface(spin).opacity, 1);

        // Dropping the whole sweeps leaves the phase of the current one: 2.3 sweeps give 0.3.
        const float sweeps = t / skeleton::SWEEP_SECONDS;
        const auto& glint = std::get<paint::Glint>(surface(skel).layers.at(1));
        EXPECT_EQ(std::get<paint::Fill>(surface(skel).layers[0]).color, theme::LIGHT_PALETTE.well_fill);
        EXPECT_FLOAT_EQ(glint.centre_x, skeleton::highlight_centre(sweeps - std::trunc(sweeps)));
        EXPECT_EQ(glint.radius_x, 0.225f);
        EXPECT_EQ(glint.radius_y, 10000);
        EXPECT_EQ(glint.sized, 1u);
    }
}

TEST_F(Motion, SwitchingToDarkRecoloursOnTheNextFrame) {
    build();
    // Nothing is rebuilt after the switch, so the new colours can only come from the surfaces
    // being repainted in the next frame.
    theme::DARK.store(1);
    frame();
    EXPECT_EQ(std::get<paint::Arc>(surface(spin).layers[1]).color, theme::DARK_PALETTE.accent);
    EXPECT_EQ(std::get<paint::Fill>(surface(skel).layers[0]).color, theme::DARK_PALETTE.well_fill);
}

} // namespace
} // namespace inputs_test
