/*
 * Holds the geometry operations that need the maths library or min and max over several values.
 */
#include "engine/core/geometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Vec2::length() const {
    return std::sqrt(x * x + y * y);
}

// An empty rectangle still counts as a place: uniting Rect{} with (5, 5, 10, 10) gives (0, 0, 15,
// 15).
Rect Rect::unite(const Rect& o) const {
    float x0 = std::min(minX(), o.minX());
    float y0 = std::min(minY(), o.minY());
    float x1 = std::max(maxX(), o.maxX());
    float y1 = std::max(maxY(), o.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

Affine Affine::inverse() const {
    float det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) return identity();
    float inv = 1.0f / det;
    // The offset is undone as well: scale 2 with tx 10 inverts to scale 0.5 with tx -5, taking 16
    // back to 3.
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

Rect Affine::apply(const Rect& r) const {
    // All four corners are needed, since under rotation any of them can become an extreme.
    Vec2 p0 = apply(Vec2{r.minX(), r.minY()});
    Vec2 p1 = apply(Vec2{r.maxX(), r.minY()});
    Vec2 p2 = apply(Vec2{r.minX(), r.maxY()});
    Vec2 p3 = apply(Vec2{r.maxX(), r.maxY()});
    float x0 = std::min({p0.x, p1.x, p2.x, p3.x});
    float x1 = std::max({p0.x, p1.x, p2.x, p3.x});
    float y0 = std::min({p0.y, p1.y, p2.y, p3.y});
    float y1 = std::max({p0.y, p1.y, p2.y, p3.y});
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
