/*
 * Drives a cushion with simulated fingers and checks when it accepts a touch, how far it slides
 * and when it reports a release. The fixture puts one cushion at (600, 200) in a picture on the
 * host and hands it a delegate that counts releases. Each test then moves fingers or advances the
 * harness clock, and compares the cushion's position and that count.
 */
#include <gtest/gtest.h>

#include "Classes/Component/Cushion.h"
#include "engine/actions/actions.h"
#include "engine/harness/test_harness.h"
#include "tests/game/truckrescue/cushion_hydrant_stage.h"

using engine::TestHarness;
using engine::Vec2;
using subgametest::Finger;

namespace {

struct Releases : CushionDelegate {
    void onCushionTouchEnded() override { ++count; }
    int count = 0;
};

class CushionDragTest : public subgametest::SubGameStage {
  protected:
    void SetUp() override {
        SubGameStage::SetUp();
        // The scene picture, unscaled at the origin: its space is the world's.
        engine::Node* picture = engine::Node::create();
        host_->addChild(picture, 2);
        cushion_ = Cushion::create("Content/CarRescue/dianzi.png");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test dereferences a
        // null cushion.
        ASSERT_NE(cushion_, nullptr);
        cushion_->setStartPosition({600, 200});
        cushion_->setDelegate(&releases_);
        picture->addChild(cushion_);
    }
    float x() { return cushion_->position().x; }
    // A drag by `dx` in one move; true when the cushion took the touch.
    bool drag(float dx, int id = 0) {
        // An unchanged fellThrough count after the whole gesture means the cushion took the touch.
        // The 35 units of vertical travel must never show in its position.
        const int before = host_->fellThrough;
        Finger f{h(), id};
        f.down(TestHarness::centreOf(cushion_));
        f.by(dx, 35);
        f.up();
        return host_->fellThrough == before;
    }

    Cushion* cushion_ = nullptr;
    Releases releases_;
};

TEST_F(CushionDragTest, ItTakesNoTouchUntilEnabled) {
    EXPECT_FALSE(cushion_->isTouchEnabled());
    EXPECT_FALSE(drag(-100));
    EXPECT_FLOAT_EQ(x(), 600);
    EXPECT_EQ(releases_.count, 0);
}

TEST_F(CushionDragTest, ItSlidesSidewaysInsideThePictureAndReportsEveryRelease) {
    cushion_->setTouchEnabled(true);
    cushion_->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::MoveBy::create(0.75f, Vec2{-20, 0}),
        engine::MoveBy::create(0.75f, Vec2{20, 0}),
    })));
    // Stops 0.3 s into the first 0.75 s leg, with x near 592, so the touch lands mid-sway; the
    // held x is read back, not hard-coded.
    h().advance(0.3);
    Finger f{h()};
    f.down(TestHarness::centreOf(cushion_));
    const float held = x();
    h().advance(1.0);
    EXPECT_FLOAT_EQ(x(), held);  // the sway is over
    f.by(-100, 40);
    EXPECT_FLOAT_EQ(x(), held - 100);
    EXPECT_FLOAT_EQ(cushion_->position().y, 200);
    f.up();
    EXPECT_EQ(releases_.count, 1);

    cushion_->setStartPosition({600, 200});
    const struct {
        float dx;
        // Moves ending at 1 and 1023 are kept, while those ending at 0 or 1024 are dropped whole,
        // not clamped: 600 - 700 leaves x at 600.
        float x;
    } cases[] = {{-599, 1}, {-600, 600}, {-700, 600}, {423, 1023}, {424, 600}, {0, 600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dx);
        cushion_->setPosition(600, 200);
        EXPECT_TRUE(drag(c.dx));
        EXPECT_FLOAT_EQ(x(), c.x);
    }
    // One release from the first drag plus six from the table; rejected moves still count.
    EXPECT_EQ(releases_.count, 7);

    f.down(TestHarness::centreOf(cushion_));
    f.cancel();
    EXPECT_EQ(releases_.count, 8);
}

TEST_F(CushionDragTest, ACatchRestsItForOneSecondUnlessItIsSwitchedOffForGood) {
    cushion_->setTouchEnabled(true);
    cushion_->tempDisableTouch();
    h().advance(0.5);
    cushion_->tempDisableTouch();  // a second catch: a full second again
    // Now at 1.4 s: the first rest alone would have ended at 1.0, but the second lasts until 1.5.
    h().advance(0.9);
    EXPECT_FALSE(drag(-50));
    EXPECT_FLOAT_EQ(x(), 600);
    h().advance(0.2);
    EXPECT_TRUE(cushion_->isTouchEnabled());
    EXPECT_TRUE(drag(-50));
    EXPECT_FLOAT_EQ(x(), 550);

    cushion_->tempDisableTouch();
    cushion_->setTouchEnabled(false);
    // Outlasts the pending one-second rest, which must not switch touch back on.
    h().advance(3.0);
    EXPECT_FALSE(cushion_->isTouchEnabled());
    EXPECT_FALSE(drag(-50));
}

TEST_F(CushionDragTest, ARestDuringADragStopsItButTheReleaseIsStillReported) {
    cushion_->setTouchEnabled(true);
    Finger f{h()};
    f.down(TestHarness::centreOf(cushion_));
    f.by(-30, 0);
    cushion_->tempDisableTouch();
    f.by(-30, 0);
    EXPECT_FLOAT_EQ(x(), 570);
    f.up();
    EXPECT_EQ(releases_.count, 1);
}

TEST_F(CushionDragTest, OneFingerDragsAtATime) {
    cushion_->setTouchEnabled(true);
    Finger a{h(), 0};
    Finger b{h(), 1};
    a.down(TestHarness::centreOf(cushion_));
    b.down(TestHarness::centreOf(cushion_));
    b.by(200, 0);
    EXPECT_FLOAT_EQ(x(), 600);
    b.up();
    EXPECT_EQ(releases_.count, 0);
    a.by(-40, 0);
    a.up();
    EXPECT_FLOAT_EQ(x(), 560);
    EXPECT_EQ(releases_.count, 1);
    // The second finger's touch was swallowed too, though it moved nothing and reported no
    // release.
    EXPECT_EQ(host_->fellThrough, 0);
}

}  // namespace
