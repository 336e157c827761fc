#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/actions/ease.h"
#include "engine/actions/move.h"

namespace {

using engine::Vec2;

struct EaseCase {
    const char* name;
    float (*fn)(float);
    float t;
    float expected;
};

class EasingCurve : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EasingCurve, MatchesTheClosedForm) {
    const EaseCase& c = GetParam();
    EXPECT_NEAR(c.fn(c.t), c.expected, 1e-5f) << c.name << " at t = " << c.t;
}

const float kHalfPi = std::numbers::pi_v<float> / 2;

INSTANTIATE_TEST_SUITE_P(
    Values, EasingCurve,
    ::testing::Values(
        EaseCase{"exponentialOut", engine::easing::exponentialOut, 0.0f, 0.0f},
        EaseCase{"exponentialOut", engine::easing::exponentialOut, 0.1f, 0.5f},
        EaseCase{"exponentialOut", engine::easing::exponentialOut, 0.5f, 1 - std::pow(2.0f, -5.0f)},
        EaseCase{"sineIn", engine::easing::sineIn, 0.0f, 0.0f},
        EaseCase{"sineIn", engine::easing::sineIn, 0.5f, 1 - std::cos(0.5f * kHalfPi)},
        EaseCase{"sineOut", engine::easing::sineOut, 0.0f, 0.0f},
        EaseCase{"sineOut", engine::easing::sineOut, 0.5f, std::sin(0.5f * kHalfPi)},
        // The first landing, then the three arcs at their lowest points.
        EaseCase{"bounceOut", engine::easing::bounceOut, 0.0f, 0.0f},
        EaseCase{"bounceOut", engine::easing::bounceOut, 1 / 2.75f, 1.0f},
        EaseCase{"bounceOut", engine::easing::bounceOut, 1.5f / 2.75f, 0.75f},
        EaseCase{"bounceOut", engine::easing::bounceOut, 2.25f / 2.75f, 0.9375f},
        EaseCase{"bounceOut", engine::easing::bounceOut, 2.625f / 2.75f, 0.984375f},
        EaseCase{"bounceOut", engine::easing::bounceOut, 0.2f, 7.5625f * 0.04f}));

// Ends must be exact, not 1 - 2^-10: an eased move must land on its target.
TEST(Easing, EveryCurveEndsExactlyAtOne) {
    for (auto fn : {engine::easing::exponentialOut, engine::easing::sineIn, engine::easing::sineOut,
                    engine::easing::bounceOut}) {
        EXPECT_EQ(fn(1.0f), 1.0f);
    }
}

// The piecewise bounce must not jump where its pieces meet.
TEST(Easing, BounceOutIsContinuousAtItsJoins) {
    for (float join : {1 / 2.75f, 2 / 2.75f, 2.5f / 2.75f}) {
        float before = engine::easing::bounceOut(join - 1e-4f);
        float after = engine::easing::bounceOut(join + 1e-4f);
        EXPECT_NEAR(before, after, 2e-3f) << "at " << join;
    }
}

struct JumpCase {
    float t;
    Vec2 delta;
    float height;
    int jumps;
    Vec2 expected;
};

class JumpCurve : public ::testing::TestWithParam<JumpCase> {};

TEST_P(JumpCurve, IsTheLineRaisedByAParabolaPerHop) {
    const JumpCase& c = GetParam();
    Vec2 off = engine::JumpBy::offsetAt(c.t, c.delta, c.height, c.jumps);
    EXPECT_NEAR(off.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(off.y, c.expected.y, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Values, JumpCurve,
    ::testing::Values(
        // One hop: the top of the arc (height) is half way along.
        JumpCase{0.5f, {120, -50}, 50, 1, {60, -25 + 50}},
        JumpCase{0.25f, {0, 0}, 90, 1, {0, 90 * 4 * 0.25f * 0.75f}},
        // Two hops: back on the line half way, at the top a quarter of the way.
        JumpCase{0.5f, {100, 0}, 40, 2, {50, 0}}, JumpCase{0.25f, {100, 0}, 40, 2, {25, 40}},
        // No hops: a straight move.
        JumpCase{0.3f, {10, 20}, 40, 0, {3, 6}},
        // The end is on the line, whatever the number of hops.
        JumpCase{1.0f, {-100, 100}, 50, 3, {-100, 100}}));

}  // namespace
