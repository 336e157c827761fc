#include <gtest/gtest.h>

#include <algorithm>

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
    float r = sx > sy ? sx / sy : sy / sx;
    return {1024.0f * r, 768.0f * r};
}

struct LayoutCase {
    Size frame;
    Size visible;
    Vec2 origin;
};

class NoBorderLayout : public ::testing::TestWithParam<LayoutCase> {};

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
    EXPECT_NEAR(screen.visibleSize().height, 576.0f, 0.01f);
    EXPECT_NEAR(screen.visibleOrigin().y, 96.0f, 0.01f);
}

TEST(Screen, ShowAllShowsTheWholeDesignWithBars) {
    Screen screen;
    screen.setFrameSize({1920, 1080});
    screen.setDesignResolution({1024, 768}, ResolutionPolicy::ShowAll);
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
    EXPECT_EQ(lines, 4);
    EXPECT_EQ(screen.visibleSize(), before);
    EXPECT_EQ(screen.policy(), ResolutionPolicy::NoBorder);
    engine::removeLogListener(id);
    engine::setLogToStderr(true);
}

}  // namespace
