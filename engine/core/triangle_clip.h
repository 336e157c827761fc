// Cutting triangles in a target's pixels before a renderer sees them: to a
// box around the target, at a picture band's texture rows, into pieces small
// enough for a software renderer, and snapping upright pictures onto whole
// pixels. Plain geometry, so it is tested without a renderer; the SDL canvas
// (engine/media/sdl_canvas.h) is its user.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace engine {

// A corner in the target's pixels (y down) with its colour (0-255 a channel)
// and texture position (0..1 across the texture), in the order an SDL
// renderer reads them (position, colour, texture position).
struct PixelVertex {
    float x = 0, y = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0, v = 0;
};

// The straight mix of two corners: t = 0 gives `from`, 1 gives `to`;
// colours round to the nearest step.
PixelVertex mix(const PixelVertex& from, const PixelVertex& to, float t);

// A box in pixels, edges included.
struct PixelBox {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// The part of a triangle inside `box` as a convex polygon, written to `out`;
// returns its corner count (fewer than 3: nothing left). Texture positions
// are held to 0..1 and the corners to the box, which the cut's rounding may
// step past by a hair.
int clipTriangleToBox(const PixelVertex (&triangle)[3], const PixelBox& box,
                      PixelVertex (&out)[12]);

// The part of a triangle whose texture v lies in [from, to], as a convex
// polygon in `out`; returns its corner count. Each crossing is worked out
// from the edge's end with the lower v, whichever band asks, so the two bands
// either side of a boundary cut it at bit-identical points and their pieces
// meet without a crack or an overlap.
int clipTriangleToRows(const PixelVertex (&triangle)[3], float from, float to,
                       PixelVertex (&out)[9]);

// Whether a quad a b c d (as sprites give their corners: a-b and c-d level,
// a-c and b-d plumb, with some width and height) is an upright rectangle with
// its texture upright too (u along x, v along y).
bool isUprightRect(const PixelVertex (&quad)[4]);

// An upright rectangle cut to `box`, its colours and texture positions
// following the cut, into `out`. False when the cut keeps less than one
// texel of a texture of `texelsWide` x `texelsHigh` (0 x 0: no texture) in
// either direction, which a renderer drawing whole texels cannot show.
bool cutUprightRect(const PixelVertex (&quad)[4], const PixelBox& box, float texelsWide,
                    float texelsHigh, PixelVertex (&out)[4]);

// Whether any position or texture position is not a finite number.
bool hasNonFinite(const PixelVertex* vertices, int count);
// Whether the corners lie wholly to one side of a target of width x height
// pixels (touching its edge is not outside).
bool wholeOutside(const PixelVertex* vertices, int count, float width, float height);

// Halves a triangle across its longest side, again and again, until the
// pixels of each piece's bounding box times `texelSpan` are at most
// `maxTexelArea`, or `maxDepth` halvings deep. Pieces are passed to
// `piece(p, q, r)` in drawing order. texelSpan 0: the triangle as it is.
template <typename Piece>
void splitTriangle(const PixelVertex& p, const PixelVertex& q, const PixelVertex& r,
                   double texelSpan, double maxTexelArea, int maxDepth, Piece&& piece) {
    if (texelSpan > 0 && maxDepth > 0) {
        const float minX = std::min({p.x, q.x, r.x}), maxX = std::max({p.x, q.x, r.x});
        const float minY = std::min({p.y, q.y, r.y}), maxY = std::max({p.y, q.y, r.y});
        if (static_cast<double>(maxX - minX) * (maxY - minY) * texelSpan > maxTexelArea) {
            auto length = [](const PixelVertex& from, const PixelVertex& to) {
                const float dx = from.x - to.x, dy = from.y - to.y;
                return dx * dx + dy * dy;
            };
            const float pq = length(p, q), qr = length(q, r), rp = length(r, p);
            const int depth = maxDepth - 1;
            if (pq >= qr && pq >= rp) {
                const PixelVertex m = mix(p, q, 0.5f);
                splitTriangle(p, m, r, texelSpan, maxTexelArea, depth, piece);
                splitTriangle(m, q, r, texelSpan, maxTexelArea, depth, piece);
            } else if (qr >= rp) {
                const PixelVertex m = mix(q, r, 0.5f);
                splitTriangle(p, q, m, texelSpan, maxTexelArea, depth, piece);
                splitTriangle(p, m, r, texelSpan, maxTexelArea, depth, piece);
            } else {
                const PixelVertex m = mix(r, p, 0.5f);
                splitTriangle(p, q, m, texelSpan, maxTexelArea, depth, piece);
                splitTriangle(m, q, r, texelSpan, maxTexelArea, depth, piece);
            }
            return;
        }
    }
    piece(p, q, r);
}

// Quads (four corners each, as sprites give them, six indices each) shown
// upright at exactly one texel a pixel of a texture of `texelsWide` x
// `texelsHigh` get their corners moved onto whole pixels, so that sampling
// them nearest looks as linear sampling would. False, and nothing moved,
// when any quad of them is not such a quad. `scratch` is working room the
// caller keeps between calls.
bool snapToWholePixels(PixelVertex* quads, int vertexCount, int indexCount, int texelsWide,
                       int texelsHigh, std::vector<std::array<float, 4>>& scratch);

}  // namespace engine
