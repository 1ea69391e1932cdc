/*
 * Draws small hand-made textures through the renderer on a real GL context and checks both the
 * pixels read back and the counts of draw calls, quads and texture uploads. open() builds window,
 * context and renderer in that order; frame() submits a list of quads and stores the picture that
 * at() and atDesign() then sample, so sampling has to follow a frame. Tests that need scissors
 * fill a FrameBuffer themselves, and the batching test draws sprites through the director. The
 * statistics describe the last submitted frame, not a running total.
 */
#include "engine/gl_renderer.h"

#include <SDL.h>

#include <functional>
#include <vector>

#include "engine/director.h"
#include "engine/layer.h"
#include "engine/sprite.h"
#include "engine/texture_atlas.h"
#include "leak_check.h"
#include "support/xvfb_test.h"

namespace desktop::test {
namespace {

using namespace eng;

// Hands the renderer its GL function addresses. A context must exist by then, so makeContext()
// comes before both GlRenderer::create() and restoreContext().
void* loadGl(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

// Builds a texture from one colour per texel, row by row from the top left; w * h colours are
// needed. A 1 x 2 texture given red and blue is red above blue.
Ptr<Texture> solid(const std::string& name, int w, int h, std::vector<Color4> texels) {
    std::vector<uint8_t> rgba;
    for (const Color4& c : texels) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    return make<Texture>(name, w, h, std::move(rgba));
}

// The source is in texels and the target in design units with y upwards, both as x, y, width,
// height. The corners therefore run lower left, lower right, upper left, upper right.
QuadCommand quad(Texture* texture, Rect source, Rect where) {
    QuadCommand q;
    q.texture = texture;
    q.source = source;
    q.corners[0] = {where.minX(), where.minY()};
    q.corners[1] = {where.maxX(), where.minY()};
    q.corners[2] = {where.minX(), where.maxY()};
    q.corners[3] = {where.maxX(), where.maxY()};
    return q;
}

constexpr Color4 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite4{255, 255, 255, 255}, kBlack4{0, 0, 0, 255};

// A window with a GL context of its own, so a test can lose the context and make a new one.
class GlRendererTest : public XvfbTest {
  protected:
    void open(bool gles, int width, int height) {
        // Has to be set before SDL loads GL for the window; it makes the X11 driver create
        // contexts through EGL instead of GLX.
        if (gles) SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        gles_ = gles;
        window_ = SDL_CreateWindow("renderer test", 0, 0, width, height, SDL_WINDOW_OPENGL);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        makeContext();
        renderer_ = GlRenderer::create(loadGl);
        ASSERT_TRUE(renderer_);
        // Makes sure the requested kind of GL really came up; otherwise the two pixel tests could
        // both pass on the same one.
        EXPECT_EQ(renderer_->isGles(), gles);
        int w = 0, h = 0;
        // Pixels are read back at the drawable's size, so its width, not the requested one, is the
        // row length that at() uses.
        SDL_GL_GetDrawableSize(window_, &w, &h);
        renderer_->setDrawableSize(w, h);
        width_ = w;
        height_ = h;
    }
    void makeContext() {
        SDL_GL_SetAttribute(
            SDL_GL_CONTEXT_PROFILE_MASK,
            gles_ ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        // Asks for OpenGL ES 2.0 or desktop GL 2.1.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles_ ? 0 : 1);
        // SDL also makes the new context current, so the GL calls that follow go to it.
        context_ = SDL_GL_CreateContext(window_);
        ASSERT_NE(context_, nullptr) << SDL_GetError();
    }
    // The textures and other GL objects die with the context, and the renderer is not told. It can
    // draw again once makeContext() and restoreContext() have run.
    void loseContext() {
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    void TearDown() override {
        // The director outlives this fixture's renderer and may still point at it, so the pointer
        // is cleared first. The exists() check keeps a test that used no director from asking for
        // one.
        if (Director::exists()) Director::instance().setRenderer(nullptr);
        // Goes while the context is still there, because the renderer's GL objects belong to it.
        // The leak check follows, before SDL lets go of the graphics libraries.
        renderer_.reset();
        checkLeaksBeforeGraphicsUnload();
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
        XvfbTest::TearDown();
    }

    void frame(const std::vector<QuadCommand>& quads) {
        FrameBuffer buffer;
        buffer.begin({480, 320});
        for (const auto& q : quads) buffer.add(q);
        renderer_->submit(buffer);
        pixels_ = renderer_->readPixels();
    }
    // The pixel at drawable (x, y), origin top left.
    Color4 at(int x, int y) const {
        // Four bytes per pixel, rows from the top: in a window 640 wide, (10, 160) starts at byte
        // (160 * 640 + 10) * 4 = 409640.
        const uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
        // The framebuffer's own alpha is left out; expectNear() compares red, green and blue
        // alone.
        return {p[0], p[1], p[2], 255};
    }
    // The pixel that shows design point (x, y).
    Color4 atDesign(float x, float y) const {
        // Adds the bar's offset and turns y over: with the view at x = 80 in a 640 x 320 window,
        // design (30, 30) is pixel (110, 290). y must be above 0, since 0 would give the row just
        // below the view.
        PixelRect vp = renderer_->viewport();
        return at(vp.x + int(x * vp.width / 480), vp.y + int((320 - y) * vp.height / 320));
    }

    std::unique_ptr<GlRenderer> renderer_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool gles_ = false;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

void expectNear(Color4 got, Color4 want, const char* what) {
    // Blending and filtering may round differently between drivers, so a channel can be off by up
    // to 3 of 255.
    auto near = [](int a, int b) { return std::abs(a - b) <= 3; };
    EXPECT_TRUE(near(got.r, want.r) && near(got.g, want.g) && near(got.b, want.b))
        << what << ": got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
        << "), want (" << int(want.r) << ", " << int(want.g) << ", " << int(want.b) << ")";
}

// Texture orientation and cells, flips, tint with opacity, and the letterbox bars, in a window
// wider than the design's aspect: the same on both kinds of GL.
class PixelTest : public GlRendererTest {
  protected:
    void run(bool gles) {
        open(gles, 640, 320);  // viewport 480 x 320 at x = 80, bars left and right
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(renderer_->viewport(), (PixelRect{80, 0, 480, 320}));
        auto strip = solid("strip.png", 2, 1, {kRed, kGreen});   // left red, right green
        auto column = solid("column.png", 1, 2, {kRed, kBlue});  // top red, bottom blue
        auto white = solid("white.png", 1, 1, {kWhite4});

        // The quads are drawn in list order, so this fill comes first and lies under the others.
        QuadCommand background = quad(nullptr, {}, {0, 0, 480, 320});
        background.color = {0, 0, 255};
        QuadCommand leftCell = quad(strip.get(), {0, 0, 1, 1}, {0, 0, 60, 60});
        QuadCommand rightCell = quad(strip.get(), {1, 0, 1, 1}, {60, 0, 60, 60});
        // Each texel covers 60 units here. The checks at x = 5 and x = 115 stay near the ends,
        // away from the middle where filtering could mix the two colours.
        QuadCommand flipped = quad(strip.get(), {0, 0, 2, 1}, {0, 100, 120, 60});
        flipped.flipX = true;
        QuadCommand upright = quad(column.get(), {0, 0, 1, 2}, {200, 100, 60, 120});
        QuadCommand tinted = quad(white.get(), {0, 0, 1, 1}, {300, 0, 60, 60});
        tinted.color = {255, 0, 0};
        // 128 of 255 leaves 127 of 255 for what lies below: red 128 over blue 127.
        tinted.opacity = 128;
        frame({background, leftCell, rightCell, flipped, upright, tinted});

        expectNear(at(10, 160), kBlack4, "left bar");
        expectNear(at(629, 160), kBlack4, "right bar");
        expectNear(atDesign(240, 300), kBlue, "untextured quad takes its colour");
        expectNear(atDesign(30, 30), kRed, "first cell of a strip");
        expectNear(atDesign(90, 30), kGreen, "second cell of a strip");
        expectNear(atDesign(5, 130), kGreen, "flipped strip starts with its right texel");
        expectNear(atDesign(115, 130), kRed, "flipped strip ends with its left texel");
        expectNear(atDesign(230, 215), kRed, "the top of the picture is up");
        expectNear(atDesign(230, 105), kBlue, "the bottom of the picture is down");
        expectNear(atDesign(330, 30), {128, 0, 127, 255}, "red tint at half opacity over blue");
    }
};

TEST_F(PixelTest, DesktopGl) {
    run(false);
}
TEST_F(PixelTest, OpenGlEs) {
    run(true);
}

TEST_F(GlRendererTest, ScissorClipsInsideTheLetterboxedViewport) {
    open(false, 480, 480);  // viewport 480 x 320 at y = 80, bars above and below
    ASSERT_FALSE(HasFatalFailure());
    QuadCommand full = quad(nullptr, {}, {0, 0, 480, 320});
    FrameBuffer buffer;
    buffer.begin({480, 320});
    // Given in design units from the lower left. With the view 80 pixels down, it covers columns 0
    // to 239 and rows 240 to 399 from the top, so a missed bar offset or y flip would show in the
    // samples 5 units either side of its edges.
    buffer.setScissor(Rect{0, 0, 240, 160});  // the lower left quarter
    buffer.add(full);
    buffer.setScissor(std::nullopt);
    renderer_->submit(buffer);
    pixels_ = renderer_->readPixels();
    expectNear(atDesign(235, 155), kWhite4, "inside the scissor");
    expectNear(atDesign(245, 155), kBlack4, "right of the scissor");
    expectNear(atDesign(235, 165), kBlack4, "above the scissor");
    expectNear(at(240, 40), kBlack4, "top bar");
    expectNear(at(240, 440), kBlack4, "bottom bar");
}

TEST_F(GlRendererTest, ChangedPixelsAreUploadedAgainAndOnlyThen) {
    open(false, 480, 320);
    ASSERT_FALSE(HasFatalFailure());
    auto texture = solid("changing.png", 1, 1, {kRed});
    QuadCommand q = quad(texture.get(), {0, 0, 1, 1}, {0, 0, 480, 320});
    frame({q});
    expectNear(atDesign(240, 160), kRed, "first upload");
    EXPECT_EQ(renderer_->lastFrameStats().textureUploads, 1u);
    frame({q});
    EXPECT_EQ(renderer_->lastFrameStats().textureUploads, 0u);
    // The texture object stays the same and just its contents change, so the renderer cannot go by
    // the pointer alone to decide on an upload.
    texture->replacePixels(1, 1, {0, 255, 0, 255});
    frame({q});
    expectNear(atDesign(240, 160), kGreen, "after the pixels changed");
    EXPECT_EQ(renderer_->lastFrameStats().textureUploads, 1u);
}

TEST_F(GlRendererTest, TexturesComeBackAfterTheContextIsLost) {
    open(false, 480, 320);
    ASSERT_FALSE(HasFatalFailure());
    auto texture = solid("kept.png", 1, 1, {kGreen});
    QuadCommand q = quad(texture.get(), {0, 0, 1, 1}, {0, 0, 480, 320});
    frame({q});
    expectNear(atDesign(240, 160), kGreen, "before the loss");

    loseContext();
    makeContext();
    ASSERT_FALSE(HasFatalFailure());
    // The function addresses are looked up again for the new context. The texture itself has not
    // changed, so the one upload counted below is due to the lost context.
    ASSERT_TRUE(renderer_->restoreContext(loadGl));
    frame({q});
    expectNear(atDesign(240, 160), kGreen, "after the loss");
    EXPECT_EQ(renderer_->lastFrameStats().textureUploads, 1u);
}

// Draw calls of a frame drawn by the director, by how the sprites' textures follow each other.
TEST_F(GlRendererTest, QuadsBatchByTextureInDrawOrder) {
    open(false, 480, 320);
    ASSERT_FALSE(HasFatalFailure());
    auto a = solid("a.png", 4, 4, std::vector<Color4>(16, kRed));
    auto b = solid("b.png", 4, 4, std::vector<Color4>(16, kGreen));
    // Too large for the renderer's own pages: drawn from textures of their own.
    auto bigA = solid("big-a.png", 300, 4, std::vector<Color4>(1200, kRed));
    auto bigB = solid("big-b.png", 300, 4, std::vector<Color4>(1200, kGreen));
    struct Case {
        const char* name;
        std::function<Texture*(int)> textureOf;  // of the i-th of 100 sprites in draw order
        unsigned drawCalls;
    };
    // A draw call ends where the next quad needs another GL texture. Two runs of 50 take 2 calls,
    // while large textures taking turns change at each sprite and take 100; small ones share a
    // page, so taking turns costs nothing.
    const Case cases[] = {
        {"one texture", [&](int) { return a.get(); }, 1},
        {"two large textures, each in one run",
         [&](int i) { return i < 50 ? bigA.get() : bigB.get(); }, 2},
        {"two small textures taking turns, copied onto one page",
         [&](int i) { return i % 2 ? b.get() : a.get(); }, 1},
        {"two large textures taking turns", [&](int i) { return i % 2 ? bigB.get() : bigA.get(); },
         100},
    };
    Director& director = Director::instance();
    director.setRenderer(renderer_.get());
    for (const Case& c : cases) {
        auto scene = Scene::create();
        for (int i = 0; i < 100; ++i) {
            auto sprite = Sprite::createWithTexture(c.textureOf(i));
            // With 100 sprites 4 * i reaches 396 and stays below 480, so they stand in one row at
            // y = 8, 4 units apart.
            sprite->setPosition(float(4 * i % 480), float(4 * i / 480 * 8 + 8));
            scene->addChild(sprite);
        }
        director.runWithScene(scene.get());
        director.step(1 / 60.0f);  // the replacement
        // The counts checked below are those of this second step, after the scene has been
        // replaced.
        director.step(1 / 60.0f);
        EXPECT_EQ(renderer_->lastFrameStats().drawCalls, c.drawCalls) << c.name;
        EXPECT_EQ(renderer_->lastFrameStats().quads, 100u) << c.name;
    }
}

TEST_F(GlRendererTest, AScissorChangeEndsTheBatch) {
    open(false, 480, 320);
    ASSERT_FALSE(HasFatalFailure());
    auto a = solid("a.png", 1, 1, {kRed});
    QuadCommand q = quad(a.get(), {0, 0, 1, 1}, {0, 0, 10, 10});
    FrameBuffer buffer;
    buffer.begin({480, 320});
    buffer.add(q);
    buffer.setScissor(Rect{0, 0, 100, 100});
    buffer.add(q);
    buffer.setScissor(Rect{0, 0, 100, 100});  // unchanged: same batch
    buffer.add(q);
    buffer.setScissor(std::nullopt);
    buffer.add(q);
    renderer_->submit(buffer);
    // The texture is the same throughout, so just the scissor can split the quads: one before it,
    // two under it, one after it.
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 3u);
    EXPECT_EQ(renderer_->lastFrameStats().quads, 4u);
}

std::vector<uint8_t> filled(int w, int h, Color4 c) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    return rgba;
}

// Pictures side by side on an atlas page, drawn much enlarged with filtering: each shows only
// its own colour up to its edges. A colour fill between them draws from the page, in the same
// batch; a picture added to the page later is uploaded with the rows it changed.
TEST_F(GlRendererTest, AtlasPicturesKeepToTheirOwnPixels) {
    open(false, 480, 320);
    ASSERT_FALSE(HasFatalFailure());
    TextureAtlas atlas;
    auto red = atlas.add("red.png", 2, 2, filled(2, 2, kRed));
    auto green = atlas.add("green.png", 2, 2, filled(2, 2, kGreen));
    // Sharing a page is what makes a single draw call and a single upload possible below.
    ASSERT_EQ(red->page(), green->page());
    // Two texels spread over 200 units, so the outer 50 units of each side lie beyond a texel's
    // centre, where filtering would reach for whatever is next to the picture on the page.
    QuadCommand left = quad(red.get(), {0, 0, 2, 2}, {0, 0, 200, 200});
    QuadCommand fill = quad(nullptr, {}, {210, 0, 20, 200});
    fill.color = {0, 0, 255};
    QuadCommand right = quad(green.get(), {0, 0, 2, 2}, {240, 0, 200, 200});
    frame({left, fill, right});
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 1u);
    EXPECT_EQ(renderer_->lastFrameStats().textureUploads, 1u);
    // One unit is one pixel in this window, so 0.5 and 199.5 hit the first and last pixel columns
    // and rows of a picture.
    for (float x : {0.5f, 100.0f, 199.5f})
        for (float y : {0.5f, 100.0f, 199.5f}) {
            expectNear(atDesign(x, y), kRed, "red picture");
            expectNear(atDesign(240 + x, y), kGreen, "green picture");
        }
    expectNear(atDesign(220, 100), kBlue, "the fill");

    // The page has been uploaded already. Drawing the red picture again beside the new one shows
    // that the second upload left the earlier pixels intact.
    auto blue = atlas.add("blue.png", 3, 3, filled(3, 3, kBlue));
    ASSERT_EQ(blue->page(), red->page());
    frame({left, quad(blue.get(), {0, 0, 3, 3}, {240, 0, 200, 200})});
    EXPECT_EQ(renderer_->lastFrameStats().textureUploads, 1u);
    expectNear(atDesign(100, 100), kRed, "the page's pixels from before");
    expectNear(atDesign(340, 100), kBlue, "the picture added since");
}

}  // namespace
}  // namespace desktop::test
