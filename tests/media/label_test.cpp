#include <gtest/gtest.h>

#include "engine/media/label.h"
#include "engine/media/render_image.h"
#include "media_fixture.h"

using namespace engine;
using namespace mediatest;

namespace {

const char* kFont = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";

class LabelTest : public MediaTest {
  protected:
    // Columns (pixels, 1 per point) holding any lit pixel.
    static std::pair<int, int> inkColumns(RenderImage* img) {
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
    EXPECT_EQ(plain->textTexture()->pixelHeight(), static_cast<int>(s.height * 2));
    EXPECT_EQ(plain->text(), "Fire!");

    Label* boxed = Label::create("Fire!", kFont, 20, {200, 50}, HAlign::Center, VAlign::Center);
    EXPECT_EQ(boxed->contentSize(), (Size{200, 50}));
}

TEST_F(LabelTest, WrapsInsideTheBoxWidth) {
    const std::string text = "the fire truck drives to the big fire in the town";
    Label* one = Label::create(text, kFont, 16);
    Label* wrapped = Label::create(text, kFont, 16, {120, 0});
    EXPECT_EQ(wrapped->contentSize().width, 120);
    EXPECT_GT(wrapped->contentSize().height, one->contentSize().height * 2.5f);
    EXPECT_LE(wrapped->textSize().width, 120.5f);
}

TEST_F(LabelTest, RendersAgainOnlyWhenTheTextChanges) {
    Label* l = Label::create("12", kFont, 20);
    int n = l->renderCount();
    l->setString("12");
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
        EXPECT_LT(lo, hi);
    }
}

TEST_F(LabelTest, AMissingFontShowsNothingAndSaysWhich) {
    LogRecorder log;
    Label* l = Label::create("hello", "fonts/none.ttf", 20);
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
