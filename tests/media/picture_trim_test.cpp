// Pictures the asset build cut to their drawn part: placed, sized and drawn
// exactly as the whole picture was, and a record that does not fit the file
// is not believed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/media/image_texture.h"
#include "engine/media/nine_slice_sprite.h"
#include "engine/media/particle_system.h"
#include "engine/media/picture_trim.h"
#include "engine/media/render_image.h"
#include "engine/media/sprite.h"
#include "media_fixture.h"

using namespace engine;
using namespace mediatest;

namespace {

// The picture as designed: 48 x 40 pixels, see-through but for four coloured
// blocks in x 16..40, y 8..32 (a different colour each, so that a turn or a
// flip shows). The cut keeps x 8..40, y 8..32, as the build would with its
// ring and its edges on whole steps; the half-size cut is that at half the
// pixels.
constexpr int kW = 48, kH = 40;
Color4 designed(int x, int y) {
    if (x < 16 || x >= 40 || y < 8 || y >= 32) return Color4{0, 0, 0, 0};
    return quadrants(x - 16, y - 8, 24, 24);
}

class PictureTrimTest : public MediaTest {
  protected:
    void SetUp() override {
        MediaTest::SetUp();
        writePicture(dir / "whole.png", kW, kH, designed);
        writePicture(dir / "cut.png", 32, 24, [](int x, int y) { return designed(x + 8, y + 8); });
        // Blocks of 4 x 4 pixels halve without a colour between them.
        writePicture(dir / "half.png", 16, 12,
                     [](int x, int y) { return designed(2 * x + 8, 2 * y + 8); });
        writePicture(dir / "stale.png", 20, 20, [](int, int) { return kRed; });
        std::ofstream(dir / kPictureTrimIndex) << "# test\n"
                                               << "cut.png 48 40 8 8 32 24 32 24\n"
                                               << "half.png 48 40 8 8 32 24 16 12\n"
                                               << "stale.png 48 40 8 8 32 24 32 24\n"
                                               << "short.png 48 40\n";
    }

    RenderImage* draw(Node* node) {
        RenderImage* img = RenderImage::create({60, 60}, 1.0f);
        EXPECT_NE(img, nullptr);
        img->clear(kBlack);
        img->draw(node);
        return img;
    }

    // How many pixels of `a` find no pixel of about their colour within
    // `reach` pixels of the same place in `b`, either way round. A software
    // renderer's rounding may move an edge by a pixel when the texture's
    // size changes; a picture misplaced, flipped or cut wrongly moves more.
    static int unmatched(RenderImage* a, RenderImage* b, int reach = 1) {
        auto close = [](Color4 p, Color4 q) {
            return std::abs(p.r - q.r) < 64 && std::abs(p.g - q.g) < 64 && std::abs(p.b - q.b) < 64;
        };
        auto oneWay = [&](RenderImage* from, RenderImage* to) {
            int n = 0;
            const int w = from->pixelWidth(), h = from->pixelHeight();
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    bool found = false;
                    for (int dy = -reach; dy <= reach && !found; ++dy)
                        for (int dx = -reach; dx <= reach && !found; ++dx) {
                            const int qx = x + dx, qy = y + dy;
                            found = qx >= 0 && qy >= 0 && qx < w && qy < h &&
                                    close(from->pixelAt(x, y), to->pixelAt(qx, qy));
                        }
                    n += !found;
                }
            return n;
        };
        return oneWay(a, b) + oneWay(b, a);
    }
};

TEST_F(PictureTrimTest, ACutPictureKeepsItsDesignedSizeAndPlace) {
    for (const char* file : {"cut.png", "half.png"}) {
        SCOPED_TRACE(file);
        Sprite* whole = Sprite::create("whole.png");
        Sprite* cut = Sprite::create(file);
        ASSERT_TRUE(whole && cut);
        EXPECT_EQ(cut->contentSize(), (Size{24, 20}));
        EXPECT_EQ(cut->contentSize(), whole->contentSize());
        for (Sprite* s : {whole, cut}) {
            s->setPosition(30, 30);
            s->setAnchor({0.25f, 0.75f});
        }
        EXPECT_EQ(cut->boundingBox(), whole->boundingBox());
        EXPECT_EQ(cut->texture()->heldArea(), (Rect{8.0f / 48, 8.0f / 40, 32.0f / 48, 24.0f / 40}));
    }
}

struct Pose {
    const char* name;
    std::function<void(Node*)> apply;
    float largest = 1;  // the most screen pixels a point it draws at
};

TEST_F(PictureTrimTest, ACutPictureCoversTheSamePixelsAsTheWholeOne) {
    const Pose poses[] = {
        {"as it is", [](Node*) {}},
        {"flipped both ways",
         [](Node* n) {
             static_cast<Sprite*>(n)->setFlipX(true);
             static_cast<Sprite*>(n)->setFlipY(true);
         }},
        {"turned a quarter", [](Node* n) { n->setRotation(90); }},
        {"twice the size, anchored at a corner",
         [](Node* n) {
             n->setScale(2);
             n->setAnchor({0, 0});
             n->setPosition(4.25f, 6.25f);
         },
         2},
        {"mirrored by a negative scale", [](Node* n) { n->setScaleX(-1); }},
    };
    for (const char* file : {"cut.png", "half.png"}) {
        for (const Pose& pose : poses) {
            // The half-size file is for pictures never drawn past its pixels.
            if (file == std::string("half.png") && pose.largest > 1) continue;
            SCOPED_TRACE(std::string(file) + ", " + pose.name);
            Sprite* whole = Sprite::create("whole.png");
            Sprite* cut = Sprite::create(file);
            ASSERT_TRUE(whole && cut);
            // A quarter pixel off the grid: no pixel centre falls on the line
            // between two texels, where rounding alone picks one.
            for (Sprite* s : {whole, cut}) {
                s->setPosition(30.25f, 30.25f);
                pose.apply(s);
            }
            RenderImage* before = draw(whole);
            RenderImage* after = draw(cut);
            // The same quad at half the texels: the software renderer's
            // rounding may move an edge by two pixels.
            const bool halved = file == std::string("half.png");
            EXPECT_EQ(unmatched(before, after, halved ? 2 : 1), 0);
            // The blocks are there at all: a cut drawn nowhere would pass.
            int coloured = 0;
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 60; ++x) coloured += !(after->pixelAt(x, y) == kBlack);
            EXPECT_GE(coloured, 12 * 12);
        }
    }
}

TEST_F(PictureTrimTest, NineSliceAndSpriteFramesOfACutPictureDrawAsTheWholeOne) {
    // Stretched past its size, with caps at whole points of the cut.
    auto stretched = [](const char* file) {
        NineSliceSprite* n = NineSliceSprite::create(file, Rect{}, Rect{6, 6, 12, 8});
        EXPECT_NE(n, nullptr);
        n->setContentSize({40, 30});
        n->setPosition(30.25f, 30.25f);
        return n;
    };
    // Stretched, SDL's software renderer rounds each cell to whole texels
    // on its own, which may move an edge inside by two pixels.
    EXPECT_EQ(unmatched(draw(stretched("whole.png")), draw(stretched("cut.png")), 2), 0);

    // A frame taking the picture's right half, partly outside what is held.
    auto half = [](const char* file) {
        Texture* t = TextureCache::shared().add(file);
        Sprite* s = Sprite::createWithFrame(SpriteFrame::createWithTexture(t, Rect{12, 0, 12, 20}));
        EXPECT_NE(s, nullptr);
        s->setPosition(30.25f, 30.25f);
        return s;
    };
    EXPECT_EQ(unmatched(draw(half("whole.png")), draw(half("cut.png"))), 0);
    // A frame of nothing but cut-away border draws nothing at all.
    Texture* cut = TextureCache::shared().add("cut.png");
    Sprite* empty = Sprite::createWithFrame(SpriteFrame::createWithTexture(cut, Rect{0, 0, 4, 20}));
    RecordingCanvas canvas;
    empty->visit(canvas, Affine::identity());
    EXPECT_TRUE(canvas.calls().empty());
}

TEST_F(PictureTrimTest, ParticlesOfACutPictureAreThatPartOfTheirSquare) {
    // One still particle of 40 points, on a picture cut to x 8..40 of 48 and
    // y 8..32 of 40: its quad spans those shares of the square.
    ParticleConfig config;
    config.texture = "cut.png";
    config.totalParticles = 1;
    config.life = 10;
    config.emissionRate = 100;
    config.speed = 0;
    config.startSize = 40;
    ParticleSystem* p = ParticleSystem::createWithConfig(config, "test");
    ASSERT_NE(p, nullptr);
    p->update(0.1f);
    RecordingCanvas canvas;
    p->visit(canvas, Affine::identity());
    ASSERT_EQ(canvas.calls().size(), 1u);
    const auto& v = canvas.calls()[0].vertices;
    ASSERT_EQ(v.size(), 4u);
    EXPECT_NEAR(v[1].x - v[0].x, 40.0f * 32 / 48, 1e-3);
    EXPECT_NEAR(v[2].y - v[0].y, 40.0f * 24 / 40, 1e-3);
    // Centred on the particle, the held part sits right of centre by
    // (8 + 16 - 24) / 48 = 0 and above it by (20 - 20) / 40 = 0 shares.
    EXPECT_NEAR((v[0].x + v[1].x) / 2, 0, 1e-3);
    EXPECT_FLOAT_EQ(v[0].u, 0);
    EXPECT_FLOAT_EQ(v[3].u, 1);
}

TEST_F(PictureTrimTest, ARecordThatDoesNotFitItsFileIsNotBelieved) {
    LogRecorder log;
    Sprite* stale = Sprite::create("stale.png");
    ASSERT_NE(stale, nullptr);
    EXPECT_EQ(stale->contentSize(), (Size{10, 10}));
    EXPECT_TRUE(stale->texture()->holdsWhole());
    EXPECT_TRUE(log.contains("'stale.png' does not fit its 20 x 20 pixels"));
    EXPECT_TRUE(log.contains("1 unreadable lines skipped"));

    struct Case {
        const char* what;
        long numbers[8];
        int width, height;
    };
    const Case cases[] = {
        {"the file's size is not the one recorded", {48, 40, 8, 8, 32, 24, 32, 24}, 32, 25},
        {"the cut runs past the right edge", {48, 40, 20, 8, 32, 24, 32, 24}, 32, 24},
        {"the cut starts above the top", {48, 40, 8, -1, 32, 24, 32, 24}, 32, 24},
        {"the file is larger than the cut", {48, 40, 8, 8, 32, 24, 40, 24}, 40, 24},
        {"an empty cut", {48, 40, 8, 8, 0, 24, 32, 24}, 32, 24},
        {"a design too big for any picture", {100000, 40, 8, 8, 32, 24, 32, 24}, 32, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const long* n = c.numbers;
        EXPECT_FALSE(
            parsePictureTrim(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], c.width, c.height)
                .known);
    }
    EXPECT_TRUE(parsePictureTrim(48, 40, 8, 8, 32, 24, 16, 12, 16, 12).known);
}

}  // namespace
