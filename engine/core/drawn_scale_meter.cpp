#include "engine/core/drawn_scale_meter.h"

#include <cmath>

namespace engine {

void DrawnScaleMeter::drawTriangles(const Texture* texture, BlendMode, const Vertex* vertices,
                                    int vertexCount, const uint16_t* indices, int indexCount) {
    if (!texture || !vertices || !indices || vertexCount <= 0) return;
    const std::string file = texture->path();
    if (file.empty() || !mayShow(vertices, vertexCount)) return;
    // Points of the picture as designed per unit of texture coordinate.
    const Rect held = texture->heldArea();
    const Size size = texture->size();
    const double su = static_cast<double>(size.width) * held.size.width;
    const double sv = static_cast<double>(size.height) * held.size.height;
    double most = 0;
    for (int t = 0; t + 2 < indexCount; t += 3) {
        if (indices[t] >= vertexCount || indices[t + 1] >= vertexCount ||
            indices[t + 2] >= vertexCount)
            return;
        const Vertex& a = vertices[indices[t]];
        const Vertex& b = vertices[indices[t + 1]];
        const Vertex& c = vertices[indices[t + 2]];
        const Vec2 pa = toPixel_.apply({a.x, a.y}), pb = toPixel_.apply({b.x, b.y}),
                   pc = toPixel_.apply({c.x, c.y});
        // The triangle's edges on the target (e) and in the picture (p, in
        // points); the map between them takes a step along the picture's x
        // to (e1 p2.y - e2 p1.y) / det and along its y to (e2 p1.x - e1 p2.x) / det.
        const double e1x = pb.x - pa.x, e1y = pb.y - pa.y, e2x = pc.x - pa.x, e2y = pc.y - pa.y;
        const double p1x = (b.u - a.u) * su, p1y = (b.v - a.v) * sv;
        const double p2x = (c.u - a.u) * su, p2y = (c.v - a.v) * sv;
        const double det = p1x * p2y - p2x * p1y;
        if (!(std::fabs(det) > 1e-9)) continue;
        const double alongX =
            std::hypot(e1x * p2y - e2x * p1y, e1y * p2y - e2y * p1y) / std::fabs(det);
        const double alongY =
            std::hypot(e2x * p1x - e1x * p2x, e2y * p1x - e1y * p2x) / std::fabs(det);
        if (std::isfinite(alongX) && alongX > most) most = alongX;
        if (std::isfinite(alongY) && alongY > most) most = alongY;
    }
    double& kept = largest_[file];
    if (most > kept) kept = most;
}

}  // namespace engine
