// The meter behind --drawn-scales: how many target pixels a point of each
// picture as designed covers, whatever draws it.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/drawn_scale_meter.h"
#include "engine/media/nine_slice_sprite.h"
#include "engine/media/picture_trim.h"
#include "engine/media/sprite.h"
#include "media_fixture.h"

using namespace engine;
using namespace mediatest;

namespace {

// Visits nodes with a meter in place of a drawing canvas and checks the scale it records under
// each picture's file name. The meter's own mapping of 2 target pixels a point is combined with
// the node's transform. One picture is stored whole and one cut and shrunk, to show that the scale
// refers to the designed size, not the stored pixels.
class DrawnScaleMeterTest : public MediaTest {
  protected:
    void SetUp() override {
        MediaTest::SetUp();
        // 40 x 20 points; the cut one holds its middle at a quarter of the pixels.
        writePicture(dir / "wide.png", 80, 40, [](int, int) { return kRed; });
        writePicture(dir / "cut.png", 10, 5, [](int, int) { return kRed; });
        std::ofstream(dir / kPictureTrimIndex) << "cut.png 80 40 20 10 40 20 10 5\n";
    }
};

TEST_F(DrawnScaleMeterTest, ScaleIsTargetPixelsAPointOfThePictureAsDesigned) {
    struct Case {
        const char* what;
        const char* file;
        std::function<Node*(const char*)> make;
        double expected;  // on a target of 2 pixels a world point
    };
    auto sprite = [](float scaleX, float scaleY, float turn) {
        // Captures by value, since the returned maker runs after this call's parameters are gone.
        return [=](const char* file) -> Node* {
            Sprite* s = Sprite::create(file);
            s->setScaleX(scaleX);
            s->setScaleY(scaleY);
            s->setRotation(turn);
            s->setPosition(50, 50);
            return s;
        };
    };
    // The axis stretched most decides, and its sign does not count: 0.5 by 1.5 gives 2 * 1.5 = 3,
    // and -0.75 gives 2 * 0.75 = 1.5.
    const Case cases[] = {
        {"as it is", "wide.png", sprite(1, 1, 0), 2.0},
        {"half the size, turned", "wide.png", sprite(0.5f, 0.5f, 30), 1.0},
        {"stretched along one axis", "wide.png", sprite(0.5f, 1.5f, 0), 3.0},
        {"mirrored", "wide.png", sprite(-0.75f, 0.75f, 0), 1.5},
        {"cut to a quarter of its pixels", "cut.png", sprite(0.5f, 0.5f, 0), 1.0},
        {"a nine-slice stretched to three times its width", "wide.png",
         [](const char* file) -> Node* {
             NineSliceSprite* n = NineSliceSprite::create(file, Rect{}, Rect{10, 5, 20, 10});
             n->setContentSize({80, 20});
             n->setPosition(50, 50);
             return n;
         },
         // The middle third's 20 points cover 80 - 20 = 60 points.
         2.0 * 60 / 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new meter for each case, because it keeps the largest scale per file and several cases
        // share wide.png.
        DrawnScaleMeter meter(Affine{2, 0, 0, 2, 0, 0});
        Node* node = c.make(c.file);
        ASSERT_NE(node, nullptr);
        node->visit(meter, Affine::identity());
        ASSERT_EQ(meter.largest().count(c.file), 1u);
        EXPECT_NEAR(meter.largest().at(c.file), c.expected, 1e-4);
    }
}

TEST_F(DrawnScaleMeterTest, WhatCannotShowIsNotMeasured) {
    DrawnScaleMeter meter(Affine{2, 0, 0, 2, 0, 0});
    meter.setVisibleArea(Rect{0, 0, 100, 100});
    Sprite* away = Sprite::create("wide.png");
    // The sprite's 40 x 20 points lie wholly outside the visible area, so its file gets no entry
    // at all.
    away->setPosition(500, 500);
    away->visit(meter, Affine::identity());
    EXPECT_TRUE(meter.largest().empty());
}

}  // namespace
