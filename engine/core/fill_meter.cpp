/*
 * Works out how many target pixels a series of draws would cover, without drawing them. Each
 * triangle is mapped from world to pixels, cut against the clip on top of the stack, and its area
 * is added to the tally under the draw's blend mode. Overlapping triangles count each time, so the
 * total can exceed the target's own area. Pushed clips only narrow what is counted until the
 * matching pop.
 */
#include "engine/core/fill_meter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

void FillTally::add(BlendMode blend, double pixels) {
    switch (blend) {
        case BlendMode::None:
            opaque += pixels;
            return;
        case BlendMode::Alpha:
            blended += pixels;
            return;
        case BlendMode::Additive:
            additive += pixels;
            return;
    }
}

FillTally& FillTally::operator+=(const FillTally& o) {
    opaque += o.opaque;
    blended += o.blended;
    additive += o.additive;
    return *this;
}

namespace {

// One Sutherland-Hodgman step on a polygon of points: keeps side(p) >= 0.
template <typename Side>
int clipStep(const Vec2* in, int n, Vec2* out, Side side) {
    // For each edge a to b, a is kept when inside, and a crossing point is added when the ends lie
    // on different sides. With da = 3 and db = -1, t is 0.75, three quarters of the way to b. The
    // signs differ there, so da - db is never zero.
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const Vec2 a = in[i], b = in[(i + 1) % n];
        const float da = side(a), db = side(b);
        if (da >= 0) out[m++] = a;
        if ((da >= 0) != (db >= 0)) {
            const float t = da / (da - db);
            out[m++] = Vec2{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        }
    }
    return m;
}

// Shoelace formula; the sign depends on the winding, so fabs makes both directions count alike.
// (0,0), (4,0), (0,3) gives twice = 12, an area of 6.
double polygonArea(const Vec2* p, int n) {
    double twice = 0;
    for (int i = 0; i < n; ++i) {
        const Vec2 a = p[i], b = p[(i + 1) % n];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::fabs(twice) * 0.5;
}

}  // namespace

double triangleAreaInside(Vec2 a, Vec2 b, Vec2 c, const Rect& clip) {
    // Written as a negation so that a NaN width or height is turned away too.
    if (!(clip.size.width > 0 && clip.size.height > 0)) return 0;
    for (Vec2 p : {a, b, c})
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return 0;
    const float x0 = clip.minX(), x1 = clip.maxX(), y0 = clip.minY(), y1 = clip.maxY();
    const float minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
    const float minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
    // Each cut adds at most one corner to a convex polygon, so four cuts of a triangle give at
    // most 7 and fit in 10.
    Vec2 p[10] = {a, b, c}, q[10];
    // The two common cases skip the clipping: wholly inside needs only the plain area, wholly
    // beyond one side gives 0.
    if (minX >= x0 && maxX <= x1 && minY >= y0 && maxY <= y1) return polygonArea(p, 3);
    if (maxX <= x0 || minX >= x1 || maxY <= y0 || minY >= y1) return 0;
    // The cuts alternate between p and q as source and target; after the fourth the result is back
    // in p.
    int n = clipStep(p, 3, q, [x0](Vec2 v) { return v.x - x0; });
    n = clipStep(q, n, p, [x1](Vec2 v) { return x1 - v.x; });
    n = clipStep(p, n, q, [y0](Vec2 v) { return v.y - y0; });
    n = clipStep(q, n, p, [y1](Vec2 v) { return y1 - v.y; });
    return n >= 3 ? polygonArea(p, n) : 0;
}

FillCountingCanvas::FillCountingCanvas(const Affine& worldToPixel, int width, int height)
    : toPixel_(worldToPixel) {
    const float w = static_cast<float>(std::max(0, width));
    const float h = static_cast<float>(std::max(0, height));
    // This bottom entry is never popped, so clips_.back() is always valid. A zero or negative
    // target size makes it empty, and then nothing is counted.
    clips_.push_back(Rect{0, 0, w, h});
    if (w > 0 && h > 0) {
        // As the window's canvas culls: the target and a pixel's margin.
        const Rect area = worldToPixel.inverse().apply(Rect{-1, -1, w + 2, h + 2});
        if (std::isfinite(area.minX()) && std::isfinite(area.minY()) &&
            std::isfinite(area.maxX()) && std::isfinite(area.maxY()))
            setVisibleArea(area);
    }
}

void FillCountingCanvas::drawTriangles(const Texture*, BlendMode blend, const Vertex* vertices,
                                       int vertexCount, const uint16_t* indices, int indexCount) {
    if (vertexCount <= 0 || indexCount <= 0 || !vertices || !indices || indexCount % 3 != 0) return;
    const Rect& clip = clips_.back();
    const Affine& m = toPixel_;
    auto at = [&](uint16_t i) {
        const Vertex& v = vertices[i];
        return Vec2{m.a * v.x + m.c * v.y + m.tx, m.b * v.x + m.d * v.y + m.ty};
    };
    // Summed locally first, so a bad index halfway through leaves fill_ untouched.
    double pixels = 0;
    for (int t = 0; t + 2 < indexCount; t += 3) {
        if (indices[t] >= vertexCount || indices[t + 1] >= vertexCount ||
            indices[t + 2] >= vertexCount)
            return;  // the window's canvas refuses the whole draw
        pixels += triangleAreaInside(at(indices[t]), at(indices[t + 1]), at(indices[t + 2]), clip);
    }
    fill_.add(blend, pixels);
}

void FillCountingCanvas::pushClip(Rect world) {
    const Rect p = toPixel_.apply(world);
    // Whole pixels, as the window's canvas clips.
    const float x0 = std::round(p.minX()), y0 = std::round(p.minY());
    const float x1 = std::round(p.maxX()), y1 = std::round(p.maxY());
    const Rect& outer = clips_.back();
    // Cut to the enclosing clip, so a nested one can't reach outside it: 60 to 140 within 0 to 100
    // becomes 60 to 100. When nothing is left an empty rectangle is pushed all the same, which
    // keeps pushes and pops paired.
    const float ix0 = std::max(x0, outer.minX()), iy0 = std::max(y0, outer.minY());
    const float ix1 = std::min(x1, outer.maxX()), iy1 = std::min(y1, outer.maxY());
    if (std::isfinite(ix0) && std::isfinite(iy0) && std::isfinite(ix1) && std::isfinite(iy1) &&
        ix1 > ix0 && iy1 > iy0)
        clips_.push_back(Rect{ix0, iy0, ix1 - ix0, iy1 - iy0});
    else
        clips_.push_back(Rect{});
}

void FillCountingCanvas::popClip() {
    if (clips_.size() <= 1) {
        reportMisuse("FillCountingCanvas::popClip without a matching pushClip");
        return;
    }
    clips_.pop_back();
}

}  // namespace engine
