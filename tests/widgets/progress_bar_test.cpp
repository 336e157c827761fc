/*
 * Checks which part of its sprite a ProgressBar shows for a given percentage, first as a rectangle
 * and then as the quad it draws. It also runs a progress action on a bar in a live scene and tries
 * creation without a sprite.
 */
#include "engine/widgets/progress_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/actions/progress.h"
#include "engine/harness/test_harness.h"
#include "engine/nodes/layer.h"
#include "widget_fixture.h"

namespace engine {
namespace {

using testing::fakeSprite;

TEST(ProgressBar, ShownPartForMidpointRateAndPercentage) {
    struct Case {
        const char* name;
        Vec2 midpoint, rate;
        float percent;
        Rect shown;  // in the 200 x 20 bar's space
    };
    // The rate picks the axis that shrinks: {1, 0} scales the width and keeps the full height. The
    // midpoint sets where the remainder sits: at 25 percent the width is 50, and midpoint x = 1
    // moves it to (200 - 50) * 1 = 150. With 0.5 at 50 percent, the left edge is (200 - 100) * 0.5
    // = 50.
    const Case cases[] = {
        {"fills from the left", {0, 0.5f}, {1, 0}, 25, {0, 0, 50, 20}},
        {"midpoint (0, 0) also from the left", {0, 0}, {1, 0}, 60, {0, 0, 120, 20}},
        {"fills from the right", {1, 0.5f}, {1, 0}, 25, {150, 0, 50, 20}},
        {"grows from the centre", {0.5f, 0.5f}, {1, 0}, 50, {50, 0, 100, 20}},
        {"full", {0, 0.5f}, {1, 0}, 100, {0, 0, 200, 20}},
        {"empty", {0, 0.5f}, {1, 0}, 0, {0, 0, 0, 20}},
        {"clamped above 100", {0, 0.5f}, {1, 0}, 250, {0, 0, 200, 20}},
        {"clamped below 0", {0, 0.5f}, {1, 0}, -5, {0, 0, 0, 20}},
        {"from the bottom", {0.5f, 0}, {0, 1}, 50, {0, 0, 200, 10}},
    };
    TestHarness h;
    for (const Case& c : cases) {
        ProgressBar* bar = ProgressBar::create(fakeSprite(200, 20));
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percent);
        Rect r = bar->shownRect();
        EXPECT_NEAR(r.minX(), c.shown.minX(), 1e-3) << c.name;
        EXPECT_NEAR(r.minY(), c.shown.minY(), 1e-3) << c.name;
        EXPECT_NEAR(r.size.width, c.shown.size.width, 1e-3) << c.name;
        EXPECT_NEAR(r.size.height, c.shown.size.height, 1e-3) << c.name;
    }
}

// The drawn quad covers the shown part and samples the matching part of the
// picture (texture v runs downwards).
TEST(ProgressBar, DrawsOnlyTheShownPartOfThePicture) {
    TestHarness h;
    ProgressBar* bar = ProgressBar::create(fakeSprite(200, 20));
    // With the anchor at the corner, the position is the bar's lower left. 40 percent of 200 is
    // 80, so the quad spans x 10..90 and u 0..0.4.
    bar->setAnchor({0, 0});
    bar->setPosition(10, 30);
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(40);
    RecordingCanvas canvas;
    bar->visit(canvas, Affine::identity());
    ASSERT_EQ(canvas.calls().size(), 1u);
    // Refers into the canvas's recorded calls, so it must not be used after canvas.clear() below.
    const auto& v = canvas.calls()[0].vertices;
    // Taking the extremes keeps the checks independent of the order of the vertices.
    auto [minX, maxX] = std::minmax({v[0].x, v[1].x, v[2].x, v[3].x});
    auto [minY, maxY] = std::minmax({v[0].y, v[1].y, v[2].y, v[3].y});
    auto [minU, maxU] = std::minmax({v[0].u, v[1].u, v[2].u, v[3].u});
    auto [minV, maxV] = std::minmax({v[0].v, v[1].v, v[2].v, v[3].v});
    EXPECT_FLOAT_EQ(minX, 10);
    EXPECT_FLOAT_EQ(maxX, 90);
    EXPECT_FLOAT_EQ(minY, 30);
    EXPECT_FLOAT_EQ(maxY, 50);
    EXPECT_FLOAT_EQ(minU, 0);
    EXPECT_FLOAT_EQ(maxU, 0.4f);
    EXPECT_FLOAT_EQ(minV, 0);
    EXPECT_FLOAT_EQ(maxV, 1);

    bar->setPercentage(0);
    canvas.clear();
    bar->visit(canvas, Affine::identity());
    // An empty bar makes no draw call at all, not even a zero-width one.
    EXPECT_TRUE(canvas.calls().empty());
}

TEST(ProgressBar, DrivenByProgressFromTo) {
    TestHarness h;
    ProgressBar* bar = ProgressBar::create(fakeSprite(200, 20));
    bar->setPercentage(100);
    Scene* scene = Scene::create();
    scene->addChild(bar);
    h.run(scene);
    bar->runAction(ProgressFromTo::create(2.0f, 100, 0));
    h.advance(1.0);
    // Halfway through the two seconds. One percent takes 0.02 s, so the tolerance allows about
    // 0.04 s of frame timing.
    EXPECT_NEAR(bar->percentage(), 50, 2);
    // Runs to 2.5 s in total, past the action's end, so the final value must be exact.
    h.advance(1.5);
    EXPECT_FLOAT_EQ(bar->percentage(), 0);
}

TEST(ProgressBar, NeedsASprite) {
    TestHarness h;
    EXPECT_EQ(ProgressBar::create(nullptr), nullptr);
}

}  // namespace
}  // namespace engine
