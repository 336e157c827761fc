/*
 * Tests a point by counting the edges that cross the level line to its right; an odd count means
 * inside.
 */
#include "Classes/Component/Polygon.h"

#include <algorithm>

#include "engine/core/log.h"

engine::Vec2 Polygon::getPointAt(int index) const {
    if (index < 0 || index >= getPointCount()) {
        engine::reportMisuse("Polygon::getPointAt: index %d of %d points", index, getPointCount());
        return {};
    }
    return m_vPoints[static_cast<size_t>(index)];
}

bool pointInPolygon(engine::Vec2 p, const Polygon& polygon) {
    const int n = polygon.getPointCount();
    int crossings = 0;
    for (int i = 0; i < n; ++i) {
        const engine::Vec2 a = polygon.getPointAt(i);
        const engine::Vec2 b = polygon.getPointAt((i + 1) % n);
        if (a.y == b.y) continue;
        // Half-open in y, so a vertex at the point's height counts for one
        // edge only.
        if (p.y < std::min(a.y, b.y) || p.y >= std::max(a.y, b.y)) continue;
        const float dy = p.y - a.y;
        const float dx = b.x - a.x;
        const float ey = b.y - a.y;
        // Where the edge meets the point's height: from (0, 0) to (10, 20) at y 5, x is 5 * 10 /
        // 20 = 2.5.
        const double x = static_cast<double>(dy) * dx / ey + a.x;
        if (x > p.x) ++crossings;
    }
    return crossings % 2 == 1;
}
