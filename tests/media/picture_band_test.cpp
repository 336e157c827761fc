// Large pictures on the window's renderer are held as bands of rows, made a
// band at a time. Drawn, they must look exactly like one texture would (no
// seam at a band's edge, at any scale or turn); made, they must arrive
// oldest first within the budget, complete at once when drawn early, and
// leave nothing behind when the picture or the renderer goes midway.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/media/image_texture.h"
#include "engine/media/sdl_canvas.h"
#include "media_fixture.h"

using namespace engine;
using namespace mediatest;

namespace {

constexpr int kSize = 256;  // the target's pixels
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

class PictureBandTest : public MediaTest {
  protected:
    void SetUp() override {
        MediaTest::SetUp();
        // An OpenGL renderer without a display, as the window has; SDL's
        // software renderer where the machine offers none, and under the
        // sanitizers, which count the GL driver's own allocations as leaks.
        // Bands are made there too (the window takes them only on GL), so
        // their making and cutting run everywhere; pixels are compared on GL.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (!kSanitized && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            video_ = true;
            window_ = SDL_CreateWindow("bands", 0, 0, kSize, kSize, SDL_WINDOW_HIDDEN);
            if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
            if (renderer_)
                target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                            SDL_TEXTUREACCESS_TARGET, kSize, kSize);
            if (target_) SDL_SetRenderTarget(renderer_, target_);
        }
        gl_ = target_ != nullptr;
        if (!target_) {
            if (renderer_) SDL_DestroyRenderer(renderer_);
            surface_ = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
            ASSERT_NE(surface_, nullptr);
            renderer_ = SDL_CreateSoftwareRenderer(surface_);
        }
        ASSERT_NE(renderer_, nullptr);
        ImageTexture::setRetainingRenderer(renderer_, true, true);
    }
    void TearDown() override {
        held_.clear();
        AutoreleasePool::shared().drain();
        if (renderer_) {
            ImageTexture::forgetRenderer(renderer_);
            if (target_) SDL_DestroyTexture(target_);
            SDL_DestroyRenderer(renderer_);
        }
        if (window_) SDL_DestroyWindow(window_);
        SDL_FreeSurface(surface_);
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        MediaTest::TearDown();
    }

    // A picture from pixels made by colorAt, kept alive by the test.
    ImageTexture* picture(int w, int h, const std::function<Color4(int, int)>& colorAt) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Color4 c = colorAt(x, y);
                auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = c.a;
            }
        ImageTexture* t = ImageTexture::createFromSurface(s, 1.0f);
        held_.emplace_back(t);
        return t;
    }
    ImageTexture* pictureFile(const std::string& name, int w, int h) {
        writePicture(dir / name, w, h, [w, h](int x, int y) { return quadrants(x, y, w, h); });
        ImageTexture* t = ImageTexture::createFromFile((dir / name).string(), name, 1.0f);
        held_.emplace_back(t);
        return t;
    }

    // The target's pixels after drawing the triangles alone on black, one
    // pixel a world point, y down.
    std::vector<Color4> drawn(const ImageTexture* t, const std::vector<Vertex>& v,
                              const std::vector<uint16_t>& idx, int* calls = nullptr) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        {
            SdlCanvas canvas(renderer_, Affine{1, 0, 0, 1, 0, 0});
            canvas.drawTriangles(t, BlendMode::Alpha, v.data(), static_cast<int>(v.size()),
                                 idx.data(), static_cast<int>(idx.size()));
            canvas.finish();
            if (calls) *calls = canvas.geometryCalls();
        }
        std::vector<Color4> px(kSize * kSize);
        EXPECT_EQ(
            SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), kSize * 4),
            0);
        return px;
    }

    // Uploads until the oldest picture decoded ahead has a texture.
    int firstUpload(double budget) {
        for (int i = 0; i < 5000; ++i) {
            if (int n = ImageTexture::uploadReady(budget)) return n;
            SDL_Delay(1);
        }
        ADD_FAILURE() << "nothing was decoded ahead";
        return 0;
    }

    bool video_ = false;
    bool gl_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* target_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    std::vector<RefPtr<ImageTexture>> held_;
};

// Stripes one row apart (a seam would show as a wrong stripe) over
// gradients that tell every texel from its neighbours.
Color4 striped(int x, int y) {
    return Color4{static_cast<uint8_t>(x * 5 + y), static_cast<uint8_t>(y % 2 ? 230 : 20),
                  static_cast<uint8_t>(y * 3), 255};
}

constexpr int kW = 512, kH = 2048;  // 4 MB: five bands, the first boundary at row 409

struct Shape {
    const char* name;
    int bands;  // how many it reaches: one SDL_RenderGeometry call each
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
};

// A quad from corners p0 (its top left) turned by `degrees` about its
// centre, showing texels [u0, u1] x [v0, v1] (v down the picture).
void addQuad(Shape& s, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
             float v1, float degrees = 0, uint8_t alpha = 255) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const float c = std::cos(degrees * 3.14159265f / 180),
                sn = std::sin(degrees * 3.14159265f / 180);
    const auto base = static_cast<uint16_t>(s.vertices.size());
    const float xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
    const float us[4] = {u0, u1, u0, u1}, vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) {
        const float dx = xs[i] - cx, dy = ys[i] - cy;
        s.vertices.push_back(Vertex{cx + dx * c - dy * sn, cy + dx * sn + dy * c, us[i], vs[i], 255,
                                    255, 255, alpha});
    }
    for (uint16_t i : {0, 1, 2, 2, 1, 3}) s.indices.push_back(static_cast<uint16_t>(base + i));
}

Shape quadShape(const char* name, int bands, float x0, float y0, float x1, float y1, float u0,
                float v0, float u1, float v1, float degrees = 0, uint8_t alpha = 255) {
    Shape s{name, bands, {}, {}};
    addQuad(s, x0, y0, x1, y1, u0, v0, u1, v1, degrees, alpha);
    return s;
}

float row(int r) {
    return static_cast<float>(r) / kH;
}
float col(int c) {
    return static_cast<float>(c) / kW;
}

std::vector<Shape> shapes() {
    std::vector<Shape> all = {
        quadShape("whole picture shrunk, uv 0 and 1", 5, 96, 0, 160, 256, 0, 0, 1, 1),
        quadShape("rows 400-420 blown up over a boundary", 2, 0, 0, 256, 256, col(100), row(400),
                  col(116), row(420)),
        quadShape("sub-rectangle scaled", 4, 10, 10, 250, 250, 0.1f, 0.15f, 0.6f, 0.65f),
        quadShape("whole picture turned", 5, 28, 28, 228, 228, 0, 0, 1, 1, 30),
        quadShape("boundary blown up and turned", 2, 20, 20, 236, 236, col(200), row(810), col(230),
                  row(830), 37),
        quadShape("one texel a pixel (nearest) over a boundary", 2, 0, 0, 256, 256, 0, row(300),
                  0.5f, row(556)),
        quadShape("a single row on a boundary, translucent", 1, 0, 100, 256, 140, 0, row(409), 1,
                  row(409), 0, 128),
        quadShape("the last row alone", 1, 0, 100, 256, 140, 0, 1, 1, 1),
    };
    Shape tri{"one triangle over every band", 5, {}, {}};
    tri.vertices = {Vertex{0, 0, 0, 0}, Vertex{256, 40, 1, 0.5f}, Vertex{30, 256, 0.3f, 1}};
    tri.indices = {0, 1, 2};
    all.push_back(tri);
    // Degenerate triangles ahead of a real one in the same batch: nothing of
    // them may show, nor upset the quad.
    Shape degenerate{"degenerate triangles then a quad", 5, {}, {}};
    degenerate.vertices = {Vertex{50, 50, 0.2f, 0.1f}, Vertex{100, 100, 0.4f, 0.5f},
                           Vertex{150, 150, 0.6f, 0.9f}, Vertex{70, 70, 0.3f, row(819)}};
    degenerate.indices = {0, 1, 2, 3, 3, 3};
    addQuad(degenerate, 0, 160, 256, 256, 0, row(1200), 1, row(1250));
    all.push_back(degenerate);
    return all;
}

TEST_F(PictureBandTest, BandsDrawAsOneTextureWould) {
    const ImageTexture* banded = picture(kW, kH, striped);
    ASSERT_NE(banded->bandsFor(renderer_).size(), 0u);
    EXPECT_EQ(banded->texturesMade(renderer_), 5);
    std::vector<std::vector<Color4>> withBands;
    for (const Shape& s : shapes()) {
        int calls = 0;
        withBands.push_back(drawn(banded, s.vertices, s.indices, &calls));
        EXPECT_EQ(calls, s.bands) << s.name;
    }
    if (!gl_) GTEST_SKIP() << "no OpenGL renderer here to compare pixels on";

    ImageTexture::setRetainingRenderer(nullptr);  // from now on, one texture a picture
    const ImageTexture* whole = picture(kW, kH, striped);
    ASSERT_NE(whole->textureFor(renderer_), nullptr);
    int i = 0;
    for (const Shape& s : shapes()) {
        const std::vector<Color4> expected = drawn(whole, s.vertices, s.indices);
        const std::vector<Color4>& got = withBands[static_cast<size_t>(i++)];
        // Where a shape's outline crosses a pixel's centre, a cut edge may
        // round to the other side of it: only pixels inside it must agree.
        auto inside = [&](int x, int y) {
            auto shows = [&](int px, int py) {
                return px >= 0 && py >= 0 && px < kSize && py < kSize &&
                       !(expected[static_cast<size_t>(py * kSize + px)] == kBlack);
            };
            return shows(x, y) && shows(x - 1, y) && shows(x + 1, y) && shows(x, y - 1) &&
                   shows(x, y + 1);
        };
        int worst = 0, at = 0;
        for (size_t p = 0; p < expected.size(); ++p) {
            if (!inside(static_cast<int>(p) % kSize, static_cast<int>(p) / kSize)) continue;
            const int d =
                std::max({std::abs(expected[p].r - got[p].r), std::abs(expected[p].g - got[p].g),
                          std::abs(expected[p].b - got[p].b)});
            if (d > worst) {
                worst = d;
                at = static_cast<int>(p);
            }
        }
        EXPECT_LE(worst, 2) << s.name << ": at (" << at % kSize << ", " << at / kSize << ") "
                            << ::testing::PrintToString(got[static_cast<size_t>(at)])
                            << " instead of "
                            << ::testing::PrintToString(expected[static_cast<size_t>(at)]);
    }
}

TEST_F(PictureBandTest, SmallPicturesAndOtherRenderersKeepOneTexture) {
    const ImageTexture* small = picture(512, 512, striped);  // exactly 1 MB
    EXPECT_NE(small->textureFor(renderer_), nullptr);
    EXPECT_EQ(small->texturesMade(renderer_), 1);
    SDL_Surface* other = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* capture = SDL_CreateSoftwareRenderer(other);
    const ImageTexture* large = picture(kW, kH, striped);
    EXPECT_NE(large->textureFor(capture), nullptr);
    EXPECT_EQ(large->texturesMade(capture), 1);
    EXPECT_EQ(large->bandsFor(renderer_).size(), 5u);
    ImageTexture::forgetRenderer(capture);
    SDL_DestroyRenderer(capture);
    SDL_FreeSurface(other);
}

TEST_F(PictureBandTest, BandsArriveOldestFirstOneACallOnATightBudget) {
    // 1024 x 1024 decodes to 4 MB: five bands. The small one comes after.
    ImageTexture* big = pictureFile("big.png", 1024, 1024);
    ImageTexture* small = pictureFile("small.png", 64, 64);
    ASSERT_NE(big, nullptr);
    ASSERT_NE(small, nullptr);
    // Both decoded before the first call: only the budget and the order
    // decide what each call takes, never how fast the worker threads were.
    ImageTexture::waitForDecodesAhead();
    EXPECT_EQ(ImageTexture::uploadReady(0), 1);
    for (int made = 1; made < 5; ++made) {
        EXPECT_EQ(big->texturesMade(renderer_), made);
        EXPECT_EQ(small->texturesMade(renderer_), 0);
        EXPECT_EQ(ImageTexture::uploadReady(0), 1);
    }
    EXPECT_EQ(big->texturesMade(renderer_), 5);
    EXPECT_FALSE(big->isDecoded());  // the renderer holds it all now
    EXPECT_EQ(ImageTexture::uploadReady(0), 1);
    EXPECT_EQ(small->texturesMade(renderer_), 1);
    EXPECT_EQ(ImageTexture::uploadReady(0), 0);
}

TEST_F(PictureBandTest, AGenerousBudgetGivesEveryBandInOneCall) {
    ImageTexture* big = pictureFile("big.png", 1024, 1024);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(firstUpload(1.0), 5);
    EXPECT_EQ(big->texturesMade(renderer_), 5);
}

TEST_F(PictureBandTest, APictureDrawnMidwayGetsTheRestOfItsBandsAtOnce) {
    ImageTexture* big = pictureFile("big.png", 1024, 1024);
    ASSERT_NE(big, nullptr);
    firstUpload(0);
    ImageTexture::uploadReady(0);
    ASSERT_EQ(big->texturesMade(renderer_), 2);
    const Shape s = quadShape("whole", 5, 0, 0, 256, 256, 0, 0, 1, 1);
    const std::vector<Color4> px = drawn(big, s.vertices, s.indices);
    EXPECT_EQ(big->texturesMade(renderer_), 5);
    EXPECT_EQ(ImageTexture::uploadReady(0), 0);
    // Every quarter from the pixels decoded ahead, in its place.
    const std::pair<int, Color4> probes[] = {{30 * kSize + 30, kRed},
                                             {30 * kSize + 220, kGreen},
                                             {220 * kSize + 30, kBlue},
                                             {220 * kSize + 220, kYellow}};
    for (const auto& [p, colour] : probes)
        EXPECT_TRUE(near(px[static_cast<size_t>(p)], colour, 2)) << p;
}

enum class Midway { DropThePicture, ForgetTheRenderer };

class PictureBandMidwayTest : public PictureBandTest,
                              public ::testing::WithParamInterface<Midway> {};

TEST_P(PictureBandMidwayTest, LeavesNothingBehind) {
    const int before = ImageTexture::liveCount();
    ImageTexture* big = pictureFile("big.png", 1024, 1024);
    ASSERT_NE(big, nullptr);
    firstUpload(0);
    ImageTexture::uploadReady(0);
    ASSERT_EQ(big->texturesMade(renderer_), 2);
    if (GetParam() == Midway::DropThePicture) {
        held_.clear();
        AutoreleasePool::shared().drain();
        EXPECT_EQ(ImageTexture::liveCount(), before);
    } else {
        ImageTexture::forgetRenderer(renderer_);
        EXPECT_EQ(big->texturesMade(renderer_), 0);
    }
    EXPECT_EQ(ImageTexture::uploadReady(1.0), 0);  // nothing left waiting
}

INSTANTIATE_TEST_SUITE_P(Both, PictureBandMidwayTest,
                         ::testing::Values(Midway::DropThePicture, Midway::ForgetTheRenderer),
                         [](const ::testing::TestParamInfo<Midway>& info) {
                             return info.param == Midway::DropThePicture ? "DropThePicture"
                                                                         : "ForgetTheRenderer";
                         });

TEST_F(PictureBandTest, ARefusedBandIsLoggedOnceAndThePictureDrawsNothing) {
    SDL_RendererInfo info;
    ASSERT_EQ(SDL_GetRendererInfo(renderer_, &info), 0);
    if (info.max_texture_width <= 0)
        GTEST_SKIP() << "this renderer has no texture size limit to pass";
    LogRecorder log;
    // Wider than the renderer takes: every band is refused.
    const ImageTexture* wide =
        picture(info.max_texture_width + 8, 64, [](int, int) { return kWhite; });
    const Shape s = quadShape("whole", 0, 0, 0, 256, 256, 0, 0, 1, 1);
    for (int i = 0; i < 2; ++i) {
        const std::vector<Color4> px = drawn(wide, s.vertices, s.indices);
        EXPECT_EQ(px[128 * kSize + 128], kBlack);
    }
    int lines = 0;
    for (const std::string& l : log.lines)
        lines += l.find("could not be made into a texture") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(wide->texturesMade(renderer_), 0);
}

}  // namespace

namespace {

// Red, green and blue apart and changing along both axes, the left columns
// half see-through: a swapped pair of channels, a misplaced alpha or a row
// sent into the wrong place shows.
Color4 telling(int x, int y) {
    return Color4{static_cast<uint8_t>(40 + x % 200), static_cast<uint8_t>(y * 7),
                  static_cast<uint8_t>(255 - (x + 3 * y) % 256),
                  static_cast<uint8_t>(x < 16 ? 128 : 255)};
}

// What `telling` shows drawn over black.
Color4 overBlack(Color4 c) {
    auto scaled = [&](uint8_t v) { return static_cast<uint8_t>((v * c.a + 127) / 255); };
    return Color4{scaled(c.r), scaled(c.g), scaled(c.b), 255};
}

}  // namespace

// Whatever layout the renderer holds pictures in (BGRA on desktop GL), each
// is drawn in its own colours, one texture or in bands alike.
TEST_F(PictureBandTest, PicturesShowTheirOwnColoursInTheFormatTheRendererHolds) {
    if (!gl_) GTEST_SKIP() << "no OpenGL renderer here to compare pixels on";
    SDL_RendererInfo info;
    ASSERT_EQ(SDL_GetRendererInfo(renderer_, &info), 0);
    if (std::string(info.name) == "opengl") {
        EXPECT_EQ(ImageTexture::pixelFormatOn(renderer_), SDL_PIXELFORMAT_ARGB8888);
    }
    EXPECT_EQ(ImageTexture::pixelFormatOn(nullptr), SDL_PIXELFORMAT_RGBA32);

    struct Case {
        const char* name;
        int w, h, bands;
        int firstRow;  // drawn at one texel a pixel from this row down
    };
    // Bands of over 64 rows, sent a slice of rows at a time: a window that
    // starts inside the first band and crosses into the second.
    const Case cases[] = {{"one texture", kSize, kSize, 1, 0}, {"in bands", kW, kH, 5, 300}};
    for (const Case& c : cases) {
        const ImageTexture* t = picture(c.w, c.h, telling);
        ASSERT_EQ(t->bandsFor(renderer_).size(), static_cast<size_t>(c.bands)) << c.name;
        const float v0 = static_cast<float>(c.firstRow) / static_cast<float>(c.h);
        const float v1 = static_cast<float>(c.firstRow + kSize) / static_cast<float>(c.h);
        const float u1 = static_cast<float>(kSize) / static_cast<float>(c.w);
        const Shape s = quadShape(c.name, 0, 0, 0, kSize, kSize, 0, v0, u1, v1);
        const std::vector<Color4> px = drawn(t, s.vertices, s.indices);
        int wrong = 0;
        for (int y = 0; y < kSize && wrong < 3; ++y)
            for (int x = 0; x < kSize && wrong < 3; ++x) {
                const Color4 want = overBlack(telling(x, c.firstRow + y));
                const Color4 got = px[static_cast<size_t>(y * kSize + x)];
                if (std::max({std::abs(want.r - got.r), std::abs(want.g - got.g),
                              std::abs(want.b - got.b)}) > 2) {
                    ++wrong;
                    ADD_FAILURE() << c.name << ": at (" << x << ", " << y << ") "
                                  << ::testing::PrintToString(got) << " instead of "
                                  << ::testing::PrintToString(want);
                }
            }
    }
}

// Decoded ahead, a picture is made no finer than the screen shows it, but as
// fine as it is drawn: a background scaled up to cover a wide screen keeps
// the pixels that scale shows (up to the file's own).
TEST_F(PictureBandTest, APictureDrawnLargerThanTheScreensScaleIsDecodedForThatScale) {
    Director& d = Director::shared();
    d.screen().setFrameSize({1920, 1080});
    d.screen().setDesignResolution({1365.3334f, 768}, ResolutionPolicy::NoBorder);
    // 512 x 384 pixels at 2 a point; the screen shows 1.40625 pixels a point.
    writePicture(dir / "art.png", 512, 384, [](int x, int y) { return quadrants(x, y, 512, 384); });
    struct Case {
        const char* what;
        float drawnLarger;
        int w, h;
    } cases[] = {
        {"at the screen's scale", 1.0f, 360, 270},
        {"covering 16:9 (4/3 larger)", 4.0f / 3.0f, 480, 360},
        {"larger than the file holds", 3.0f, 512, 384},
        {"smaller counts as the screen's", 0.5f, 360, 270},
        {"not a number", std::nanf(""), 360, 270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImageTexture* t = ImageTexture::createFromFile((dir / "art.png").string(), "art.png", 2.0f,
                                                       c.drawnLarger);
        ASSERT_NE(t, nullptr);
        held_.emplace_back(t);
        int w = 0, h = 0;
        ASSERT_EQ(SDL_QueryTexture(t->textureFor(renderer_), nullptr, nullptr, &w, &h), 0);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(t->size(), (Size{256, 192})) << "the picture's size in points stays";
    }
}

// A picture decoded smaller for the screen and drawn at that smaller size is
// at one texel a pixel: sampled nearest, as one held whole would be.
TEST_F(PictureBandTest, APictureDecodedSmallerIsSampledNearestAtTheSizeItIsHeld) {
    Director& d = Director::shared();
    d.screen().setFrameSize({1920, 1080});
    d.screen().setDesignResolution({1365.3334f, 768}, ResolutionPolicy::NoBorder);
    writePicture(dir / "art.png", 512, 384, [](int x, int y) { return quadrants(x, y, 512, 384); });
    ImageTexture* t = ImageTexture::createFromFile((dir / "art.png").string(), "art.png", 2.0f);
    ASSERT_NE(t, nullptr);
    held_.emplace_back(t);
    EXPECT_EQ(t->texelsOn(renderer_), (Size{360, 270})) << "before it is on the renderer";
    struct Case {
        const char* what;
        float w, h;
        SDL_ScaleMode mode;
    } cases[] = {
        {"at the size it is held", 360, 270, SDL_ScaleModeNearest},
        {"at the file's size", 512, 384, SDL_ScaleModeLinear},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Shape s = quadShape(c.what, 1, 0, 0, c.w, c.h, 0, 0, 1, 1);
        drawn(t, s.vertices, s.indices);
        SDL_ScaleMode mode;
        ASSERT_EQ(SDL_GetTextureScaleMode(t->textureFor(renderer_), &mode), 0);
        EXPECT_EQ(mode, c.mode);
    }
    EXPECT_EQ(t->texelsOn(renderer_), (Size{360, 270}));
    EXPECT_EQ(t->texelsOn(nullptr), (Size{512, 384})) << "another renderer decodes it whole";
}
