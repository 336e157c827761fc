// What an opaque draw in front hides is never sent; anything that might
// still show a pixel is.
#include "engine/core/covering_canvas.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace engine;

void quad(Canvas& canvas, Rect r, BlendMode blend, uint8_t red = 0) {
    const Vertex v[4] = {{r.minX(), r.minY(), 0, 1, red},
                         {r.maxX(), r.minY(), 1, 1, red},
                         {r.minX(), r.maxY(), 0, 0, red},
                         {r.maxX(), r.maxY(), 1, 0, red}};
    const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    canvas.drawTriangles(nullptr, blend, v, 4, idx, 6);
}

// The red channel of each call that reached the target, in order.
std::vector<int> reds(const RecordingCanvas& c) {
    std::vector<int> out;
    for (const auto& call : c.calls()) out.push_back(call.vertices[0].r);
    return out;
}

constexpr Rect kScreen{0, 0, 100, 100};
constexpr BlendMode A = BlendMode::Alpha, N = BlendMode::None, Add = BlendMode::Additive;

TEST(CoveringCanvas, OnlyWhatAnOpaqueDrawInFrontHidesWhollyIsLeftOut) {
    struct Draw {
        Rect r;
        BlendMode blend;
    };
    struct Case {
        const char* what;
        std::vector<Draw> draws;  // red = its place in the list
        std::vector<int> sent;
    } cases[] = {
        {"a colour layer under an opaque background", {{kScreen, N}, {kScreen, N}}, {1}},
        {"under a bigger one", {{{10, 10, 20, 20}, A}, {{-50, -50, 300, 300}, N}}, {1}},
        {"a hair past it still counts as under", {{{0, 0, 100.001f, 50}, A}, {kScreen, N}}, {1}},
        {"what sticks out on screen shows", {{{0, 0, 100, 50}, A}, {{0, 1, 100, 99}, N}}, {0, 1}},
        {"off the screen it does not matter", {{{-40, -40, 140, 140}, A}, {kScreen, N}}, {1}},
        {"in front is never hidden", {{kScreen, N}, {{10, 10, 5, 5}, A}}, {0, 1}},
        {"blended hides nothing", {{{10, 10, 5, 5}, A}, {kScreen, A}}, {0, 1}},
        {"added hides nothing", {{{10, 10, 5, 5}, A}, {kScreen, Add}}, {0, 1}},
        {"two halves hide it together",
         {{{10, 10, 80, 80}, A}, {{0, 0, 50, 100}, N}, {{50, 0, 50, 100}, N}},
         {1, 2}},
        {"a gap between them shows it",
         {{{10, 10, 80, 80}, A}, {{0, 0, 49, 100}, N}, {{51, 0, 49, 100}, N}},
         {0, 1, 2}},
        {"wholly off the screen", {{{200, 200, 5, 5}, A}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingCanvas target;
        {
            CoveringCanvas covering(target, kScreen, 1.0f);
            int i = 0;
            for (const Draw& d : c.draws) quad(covering, d.r, d.blend, static_cast<uint8_t>(i++));
        }
        EXPECT_EQ(reds(target), c.sent);
    }
}

TEST(CoveringCanvas, AClipLimitsWhatACoverHidesAndClipsReachTheTarget) {
    RecordingCanvas target;
    CoveringCanvas covering(target, kScreen, 1.0f);
    quad(covering, {0, 0, 100, 20}, A, 0);   // partly outside the clipped cover
    quad(covering, {30, 30, 10, 10}, A, 1);  // well inside it
    covering.pushClip({25, 25, 20, 20});
    quad(covering, {0, 0, 50, 50}, A, 2);  // clipped to what the cover's clip hides
    covering.popClip();
    covering.pushClip({20, 0, 60, 100});
    quad(covering, kScreen, N, 3);
    covering.popClip();
    quad(covering, kScreen, A, 4);
    covering.finish();
    EXPECT_EQ(reds(target), (std::vector<int>{0, 3, 4}));
    EXPECT_EQ(covering.hiddenDraws(), 2);
    ASSERT_EQ(target.clips().size(), 2u);
    EXPECT_EQ(target.clips()[1], (Rect{20, 0, 60, 100}));
    EXPECT_EQ(target.calls()[1].clipDepth, 1);
    EXPECT_EQ(target.calls()[2].clipDepth, 0);
}

TEST(CoveringCanvas, TurnedOrMeshOpaqueDrawsHideNothing) {
    RecordingCanvas target;
    {
        CoveringCanvas covering(target, kScreen, 1.0f);
        quad(covering, {10, 10, 5, 5}, A, 0);
        const Vertex turned[4] = {{50, -60}, {160, 50}, {-60, 50}, {50, 160}};
        const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
        covering.drawTriangles(nullptr, N, turned, 4, idx, 6);
        const Vertex fan[4] = {{-10, -10}, {110, -10}, {110, 110}, {-10, 110}};
        const uint16_t tri[6] = {0, 1, 2, 0, 2, 3};
        covering.drawTriangles(nullptr, N, fan, 4, tri, 6);
    }
    EXPECT_EQ(target.calls().size(), 3u);
}

TEST(CoveringCanvas, UnionOfManyCoversGivesUpWithinItsBudget) {
    // A checkerboard of opaque cells with one missing: every split is tried,
    // the hole found.
    std::vector<Rect> cells;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            if (x != 7 || y != 3) cells.push_back(Rect{x * 10.0f, y * 10.0f, 10, 10});
    int budget = 100000;
    EXPECT_FALSE(coveredByRects(kScreen, cells, 0, budget));
    cells.push_back(Rect{70, 30, 10, 10});
    budget = 100000;
    EXPECT_TRUE(coveredByRects(kScreen, cells, 0, budget));
    budget = 3;
    EXPECT_FALSE(coveredByRects(kScreen, cells, 0, budget));
}

}  // namespace

namespace {

using namespace engine;

// A plain quad with one colour and alpha at every corner.
// Alpha 0 stands for a black drawn unblended.
void veil(Canvas& canvas, Rect r, uint8_t red, uint8_t alpha) {
    Vertex v[4] = {
        {r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.minX(), r.maxY()}, {r.maxX(), r.maxY()}};
    for (Vertex& q : v) {
        q.r = red;
        q.g = q.b = 0;
        q.a = alpha;
    }
    const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    canvas.drawTriangles(nullptr, alpha ? BlendMode::Alpha : BlendMode::None, v, 4, idx, 6);
}

TEST(CoveringCanvas, ABlackVeilOverTheWholeTargetDarkensWhatIsUnderIt) {
    struct Case {
        const char* what;
        Rect veilRect;
        uint8_t red, alpha;
        int sent;      // calls that reach the target
        int underRed;  // the red of the draw under it, as sent
    } cases[] = {
        {"half black over all", {0, 0, 100, 100}, 0, 128, 2, 100},
        {"bigger than the target", {-10, -10, 200, 200}, 0, 64, 2, 150},
        {"fully black: nothing under it is sent", {0, 0, 100, 100}, 0, 255, 1, -1},
        {"opaque black: the same", {0, 0, 100, 100}, 0, 0, 1, -1},
        {"not the whole target: drawn", {0, 0, 100, 99}, 0, 128, 3, 200},
        {"not black: drawn", {0, 0, 100, 100}, 1, 128, 3, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingCanvas target;
        {
            CoveringCanvas covering(target, kScreen, 1.0f);
            quad(covering, {10, 10, 20, 20}, A, 200);
            veil(covering, c.veilRect, c.red, c.alpha);
            quad(covering, {50, 50, 10, 10}, A, 7);  // in front: as it was
        }
        ASSERT_EQ(static_cast<int>(target.calls().size()), c.sent);
        EXPECT_EQ(target.calls().back().vertices[0].r, 7);
        if (c.underRed >= 0) {
            EXPECT_EQ(target.calls()[0].vertices[0].r, c.underRed);
        }
    }
}

}  // namespace

namespace {

using namespace engine;

struct Piece {
    Rect r;
    float u0, u1, v0, v1;  // texture coordinates at its left, right, top and bottom
};

// The upright quads of a call, in the order of their corners 0..3.
std::vector<Piece> piecesOf(const RecordingCanvas::Call& call) {
    std::vector<Piece> out;
    for (size_t q = 0; q + 3 < call.vertices.size(); q += 4) {
        const Vertex* p = &call.vertices[q];
        out.push_back({Rect{p[0].x, p[0].y, p[1].x - p[0].x, p[2].y - p[0].y}, p[0].u, p[1].u,
                       p[0].v, p[2].v});
    }
    return out;
}

TEST(CoveringCanvas, WhatCoversHideInPartIsCutAwayWithoutASeam) {
    struct Case {
        const char* what;
        std::vector<Rect> covers;  // opaque, drawn in front of the quad
        bool cut;                  // whether the quad is sent in pieces
    } cases[] = {
        {"the top half hidden", {{0, 0, 100, 50}}, true},
        {"a hole in the middle", {{20, 20, 60, 60}}, true},
        {"two covers leave an L", {{0, 0, 70, 100}, {70, 0, 30, 40}}, true},
        {"a corner poking out of a cover", {{-10, -10, 95, 95}}, true},
        {"a sliver is not worth the pieces", {{0, 0, 100, 5}}, false},
        {"covers off the quad", {{0, 120, 100, 10}}, false},
        // Covers between pixels: a quad on whole pixels is cut on whole
        // pixels (a picture at one texel a pixel stays so, piece by piece).
        {"a hole between pixels", {{20.3f, 20.6f, 59.5f, 40.2f}}, true},
        {"an L between pixels", {{0, 0, 70.4f, 100}, {70.4f, 0, 29.6f, 40.7f}}, true},
    };
    const Rect quadRect{0, 0, 100, 100};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingCanvas target;
        {
            CoveringCanvas covering(target, Rect{-50, -50, 300, 300}, 1.0f);
            // u runs 0..1 left to right, v 1..0 top to bottom.
            quad(covering, quadRect, A, 9);
            for (const Rect& r : c.covers) quad(covering, r, N, 1);
        }
        ASSERT_EQ(target.calls().size(), c.covers.size() + 1);
        const auto& sent = target.calls()[0];
        ASSERT_EQ(sent.vertices[0].r, 9);
        const std::vector<Piece> pieces = piecesOf(sent);
        EXPECT_EQ(pieces.size() > 1 || !(pieces[0].r == quadRect), c.cut);
        ASSERT_EQ(sent.indices.size(), pieces.size() * 6);
        for (const Piece& p : pieces) {
            EXPECT_TRUE(quadRect.minX() <= p.r.minX() && p.r.maxX() <= quadRect.maxX() &&
                        quadRect.minY() <= p.r.minY() && p.r.maxY() <= quadRect.maxY());
            for (float edge : {p.r.minX(), p.r.maxX(), p.r.minY(), p.r.maxY()})
                EXPECT_FLOAT_EQ(edge, std::round(edge)) << "a cut between pixels";
            // The texture lies where it lay on the whole quad.
            EXPECT_FLOAT_EQ(p.u0, p.r.minX() / 100);
            EXPECT_FLOAT_EQ(p.u1, p.r.maxX() / 100);
            EXPECT_FLOAT_EQ(p.v0, 1 - p.r.minY() / 100);
            EXPECT_FLOAT_EQ(p.v1, 1 - p.r.maxY() / 100);
        }
        // Every pixel of the quad is in exactly one piece, or under a cover
        // (a blended quad drawn twice over a pixel would show).
        for (float y = 0.5f; y < 100; y += 1)
            for (float x = 0.5f; x < 100; x += 1) {
                int in = 0;
                for (const Piece& p : pieces) in += p.r.contains(Vec2{x, y});
                bool hidden = false;
                for (const Rect& r : c.covers) hidden = hidden || r.contains(Vec2{x, y});
                ASSERT_LE(in, 1) << x << "," << y;
                ASSERT_TRUE(in == 1 || hidden) << x << "," << y;
            }
    }
}

TEST(CoveringCanvas, OnlyStraightOneColourQuadsAreCutTheRestGoWhole) {
    RecordingCanvas target;
    {
        CoveringCanvas covering(target, Rect{0, 0, 100, 100}, 1.0f);
        // One draw of three quads: the first wholly hidden, the second half,
        // the third a gradient (its colour would have to be interpolated).
        Vertex v[12];
        const Rect rects[3] = {{0, 0, 100, 30}, {0, 20, 100, 40}, {0, 40, 100, 60}};
        for (int q = 0; q < 3; ++q)
            for (int k = 0; k < 4; ++k)
                v[q * 4 + k] = Vertex{k % 2 ? rects[q].maxX() : rects[q].minX(),
                                      k / 2 ? rects[q].maxY() : rects[q].minY(), 0, 0,
                                      static_cast<uint8_t>(q == 2 && k == 3 ? 50 : 9)};
        uint16_t idx[18];
        const uint16_t pattern[6] = {0, 1, 2, 2, 1, 3};
        for (int i = 0; i < 18; ++i) idx[i] = static_cast<uint16_t>(i / 6 * 4 + pattern[i % 6]);
        covering.drawTriangles(nullptr, A, v, 12, idx, 18);
        // A turned quad under the same cover stays whole too.
        const Vertex turned[4] = {{50, -10}, {110, 50}, {-10, 50}, {50, 110}};
        covering.drawTriangles(nullptr, A, turned, 4, pattern, 6);
        quad(covering, {0, 0, 100, 40}, N, 1);
    }
    ASSERT_EQ(target.calls().size(), 3u);
    const std::vector<Piece> pieces = piecesOf(target.calls()[0]);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_NEAR(pieces[0].r.minY(), 39, 0.05);  // the half shown, reaching a pixel under the cover
    EXPECT_EQ(pieces[0].r.maxY(), 60);
    EXPECT_EQ(pieces[1].r, (Rect{0, 40, 100, 60}));
    EXPECT_EQ(target.calls()[1].vertices.size(), 4u);
}

}  // namespace

namespace {

using namespace engine;

TEST(CoveringCanvas, PiecesPastWhatSixteenBitIndicesReachLeaveTheDrawWhole) {
    // 2000 quads over the screen, each cut into four around a cover in the
    // middle, then 14000 small turned ones that go whole: cut, the draw
    // would need more vertices than its indices can name.
    std::vector<Vertex> v;
    std::vector<uint16_t> idx;
    const uint16_t pattern[6] = {0, 1, 2, 2, 1, 3};
    auto add = [&](std::initializer_list<Vertex> corners) {
        const auto base = static_cast<uint16_t>(v.size());
        v.insert(v.end(), corners);
        for (uint16_t i : pattern) idx.push_back(static_cast<uint16_t>(base + i));
    };
    for (int i = 0; i < 2000; ++i) add({{0, 0}, {100, 0}, {0, 100}, {100, 100}});
    for (int i = 0; i < 14000; ++i) add({{5, 4}, {6, 5}, {4, 5}, {5, 6}});
    RecordingCanvas target;
    {
        CoveringCanvas covering(target, Rect{0, 0, 100, 100}, 1.0f);
        covering.drawTriangles(nullptr, A, v.data(), static_cast<int>(v.size()), idx.data(),
                               static_cast<int>(idx.size()));
        quad(covering, {30, 30, 40, 40}, N, 1);
    }
    ASSERT_EQ(target.calls().size(), 2u);
    const auto& sent = target.calls()[0];
    EXPECT_EQ(sent.vertices.size(), v.size());
    for (uint16_t i : sent.indices) ASSERT_LT(i, sent.vertices.size());
}

}  // namespace
