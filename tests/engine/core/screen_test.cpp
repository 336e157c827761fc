/*
 * Checks how a Screen maps frame pixels to world points under the NoBorder, ShowAll and ExactFit
 * policies, and how aspect limits shrink the part of the frame it draws in. The tests give a
 * Screen its frame size, then a design size with a policy, and read back the scale, the visible
 * area and converted points. Where a layout is tested under limits, they go in before the design
 * size, because that size is worked out from the limited content. Frame pixels count down from the
 * top left while world points count up, so the conversions flip y.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/screen.h"

namespace {

using engine::ResolutionPolicy;
using engine::Screen;
using engine::Size;
using engine::Vec2;

// The game's launch: the design size 1024 x 768 is scaled up to a "real"
// design size that matches the screen's aspect, then set with no border.
Size realDesignSize(Size frame) {
    float sx = frame.width / 1024.0f;
    float sy = frame.height / 768.0f;
    // The larger ratio over the smaller, so r is at least 1 for positive sizes. Both sides grow by
    // it, so the design itself stays 4:3, and under NoBorder the visible part still holds 1024 x
    // 768. For 1920 x 1080, sx is 1.875 and sy is 1.40625, so r is 1.3333 and the design is
    // 1365.33 x 1024.
    float r = sx > sy ? sx / sy : sy / sx;
    return {1024.0f * r, 768.0f * r};
}

struct LayoutCase {
    Size frame;
    Size visible;
    Vec2 origin;
};

class NoBorderLayout : public ::testing::TestWithParam<LayoutCase> {};

// For 1920 x 1080 the scale is 1.40625, the larger of 1920 / 1365.33 and 1080 / 1024. The frame
// then shows 1080 / 1.40625 = 768 of the design's 1024 points in height; half of the 256 cut off
// lies below, which puts the origin at y = 128.
TEST_P(NoBorderLayout, VisibleAreaMatchesTheWorkedValues) {
    const LayoutCase& k = GetParam();
    Screen screen;
    screen.setFrameSize(k.frame);
    screen.setDesignResolution(realDesignSize(k.frame), ResolutionPolicy::NoBorder);
    EXPECT_NEAR(screen.visibleSize().width, k.visible.width, 0.01f);
    EXPECT_NEAR(screen.visibleSize().height, k.visible.height, 0.01f);
    EXPECT_NEAR(screen.visibleOrigin().x, k.origin.x, 0.01f);
    EXPECT_NEAR(screen.visibleOrigin().y, k.origin.y, 0.01f);
    // The frame's corners land on the visible area's corners.
    Vec2 topLeft = screen.frameToWorld({0, 0});
    Vec2 bottomRight = screen.frameToWorld({k.frame.width, k.frame.height});
    EXPECT_NEAR(topLeft.x, k.origin.x, 0.01f);
    // Pixel row 0 is the top of the frame, so it maps to the highest visible world y, 128 + 768 =
    // 896 in the 1920 x 1080 case.
    EXPECT_NEAR(topLeft.y, k.origin.y + k.visible.height, 0.01f);
    EXPECT_NEAR(bottomRight.x, k.origin.x + k.visible.width, 0.01f);
    EXPECT_NEAR(bottomRight.y, k.origin.y, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Frames, NoBorderLayout,
                         ::testing::Values(LayoutCase{{2048, 1536}, {1024, 768}, {0, 0}},
                                           LayoutCase{{1920, 1080}, {1365.33f, 768}, {0, 128}},
                                           LayoutCase{{1280, 1024}, {1024, 819.2f}, {34.13f, 0}}));

TEST(Screen, NoBorderScalesByTheLargerRatio) {
    Screen screen;
    screen.setFrameSize({1920, 1080});
    screen.setDesignResolution({1024, 768}, ResolutionPolicy::NoBorder);
    EXPECT_FLOAT_EQ(screen.scaleX(), 1.875f);
    EXPECT_FLOAT_EQ(screen.scaleY(), 1.875f);
    // 1080 / 1.875 = 576 of the 768 points fit, and the 192 that do not are cut equally, 96 below
    // and 96 above.
    EXPECT_NEAR(screen.visibleSize().height, 576.0f, 0.01f);
    EXPECT_NEAR(screen.visibleOrigin().y, 96.0f, 0.01f);
}

TEST(Screen, ShowAllShowsTheWholeDesignWithBars) {
    Screen screen;
    screen.setFrameSize({1920, 1080});
    screen.setDesignResolution({1024, 768}, ResolutionPolicy::ShowAll);
    // ShowAll takes the smaller of 1.875 and 1.40625. The design then covers 1024 * 1.40625 = 1440
    // of the 1920 pixels across and the full height.
    EXPECT_FLOAT_EQ(screen.scaleX(), 1.40625f);
    EXPECT_EQ(screen.visibleSize(), (Size{1024, 768}));
    EXPECT_EQ(screen.visibleOrigin(), (Vec2{0, 0}));
    // The left bar is 240 pixels wide: its inner edge is world x = 0.
    EXPECT_NEAR(screen.frameToWorld({240, 1080}).x, 0.0f, 1e-3f);
    EXPECT_NEAR(screen.frameToWorld({240, 1080}).y, 0.0f, 1e-3f);
}

TEST(Screen, ExactFitStretchesEachAxis) {
    Screen screen;
    screen.setFrameSize({2048, 768});
    screen.setDesignResolution({1024, 768}, ResolutionPolicy::ExactFit);
    EXPECT_FLOAT_EQ(screen.scaleX(), 2.0f);
    EXPECT_FLOAT_EQ(screen.scaleY(), 1.0f);
    // The top middle pixel: 1024 / 2 = 512 across, and row 0 becomes the design's full height of
    // 768.
    Vec2 w = screen.frameToWorld({1024, 0});
    EXPECT_FLOAT_EQ(w.x, 512.0f);
    EXPECT_FLOAT_EQ(w.y, 768.0f);
}

TEST(Screen, FrameToWorldAndBackRoundTrip) {
    Screen screen;
    screen.setFrameSize({1920, 1080});
    screen.setDesignResolution(realDesignSize({1920, 1080}), ResolutionPolicy::NoBorder);
    Vec2 pixel{333, 777};
    Vec2 back = screen.worldToFrame(screen.frameToWorld(pixel));
    EXPECT_NEAR(back.x, pixel.x, 1e-3f);
    EXPECT_NEAR(back.y, pixel.y, 1e-3f);
}

TEST(Screen, UnusableSizesAreLoggedAndIgnored) {
    engine::setLogToStderr(false);
    int lines = 0;
    // The listener holds a reference to the local count, so it has to be removed before the test
    // returns.
    int id = engine::addLogListener([&](const std::string&) { ++lines; });
    Screen screen;
    screen.setFrameSize({1920, 1080});
    screen.setDesignResolution({1024, 768}, ResolutionPolicy::NoBorder);
    Size before = screen.visibleSize();
    screen.setFrameSize({0, 1080});
    screen.setFrameSize({-5, 10});
    screen.setDesignResolution({1024, 0}, ResolutionPolicy::ShowAll);
    screen.setDesignResolution({std::numeric_limits<float>::infinity(), 768},
                               ResolutionPolicy::ShowAll);
    // One line for each of the four refused calls. A refused design size leaves the old policy in
    // force too, which is why NoBorder is still expected although ShowAll was asked for twice.
    EXPECT_EQ(lines, 4);
    EXPECT_EQ(screen.visibleSize(), before);
    EXPECT_EQ(screen.policy(), ResolutionPolicy::NoBorder);
    engine::removeLogListener(id);
    engine::setLogToStderr(true);
}

}  // namespace

namespace {

// Shapes outside the limits show the nearest allowed one, centred, with bars;
// inside them the whole frame shows. The design is laid out for the content,
// as the game does.
struct BarCase {
    const char* what;
    Size frame;
    engine::Rect content;  // pixels, y up
};

class AspectLimits : public ::testing::TestWithParam<BarCase> {};

TEST_P(AspectLimits, KeepTheNearestShapeWithBarsAround) {
    const BarCase& k = GetParam();
    Screen screen;
    screen.setFrameSize(k.frame);
    screen.setAspectLimits(5.0f / 4.0f, 20.0f / 9.0f);
    // Needs the frame size and the limits to be set already, since content() follows from both.
    screen.setDesignResolution(realDesignSize(screen.content().size), ResolutionPolicy::NoBorder);
    const engine::Rect c = screen.content();
    EXPECT_FLOAT_EQ(c.origin.x, k.content.origin.x) << k.what;
    EXPECT_FLOAT_EQ(c.origin.y, k.content.origin.y) << k.what;
    EXPECT_FLOAT_EQ(c.size.width, k.content.size.width) << k.what;
    EXPECT_FLOAT_EQ(c.size.height, k.content.size.height) << k.what;
    EXPECT_EQ(screen.hasBars(), c.size.width < k.frame.width || c.size.height < k.frame.height);
    // The content's corners are the visible area's; a bar pixel lies outside it.
    const engine::Rect shown = screen.visibleRect();
    // The content rectangle counts y up but frameToWorld takes rows counted down, hence the
    // subtraction. For the square frame the content's lower edge, y = 100, is pixel row 900.
    const Vec2 low = screen.frameToWorld({c.origin.x, k.frame.height - c.origin.y});
    const Vec2 high = screen.frameToWorld({c.maxX(), k.frame.height - c.maxY()});
    EXPECT_NEAR(low.x, shown.minX(), 0.01f) << k.what;
    EXPECT_NEAR(low.y, shown.minY(), 0.01f) << k.what;
    EXPECT_NEAR(high.x, shown.maxX(), 0.01f) << k.what;
    EXPECT_NEAR(high.y, shown.maxY(), 0.01f) << k.what;
    if (screen.hasBars()) {
        const Vec2 corner = screen.frameToWorld({0, 0});
        EXPECT_FALSE(shown.contains(corner)) << k.what;
    }
}

// The limits are 1.25 and 2.2222. A 1000 x 1000 frame is too narrow, so its height becomes 1000 /
// 1.25 = 800 with 100 left on either side; 3840 x 1080 is too wide, so its width becomes 1080 * 20
// / 9 = 2400 with 720 on either side. For 1001 x 1001 the height 800.8 rounds to 801.
INSTANTIATE_TEST_SUITE_P(
    Shapes, AspectLimits,
    ::testing::Values(BarCase{"4:3 shows whole", {1024, 768}, {0, 0, 1024, 768}},
                      BarCase{"5:4 is the narrowest whole", {1280, 1024}, {0, 0, 1280, 1024}},
                      BarCase{"20:9 is the widest whole", {2400, 1080}, {0, 0, 2400, 1080}},
                      BarCase{"square: bars above and below", {1000, 1000}, {0, 100, 1000, 800}},
                      BarCase{"32:9: bars at the sides", {3840, 1080}, {720, 0, 2400, 1080}},
                      BarCase{"upright phone", {1080, 2340}, {0, 738, 1080, 864}},
                      BarCase{
                          "odd pixels round to whole ones", {1001, 1001}, {0, 100, 1001, 801}}));

TEST(AspectLimits, WithoutLimitsNothingChanges) {
    Screen plain, open;
    // Limits of zero mean no limits: this screen must behave like one on which they were never
    // set.
    open.setAspectLimits(0, 0);
    for (Screen* s : {&plain, &open}) {
        s->setFrameSize({3840, 1080});
        s->setDesignResolution({1024, 768}, ResolutionPolicy::NoBorder);
    }
    EXPECT_FALSE(open.hasBars());
    EXPECT_FLOAT_EQ(open.scaleX(), plain.scaleX());
    EXPECT_FLOAT_EQ(open.visibleSize().width, plain.visibleSize().width);
    EXPECT_FLOAT_EQ(open.viewport().origin.y, plain.viewport().origin.y);
}

TEST(AspectLimits, NonsenseLimitsAreIgnored) {
    engine::setLogToStderr(false);
    Screen screen;
    screen.setFrameSize({3840, 1080});
    screen.setAspectLimits(1.25f, 2.2f);
    for (auto [narrowest, widest] : {std::pair{3.0f, 2.0f}, std::pair{-1.0f, 2.0f},
                                     std::pair{1.0f, std::numeric_limits<float>::infinity()}}) {
        screen.setAspectLimits(narrowest, widest);
        // The earlier limits must survive each refused pair: 1080 * 2.2 = 2376. Limits that had
        // been taken would show, as a widest shape of 2 gives 2160 and no upper bound gives the
        // full 3840.
        EXPECT_FLOAT_EQ(screen.content().size.width, 2376) << narrowest << " " << widest;
    }
    engine::setLogToStderr(true);
}

}  // namespace
