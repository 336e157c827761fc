// What never reaches the renderer (off the frame, fully faded), what reaches
// it unblended (opaque pictures) and what is sampled nearest (one texel a
// pixel, upright).
#include <gtest/gtest.h>

#include "engine/core/canvas.h"
#include "engine/media/render_image.h"
#include "engine/media/sdl_canvas.h"
#include "engine/media/sprite.h"
#include "engine/nodes/layer.h"
#include "media_fixture.h"

using namespace engine;
using namespace mediatest;

namespace {

// Has a size and an opaque flag but no pixels, which is enough for tests that only record draw
// calls.
class PlainTexture : public Texture {
  public:
    PlainTexture(int w, int h, bool opaque) : w_(w), h_(h), opaque_(opaque) {}
    int pixelWidth() const override { return w_; }
    int pixelHeight() const override { return h_; }
    bool isOpaque() const override { return opaque_; }

  private:
    int w_, h_;
    bool opaque_;
};

class CullingTest : public MediaTest {
  protected:
    // A 10 x 10-point sprite centred at (x, y).
    RefPtr<Sprite> square(float x, float y, bool opaque = false) {
        RefPtr<PlainTexture> t = new PlainTexture(10, 10, opaque);
        // The RefPtr holds a reference of its own, so the one that came with new is given back
        // here.
        t->release();
        RefPtr<Sprite> s = Sprite::createWithTexture(t.get());
        s->setPosition(x, y);
        return s;
    }
};

TEST_F(CullingTest, OnlyWhatTouchesTheVisibleAreaIsSubmitted) {
    struct Case {
        const char* what;
        float x, y, rotation;
        bool drawn;
    } cases[] = {
        {"inside", 50, 50, 0, true},
        {"over the left edge", 2, 50, 0, true},
        {"just off the left", -6, 50, 0, false},
        {"far right", 140, 50, 0, false},
        {"below", 50, -20, 0, false},
        {"above", 50, 106, 0, false},
        {"turned, a corner reaching in", -6, 50, 45, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingCanvas canvas;
        canvas.setVisibleArea({0, 0, 100, 100});
        RefPtr<Sprite> s = square(c.x, c.y);
        s->setRotation(c.rotation);
        s->visit(canvas, Affine::identity());
        EXPECT_EQ(canvas.calls().size(), c.drawn ? 1u : 0u);
    }
    // With no visible area set nothing is culled, however far away it is.
    RecordingCanvas unbounded;
    square(-500, -500)->visit(unbounded, Affine::identity());
    EXPECT_EQ(unbounded.calls().size(), 1u);
}

// Opacity 0 removes the parent's own drawing in both rounds; the child goes with it only when
// opacity cascades.
TEST_F(CullingTest, FullyFadedNodesAreSkippedAndTheirSubtreeWhenItCascades) {
    for (bool cascades : {false, true}) {
        SCOPED_TRACE(cascades ? "cascading" : "not cascading");
        RefPtr<ColorLayer> parent = ColorLayer::create({255, 0, 0, 255}, 20, 20);
        RefPtr<Sprite> child = square(5, 5);
        parent->addChild(child.get());
        parent->setCascadesOpacity(cascades);
        parent->setOpacity(0);
        RecordingCanvas canvas;
        parent->visit(canvas, Affine::identity());
        // Not cascading, the child keeps its own opacity and still shows.
        ASSERT_EQ(canvas.calls().size(), cascades ? 0u : 1u);
        if (!cascades) {
            // The texture shows that the one remaining call is the sprite's and not the colour
            // layer's.
            EXPECT_NE(canvas.calls()[0].texture, nullptr);
        }
        // The lowest opacity above zero has to bring both nodes back, cascading or not.
        parent->setOpacity(1);
        canvas.clear();
        parent->visit(canvas, Affine::identity());
        EXPECT_EQ(canvas.calls().size(), 2u);
    }
}

// Alpha blending an opaque pixel at full opacity just gives that pixel, so blending can be left
// out. At 254 the background already shows through a little, and additive drawing depends on the
// background even at 255, so both keep their mode.
TEST_F(CullingTest, OpaquePicturesShownUnfadedGoUnblended) {
    struct Case {
        const char* what;
        bool opaque;
        uint8_t opacity;
        BlendMode set, sent;
    } cases[] = {
        {"opaque, unfaded", true, 255, BlendMode::Alpha, BlendMode::None},
        {"opaque, faded", true, 254, BlendMode::Alpha, BlendMode::Alpha},
        {"see-through", false, 255, BlendMode::Alpha, BlendMode::Alpha},
        {"opaque, additive", true, 255, BlendMode::Additive, BlendMode::Additive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<Sprite> s = square(50, 50, c.opaque);
        s->setOpacity(c.opacity);
        s->setBlendMode(c.set);
        RecordingCanvas canvas;
        s->visit(canvas, Affine::identity());
        ASSERT_EQ(canvas.calls().size(), 1u);
        EXPECT_EQ(canvas.calls()[0].blend, c.sent);
    }
}

// The bounds are compared in points, not pixels: x = 53 and y = 43 lie within the 100 x 80 pixels
// but outside the 50 x 40 points, and must not be drawn.
TEST_F(CullingTest, SdlCanvasBoundsAreItsTargetInWorldPoints) {
    writePicture(dir / "dot.png", 4, 4, [](int, int) { return kWhite; });
    RenderImage* img = RenderImage::create({50, 40}, 2.0f);  // 100 x 80 pixels
    ASSERT_NE(img, nullptr);
    for (auto [x, y, drawn] : {std::tuple{25.f, 20.f, true},
                               {-3.f, 20.f, false},
                               {53.f, 20.f, false},
                               {25.f, 43.f, false},
                               {49.f, 39.f, true}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        Sprite* s = Sprite::create("dot.png");
        s->setPosition(x, y);
        img->draw(s);
        // One image serves all the rows, so this expects the count to cover only the latest draw.
        EXPECT_EQ(img->geometryCalls(), drawn ? 1 : 0);
    }
}

TEST_F(CullingTest, UprightQuadsAtOneTexelAPixelAreSampledNearestOnWholePixels) {
    // With this and an image scale of 1, one texel is one point and one pixel.
    setContentScaleFactor(1.0f);
    // A one-pixel checker shows any sampling between texels as grey.
    writePicture(dir / "checker.png", 8, 8,
                 [](int x, int y) { return (x + y) % 2 ? kWhite : kBlack; });
    struct Case {
        const char* what;
        float x, scale, rotation;
        SDL_ScaleMode mode;
    } cases[] = {
        {"whole pixels", 10, 1, 0, SDL_ScaleModeNearest},
        {"between pixels", 10.3f, 1, 0, SDL_ScaleModeNearest},
        {"enlarged", 10, 1.5f, 0, SDL_ScaleModeLinear},
        {"turned", 10, 1, 30, SDL_ScaleModeLinear},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The scale mode is stored in the SDL texture, so a texture kept from the row before could
        // show that row's mode.
        TextureCache::shared().purge();
        RenderImage* img = RenderImage::create({32, 32}, 1.0f);
        img->clear(kBlack);
        Sprite* s = Sprite::create("checker.png");
        // Anchored at its corner, the picture starts at the given position: x = 10 covers pixels
        // 10 to 17, and 10.3 has to land on the same ones.
        s->setAnchor({0, 0});
        s->setPosition(c.x, 10);
        s->setScale(c.scale);
        s->setRotation(c.rotation);
        img->draw(s);
        auto* t = static_cast<ImageTexture*>(s->texture());
        SDL_ScaleMode mode;
        ASSERT_EQ(SDL_GetTextureScaleMode(t->textureFor(img->renderer()), &mode), 0);
        EXPECT_EQ(mode, c.mode);
        // Linear sampling mixes neighbouring texels into greys, so the exact colours are checked
        // only for nearest.
        if (c.mode != SDL_ScaleModeNearest) continue;
        // Every pixel of the picture is a texel, exactly.
        for (int y = 14; y < 22; ++y)
            for (int x = 10; x < 18; ++x) {
                // Points count up from the bottom and pixel rows down from the top: the picture
                // spans 10 to 18 points in an image 32 high, which is rows 14 to 21.
                Color4 p = img->pixelAt(x, y);
                ASSERT_TRUE(p == kWhite || p == kBlack) << x << "," << y;
            }
    }
}

}  // namespace

namespace {

// Each half is 4 texels wide. On whole pixels the left one runs from 10 to 14 and the right one
// from 14 to 18, one texel a pixel; with its end at 19 the right half spreads 4 texels over 5
// pixels. The scale mode belongs to the texture, so one stretched quad makes the whole draw
// linear.
TEST_F(CullingTest, PiecesOfAPictureAtOneTexelAPixelAreSampledNearestTooButOnlyAllOfThem) {
    setContentScaleFactor(1.0f);
    writePicture(dir / "checker.png", 8, 8,
                 [](int x, int y) { return (x + y) % 2 ? kWhite : kBlack; });
    // The left and right halves of the picture as two quads, the right one
    // either beside the left at one texel a pixel or stretched.
    for (float rightEnd : {18.0f, 19.0f}) {
        SCOPED_TRACE(rightEnd);
        TextureCache::shared().purge();
        RenderImage* img = RenderImage::create({32, 32}, 1.0f);
        img->clear(kBlack);
        auto* t = static_cast<ImageTexture*>(TextureCache::shared().add("checker.png"));
        ASSERT_NE(t, nullptr);
        // The halves meet at 14.2 but have their own vertices there, 0 to 3 for the left and 4 to
        // 7 for the right, so moving the right end leaves the left quad as it is.
        const Vertex v[8] = {{10.2f, 10, 0, 1},    {14.2f, 10, 0.5f, 1}, {10.2f, 18, 0, 0},
                             {14.2f, 18, 0.5f, 0}, {14.2f, 10, 0.5f, 1}, {rightEnd, 10, 1, 1},
                             {14.2f, 18, 0.5f, 0}, {rightEnd, 18, 1, 0}};
        const uint16_t idx[12] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
        {
            SdlCanvas canvas(img->renderer(), SdlCanvas::imageMapping(1.0f, img->pixelHeight()));
            canvas.drawTriangles(t, BlendMode::Alpha, v, 8, idx, 12);
        }
        SDL_ScaleMode mode;
        ASSERT_EQ(SDL_GetTextureScaleMode(t->textureFor(img->renderer()), &mode), 0);
        EXPECT_EQ(mode, rightEnd == 18.0f ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
}

// The decoded size is the picture's size times screen texels over art texels per point: 2048 *
// 1.875 / 2 = 1920 and 1536 * 1.875 / 2 = 1440. An empty Size means no reduction, as for a finer
// screen, for no screen yet, and for 1.995, where 2048 would shrink only to about 2043.
TEST(PictureDecodedSize, SmallerForTheScreenWhereverThatIsSmallerAtAll) {
    struct Case {
        const char* what;
        float screenTexelsPerPoint;
        Size decoded;
    } cases[] = {
        {"1080p: 1.875 pixels a point for art at 2", 1.875f, {1920, 1440}},
        {"4:3 at 1024 x 768", 1.0f, {1024, 768}},
        {"the art's own size", 2.0f, {}},
        {"a rounding below it", 1.995f, {}},
        {"finer screens", 2.285f, {}},
        {"no screen yet", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ImageTexture::decodedSize(2048, 1536, 2.0f, c.screenTexelsPerPoint), c.decoded);
    }
    // 3 * 0.01 / 2 is 0.015, far below one pixel, so each side is held at 1 and not allowed to
    // reach zero.
    EXPECT_EQ(ImageTexture::decodedSize(3, 3, 2.0f, 0.01f), (Size{1, 1}));
}

}  // namespace
