// Pictures known by their header, decoded when first drawn, let go with the
// scene that alone used them and read again when wanted back.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/actions/animation.h"
#include "engine/actions/composite.h"
#include "engine/media/image_decoder.h"
#include "engine/media/image_texture.h"
#include "engine/media/render_image.h"
#include "engine/media/sprite.h"
#include "engine/nodes/layer.h"
#include "media_fixture.h"

using namespace engine;
using namespace mediatest;

namespace {

std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

class PictureLoadingTest : public MediaTest {
  protected:
    // The colour a 4 x 4-point image shows at its centre with `file` drawn
    // over all of it (clear when nothing was drawn).
    Color4 drawn(const std::string& file) {
        RenderImage* img = RenderImage::create({4, 4}, 1.0f);
        img->clear({0, 0, 0, 0});
        Sprite* s = Sprite::create(file);
        if (!s) return {0, 0, 0, 0};
        s->setPosition(2, 2);
        img->draw(s);
        return img->pixelAt(2, 2);
    }

    Scene* sceneShowing(std::initializer_list<const char*> files) {
        Scene* scene = Scene::create();
        for (const char* f : files) scene->addChild(Sprite::create(f));
        return scene;
    }

    // As in the game, the scene comes in through a change (every scene but
    // the splash does), built while the one before it was on stage.
    void start(std::initializer_list<const char*> files) {
        Director& d = Director::shared();
        d.runWithScene(Scene::create());
        d.step(1.0f / 60);
        d.replaceScene(sceneShowing(files));
        d.step(1.0f / 60);
    }

    void stepUntilTheFadeIsOver() {
        for (int i = 0; i < 120 && Director::shared().isFading(); ++i)
            Director::shared().step(1.0f / 60);
        Director::shared().step(1.0f / 60);
    }
};

TEST_F(PictureLoadingTest, HeaderGivesTheSizeAndPixelsWaitForTheFirstDraw) {
    for (const char* name : {"wide.png", "wide.jpg"}) {
        SCOPED_TRACE(name);
        writePicture(dir / name, 24, 10, [](int, int) { return kBlue; });
        ImageTexture* t = TextureCache::shared().add(name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->pixelWidth(), 24);
        EXPECT_EQ(t->pixelHeight(), 10);
        EXPECT_EQ(t->size(), (Size{12, 5}));
        EXPECT_FALSE(t->isDecoded());
        EXPECT_TRUE(near(drawn(name), kBlue, 10));
        EXPECT_TRUE(t->isDecoded());
    }
}

TEST_F(PictureLoadingTest, HeadersAreReadOrRefused) {
    writePicture(dir / "a.png", 300, 7, [](int, int) { return kRed; });
    writePicture(dir / "a.jpg", 5, 260, [](int, int) { return kRed; });
    std::string png = readBytes(dir / "a.png"), jpg = readBytes(dir / "a.jpg");
    // A metadata block before the frame header, as cameras write them.
    std::string app1 = std::string("\xFF\xE1\x00\x10", 4) + std::string(14, 'x');
    writeBytes(dir / "meta.jpg", jpg.substr(0, 2) + app1 + jpg.substr(2));
    writeBytes(dir / "short.png", png.substr(0, 20));
    std::string zeroWide = png;
    zeroWide.replace(16, 4, std::string(4, '\0'));
    writeBytes(dir / "zero.png", zeroWide);
    writeBytes(dir / "text.png", "just some words, no picture");
    writeBytes(dir / "sos.jpg", std::string("\xFF\xD8\xFF\xDA\x00\x02", 6));
    struct Case {
        const char* file;
        bool ok;
        int w, h;
        ImageFormat format;
    } cases[] = {
        {"a.png", true, 300, 7, ImageFormat::Png},
        {"a.jpg", true, 5, 260, ImageFormat::Jpeg},
        {"meta.jpg", true, 5, 260, ImageFormat::Jpeg},
        {"short.png", false, 0, 0, ImageFormat::Png},
        {"zero.png", false, 0, 0, ImageFormat::Png},
        {"text.png", false, 0, 0, ImageFormat::Png},
        {"sos.jpg", false, 0, 0, ImageFormat::Png},
        {"missing.png", false, 0, 0, ImageFormat::Png},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ImageHeader h;
        ASSERT_EQ(readImageHeader((dir / c.file).string(), h), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(h.width, c.w);
        EXPECT_EQ(h.height, c.h);
        EXPECT_EQ(h.format, c.format);
    }
}

TEST_F(PictureLoadingTest, BrokenPixelsBehindAGoodHeaderDrawNothingAndAreLoggedOnce) {
    writePicture(dir / "cut.png", 16, 16, [](int x, int y) {
        return Color4{uint8_t(x * 16), uint8_t(y * 16), 7, 255};
    });
    std::string png = readBytes(dir / "cut.png");
    writeBytes(dir / "cut.png", png.substr(0, 60));
    LogRecorder log;
    ImageTexture* t = TextureCache::shared().add("cut.png");
    ASSERT_NE(t, nullptr);  // the header is fine: the scene can be built
    EXPECT_EQ(t->pixelWidth(), 16);
    EXPECT_EQ(drawn("cut.png"), (Color4{0, 0, 0, 0}));
    EXPECT_EQ(t->surface(), nullptr);
    EXPECT_EQ(drawn("cut.png"), (Color4{0, 0, 0, 0}));
    int lines = 0;
    for (const std::string& l : log.lines) lines += l.find("cut.png") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(PictureLoadingTest, AReplacedSceneTakesThePicturesOnlyItUsedWithIt) {
    for (const char* f : {"old.png", "both.png", "new.png"})
        writePicture(dir / f, 4, 4, [](int, int) { return kGreen; });
    for (bool fade : {false, true}) {
        SCOPED_TRACE(fade ? "through a fade" : "at once");
        Director& d = Director::shared();
        d.reset();
        TextureCache::shared().purge();
        start({"old.png", "both.png"});
        Scene* next = sceneShowing({"both.png", "new.png"});
        if (fade) {
            d.replaceScene(next, 0.5f, {0, 0, 0});
            d.step(1.0f / 60);
            // Both sides of a fade show: nothing goes yet.
            EXPECT_NE(TextureCache::shared().find("old.png"), nullptr);
            stepUntilTheFadeIsOver();
        } else {
            d.replaceScene(next);
            d.step(1.0f / 60);
        }
        EXPECT_EQ(TextureCache::shared().find("old.png"), nullptr);
        EXPECT_NE(TextureCache::shared().find("both.png"), nullptr);
        EXPECT_NE(TextureCache::shared().find("new.png"), nullptr);
    }
}

TEST_F(PictureLoadingTest,
       PicturesLoadedAheadWhileTheNextSceneIsBuiltSurviveTheChangeThatBringsItIn) {
    for (const char* f : {"old.png", "later.png", "other.png"})
        writePicture(dir / f, 4, 4, [](int, int) { return kGreen; });
    Director& d = Director::shared();
    start({"old.png"});
    // Built a while after the old scene came: its pictures are older.
    for (int i = 0; i < 5; ++i) d.step(1.0f / 60);
    Scene* next = sceneShowing({});
    TextureCache::shared().add("later.png");  // for a sprite the scene makes later on
    d.replaceScene(next);
    d.step(1.0f / 60);
    EXPECT_EQ(TextureCache::shared().find("old.png"), nullptr);
    EXPECT_NE(TextureCache::shared().find("later.png"), nullptr);
    // Still unused when the scene after it comes: it goes then.
    d.step(1.0f / 60);
    d.replaceScene(sceneShowing({"other.png"}));
    d.step(1.0f / 60);
    EXPECT_EQ(TextureCache::shared().find("later.png"), nullptr);
    EXPECT_NE(TextureCache::shared().find("other.png"), nullptr);
}

// The truck's rumble in the garage uses the drive's frames; once the garage
// went, the drive showed each of them only after a reload from its file.
TEST_F(PictureLoadingTest, AnAnimationHoldsAllItsFramesFromItsStartThroughASceneChange) {
    for (const char* f : {"body.png", "rumble_1.png", "rumble_2.png", "rumble_3.png"})
        writePicture(dir / f, 4, 4, [](int, int) { return kGreen; });
    Director& d = Director::shared();
    start({"rumble_1.png", "rumble_2.png", "rumble_3.png"});
    ImageTexture* third = TextureCache::shared().find("rumble_3.png");
    ASSERT_NE(third, nullptr);

    Scene* next = sceneShowing({});
    Sprite* truck = Sprite::create("body.png");
    next->addChild(truck);
    Animation* rumble = Animation::create();
    for (const char* f : {"rumble_1.png", "rumble_2.png", "rumble_3.png"})
        rumble->addFrameWithFile(f);
    rumble->setDelayPerFrame(10.0f);  // the first frame shows all along
    truck->runAction(RepeatForever::create(Animate::create(rumble)));
    d.replaceScene(next, 0.5f, {0, 0, 0});
    d.step(1.0f / 60);
    stepUntilTheFadeIsOver();
    EXPECT_EQ(TextureCache::shared().find("rumble_3.png"), third);
    EXPECT_NE(TextureCache::shared().find("rumble_2.png"), nullptr);
    for (int i = 0; i < 60 * 25; ++i) d.step(1.0f / 60);
    EXPECT_EQ(truck->texture(), third);
}

// In a window the renderer holds each picture; a capture (the photo) needs
// the pixels once more, and must not keep them afterwards.
TEST_F(PictureLoadingTest, ACaptureInAWindowLetsGoOfThePixelsItDecodedAgain) {
    writePicture(dir / "dress.png", 4, 4, [](int, int) { return kGreen; });
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* window = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(window, nullptr);
    ImageTexture::setRetainingRenderer(window);
    ImageTexture* picture = TextureCache::shared().add("dress.png");
    ASSERT_NE(picture->textureFor(window), nullptr);
    EXPECT_FALSE(picture->isDecoded());
    for (int photo = 0; photo < 2; ++photo) {
        SCOPED_TRACE(photo);
        RenderImage* image = RenderImage::create({4, 4}, 1.0f);
        Sprite* s = Sprite::create("dress.png");
        s->setPosition(2, 2);
        image->draw(s);
        EXPECT_EQ(image->pixelAt(2, 2), kGreen);
        // Neither the decoded pixels nor the capture's own copy stay.
        EXPECT_FALSE(picture->isDecoded());
        EXPECT_FALSE(picture->hasTextureOn(image->renderer()));
    }
    ImageTexture::forgetRenderer(window);
    SDL_DestroyRenderer(window);
    SDL_FreeSurface(target);
    // Without a window's copy, the pixels are what draws: they stay.
    EXPECT_EQ(drawn("dress.png"), kGreen);
    EXPECT_TRUE(picture->isDecoded());
}

TEST_F(PictureLoadingTest, APictureLetGoComesBackFromItsFileOrFailsAsTheFirstTimeDid) {
    enum class Then { Same, Changed, Missing, Corrupt };
    for (Then then : {Then::Same, Then::Changed, Then::Missing, Then::Corrupt}) {
        SCOPED_TRACE(static_cast<int>(then));
        writePicture(dir / "p.png", 8, 8, [](int, int) { return kRed; });
        Director& d = Director::shared();
        d.reset();
        TextureCache::shared().purge();
        start({"p.png"});
        EXPECT_TRUE(near(drawn("p.png"), kRed));
        d.replaceScene(Scene::create());
        d.step(1.0f / 60);
        ASSERT_EQ(TextureCache::shared().find("p.png"), nullptr);

        if (then == Then::Changed)
            writePicture(dir / "p.png", 8, 8, [](int, int) { return kBlue; });
        if (then == Then::Missing) fs::remove(dir / "p.png");
        if (then == Then::Corrupt) writeBytes(dir / "p.png", "no longer a picture");
        LogRecorder log;
        Color4 shown = drawn("p.png");
        switch (then) {
            case Then::Same:
                EXPECT_TRUE(near(shown, kRed));
                break;
            case Then::Changed:
                EXPECT_TRUE(near(shown, kBlue));
                break;
            case Then::Missing:
            case Then::Corrupt: {
                // Exactly what a picture that was never there shows: the
                // placeholder, and a line naming the file.
                const Color4 firstTime = drawn("never-there.png");
                EXPECT_NE(firstTime, (Color4{0, 0, 0, 0}));
                EXPECT_NE(Sprite::create("p.png"), nullptr);
                EXPECT_EQ(shown, firstTime);
                EXPECT_TRUE(log.contains("p.png"));
                break;
            }
        }
    }
}

TEST_F(PictureLoadingTest, SavedPngsReadBackExactlyAtAnySize) {
    // Noise keeps the compressed rows large, so the writer's buffers fill and
    // drain many times over; 1 x 1 and odd widths catch edge rows.
    auto noise = [](int x, int y) {
        uint32_t v =
            static_cast<uint32_t>(x * 2654435761u) ^ static_cast<uint32_t>(y * 40503u + 17);
        v ^= v >> 13;
        return Color4{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    };
    for (auto [w, h] : {std::pair{1, 1}, {3, 2}, {641, 203}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        writePicture(dir / "n.png", w, h, noise);
        SDL_Surface* s = loadImageSurface((dir / "n.png").string());
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->w, w);
        ASSERT_EQ(s->h, h);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                Color4 want = noise(x, y);
                wrong += p[0] != want.r || p[1] != want.g || p[2] != want.b || p[3] != want.a;
            }
        EXPECT_EQ(wrong, 0);
        SDL_FreeSurface(s);
    }
}

TEST_F(PictureLoadingTest, OpaqueIsKnownFromTheFormatOrThePixels) {
    writePicture(dir / "photo.jpg", 8, 8, [](int, int) { return kRed; });
    writePicture(dir / "solid.png", 8, 8, [](int, int) { return kGreen; });
    writePicture(dir / "hole.png", 8, 8, [](int x, int) {
        return x == 7 ? Color4{0, 255, 0, 254} : kGreen;
    });
    ImageTexture* jpg = TextureCache::shared().add("photo.jpg");
    ImageTexture* solid = TextureCache::shared().add("solid.png");
    ImageTexture* hole = TextureCache::shared().add("hole.png");
    EXPECT_TRUE(jpg->isOpaque());
    EXPECT_FALSE(jpg->isDecoded());
    EXPECT_FALSE(solid->isOpaque());  // not known before its pixels are seen
    solid->surface();
    hole->surface();
    EXPECT_TRUE(solid->isOpaque());
    EXPECT_FALSE(hole->isOpaque());
}

TEST_F(PictureLoadingTest, BackgroundDecodingGivesThePixelsShrunkOnRequestAndReportsFailures) {
    writePicture(dir / "big.png", 40, 20, [](int x, int y) { return quadrants(x, y, 40, 20); });
    struct Case {
        const char* file;
        int w, h;
        int wantW, wantH;  // 0: a failure
    } cases[] = {
        {"big.png", 0, 0, 40, 20},
        {"big.png", 20, 10, 20, 10},
        {"big.png", 80, 40, 40, 20},  // never enlarged
        {"missing.png", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.w));
        DecodeTicket ticket = decodeInBackground((dir / c.file).string(), c.w, c.h);
        std::string error;
        SDL_Surface* s = collectDecoded(ticket, error);
        EXPECT_TRUE(decodeFinished(ticket));
        if (c.wantW == 0) {
            EXPECT_EQ(s, nullptr);
            EXPECT_NE(error.find("could not be loaded"), std::string::npos);
            continue;
        }
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->w, c.wantW);
        EXPECT_EQ(s->h, c.wantH);
        const auto* p =
            static_cast<const uint8_t*>(s->pixels) + (s->h / 4) * s->pitch + (s->w / 4) * 4;
        EXPECT_TRUE(near(Color4{p[0], p[1], p[2], p[3]}, kRed, 10));
        SDL_FreeSurface(s);
        EXPECT_EQ(collectDecoded(ticket, error), nullptr);  // once only
    }
    // A ticket dropped before it was collected: the workers finish with it
    // and let it go, pixels and all (the sanitizers see any leak).
    std::vector<std::weak_ptr<DecodeJob>> dropped;
    for (int i = 0; i < 4; ++i)
        dropped.push_back(decodeInBackground((dir / "big.png").string(), 0, 0));
    for (auto& job : dropped)
        for (int spins = 0; !job.expired() && spins < 5000; ++spins) SDL_Delay(1);
    for (auto& job : dropped) EXPECT_TRUE(job.expired());
}

}  // namespace
