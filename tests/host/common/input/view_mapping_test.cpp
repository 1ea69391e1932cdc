#include "view_mapping.h"

#include <gtest/gtest.h>

#include "engine/director.h"

namespace hostcommon {
namespace {

TEST(Letterbox, TheLargestCentredRectangleOfTheDesignsShape) {
    const struct {
        int w, h;
        PixelRect view;
    } cases[] = {
        {480, 320, {0, 0, 480, 320}},
        {960, 640, {0, 0, 960, 640}},
        {1000, 500, {125, 0, 750, 500}},
        {600, 600, {0, 100, 600, 400}},
        {1920, 1080, {150, 0, 1620, 1080}},
        {101, 100, {0, 16, 101, 67}},
        {0, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eng::letterbox(c.w, c.h, {480, 320}), c.view) << c.w << " x " << c.h;
}

// On a high-density display the drawable has more pixels than the window has points.
TEST(ViewMapping, WindowPointsBecomeViewPixelsAndDesignUnitsExactly) {
    ViewMapping mapping(500, 250, 1000, 500, {480, 320});  // view 750 x 500 at x = 125 pixels
    EXPECT_EQ(mapping.frameSize(), (Size{750, 500}));
    eng::Director& director = eng::Director::instance();
    director.setDesignResolution({480, 320});
    director.setFrameSize(mapping.frameSize());
    const struct {
        Vec2 window;
        Vec2 design;
    } cases[] = {
        {{62.5f, 250}, {0, 0}},     // the view's lower left corner
        {{437.5f, 0}, {480, 320}},  // its upper right corner
        {{250, 125}, {240, 160}},   // the centre
        {{0, 125}, {-80, 160}},     // in the left bar: outside the design space, not clamped
    };
    for (const auto& c : cases) {
        Vec2 design = director.viewToDesign(mapping.windowToView(c.window));
        EXPECT_NEAR(design.x, c.design.x, 1e-3) << c.window.x << ", " << c.window.y;
        EXPECT_NEAR(design.y, c.design.y, 1e-3) << c.window.x << ", " << c.window.y;
        // And back, as the input method's candidate window is placed.
        Vec2 window = mapping.viewToWindow(director.designToView(c.design));
        EXPECT_NEAR(window.x, c.window.x, 1e-3);
        EXPECT_NEAR(window.y, c.window.y, 1e-3);
    }
    Vec2 centre = director.viewToDesign(mapping.normalizedToView({0.5f, 0.5f}));
    EXPECT_NEAR(centre.x, 240, 1e-3);
    EXPECT_NEAR(centre.y, 160, 1e-3);
}

}  // namespace
}  // namespace hostcommon
