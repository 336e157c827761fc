// A closed outline (the last point joins the first) and the even-odd test of
// whether a point lies inside it. The touch items hit-test their rotated and
// scaled picture with it.
#pragma once

#include <vector>

#include "engine/core/geometry.h"

class Polygon {
  public:
    Polygon() = default;
    explicit Polygon(const std::vector<engine::Vec2>& points) : m_vPoints(points) {}

    void addPoint(engine::Vec2 point) { m_vPoints.push_back(point); }
    int getPointCount() const { return static_cast<int>(m_vPoints.size()); }
    // An index outside 0 .. getPointCount() - 1 is a misuse: it is reported
    // and yields the origin.
    engine::Vec2 getPointAt(int index) const;

  private:
    std::vector<engine::Vec2> m_vPoints;
};

// Even-odd rule with half-open edges: a point on a left or bottom edge is
// inside, one on a right or top edge outside, so two items that share an
// edge never both claim a point on it. Fewer than three points: never inside.
bool pointInPolygon(engine::Vec2 point, const Polygon& polygon);
