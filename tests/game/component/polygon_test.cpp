#include <gtest/gtest.h>

#include <string>

#include "Classes/Component/Polygon.h"
#include "engine/core/log.h"

namespace {

using engine::Vec2;

Polygon square() {
    return Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
}

struct PointCase {
    const char* what;
    Vec2 p;
    bool inside;
};

TEST(PolygonTest, SquareEdgesAreHalfOpen) {
    const PointCase cases[] = {
        {"middle", {5, 5}, true},
        {"bottom edge", {5, 0}, true},
        {"left edge", {0, 5}, true},
        {"bottom-left corner", {0, 0}, true},
        {"top edge", {5, 10}, false},
        {"right edge", {10, 5}, false},
        {"just inside the right edge", {9.99f, 5}, true},
        {"below", {5, -0.01f}, false},
        {"left of it", {-0.01f, 5}, false},
        {"far right", {50, 5}, false},
    };
    const Polygon poly = square();
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pointInPolygon(c.p, poly), c.inside);
    }
}

// An L shape: the notch is outside though it is inside the bounding box, and
// a point level with a vertex is counted once.
TEST(PolygonTest, ConcaveOutlineAndPointsLevelWithVertices) {
    const Polygon l({{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}});
    EXPECT_TRUE(pointInPolygon({2, 8}, l));
    EXPECT_TRUE(pointInPolygon({8, 2}, l));
    EXPECT_FALSE(pointInPolygon({8, 8}, l));
    EXPECT_TRUE(pointInPolygon({2, 4}, l));   // level with the inner corner
    // The shape lies below this edge, so it counts as a top edge and its points are outside.
    EXPECT_FALSE(pointInPolygon({6, 4}, l));  // on the notch's floor

    const Polygon diamond({{5, 0}, {10, 5}, {5, 10}, {0, 5}});
    EXPECT_TRUE(pointInPolygon({5, 5}, diamond));
    EXPECT_TRUE(pointInPolygon({2, 5}, diamond));  // level with two vertices
    EXPECT_FALSE(pointInPolygon({1, 1}, diamond));
}

TEST(PolygonTest, FewerThanThreePointsHoldNothing) {
    EXPECT_FALSE(pointInPolygon({0, 0}, Polygon()));
    EXPECT_FALSE(pointInPolygon({0, 0}, Polygon({{0, 0}})));
    // The point lies on the line between the two ends and is still outside.
    EXPECT_FALSE(pointInPolygon({0, 5}, Polygon({{0, 0}, {0, 10}})));
}

// An index outside the outline is a misuse: reported as an error, answered
// with the origin, and the polygon is left as it was.
TEST(PolygonTest, PointsByIndexAndOutOfRange) {
    int errors = 0;
    const int listener = engine::addLogListener([&](engine::LogLevel level, const std::string&) {
        if (level == engine::LogLevel::Error) ++errors;
    });
    engine::setMisuseAsserts(false);
    engine::setLogToStderr(false);

    Polygon poly;
    EXPECT_EQ(poly.getPointCount(), 0);
    EXPECT_EQ(poly.getPointAt(0), Vec2(0, 0));
    EXPECT_EQ(errors, 1);
    poly.addPoint({1, 2});
    poly.addPoint({3, 4});
    EXPECT_EQ(poly.getPointCount(), 2);
    EXPECT_EQ(poly.getPointAt(1), Vec2(3, 4));
    EXPECT_EQ(errors, 1);
    for (int outside : {2, -1}) {
        SCOPED_TRACE(outside);
        EXPECT_EQ(poly.getPointAt(outside), Vec2(0, 0));
    }
    EXPECT_EQ(errors, 3);
    EXPECT_EQ(poly.getPointCount(), 2);
    EXPECT_EQ(poly.getPointAt(0), Vec2(1, 2));

    engine::setLogToStderr(true);
    engine::setMisuseAsserts(true);
    engine::removeLogListener(listener);
}

}  // namespace
