/*
 * Checks text labels by the sizes they report, the pixels they draw and the log lines they cause.
 * Pixel checks draw a label into an off-screen image at scale 1, so that one image pixel is one
 * point and lit pixels can be counted by channel. The fixture's content scale of 2 applies to the
 * label's own texture instead. The damaged-font test writes a corrupted font to disk and changes
 * the engine-wide fallback list, which it puts back at its end. No test frees its labels; the
 * fixture's TearDown drains the autorelease pool.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/media/label.h"
#include "engine/media/render_image.h"
#include "media_fixture.h"

using namespace engine;
using namespace mediatest;

namespace {

// An absolute path, because the fixture points the resource root at a new, empty scratch folder.
const char* kFont = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";

class LabelTest : public MediaTest {
  protected:
    // Columns (pixels, 1 per point) holding any lit pixel.
    static std::pair<int, int> inkColumns(RenderImage* img) {
        // With no lit pixel these starting values come back unchanged, so lo > hi means blank: a
        // 300-pixel-wide image gives {300, -1}. Only red is tested, so the text must be drawn in a
        // colour with strong red.
        int lo = img->pixelWidth(), hi = -1;
        for (int y = 0; y < img->pixelHeight(); ++y)
            for (int x = 0; x < img->pixelWidth(); ++x)
                if (img->pixelAt(x, y).r > 128) {
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
        return {lo, hi};
    }
};

TEST_F(LabelTest, ContentSizeIsTheTextOrTheBox) {
    Label* plain = Label::create("Fire!", kFont, 20);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->hasFont());
    Size s = plain->contentSize();
    EXPECT_GT(s.width, 20);
    EXPECT_NEAR(s.height, 20 * 1.2, 8);  // points, though rendered at 2 pixels a point
    // At content scale 2 a label 24 points high has a texture 48 pixels high.
    EXPECT_EQ(plain->textTexture()->pixelHeight(), static_cast<int>(s.height * 2));
    EXPECT_EQ(plain->text(), "Fire!");

    Label* boxed = Label::create("Fire!", kFont, 20, {200, 50}, HAlign::Center, VAlign::Center);
    EXPECT_EQ(boxed->contentSize(), (Size{200, 50}));
}

TEST_F(LabelTest, WrapsInsideTheBoxWidth) {
    const std::string text = "the fire truck drives to the big fire in the town";
    Label* one = Label::create(text, kFont, 16);
    // A box height of 0 fixes the width only and lets the height grow with the wrapped lines.
    Label* wrapped = Label::create(text, kFont, 16, {120, 0});
    EXPECT_EQ(wrapped->contentSize().width, 120);
    // More than 2.5 times the height of the unwrapped label means that the text takes about three
    // lines or more.
    EXPECT_GT(wrapped->contentSize().height, one->contentSize().height * 2.5f);
    EXPECT_LE(wrapped->textSize().width, 120.5f);
}

TEST_F(LabelTest, RendersAgainOnlyWhenTheTextChanges) {
    Label* l = Label::create("12", kFont, 20);
    // Counted from here, so the test does not depend on how many renders creation itself takes.
    int n = l->renderCount();
    l->setString("12");
    // Colour and opacity are applied when the label is drawn, so changing them must not cost a new
    // render.
    l->setColor({255, 0, 0});
    l->setOpacity(100);
    EXPECT_EQ(l->renderCount(), n);
    l->setString("13");
    EXPECT_EQ(l->renderCount(), n + 1);
    l->setFontSize(30);
    EXPECT_EQ(l->renderCount(), n + 2);
}

TEST_F(LabelTest, ColourTintsTheText) {
    Label* l = Label::create("MMMM", kFont, 30);
    l->setAnchor({0, 0});
    l->setColor({0, 255, 0});
    RenderImage* img = RenderImage::create({200, 60}, 1.0f);
    img->clear(kBlack);
    img->draw(l);
    int green = 0, red = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) {
            Color4 c = img->pixelAt(x, y);
            if (c.g > 200) ++green;
            // The tint has no red, so even the blended edges of the letters must stay dark in this
            // channel. The limit for green is high, so only well-covered pixels count there.
            if (c.r > 50) ++red;
        }
    EXPECT_GT(green, 50);
    EXPECT_EQ(red, 0);
}

TEST_F(LabelTest, AlignsInsideItsBox) {
    struct Case {
        HAlign align;
        int minLo, maxHi;  // where the ink must lie in a 300-point box
    };
    // Each range is half the box wide, which leaves room for glyph widths to vary: centred ink
    // must fall in the middle half, 75 to 225.
    const Case cases[] = {
        {HAlign::Left, 0, 150}, {HAlign::Center, 75, 225}, {HAlign::Right, 150, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        Label* l = Label::create("Go", kFont, 30, {300, 50}, c.align, VAlign::Center);
        l->setAnchor({0, 0});
        RenderImage* img = RenderImage::create({300, 50}, 1.0f);
        img->clear(kBlack);
        img->draw(l);
        auto [lo, hi] = inkColumns(img);
        EXPECT_GE(lo, c.minLo);
        EXPECT_LE(hi, c.maxHi);
        // This catches a blank image, whose {300, -1} would pass both range checks above.
        EXPECT_LT(lo, hi);
    }
}

TEST_F(LabelTest, AMissingFontShowsNothingAndSaysWhich) {
    LogRecorder log;
    Label* l = Label::create("hello", "fonts/none.ttf", 20);
    // A missing font still yields a label that keeps its text; callers tell the difference by
    // hasFont().
    ASSERT_NE(l, nullptr);
    EXPECT_FALSE(l->hasFont());
    EXPECT_TRUE(log.contains("fonts/none.ttf"));
    EXPECT_EQ(l->text(), "hello");
    l->setString("again");  // no crash, nothing drawn
    RenderImage* img = RenderImage::create({50, 50}, 1.0f);
    img->draw(l);
    EXPECT_EQ(img->geometryCalls(), 0);
}

TEST_F(LabelTest, EmptyTextDrawsNothing) {
    Label* l = Label::create("", kFont, 20, {}, HAlign::Left, VAlign::Top);
    EXPECT_EQ(l->contentSize(), (Size{0, 0}));
    RenderImage* img = RenderImage::create({50, 50}, 1.0f);
    img->draw(l);
    EXPECT_EQ(img->geometryCalls(), 0);
}

}  // namespace

namespace {

// The game's font with every 7th byte of each of its tables turned over: it
// still opens, and then draws nothing.
fs::path damagedFontCopy(const fs::path& dir) {
    std::ifstream in(std::string(FIRECREW_RESOURCE_DIR) + "/fonts/Swis721 BlkRnd BT.ttf",
                     std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_GT(bytes.size(), 1000u);
    // Going through uint8_t keeps a byte above 127 from being sign-extended into a huge size_t.
    auto byteAt = [&](size_t at) { return static_cast<size_t>(static_cast<uint8_t>(bytes[at])); };
    auto be32 = [&](size_t at) {
        return byteAt(at) << 24 | byteAt(at + 1) << 16 | byteAt(at + 2) << 8 | byteAt(at + 3);
    };
    // Bytes are inverted from this untouched copy, so one reached through two overlapping tables
    // stays inverted instead of being flipped back.
    const std::string original = bytes;
    const size_t tables = byteAt(4) << 8 | byteAt(5);
    for (size_t t = 0; t < tables; ++t) {
        // A 12-byte header is followed by 16-byte table records, with big-endian offset and length
        // at bytes 8 and 12 of each. For t = 1 the record starts at 28, the offset is at 36 and
        // the length at 40. Only the table data is altered, so the directory can still be read.
        const size_t entry = 12 + 16 * t;
        const size_t offset = be32(entry + 8), length = be32(entry + 12);
        for (size_t at = offset; at < offset + length && at < bytes.size(); at += 7)
            bytes[at] = static_cast<char>(~original[at]);
    }
    const fs::path path = dir / "damaged.ttf";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anyone copies it.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Moves the label's anchor to the origin and leaves it there. As in inkColumns, only red above 128
// counts as lit.
int litPixels(Label* l, Size size) {
    l->setAnchor({0, 0});
    RenderImage* img = RenderImage::create(size, 1.0f);
    img->clear(kBlack);
    img->draw(l);
    int lit = 0;
    for (int y = 0; y < img->pixelHeight(); ++y)
        for (int x = 0; x < img->pixelWidth(); ++x)
            if (img->pixelAt(x, y).r > 128) ++lit;
    return lit;
}

// A text that comes out blank in a font that draws letters (only a
// zero-width space, say) says nothing about the font.
TEST_F(LabelTest, ABlankTextFromAGoodFontDoesNotCondemnTheFont) {
    LogRecorder log;
    Label::create("\xE2\x80\x8B", kFont, 20);
    EXPECT_FALSE(log.contains("draws no text"));
    // The font must draw by itself: a switch to a fallback would show letters too, but would leave
    // the log line checked below.
    EXPECT_GT(litPixels(Label::create("Fire", kFont, 20), {100, 40}), 20);
    EXPECT_FALSE(log.contains("draws no text"));
}

TEST_F(LabelTest, ADamagedFontThatOpensIsNamedOnceAndItsTextShownInAFallback) {
    // A folder of the test's own, hiding the fixture's member of the same name, so it is removed
    // here and not by TearDown.
    const fs::path dir = makeScratchDir();
    const std::string damaged = damagedFontCopy(dir).string();
    const std::vector<std::string> before = Label::fallbackFonts();
    struct Case {
        const char* name;
        std::vector<std::string> fallbacks;
        bool shown;
        const char* says;
    };
    // The first fallback does not exist in either case, so the search has to go past it to reach
    // kFont.
    const Case cases[] = {
        {"a fallback at hand", {"/nowhere/none.ttf", kFont}, true, "instead"},
        {"none at hand", {"/nowhere/none.ttf"}, false, "stay blank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case under its own name: the font's verdict is kept by name.
        const std::string file = dir.string() + "/" + c.name + ".ttf";
        fs::copy_file(damaged, file);
        Label::setFallbackFonts(c.fallbacks);
        LogRecorder log;
        // Two labels share the file, so a warning given per label would be counted twice below.
        Label* title = Label::create("Are you sure?", file, 30);
        Label* button = Label::create("YES", file, 30, {200, 60}, HAlign::Center);
        EXPECT_TRUE(title->hasFont());
        // One comparison covers both cases: enough lit pixels when a fallback is shown, too few
        // when the text stays blank.
        EXPECT_EQ(litPixels(title, {300, 60}) > 100, c.shown);
        EXPECT_EQ(litPixels(button, {200, 60}) > 50, c.shown);
        int naming = 0;
        for (const std::string& line : log.lines)
            if (line.find(file) != std::string::npos) ++naming;
        EXPECT_EQ(naming, 1) << "the font is named once, not once a label";
        EXPECT_TRUE(log.contains(c.says));
        // The unusable fallback must not add a line of its own.
        EXPECT_EQ(log.lines.size(), 1u) << log.lines.back();
    }
    Label::setFallbackFonts(before);
    fs::remove_all(dir);
}

}  // namespace
