// Geometry far outside the target, or not made of finite numbers, must reach
// SDL's renderer cut back to something it can draw, and never crash it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/media/image_texture.h"
#include "engine/media/render_image.h"
#include "engine/media/sdl_canvas.h"
#include "engine/media/sprite.h"
#include "media_fixture.h"

using namespace engine;
using namespace mediatest;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr uint16_t kQuad[6] = {0, 1, 2, 2, 1, 3};

class FarGeometryTest : public MediaTest {
  protected:
    void SetUp() override {
        MediaTest::SetUp();
        writePicture(dir / "white.png", 8, 8, [](int, int) { return kWhite; });
        writePicture(dir / "halves.png", 2, 1, [](int x, int) { return x == 0 ? kRed : kGreen; });
    }

    // Draws through an SdlCanvas onto a black 100 x 100 picture, 1 pixel a point.
    RenderImage* drawn(const std::function<void(SdlCanvas&)>& draw) {
        RenderImage* img = RenderImage::create({100, 100}, 1.0f);
        img->clear(kBlack);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(img->surface());
        {
            SdlCanvas canvas(r, SdlCanvas::imageMapping(1.0f, 100));
            draw(canvas);
            canvas.finish();
        }
        SDL_RenderFlush(r);
        ImageTexture::forgetRenderer(r);
        SDL_DestroyRenderer(r);
        return img;
    }

    // A quad over x0..x1, y 0..100, with the given corner colours (left, right).
    static void quad(Vertex* v, float x0, float x1, uint8_t left = 255, uint8_t right = 255) {
        const float xs[4] = {x0, x1, x0, x1}, ys[4] = {0, 0, 100, 100};
        const float us[4] = {0, 1, 0, 1}, vs[4] = {1, 1, 0, 0};
        for (int i = 0; i < 4; ++i) {
            uint8_t c = i % 2 ? right : left;
            v[i] = Vertex{xs[i], ys[i], us[i], vs[i], c, c, c, 255};
        }
    }
};

TEST_F(FarGeometryTest, AHugeTurnedPictureIsCutToTheTargetNotCrashing) {
    // 100000 points across, turned: SDL's software renderer used to fault on it.
    Sprite* s = Sprite::create("white.png");
    ASSERT_NE(s, nullptr);
    s->setScale(100000.0f / s->contentSize().width);
    s->setRotation(30);
    s->setPosition(960, 540);
    RenderImage* img = RenderImage::create({1920, 1080}, 1.0f);
    ASSERT_NE(img, nullptr);
    img->clear(kBlack);
    img->draw(s);
    EXPECT_EQ(img->pixelAt(960, 540), kWhite);
    EXPECT_EQ(img->pixelAt(0, 0), kWhite);
    EXPECT_EQ(img->pixelAt(1919, 1079), kWhite);
}

TEST_F(FarGeometryTest, ABigTexturedTriangleIsDrawnWhole) {
    // SDL's software renderer reads outside the texture for a triangle this
    // big at this texture size (and crashed); the canvas splits it first.
    writePicture(dir / "big.png", 2048, 1536, [](int x, int) { return x < 1024 ? kRed : kGreen; });
    Texture* big = TextureCache::shared().add("big.png");
    ASSERT_NE(big, nullptr);
    RenderImage* img = RenderImage::create({1920, 1080}, 1.0f);
    ASSERT_NE(img, nullptr);
    img->clear(kBlack);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(img->surface());
    {
        SdlCanvas canvas(r, SdlCanvas::imageMapping(1.0f, 1080));
        // Pixels (1765, 1080), (0, 0), (0, 1080).
        Vertex v[3] = {
            {1765.333f, 0, 0.91944f, 0.91944f}, {0, 1080, 0, 0.08056f}, {0, 0, 0, 0.91944f}};
        const uint16_t idx[3] = {0, 1, 2};
        canvas.drawTriangles(big, BlendMode::Alpha, v, 3, idx, 3);
        canvas.finish();
    }
    SDL_RenderFlush(r);
    ImageTexture::forgetRenderer(r);
    SDL_DestroyRenderer(r);
    EXPECT_EQ(img->pixelAt(100, 900), kRed);      // left half of the texture
    EXPECT_EQ(img->pixelAt(1500, 1000), kGreen);  // right half
    EXPECT_EQ(img->pixelAt(1500, 100), kBlack);   // outside the triangle
}

TEST_F(FarGeometryTest, CutGeometryKeepsItsTextureAndColours) {
    Texture* halves = TextureCache::shared().add("halves.png");
    ASSERT_NE(halves, nullptr);
    RenderImage* img = drawn([&](SdlCanvas& canvas) {
        Vertex v[4];
        // Only the far right of the texture (green) lies over pixels 0..50,
        quad(v, -100000, 50);
        canvas.drawTriangles(halves, BlendMode::Alpha, v, 4, kQuad, 6);
        // and only its far left (red) over 50..100.
        quad(v, 50, 100050);
        canvas.drawTriangles(halves, BlendMode::Alpha, v, 4, kQuad, 6);
    });
    EXPECT_EQ(img->pixelAt(2, 50), kGreen);
    EXPECT_EQ(img->pixelAt(48, 50), kGreen);
    EXPECT_EQ(img->pixelAt(52, 50), kRed);
    EXPECT_EQ(img->pixelAt(97, 50), kRed);

    // Black to white across a million points each way: mid-grey in the middle.
    img = drawn([&](SdlCanvas& canvas) {
        Vertex v[4];
        quad(v, -1e6f + 50, 1e6f + 50, 0, 255);
        canvas.drawTriangles(nullptr, BlendMode::Alpha, v, 4, kQuad, 6);
    });
    EXPECT_TRUE(near(img->pixelAt(50, 50), Color4{128, 128, 128, 255}, 3));
}

TEST_F(FarGeometryTest, UnfiniteOrFarOffTrianglesAreDroppedAndTheRestDrawn) {
    struct Case {
        const char* name;
        float x, y;  // where corner 0 of the left quad goes
    };
    const Case cases[] = {
        {"NaN", kNaN, 0},
        {"infinity", std::numeric_limits<float>::infinity(), 0},
        {"-infinity", 0, -std::numeric_limits<float>::infinity()},
        {"far off", 1e30f, 1e30f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogRecorder log;
        RenderImage* img = drawn([&](SdlCanvas& canvas) {
            Vertex v[8];
            quad(v, 0, 50);
            quad(v + 4, 50, 100);
            v[0].x = c.x;
            v[0].y = c.y;
            const uint16_t idx[12] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
            canvas.drawTriangles(nullptr, BlendMode::Alpha, v, 8, idx, 12);
        });
        EXPECT_EQ(img->pixelAt(75, 50), kWhite) << "the sound quad in the same draw";
        EXPECT_EQ(img->pixelAt(40, 10), kWhite) << "the left quad's sound triangle";
    }
    // Wholly beyond the band: nothing, and nothing broken.
    RenderImage* img = drawn([&](SdlCanvas& canvas) {
        Vertex v[4];
        quad(v, 1e7f, 2e7f);
        canvas.drawTriangles(nullptr, BlendMode::Alpha, v, 4, kQuad, 6);
        EXPECT_EQ(canvas.triangles(), 0);
    });
    EXPECT_EQ(img->pixelAt(50, 50), kBlack);
}

TEST_F(FarGeometryTest, ClipsFarOutOrNotFiniteStaySafe) {
    RenderImage* img = drawn([&](SdlCanvas& canvas) {
        canvas.pushClip(Rect{-1e30f, -1e30f, 2e30f, 2e30f});  // everything
        Vertex v[4];
        quad(v, 0, 100);
        canvas.drawTriangles(nullptr, BlendMode::Alpha, v, 4, kQuad, 6);
        canvas.popClip();
    });
    EXPECT_EQ(img->pixelAt(50, 50), kWhite);
    img = drawn([&](SdlCanvas& canvas) {
        canvas.pushClip(Rect{kNaN, kNaN, kNaN, kNaN});  // no sensible area: nothing shows
        Vertex v[4];
        quad(v, 0, 100);
        canvas.drawTriangles(nullptr, BlendMode::Alpha, v, 4, kQuad, 6);
        canvas.popClip();
    });
    EXPECT_EQ(img->pixelAt(50, 50), kBlack);
}

}  // namespace
