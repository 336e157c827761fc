/*
 * Checks how a 1024 x 768 design is fitted to screens of other shapes and how nodes are placed on
 * it. setupVisibleRect stores the layout for the whole program, and the placing calls read it, so
 * it must be called before them. Placing also leaves a rule on the node; after a new
 * setupVisibleRect, applying that rule moves the node to its new place while keeping what was
 * moved or scaled since. Expected values come from tables worked by hand or from a node freshly
 * placed under the new layout.
 */
#include <gtest/gtest.h>

#include "Classes/util/ScreenLayout.h"
#include "engine/core/ref.h"
#include "engine/nodes/node.h"

namespace {

struct LayoutCase {
    float frameW, frameH;
    // The scale r, the real design size it gives, and the offset of the design rectangle inside
    // that size.
    float r, realW, realH, offX, offY;
};

class WorkedValues : public ::testing::TestWithParam<LayoutCase> {};

// The design centre is the same for every frame, since it is given in design units: half of 1024 x
// 768.
TEST_P(WorkedValues, MatchTheLayoutTable) {
    const LayoutCase& c = GetParam();
    ScreenLayout::setupVisibleRect({c.frameW, c.frameH}, {1024, 768});
    EXPECT_NEAR(ScreenLayout::getRealDesignScale(), c.r, 1e-3);
    EXPECT_NEAR(ScreenLayout::getRealDesignSize().width, c.realW, 0.01);
    EXPECT_NEAR(ScreenLayout::getRealDesignSize().height, c.realH, 0.01);
    EXPECT_NEAR(ScreenLayout::getDesignOffset().x, c.offX, 0.01);
    EXPECT_NEAR(ScreenLayout::getDesignOffset().y, c.offY, 0.01);
    EXPECT_FLOAT_EQ(ScreenLayout::getDesignCenter().x, 512);
    EXPECT_FLOAT_EQ(ScreenLayout::getDesignCenter().y, 384);
}

// For 1920 x 1080 the axis ratios are 1920 / 1024 = 1.875 and 1080 / 768 = 1.40625, and r is the
// larger over the smaller, 1.3333. The real size is the design size times r, 1365.33 x 1024, and
// the offset is half the surplus: (1365.33 - 1024) / 2 = 170.67 and (1024 - 768) / 2 = 128.
INSTANTIATE_TEST_SUITE_P(
    Frames, WorkedValues,
    ::testing::Values(LayoutCase{2048, 1536, 1, 1024, 768, 0, 0},
                      LayoutCase{1920, 1080, 1.3333f, 1365.33f, 1024, 170.67f, 128},
                      LayoutCase{1280, 1024, 1.0667f, 1092.27f, 819.2f, 34.13f, 25.6f},
                      LayoutCase{2340, 1080, 1.625f, 1664, 1248, 320, 240},
                      // Equal axis ratios take the taller branch and give r = 1.
                      LayoutCase{1024, 768, 1, 1024, 768, 0, 0}));

struct PlaceCase {
    // Printed when a check fails, to tell the table rows apart.
    const char* what;
    float frameW, frameH;
    float x, y;
    Pin pins;
    bool toVisibleEdge;  // placeToVisibleEdge rather than place
    float wantX, wantY;
};

class Placement : public ::testing::TestWithParam<PlaceCase> {};

// Without pins, place() adds the design offset to the point. Left drops the x offset and Bottom
// the y offset, so the distance to that edge is kept; Top adds the y offset twice. On 16:9, (100,
// 200) thus becomes (270.67, 328), or y = 456 with Top and y = 200 with Bottom.
TEST_P(Placement, LandsWhereThePinsSay) {
    const PlaceCase& c = GetParam();
    ScreenLayout::setupVisibleRect({c.frameW, c.frameH}, {1024, 768});
    engine::Node* node = engine::Node::create();
    if (c.toVisibleEdge) {
        ScreenLayout::placeToVisibleEdge(node, c.x, c.y, c.pins);
    } else {
        ScreenLayout::place(node, c.x, c.y, c.pins);
    }
    EXPECT_NEAR(node->position().x, c.wantX, 0.01) << c.what;
    EXPECT_NEAR(node->position().y, c.wantY, 0.01) << c.what;
}

// Holds both Top and Bottom. Top wins in place(), so there this set acts like Top with Left.
constexpr Pin kAllPins = Pin::Top | Pin::Bottom | Pin::Left;

// placeToVisibleEdge adds the offset and then shifts by how far the visible area reaches past the
// design. On 5:4 with Top, y = 20 + 25.6 + 25.6 = 71.2; on 16:9 there is no reach in y, so pins
// change nothing and y = 20 + 128 = 148. The right-edge row uses Left with an x counted back from
// the real width, 1365.33 - 60.
INSTANTIATE_TEST_SUITE_P(
    Flags, Placement,
    ::testing::Values(
        PlaceCase{"4:3 pins are no-ops", 1024, 768, 100, 200, kAllPins, false, 100, 200},
        PlaceCase{"wide, left pins 62 from the left", 1920, 1080, 62, 706, Pin::Left, false, 62,
                  834},
        PlaceCase{"wide, right edge via real width", 1920, 1080, 1365.33f - 60, 706, Pin::Left,
                  false, 1305.33f, 834},
        PlaceCase{"wide, bottom", 1920, 1080, 0, 0, Pin::Bottom, false, 170.67f, 0},
        PlaceCase{"wide, top wins over bottom", 1920, 1080, 0, 0, Pin::Top | Pin::Bottom, false,
                  170.67f, 256},
        PlaceCase{"wide, visible edge ignores pins", 1920, 1080, 10, 20, Pin::Top | Pin::Bottom,
                  true, 180.67f, 148},
        PlaceCase{"tall, visible top edge", 1280, 1024, 10, 20, Pin::Top, true, 44.13f, 71.2f}));

// Every pin set at the four screen shapes the game is checked on (4:3, 16:9,
// 5:4, 19.5:9), design point (100, 200). The expected points are the layout
// formula worked by hand: design offset (0, 0), (170.67, 128), (34.13, 25.6)
// and (320, 240); the visible area reaches past the design rectangle by
// (0, 0), (170.67, 0), (0, 25.6) and (320, 0).
INSTANTIATE_TEST_SUITE_P(
    Shapes, Placement,
    ::testing::Values(
        PlaceCase{"4:3 none", 1024, 768, 100, 200, Pin::None, false, 100, 200},
        PlaceCase{"4:3 top left", 1024, 768, 100, 200, Pin::Top | Pin::Left, false, 100, 200},
        PlaceCase{"4:3 edge top", 1024, 768, 100, 200, Pin::Top, true, 100, 200},
        PlaceCase{"16:9 none", 1920, 1080, 100, 200, Pin::None, false, 270.67f, 328},
        PlaceCase{"16:9 top", 1920, 1080, 100, 200, Pin::Top, false, 270.67f, 456},
        PlaceCase{"16:9 bottom", 1920, 1080, 100, 200, Pin::Bottom, false, 270.67f, 200},
        PlaceCase{"16:9 left", 1920, 1080, 100, 200, Pin::Left, false, 100, 328},
        PlaceCase{"16:9 top left", 1920, 1080, 100, 200, Pin::Top | Pin::Left, false, 100, 456},
        PlaceCase{"16:9 bottom left", 1920, 1080, 100, 200, Pin::Bottom | Pin::Left, false, 100,
                  200},
        PlaceCase{"16:9 all", 1920, 1080, 100, 200, kAllPins, false, 100, 456},
        PlaceCase{"16:9 edge top", 1920, 1080, 100, 200, Pin::Top, true, 270.67f, 328},
        PlaceCase{"16:9 edge left", 1920, 1080, 100, 200, Pin::Left, true, 270.67f, 328},
        PlaceCase{"5:4 none", 1280, 1024, 100, 200, Pin::None, false, 134.13f, 225.6f},
        PlaceCase{"5:4 top", 1280, 1024, 100, 200, Pin::Top, false, 134.13f, 251.2f},
        PlaceCase{"5:4 bottom", 1280, 1024, 100, 200, Pin::Bottom, false, 134.13f, 200},
        PlaceCase{"5:4 left", 1280, 1024, 100, 200, Pin::Left, false, 100, 225.6f},
        PlaceCase{"5:4 bottom left", 1280, 1024, 100, 200, Pin::Bottom | Pin::Left, false, 100,
                  200},
        PlaceCase{"5:4 edge top", 1280, 1024, 100, 200, Pin::Top, true, 134.13f, 251.2f},
        PlaceCase{"5:4 edge bottom", 1280, 1024, 100, 200, Pin::Bottom, true, 134.13f, 200},
        PlaceCase{"5:4 edge both", 1280, 1024, 100, 200, Pin::Top | Pin::Bottom, true, 134.13f,
                  225.6f},
        PlaceCase{"19.5:9 none", 2340, 1080, 100, 200, Pin::None, false, 420, 440},
        PlaceCase{"19.5:9 top", 2340, 1080, 100, 200, Pin::Top, false, 420, 680},
        PlaceCase{"19.5:9 bottom", 2340, 1080, 100, 200, Pin::Bottom, false, 420, 200},
        PlaceCase{"19.5:9 left", 2340, 1080, 100, 200, Pin::Left, false, 100, 440},
        PlaceCase{"19.5:9 top left", 2340, 1080, 100, 200, Pin::Top | Pin::Left, false, 100, 680},
        PlaceCase{"19.5:9 bottom left", 2340, 1080, 100, 200, Pin::Bottom | Pin::Left, false, 100,
                  200},
        PlaceCase{"19.5:9 edge top", 2340, 1080, 100, 200, Pin::Top, true, 420, 440}));

// A node placed on one shape and then taken to another lands where a node
// placed on the other shape from the start lands, plus whatever a finger or
// an action had moved it by in the meantime.
struct TurnCase {
    const char* what;
    // The frame the node is first placed on, then the frame it is taken to.
    float fromW, fromH, toW, toH;
    Pin pins;
    bool toVisibleEdge;
};

class PlacedAgain : public ::testing::TestWithParam<TurnCase> {};

// Uses two nodes with the same place, one left alone and one moved by hand. A rule must shift a
// node by the change in its place, not reset it. From 16:9 to 5:4 with top left, the place goes
// from (100, 456) to (100, 251.2), so the moved node goes from (70, 501) to (70, 296.2).
TEST_P(PlacedAgain, LikeAFreshPlacePlusTheChildsMove) {
    const TurnCase& c = GetParam();
    // Reads the layout in force at the time of the call, so the same call serves for the starting
    // place and later for the fresh one.
    auto placeAt = [&](engine::Node* node) {
        if (c.toVisibleEdge)
            ScreenLayout::placeToVisibleEdge(node, 100, 200, c.pins);
        else
            ScreenLayout::place(node, 100, 200, c.pins);
    };
    ScreenLayout::setupVisibleRect({c.fromW, c.fromH}, {1024, 768});
    engine::Node* still = engine::Node::create();
    engine::Node* dragged = engine::Node::create();
    placeAt(still);
    placeAt(dragged);
    // Done after placing, so the rule is not told of it and has to find the move in the node's
    // position.
    dragged->setPosition(dragged->position() + engine::Vec2{-30, 45});

    // The new layout has to be in force before the rules are applied, since they work out the new
    // place from it.
    ScreenLayout::setupVisibleRect({c.toW, c.toH}, {1024, 768});
    still->screenRule()->apply(*still);
    dragged->screenRule()->apply(*dragged);
    engine::Node* fresh = engine::Node::create();
    placeAt(fresh);
    EXPECT_NEAR(still->position().x, fresh->position().x, 0.01) << c.what;
    EXPECT_NEAR(still->position().y, fresh->position().y, 0.01) << c.what;
    EXPECT_NEAR(dragged->position().x, fresh->position().x - 30, 0.01) << c.what;
    EXPECT_NEAR(dragged->position().y, fresh->position().y + 45, 0.01) << c.what;

    // Turned back, it is where it started.
    ScreenLayout::setupVisibleRect({c.fromW, c.fromH}, {1024, 768});
    // A second application checks that the rule now measures from the place of the last turn.
    // Measuring from the very first place would leave the node off by the change between the two
    // shapes.
    still->screenRule()->apply(*still);
    engine::Node* first = engine::Node::create();
    placeAt(first);
    EXPECT_NEAR(still->position().x, first->position().x, 0.01) << c.what;
    EXPECT_NEAR(still->position().y, first->position().y, 0.01) << c.what;
}

// The turns go both to wider and to narrower shapes, and include 4:3, where the offset is zero, as
// a start and as a goal. In the visible top edge row the node goes from (134.13, 251.2) to (420,
// 440), because the reach in y vanishes on 19.5:9.
INSTANTIATE_TEST_SUITE_P(
    Turns, PlacedAgain,
    ::testing::Values(
        TurnCase{"4:3 to 19.5:9, none", 1024, 768, 2340, 1080, Pin::None, false},
        TurnCase{"16:9 to 5:4, top left", 1920, 1080, 1280, 1024, Pin::Top | Pin::Left, false},
        TurnCase{"5:4 to 16:9, bottom", 1280, 1024, 1920, 1080, Pin::Bottom, false},
        TurnCase{"19.5:9 to 4:3, all", 2340, 1080, 1024, 768, kAllPins, false},
        TurnCase{"5:4 to 19.5:9, visible top edge", 1280, 1024, 2340, 1080, Pin::Top, true},
        TurnCase{"16:9 to 5:4, visible edges", 1920, 1080, 1280, 1024, Pin::Top | Pin::Bottom,
                 true}));

// cover() scales by r and centres the node in the real design size: 1365.33 / 2 = 682.67 and 1024
// / 2 = 512. Afterwards the ratio to the resting scale is kept, not the difference: 1.625 * 1.1 =
// 1.7875, whereas adding the old surplus of 0.1333 would give 1.7583.
TEST(Cover, FillsEveryShapeAndKeepsAPulseInProportion) {
    ScreenLayout::setupVisibleRect({1920, 1080}, {1024, 768});
    engine::Node* bg = engine::Node::create();
    ScreenLayout::cover(bg);
    EXPECT_NEAR(bg->scale(), 1.3333f, 1e-3);
    EXPECT_NEAR(bg->position().x, 682.67f, 0.01);
    EXPECT_NEAR(bg->position().y, 512, 0.01);
    // Half-way through a breath, 10 % bigger than at rest.
    bg->setScale(bg->scale() * 1.1f);

    ScreenLayout::setupVisibleRect({2340, 1080}, {1024, 768});
    bg->screenRule()->apply(*bg);
    EXPECT_NEAR(bg->scale(), 1.625f * 1.1f, 1e-3);
    EXPECT_NEAR(bg->position().x, 832, 0.01);
    EXPECT_NEAR(bg->position().y, 624, 0.01);
}

// follow() places the node at once and repeats the place function when the rule is applied. The
// node is then at 55, its place moves from 50 to 80, and the 30 units are added: 85.
TEST(Follow, MovesByAsMuchAsItsPlaceMoved) {
    float edge = 50;
    engine::Node* node = engine::Node::create();
    // Captures edge by reference so that the later change to 80 is seen; edge must therefore live
    // as long as the rule is used.
    ScreenLayout::follow(node, [&edge](engine::Node&) { return engine::Vec2{edge, 10}; });
    EXPECT_FLOAT_EQ(node->position().x, 50);
    node->setPosition(node->position() + engine::Vec2{5, 0});  // the child moved it
    edge = 80;
    node->screenRule()->apply(*node);
    EXPECT_FLOAT_EQ(node->position().x, 85);
    EXPECT_FLOAT_EQ(node->position().y, 10);
}

// A piece on a spot of the town picture (the alarm's target, hopping between
// places of the picture) stays on that spot when the picture is covered
// again for a new shape, wherever it is in another parent of the same layer.
TEST(KeepOnPicture, StaysOnTheSpotOfThePictureUnderIt) {
    struct Turn {
        engine::Size from, to;
    };
    for (const Turn& turn : {Turn{{2340, 1080}, {1024, 768}}, Turn{{1024, 768}, {1280, 1024}},
                             Turn{{1920, 1080}, {2340, 1080}}}) {
        ScreenLayout::setupVisibleRect(turn.from, {1024, 768});
        // Holding the layer keeps the whole tree under it alive for this turn of the loop.
        engine::RefPtr<engine::Node> layer(engine::Node::create());
        engine::Node* picture = engine::Node::create();
        picture->setContentSize({1024, 768});
        // With the anchor in the middle, the centre that cover() sets is the centre of the
        // picture, and scaling spreads evenly around it.
        picture->setAnchor({0.5f, 0.5f});
        layer->addChild(picture);
        ScreenLayout::cover(picture);
        engine::Node* holder = engine::Node::create();  // a menu at the layer's origin
        layer->addChild(holder);
        engine::Node* piece = engine::Node::create();
        holder->addChild(piece);
        // A third of the way from one spot of the picture to another.
        const engine::Vec2 from{299, 209}, to{821, 284};
        // Works out to (473, 234), a point that is neither the centre nor a corner, so both the
        // scale and the position of the picture matter. On 19.5:9 it lies at 832 + (473 - 512) *
        // 1.625 = 768.625 and 624 + (234 - 384) * 1.625 = 380.25; on 4:3 it is (473, 234) again.
        const engine::Vec2 spot = from + (to - from) * (1.0f / 3);
        // A world point can serve as the piece's position only because the holder and the layer
        // stay at the origin, unscaled.
        piece->setPosition(picture->toWorldSpace(spot));
        ScreenLayout::keepOnPicture(piece, picture);

        ScreenLayout::setupVisibleRect(turn.to, {1024, 768});
        // The picture is covered again before the piece is moved, so that the piece can be placed
        // from the picture's new scale and centre.
        picture->screenRule()->apply(*picture);
        piece->screenRule()->apply(*piece);
        // Taken from the picture after the turn, so the check follows the picture itself and not a
        // second copy of the layout formula.
        const engine::Vec2 want = picture->toWorldSpace(spot);
        EXPECT_NEAR(piece->position().x, want.x, 0.01) << turn.to.width << "x" << turn.to.height;
        EXPECT_NEAR(piece->position().y, want.y, 0.01) << turn.to.width << "x" << turn.to.height;
    }
    ScreenLayout::keepOnPicture(nullptr, nullptr);  // ignored, as every null piece is
}

// A scene may place a piece it could not make (its picture missing): the
// call does nothing, the layout stays as it was, and the next piece placed
// still lands where its pins say.
TEST(Placement, NullNodeIsIgnored) {
    ScreenLayout::setupVisibleRect({1920, 1080}, {1024, 768});
    ScreenLayout::place(nullptr, 1, 2, Pin::Top | Pin::Left);
    ScreenLayout::placeToVisibleEdge(nullptr, 1, 2, Pin::Top | Pin::Bottom);
    ScreenLayout::cover(nullptr);
    ScreenLayout::follow(nullptr, [](engine::Node&) { return engine::Vec2{}; });
    // These are the 16:9 values from the layout table, unchanged by the ignored calls.
    EXPECT_NEAR(ScreenLayout::getDesignOffset().x, 170.67f, 0.01);
    EXPECT_NEAR(ScreenLayout::getDesignOffset().y, 128, 0.01);
    EXPECT_NEAR(ScreenLayout::getRealDesignScale(), 1.3333f, 1e-3);
    engine::Node* node = engine::Node::create();
    ScreenLayout::place(node, 100, 200, Pin::Top);
    EXPECT_NEAR(node->position().x, 270.67f, 0.01);
    EXPECT_NEAR(node->position().y, 456, 0.01);
    // Placing the same node again starts from the given point, not from where the node is: 10 +
    // 170.67 and 20 + 128, with nothing left over from the earlier (270.67, 456).
    ScreenLayout::placeToVisibleEdge(node, 10, 20, Pin::Top | Pin::Bottom);
    EXPECT_NEAR(node->position().x, 180.67f, 0.01);
    EXPECT_NEAR(node->position().y, 148, 0.01);
}

}  // namespace
