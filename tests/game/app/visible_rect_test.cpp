/*
 * Checks the arithmetic that fits a 1024 by 768 design onto frames of other shapes, and the
 * placing of nodes that builds on it. setupVisibleRect() stores the layout in static state, so
 * each test calls it first and the getters and placing functions then use that result. The first
 * table checks the scale, real size and offset; the second checks how the edge flags use the
 * offset.
 */
#include <gtest/gtest.h>

#include "Classes/util/STVisibleRect.h"
#include "engine/nodes/node.h"

using namespaceST::STVisibleRect;

namespace {

struct LayoutCase {
    float frameW, frameH;
    float r, realW, realH, offX, offY;
};

class WorkedValues : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(WorkedValues, MatchTheLayoutTable) {
    const LayoutCase& c = GetParam();
    STVisibleRect::setupVisibleRect({c.frameW, c.frameH}, {1024, 768});
    EXPECT_NEAR(STVisibleRect::getRealDesignScale(), c.r, 1e-3);
    EXPECT_NEAR(STVisibleRect::getRealDesignSize().width, c.realW, 0.01);
    EXPECT_NEAR(STVisibleRect::getRealDesignSize().height, c.realH, 0.01);
    EXPECT_NEAR(STVisibleRect::getDesignOffset().x, c.offX, 0.01);
    EXPECT_NEAR(STVisibleRect::getDesignOffset().y, c.offY, 0.01);
    // The centre stays that of the design, half of 1024 and half of 768, whatever the frame.
    EXPECT_FLOAT_EQ(STVisibleRect::getDesignCeneter().x, 512);
    EXPECT_FLOAT_EQ(STVisibleRect::getDesignCeneter().y, 384);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, WorkedValues,
    ::testing::Values(LayoutCase{2048, 1536, 1, 1024, 768, 0, 0},
                      LayoutCase{1920, 1080, 1.3333f, 1365.33f, 1024, 170.67f, 128},
                      LayoutCase{1280, 1024, 1.0667f, 1092.27f, 819.2f, 34.13f, 25.6f},
                      // Equal axis ratios take the taller branch and give r = 1.
                      LayoutCase{1024, 768, 1, 1024, 768, 0, 0}));

struct PlaceCase {
    const char* what;
    float frameW, frameH;
    float x, y;
    bool top, bottom, left;
    // When this is set, the left flag is not passed on, so its value in the row has no effect.
    bool retain;  // setPositionWithRetainOffset (top, bottom only)
    float wantX, wantY;
};

class Placement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(Placement, LandsWhereTheFlagsSay) {
    const PlaceCase& c = GetParam();
    STVisibleRect::setupVisibleRect({c.frameW, c.frameH}, {1024, 768});
    engine::Node* node = engine::Node::create();
    if (c.retain) {
        STVisibleRect::setPositionWithRetainOffset(node, c.x, c.y, c.top, c.bottom);
    } else {
        STVisibleRect::setPosition(node, c.x, c.y, c.top, c.bottom, c.left);
    }
    EXPECT_NEAR(node->position().x, c.wantX, 0.01) << c.what;
    EXPECT_NEAR(node->position().y, c.wantY, 0.01) << c.what;
}

// With no flag a coordinate gains the offset once. Left and bottom add nothing, so x = 62 stays
// 62, while y = 706 becomes 706 + 128 = 834. Top adds the offset twice, so 0 becomes 256. The
// retaining variant on the wide frame adds it once despite both flags, 20 + 128 = 148, but on the
// 1280 by 1024 frame top still counts twice: 20 + 2 * 25.6 = 71.2.
INSTANTIATE_TEST_SUITE_P(
    Flags, Placement,
    ::testing::Values(
        PlaceCase{"4:3 flags are no-ops", 1024, 768, 100, 200, true, true, true, false, 100, 200},
        PlaceCase{"wide, left pins 62 from the left", 1920, 1080, 62, 706, false, false, true,
                  false, 62, 834},
        PlaceCase{"wide, right edge via real width", 1920, 1080, 1365.33f - 60, 706, false,
                  false, true, false, 1305.33f, 834},
        PlaceCase{"wide, bottom", 1920, 1080, 0, 0, false, true, false, false, 170.67f, 0},
        PlaceCase{"wide, top wins over bottom", 1920, 1080, 0, 0, true, true, false, false,
                  170.67f, 256},
        PlaceCase{"wide, retained offset ignores flags", 1920, 1080, 10, 20, true, true, false,
                  true, 180.67f, 148},
        PlaceCase{"tall, retained top", 1280, 1024, 10, 20, true, false, false, true, 44.13f,
                  71.2f}));

// There is nothing to compare: the test passes when both calls return without touching the null
// node.
TEST(Placement, NullNodeIsIgnored) {
    STVisibleRect::setupVisibleRect({1920, 1080}, {1024, 768});
    STVisibleRect::setPosition(nullptr, 1, 2, true, false, true);
    STVisibleRect::setPositionWithRetainOffset(nullptr, 1, 2, true, true);
}

}  // namespace
