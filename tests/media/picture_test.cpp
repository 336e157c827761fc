/*
 * Writes small picture files into a scratch folder and checks what sprites, the texture cache and
 * the size index make of them, then draws nodes into off-screen images and saves those. The
 * loading tests work through log lines as much as through return values, because an unusable
 * picture still yields a sprite and only the log tells that something was wrong. The drawing tests
 * compare pixels, either straight from the image or after reading a saved file back. Content
 * scale, resource root and texture cache are shared by the whole process, so a test that changes
 * the scale has to purge the cache before it loads the same name again.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/media/image_texture.h"
#include "engine/media/picture_placeholder.h"
#include "engine/media/render_image.h"
#include "engine/media/sprite.h"
#include "engine/nodes/layer.h"
#include "media_fixture.h"

using namespace engine;
using namespace mediatest;

namespace {

class PictureTest : public MediaTest {};

TEST_F(PictureTest, SizesAreInPointsAtTheContentScale) {
    writePicture(dir / "wide.png", 64, 32, [](int, int) { return kWhite; });
    Texture* t = TextureCache::shared().add("wide.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->pixelWidth(), 64);
    EXPECT_EQ(t->size(), (Size{32, 16}));
    EXPECT_EQ(t->path(), "wide.png");
    // At scale 1 a pixel is a point, so the same file now measures 64 x 32. The purge drops the
    // entry loaded at scale 2, which the sprite would otherwise be given.
    setContentScaleFactor(1.0f);
    TextureCache::shared().purge();
    EXPECT_EQ(Sprite::create("wide.png")->contentSize(), (Size{64, 32}));
}

TEST_F(PictureTest, ReadsJpegToo) {
    writePicture(dir / "photo.jpg", 16, 16, [](int, int) { return kBlue; });
    Sprite* s = Sprite::create("photo.jpg");
    ASSERT_NE(s, nullptr);
    // Asking for the surface brings the pixels in without a draw. The sample is pixel (8, 8),
    // reached by pitch because rows may be padded, and the tolerance of 8 allows for JPEG loss.
    const SDL_Surface* px = static_cast<ImageTexture*>(s->texture())->surface();
    const auto* p = static_cast<const uint8_t*>(px->pixels) + 8 * px->pitch + 8 * 4;
    EXPECT_TRUE(near(Color4{p[0], p[1], p[2], p[3]}, kBlue, 8));
}

// A missing or damaged picture stands in as a grey panel of the size the
// asset build recorded for it (or the fixed size when it recorded none), so
// whatever is laid out around it keeps its place. The file is named once.
TEST_F(PictureTest, UnusablePicturesGiveAPlaceholderOfTheirSizeNamedOnce) {
    // Each line is a name, then width and height in points. The 1e30 line is well formed but its
    // width is unusable, so that picture falls back to the fixed size just as the unlisted one
    // does.
    std::ofstream(dir / kPictureSizeIndex) << "# comment\n"
                                           << "broken.png 30 20\n"
                                           << "empty.png 12 8\n"
                                           << "huge.png 1e30 5\n"
                                           << "half-a-line\n";
    std::ofstream(dir / "broken.png") << "not a picture at all";
    // Leaves a file of zero bytes: it exists, but has no header to read.
    std::ofstream(dir / "empty.png");
    struct Case {
        const char* name;
        Size size;
    } cases[] = {{"missing.png", kPlaceholderFallbackSize},
                 {"broken.png", {30, 20}},
                 {"empty.png", {12, 8}},
                 {"huge.png", kPlaceholderFallbackSize}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogRecorder log;
        Sprite* s = Sprite::create(c.name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->contentSize(), c.size);
        // The placeholder has real pixels at the content scale of 2: 30 points wide means 60
        // pixels.
        EXPECT_EQ(s->texture()->pixelWidth(), static_cast<int>(c.size.width * 2));
        EXPECT_EQ(s->imageFile(), c.name);
        // A second sprite of the same name must not add a second log line; the count below stays
        // at 1.
        ASSERT_NE(Sprite::create(c.name), nullptr);
        int naming = 0;
        for (const std::string& line : log.lines)
            if (line.find(c.name) != std::string::npos &&
                line.find("placeholder") != std::string::npos)
                ++naming;
        EXPECT_EQ(naming, 1);
        // Visible but quiet: neither empty nor opaque.
        const SDL_Surface* px = static_cast<ImageTexture*>(s->texture())->surface();
        const auto* mid =
            static_cast<const uint8_t*>(px->pixels) + (px->h / 2) * px->pitch + (px->w / 2) * 4;
        EXPECT_GT(mid[3], 0);
        EXPECT_LT(mid[3], 255);
        EXPECT_EQ(mid[0], mid[1]);
        EXPECT_EQ(mid[1], mid[2]);
    }
}

// The index is read only up to its bounds: 1 MiB in all (odd_file_test) and
// 4096 bytes a line, so a damaged one costs no more memory than that.
TEST_F(PictureTest, TheSizeIndexSkipsLinesOverItsBoundAndReadsTheRest) {
    // Pads the name with x so that the whole line is exactly `length` bytes: for "fits" at 4096,
    // 4082 x's, 4 of stem and 10 of tail. `length` must cover stem and tail, or the unsigned
    // subtraction wraps.
    auto line = [](const std::string& stem, size_t length) {
        const std::string tail = ".png 30 20";
        return std::string(length - stem.size() - tail.size(), 'x') + stem + tail;
    };
    // Exactly two lines are over the bound, the one of 4097 bytes and the one of 100000, hence the
    // count of 2 below. Reading must resume at the next line after each, and the last one counts
    // though no newline ends it.
    std::ofstream(dir / kPictureSizeIndex) << line("fits", 4096) << "\n"
                                           << line("over", 4097) << "\n"
                                           << std::string(100000, '0') << "\n"
                                           << "last.png 12 8";  // no line end
    LogRecorder log;
    // Cutting 6 bytes takes off " 30 20" and leaves the name to look up.
    EXPECT_EQ(expectedPictureSize(line("fits", 4096).substr(0, 4096 - 6)), (Size{30, 20}));
    EXPECT_EQ(expectedPictureSize(line("over", 4097).substr(0, 4097 - 6)),
              kPlaceholderFallbackSize);
    EXPECT_EQ(expectedPictureSize("last.png"), (Size{12, 8}));
    EXPECT_TRUE(log.contains("2 unreadable lines skipped"));
}

TEST_F(PictureTest, WithoutASizeIndexPlaceholdersTakeTheFixedSize) {
    LogRecorder log;
    Sprite* s = Sprite::create("gone.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->contentSize(), kPlaceholderFallbackSize);
    EXPECT_TRUE(log.contains(kPictureSizeIndex));
}

// The decoder turns a cut-off JPEG into a picture whose lower part is grey and
// calls it a success; the log must still say which file it was.
TEST_F(PictureTest, ATruncatedJpegIsNamedInTheLog) {
    writePicture(dir / "whole.jpg", 64, 64, [](int x, int y) { return quadrants(x, y, 64, 64); });
    std::ifstream in(dir / "whole.jpg", std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 200u);
    std::ofstream(dir / "cut.jpg", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    LogRecorder log;
    // The whole file goes first to show that a good JPEG raises no warning. Nothing is drawn in
    // this test, so the warning for the cut one has to come from creating the sprite.
    EXPECT_NE(Sprite::create("whole.jpg"), nullptr);
    EXPECT_FALSE(log.contains("truncated"));
    EXPECT_NE(Sprite::create("cut.jpg"), nullptr);
    EXPECT_TRUE(log.contains("cut.jpg"));
    EXPECT_TRUE(log.contains("truncated JPEG"));
}

TEST_F(PictureTest, CacheLoadsOnceAndDropsOnlyUnusedPictures) {
    writePicture(dir / "a.png", 4, 4, [](int, int) { return kRed; });
    writePicture(dir / "b.png", 4, 4, [](int, int) { return kGreen; });
    TextureCache& cache = TextureCache::shared();
    ImageTexture* a = cache.add("a.png");
    EXPECT_EQ(cache.add("a.png"), a);
    EXPECT_EQ(cache.find("a.png"), a);
    // The RefPtr keeps the sprite past the drain, which releases what the autorelease pool still
    // holds. After it b.png has a user and a.png has none but the cache, so `a` must not be
    // dereferenced once removeUnused has run.
    RefPtr<Sprite> user = Sprite::create("b.png");
    AutoreleasePool::shared().drain();
    EXPECT_EQ(cache.count(), 2u);
    cache.removeUnused();
    EXPECT_EQ(cache.find("a.png"), nullptr);
    EXPECT_NE(cache.find("b.png"), nullptr);
    // Unlike removeUnused, purge also drops entries that are in use.
    cache.purge();
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(user->imageFile(), "b.png");  // the sprite keeps its picture alive
}

TEST_F(PictureTest, ResourceRootResolvesRelativeNamesOnly) {
    // The root ends in a slash, and the joined path must not get a second one.
    setResourceRoot("/games/res/");
    EXPECT_EQ(resourcePath("Content/Home/bg.png"), "/games/res/Content/Home/bg.png");
    EXPECT_EQ(resourcePath("/abs/x.png"), "/abs/x.png");
    setResourceRoot("");
    EXPECT_EQ(resourcePath("x.png"), "x.png");
}

class RenderImageTest : public MediaTest {
  protected:
    // A 20 x 10-point scene: left half red, right half green.
    Node* halves() {
        Node* root = Node::create();
        root->addChild(ColorLayer::create({255, 0, 0, 255}, 10, 10));
        ColorLayer* right = ColorLayer::create({0, 255, 0, 255}, 10, 10);
        right->setPosition(10, 0);
        root->addChild(right);
        return root;
    }
};

TEST_F(RenderImageTest, SavedPicturesReadBackUpright) {
    Node* root = halves();
    // With y pointing up, the strip covers y 8 to 10, the top of the scene. At scale 2 that is
    // pixel rows 0 to 3 of the saved file, whose rows run downwards; an upside-down save would
    // show red at (5, 1).
    ColorLayer* top = ColorLayer::create({0, 0, 255, 255}, 20, 2);
    top->setPosition(0, 8);
    root->addChild(top);
    RenderImage* img = RenderImage::create({20, 10}, 2.0f);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->pixelWidth(), 40);
    img->draw(root);
    for (const char* name : {"shot.png", "shot.jpg"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(img->save((dir / name).string()));
        SDL_Surface* back = loadImageSurface((dir / name).string());
        ASSERT_NE(back, nullptr);
        // The samples lie well inside their areas, away from the edges at column 20 and row 4,
        // where JPEG blurs colours into each other.
        auto px = [&](int x, int y) {
            const auto* p = static_cast<const uint8_t*>(back->pixels) + y * back->pitch + x * 4;
            return Color4{p[0], p[1], p[2], p[3]};
        };
        EXPECT_TRUE(near(px(5, 1), kBlue, 12));  // top row is the top of the scene
        EXPECT_TRUE(near(px(5, 15), kRed, 12));
        EXPECT_TRUE(near(px(35, 15), kGreen, 12));
        SDL_FreeSurface(back);
    }
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(RenderImageTest, FailedSavesReportFalseAndLeaveNoFile) {
    RenderImage* img = RenderImage::create({20, 10}, 1.0f);
    // A plain file used as a folder makes the second path fail differently from the first, whose
    // folders do not exist. The log must name the full path in both cases.
    std::ofstream(dir / "plainfile") << "x";
    for (std::string path :
         {(dir / "no/such/folder/x.png").string(), (dir / "plainfile/x.jpg").string()}) {
        SCOPED_TRACE(path);
        LogRecorder log;
        EXPECT_FALSE(img->save(path));
        EXPECT_TRUE(log.contains(path));
    }
}

TEST_F(RenderImageTest, AFullDiskIsAFailureAndLeavesNothingBehind) {
    // A file-size limit makes write() fail part way, as a full disk does.
    RenderImage* img = RenderImage::create({256, 256}, 1.0f);
    SDL_Surface* s = img->surface();
    auto* px = static_cast<uint8_t*>(s->pixels);
    // Varied bytes keep the PNG from compressing to below the 1000 bytes allowed further down,
    // which would let the save succeed.
    for (int i = 0; i < s->h * s->pitch; ++i) px[i] = static_cast<uint8_t>(i * 7919 % 251);
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it leaves
    // write() to return an error that the save can report.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered; with the hard one untouched, the process may raise it again
    // afterwards.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept until limit and handler are restored, as both apply to the whole process,
    // the test's own output included.
    bool saved = img->save((dir / "big.png").string());
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    // The test puts nothing else in the folder, so this catches a half-written picture and a
    // leftover temporary file alike.
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(RenderImageTest, UnusableSizesGiveNull) {
    LogRecorder log;
    EXPECT_EQ(RenderImage::create({0, 10}, 1.0f), nullptr);
    EXPECT_EQ(RenderImage::create({10, 10}, 0.0f), nullptr);
    EXPECT_EQ(RenderImage::create({1e9f, 10}, 1.0f), nullptr);
    // 0.4 points at scale 2 is 0.8 of a pixel, less than one whole pixel. Each of the four
    // refusals logs one line.
    EXPECT_EQ(RenderImage::create({0.4f, 10}, 2.0f), nullptr);
    EXPECT_EQ(log.lines.size(), 4u);
}

TEST_F(RenderImageTest, DrawsANodeWhereItIsOnScreen) {
    // The game's photo moves nodes before drawing; the picture follows
    // their world positions, not their local ones.
    Node* parent = Node::create();
    parent->setPosition(10, 0);
    Node* root = halves();
    parent->addChild(root);
    RenderImage* img = RenderImage::create({30, 10}, 1.0f);
    // Only the child is drawn, yet its parent's offset of 10 counts: red covers x 10 to 20 and
    // green 20 to 30. By local position, red would already show at x 5.
    img->draw(root);
    EXPECT_EQ(img->pixelAt(5, 5).a, 0);  // nothing left of 10
    EXPECT_EQ(img->pixelAt(15, 5), kRed);
    EXPECT_EQ(img->pixelAt(25, 5), kGreen);
}

}  // namespace
