/*
 * Checks how affine transforms compose and invert, and where rectangles count their edges, using
 * small values worked by hand.
 */
#include <gtest/gtest.h>

#include "engine/core/geometry.h"

namespace {

using engine::Affine;
using engine::Rect;
using engine::Vec2;

TEST(Affine, ConcatAppliesTheFirstThenTheSecond) {
    Affine scale{2, 0, 0, 2, 0, 0};
    Affine move = Affine::translation(10, 0);
    // Scaling first gives (2, 2) and the move then gives (12, 2); in the other order the scale
    // doubles the 10 as well.
    Vec2 p = scale.concat(move).apply(Vec2{1, 1});
    EXPECT_EQ(p, (Vec2{12, 2}));
    Vec2 q = move.concat(scale).apply(Vec2{1, 1});
    EXPECT_EQ(q, (Vec2{22, 2}));
}

TEST(Affine, InverseUndoesTheTransformAndSingularGivesIdentity) {
    Affine t{0.5f, 0.8f, -1.2f, 0.3f, 7, -3};
    Vec2 p{4, 9};
    Vec2 back = t.inverse().apply(t.apply(p));
    EXPECT_NEAR(back.x, p.x, 1e-4f);
    EXPECT_NEAR(back.y, p.y, 1e-4f);
    // The determinant is zero, so no inverse exists; the 5, 5 shift is dropped too.
    EXPECT_EQ((Affine{0, 0, 0, 0, 5, 5}).inverse(), Affine::identity());
}

TEST(Rect, EdgesContainButTouchingRectsDoNotIntersect) {
    Rect r{0, 0, 10, 10};
    EXPECT_TRUE(r.contains({10, 10}));
    EXPECT_FALSE(r.contains({10.01f, 5}));
    EXPECT_FALSE(r.intersects(Rect{10, 0, 5, 5}));
    EXPECT_TRUE(r.intersects(Rect{9, 9, 5, 5}));
    EXPECT_EQ(r.unite(Rect{20, -5, 1, 1}), (Rect{0, -5, 21, 15}));
}

}  // namespace
