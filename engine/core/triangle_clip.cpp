#include "engine/core/triangle_clip.h"

#include <cmath>

namespace engine {
namespace {

// One Sutherland-Hodgman step: keeps the part of the polygon where
// side(v) >= 0, side being linear in the position.
template <typename Side>
int clipPolygon(const PixelVertex* in, int n, PixelVertex* out, Side side) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const PixelVertex& a = in[i];
        const PixelVertex& b = in[(i + 1) % n];
        float da = side(a), db = side(b);
        if (da >= 0) out[m++] = a;
        if ((da >= 0) != (db >= 0)) out[m++] = mix(a, b, da / (da - db));
    }
    return m;
}

void clampTexture(PixelVertex& v) {
    v.u = std::clamp(v.u, 0.0f, 1.0f);
    v.v = std::clamp(v.v, 0.0f, 1.0f);
}

}  // namespace

PixelVertex mix(const PixelVertex& a, const PixelVertex& b, float t) {
    auto mixFloat = [t](float x, float y) { return x + (y - x) * t; };
    auto mixByte = [t](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(std::lround(
            static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t));
    };
    PixelVertex v;
    v.x = mixFloat(a.x, b.x);
    v.y = mixFloat(a.y, b.y);
    v.r = mixByte(a.r, b.r);
    v.g = mixByte(a.g, b.g);
    v.b = mixByte(a.b, b.b);
    v.a = mixByte(a.a, b.a);
    v.u = mixFloat(a.u, b.u);
    v.v = mixFloat(a.v, b.v);
    return v;
}

int clipTriangleToBox(const PixelVertex (&tri)[3], const PixelBox& box, PixelVertex (&out)[12]) {
    const float x0 = box.minX, y0 = box.minY, x1 = box.maxX, y1 = box.maxY;
    // At most 3 + 4 corners after four cuts; room for the in-between steps.
    PixelVertex other[12];
    std::copy(tri, tri + 3, out);
    for (int i = 0; i < 3; ++i) clampTexture(out[i]);  // a renderer refuses a uv outside 0..1
    int n = 3;
    n = clipPolygon(out, n, other, [x0](const PixelVertex& v) { return v.x - x0; });
    n = clipPolygon(other, n, out, [x1](const PixelVertex& v) { return x1 - v.x; });
    n = clipPolygon(out, n, other, [y0](const PixelVertex& v) { return v.y - y0; });
    n = clipPolygon(other, n, out, [y1](const PixelVertex& v) { return y1 - v.y; });
    if (n < 3) return n;
    for (int i = 0; i < n; ++i) {
        PixelVertex& v = out[i];
        v.x = std::clamp(v.x, x0, x1);
        v.y = std::clamp(v.y, y0, y1);
        clampTexture(v);
    }
    return n;
}

int clipTriangleToRows(const PixelVertex (&tri)[3], float from, float to, PixelVertex (&out)[9]) {
    int m = 0;
    for (int i = 0; i < 3; ++i) {
        const PixelVertex& a = tri[i];
        const PixelVertex& b = tri[(i + 1) % 3];
        const float va = a.v, vb = b.v;
        if (va >= from && va <= to) out[m++] = a;
        const PixelVertex& lo = va < vb ? a : b;
        const PixelVertex& hi = va < vb ? b : a;
        auto cross = [&](float at) {
            PixelVertex v = mix(lo, hi, (at - lo.v) / (hi.v - lo.v));
            v.v = at;
            return v;
        };
        if (va < vb) {
            if (va < from && vb > from) out[m++] = cross(from);
            if (va < to && vb > to) out[m++] = cross(to);
        } else if (va > vb) {
            if (va > to && vb < to) out[m++] = cross(to);
            if (va > from && vb < from) out[m++] = cross(from);
        }
    }
    return m;
}

bool isUprightRect(const PixelVertex (&q)[4]) {
    const PixelVertex &a = q[0], &b = q[1], &c = q[2], &d = q[3];
    if (a.y != b.y || c.y != d.y || a.x != c.x || b.x != d.x || a.x == b.x || a.y == c.y)
        return false;
    return a.v == b.v && c.v == d.v && a.u == c.u && b.u == d.u;
}

bool cutUprightRect(const PixelVertex (&q)[4], const PixelBox& box, float texW, float texH,
                    PixelVertex (&cut)[4]) {
    const PixelVertex &a = q[0], &b = q[1], &c = q[2], &d = q[3];
    const float xa = std::clamp(a.x, box.minX, box.maxX), xb = std::clamp(b.x, box.minX, box.maxX);
    const float ya = std::clamp(a.y, box.minY, box.maxY), yc = std::clamp(c.y, box.minY, box.maxY);
    // Colour and texture position at a point of the rectangle (they vary
    // bilinearly over it, linearly along each side).
    auto at = [&](float x, float y) {
        float s = (x - a.x) / (b.x - a.x);
        float t = (y - a.y) / (c.y - a.y);
        PixelVertex v = mix(mix(a, b, s), mix(c, d, s), t);
        v.x = x;
        v.y = y;
        clampTexture(v);
        return v;
    };
    const bool whole = xa == a.x && xb == b.x && ya == a.y && yc == c.y;
    if (whole) {
        std::copy(q, q + 4, cut);
    } else {
        cut[0] = at(xa, ya);
        cut[1] = at(xb, ya);
        cut[2] = at(xa, yc);
        cut[3] = at(xb, yc);
    }
    // A renderer draws an upright picture from whole texels: a cut keeping
    // less than one of them (a picture blown up far past the target) cannot
    // be drawn as one.
    if (!whole && texW > 0 &&
        (std::abs(cut[1].u - cut[0].u) * texW < 1 || std::abs(cut[2].v - cut[0].v) * texH < 1)) {
        return false;
    }
    for (PixelVertex& v : cut) clampTexture(v);
    return true;
}

bool hasNonFinite(const PixelVertex* v, int n) {
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y) || !std::isfinite(v[i].u) ||
            !std::isfinite(v[i].v))
            return true;
    }
    return false;
}

bool wholeOutside(const PixelVertex* v, int n, float width, float height) {
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (int i = 0; i < n; ++i) {
        minX = std::min(minX, v[i].x);
        minY = std::min(minY, v[i].y);
        maxX = std::max(maxX, v[i].x);
        maxY = std::max(maxY, v[i].y);
    }
    return maxX < 0 || maxY < 0 || minX > width || minY > height;
}

// A quad shown upright at exactly one texel a pixel looks the same sampled
// nearest as linear once its corners sit on whole pixels, and costs less to
// fill. A picture sent piece by piece is several such quads, each on the
// same grid.
bool snapToWholePixels(PixelVertex* quads, int vertexCount, int indexCount, int texelsWide,
                       int texelsHigh, std::vector<std::array<float, 4>>& snaps) {
    if (vertexCount <= 0 || vertexCount % 4 != 0 || indexCount != vertexCount / 4 * 6) return false;
    constexpr float kSame = 0.01f;
    auto near = [](float a, float b) { return std::fabs(a - b) <= kSame; };
    snaps.clear();
    for (int k = 0; k < vertexCount; k += 4) {
        const PixelVertex* q = quads + k;
        // Corners as sprites give them: bottom left, bottom right, top left, top right.
        if (!near(q[0].y, q[1].y) || !near(q[2].y, q[3].y) || !near(q[0].x, q[2].x) ||
            !near(q[1].x, q[3].x))
            return false;
        const float texelsX = std::fabs(q[1].u - q[0].u) * static_cast<float>(texelsWide);
        const float texelsY = std::fabs(q[2].v - q[0].v) * static_cast<float>(texelsHigh);
        const float x0 = std::round(q[0].x), x1 = std::round(q[1].x);
        const float y0 = std::round(q[0].y), y1 = std::round(q[2].y);
        if (!near(texelsX, std::round(texelsX)) || !near(texelsY, std::round(texelsY)) ||
            std::fabs(x1 - x0) != std::round(texelsX) ||
            std::fabs(y1 - y0) != std::round(texelsY) ||
            std::fabs(q[1].x - q[0].x - (x1 - x0)) > 0.5f ||
            std::fabs(q[2].y - q[0].y - (y1 - y0)) > 0.5f)
            return false;
        snaps.push_back({x0, x1, y0, y1});
    }
    for (size_t k = 0; k < snaps.size(); ++k) {
        PixelVertex* q = quads + k * 4;
        const auto& [x0, x1, y0, y1] = snaps[k];
        q[0].x = q[2].x = x0;
        q[1].x = q[3].x = x1;
        q[0].y = q[1].y = y0;
        q[2].y = q[3].y = y1;
    }
    return true;
}

}  // namespace engine
