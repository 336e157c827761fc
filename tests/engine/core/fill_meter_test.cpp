// What a frame fills: a triangle's area inside a clip, and the counting
// canvas's culling, clips and blend modes, which must match the window's.
#include "engine/core/fill_meter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace engine;

TEST(FillMeter, TriangleAreaInsideAClip) {
    const Rect clip{0, 0, 10, 10};
    struct Case {
        const char* what;
        Vec2 a, b, c;
        double area;
    } cases[] = {
        {"wholly inside", {1, 1}, {5, 1}, {1, 5}, 8},
        {"either winding", {1, 1}, {1, 5}, {5, 1}, 8},
        {"wholly outside", {11, 1}, {15, 1}, {11, 5}, 0},
        {"half over the right edge", {6, 0}, {14, 0}, {6, 4}, 12},
        {"bigger than the clip all round", {-100, -100}, {300, -100}, {-100, 300}, 100},
        {"a corner over each of two edges", {-2, 5}, {5, -2}, {12, 5}, 41},
        {"flat", {1, 1}, {5, 1}, {9, 1}, 0},
        {"not finite", {NAN, 1}, {5, 1}, {1, 5}, 0},
        {"infinite", {-INFINITY, 0}, {5, 0}, {5, 5}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(triangleAreaInside(c.a, c.b, c.c, clip), c.area, 1e-4);
    }
    EXPECT_EQ(triangleAreaInside({1, 1}, {5, 1}, {1, 5}, Rect{}), 0);
}

// Two triangles covering `r` in world points.
void quad(Canvas& canvas, Rect r, BlendMode blend) {
    const Vertex v[4] = {
        {r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.minX(), r.maxY()}, {r.maxX(), r.maxY()}};
    const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    canvas.drawTriangles(nullptr, blend, v, 4, idx, 6);
}

TEST(FillMeter, CountingCanvasSortsByBlendCutsToTheTargetAndTheClips) {
    // World at 2 pixels a point onto 200 x 100 pixels, y flipped.
    const Affine toPixel{2, 0, 0, -2, 0, 100};
    FillCountingCanvas canvas(toPixel, 200, 100);
    quad(canvas, {0, 0, 100, 50}, BlendMode::None);     // the whole target
    quad(canvas, {90, 0, 40, 10}, BlendMode::Alpha);    // half off the right
    quad(canvas, {0, 0, 10, 10}, BlendMode::Additive);  // a corner
    canvas.pushClip({0, 0, 50, 50});                    // the left half
    quad(canvas, {25, 0, 50, 10}, BlendMode::Alpha);    // half of it clipped off
    canvas.pushClip({60, 0, 20, 20});                   // misses the outer clip
    quad(canvas, {0, 0, 100, 50}, BlendMode::Alpha);    // nothing
    canvas.popClip();
    canvas.popClip();
    quad(canvas, {0, 0, 10, 10}, BlendMode::Additive);  // unclipped again
    const FillTally& f = canvas.fill();
    EXPECT_DOUBLE_EQ(f.opaque, 200.0 * 100);
    EXPECT_DOUBLE_EQ(f.blended, 20.0 * 20 + 50.0 * 20);
    EXPECT_DOUBLE_EQ(f.additive, 2 * 20.0 * 20);
    EXPECT_DOUBLE_EQ(f.total(), f.opaque + f.blended + f.additive);
}

TEST(FillMeter, CountingCanvasCullsAsTheWindowDoesAndRefusesBadIndices) {
    const Affine toPixel{1, 0, 0, -1, 0, 100};
    FillCountingCanvas canvas(toPixel, 100, 100);
    const Vertex off[4] = {{200, 10}, {210, 10}, {200, 20}, {210, 20}};
    EXPECT_FALSE(canvas.mayShow(off, 4));
    const Vertex on[4] = {{90, 10}, {110, 10}, {90, 20}, {110, 20}};
    EXPECT_TRUE(canvas.mayShow(on, 4));
    const uint16_t bad[6] = {0, 1, 2, 2, 1, 7};
    canvas.drawTriangles(nullptr, BlendMode::Alpha, on, 4, bad, 6);
    EXPECT_EQ(canvas.fill().total(), 0);
}

}  // namespace
