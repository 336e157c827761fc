// The cuts the window's canvas makes before SDL sees a triangle: what is
// kept must cover exactly the part inside, carry its colours and texture
// positions along, and two bands must meet without a crack.
#include "engine/core/triangle_clip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace engine;

PixelVertex at(float x, float y, float u = 0, float v = 0, uint8_t red = 255) {
    return PixelVertex{x, y, red, 0, 0, 255, u, v};
}

double area(const PixelVertex* p, int n) {
    double twice = 0;
    for (int i = 0; i < n; ++i) {
        const PixelVertex &a = p[i], &b = p[(i + 1) % n];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::fabs(twice) / 2;
}

TEST(TriangleClip, ClipToBoxKeepsThePartInside) {
    const PixelBox box{0, 0, 10, 10};
    struct Case {
        const char* what;
        PixelVertex tri[3];
        int corners;
        double area;
    } cases[] = {
        {"inside", {at(1, 1), at(5, 1), at(1, 5)}, 3, 8},
        {"half over the right edge", {at(6, 0), at(14, 0), at(6, 4)}, 4, 12},
        {"over every edge", {at(-100, -100), at(300, -100), at(-100, 300)}, 4, 100},
        {"wholly outside", {at(11, 1), at(15, 1), at(11, 5)}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PixelVertex out[12];
        const int n = clipTriangleToBox(c.tri, box, out);
        if (c.corners < 3) {
            EXPECT_LT(n, 3);
            continue;
        }
        EXPECT_EQ(n, c.corners);
        EXPECT_NEAR(area(out, n), c.area, 1e-3);
        for (int i = 0; i < n; ++i) {
            EXPECT_GE(out[i].x, box.minX);
            EXPECT_LE(out[i].x, box.maxX);
            EXPECT_GE(out[i].y, box.minY);
            EXPECT_LE(out[i].y, box.maxY);
        }
    }
}

// Colour and texture follow the cut; a texture position outside 0..1 (which
// SDL refuses for the whole batch) is held to it.
TEST(TriangleClip, ClipToBoxCarriesColourAndTexture) {
    const PixelVertex tri[3] = {at(0, 0, 0, 0, 0), at(20, 0, 1, 0, 200), at(0, 10, -0.5f, 1.5f, 0)};
    PixelVertex out[12];
    const int n = clipTriangleToBox(tri, PixelBox{0, 0, 10, 10}, out);
    ASSERT_GE(n, 3);
    bool sawCut = false;
    for (int i = 0; i < n; ++i) {
        EXPECT_GE(out[i].u, 0);
        EXPECT_LE(out[i].u, 1);
        EXPECT_GE(out[i].v, 0);
        EXPECT_LE(out[i].v, 1);
        if (out[i].x == 10 && out[i].y == 0) {  // halfway along the bottom edge
            sawCut = true;
            EXPECT_FLOAT_EQ(out[i].u, 0.5f);
            EXPECT_EQ(out[i].r, 100);
        }
    }
    EXPECT_TRUE(sawCut);
}

// Two bands either side of v = 0.4 cut a triangle at the same points, so
// their pieces add up to the whole with no gap and no overlap.
TEST(TriangleClip, BandsMeetExactly) {
    const PixelVertex tri[3] = {at(0, 0, 0, 0), at(37, 3, 0.3f, 1), at(5, 29, 1, 0.13f)};
    PixelVertex low[9], high[9];
    const int nl = clipTriangleToRows(tri, 0, 0.4f, low);
    const int nh = clipTriangleToRows(tri, 0.4f, 1, high);
    ASSERT_GE(nl, 3);
    ASSERT_GE(nh, 3);
    EXPECT_NEAR(area(low, nl) + area(high, nh), area(tri, 3), 1e-3);
    std::vector<std::pair<float, float>> lowCut, highCut;
    for (int i = 0; i < nl; ++i)
        if (low[i].v == 0.4f) lowCut.emplace_back(low[i].x, low[i].y);
    for (int i = 0; i < nh; ++i)
        if (high[i].v == 0.4f) highCut.emplace_back(high[i].x, high[i].y);
    ASSERT_EQ(lowCut.size(), 2u);
    std::sort(lowCut.begin(), lowCut.end());
    std::sort(highCut.begin(), highCut.end());
    EXPECT_EQ(lowCut, highCut);  // bit-identical, not merely near
}

TEST(TriangleClip, SplitUntilEachPieceIsSmallEnough) {
    const PixelVertex p = at(0, 0), q = at(1000, 0), r = at(0, 800);
    struct Case {
        const char* what;
        double span, limit;
        int depth;
        size_t pieces;  // 0: more than one, each under the limit
    } cases[] = {
        {"no texture", 0, 1, 16, 1},
        {"small enough", 1, 1e9, 16, 1},
        {"too big", 4096, 1e8, 16, 0},
        {"too big but no depth left", 4096, 1e8, 0, 1},
        {"one halving allowed", 4096, 1, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PixelVertex> out;
        splitTriangle(p, q, r, c.span, c.limit, c.depth,
                      [&](const PixelVertex& a, const PixelVertex& b, const PixelVertex& d) {
                          out.insert(out.end(), {a, b, d});
                      });
        const size_t pieces = out.size() / 3;
        double total = 0;
        for (size_t k = 0; k < pieces; ++k) total += area(&out[k * 3], 3);
        EXPECT_NEAR(total, 400000, 1e-2);
        if (c.pieces) {
            EXPECT_EQ(pieces, c.pieces);
            continue;
        }
        EXPECT_GT(pieces, 1u);
        for (size_t k = 0; k < pieces; ++k) {
            const PixelVertex* t = &out[k * 3];
            const float w = std::max({t[0].x, t[1].x, t[2].x}) - std::min({t[0].x, t[1].x, t[2].x});
            const float h = std::max({t[0].y, t[1].y, t[2].y}) - std::min({t[0].y, t[1].y, t[2].y});
            EXPECT_LE(static_cast<double>(w) * h * c.span, c.limit);
        }
    }
}

TEST(TriangleClip, UprightRectangles) {
    // Corners as sprites give them: bottom left, bottom right, top left, top right.
    const PixelVertex upright[4] = {at(0, 10, 0, 1), at(20, 10, 1, 1), at(0, 0, 0, 0),
                                    at(20, 0, 1, 0)};
    EXPECT_TRUE(isUprightRect(upright));
    PixelVertex turned[4] = {upright[0], upright[1], upright[2], upright[3]};
    turned[3].x = 21;
    EXPECT_FALSE(isUprightRect(turned));
    PixelVertex flat[4] = {upright[0], upright[1], upright[0], upright[1]};
    EXPECT_FALSE(isUprightRect(flat));
    PixelVertex textureTurned[4] = {upright[0], upright[1], upright[2], upright[3]};
    textureTurned[1].v = 0;
    EXPECT_FALSE(isUprightRect(textureTurned));

    // Half of it past the box's right edge: the left half of the texture is kept.
    PixelVertex cut[4];
    ASSERT_TRUE(cutUprightRect(upright, PixelBox{-5, -5, 10, 15}, 64, 64, cut));
    EXPECT_EQ(cut[1].x, 10);
    EXPECT_FLOAT_EQ(cut[1].u, 0.5f);
    EXPECT_EQ(cut[0].x, 0);
    EXPECT_EQ(cut[0].u, 0);
    // A picture of 4 texels blown up so far that the box keeps under one.
    const PixelVertex huge[4] = {at(0, 1e6f, 0, 1), at(1e6f, 1e6f, 1, 1), at(0, 0, 0, 0),
                                 at(1e6f, 0, 1, 0)};
    EXPECT_FALSE(cutUprightRect(huge, PixelBox{-5, -5, 100, 100}, 4, 4, cut));
    EXPECT_TRUE(cutUprightRect(huge, PixelBox{-5, -5, 100, 100}, 0, 0, cut));  // no texture
}

TEST(TriangleClip, NotFiniteAndWhollyOutside) {
    const PixelVertex fine[3] = {at(0, 0), at(5, 0), at(0, 5)};
    EXPECT_FALSE(hasNonFinite(fine, 3));
    EXPECT_FALSE(wholeOutside(fine, 3, 10, 10));
    const PixelVertex nan[3] = {at(0, 0), at(NAN, 0), at(0, 5)};
    EXPECT_TRUE(hasNonFinite(nan, 3));
    const PixelVertex badTexture[3] = {at(0, 0, INFINITY, 0), at(5, 0), at(0, 5)};
    EXPECT_TRUE(hasNonFinite(badTexture, 3));
    const PixelVertex touching[3] = {at(10, 10), at(15, 10), at(10, 15)};
    EXPECT_FALSE(wholeOutside(touching, 3, 10, 10));
    const PixelVertex past[3] = {at(10.5f, 0), at(15, 0), at(11, 5)};
    EXPECT_TRUE(wholeOutside(past, 3, 10, 10));
}

// A 16 x 8 texel picture drawn at one texel a pixel from a fractional place
// lands on whole pixels; the same picture scaled stays as it was.
TEST(TriangleClip, SnapOnlyQuadsAtOneTexelAPixel) {
    std::vector<std::array<float, 4>> scratch;
    PixelVertex quad[4] = {at(3.3f, 12.3f, 0, 1), at(19.3f, 12.3f, 1, 1), at(3.3f, 4.3f, 0, 0),
                           at(19.3f, 4.3f, 1, 0)};
    ASSERT_TRUE(snapToWholePixels(quad, 4, 6, 16, 8, scratch));
    EXPECT_EQ(quad[0].x, 3);
    EXPECT_EQ(quad[1].x, 19);
    EXPECT_EQ(quad[0].y, 12);
    EXPECT_EQ(quad[2].y, 4);
    EXPECT_EQ(quad[3].x, 19);
    EXPECT_EQ(quad[3].y, 4);

    // The first quad would snap; the second is drawn twice its size.
    PixelVertex two[8] = {at(0.4f, 8.4f, 0, 1),  at(16.4f, 8.4f, 1, 1), at(0.4f, 0.4f, 0, 0),
                          at(16.4f, 0.4f, 1, 0), at(0, 20, 0, 1),       at(32, 20, 1, 1),
                          at(0, 4, 0, 0),        at(32, 4, 1, 0)};
    EXPECT_FALSE(snapToWholePixels(two, 8, 12, 16, 8, scratch));
    EXPECT_EQ(two[0].x, 0.4f);  // nothing moved, not even the quad that fitted
    EXPECT_FALSE(snapToWholePixels(quad, 3, 3, 16, 8, scratch));  // not quads
}

}  // namespace
