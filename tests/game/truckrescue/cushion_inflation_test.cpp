#include <gtest/gtest.h>

#include "Classes/frame/Dialog.h"
#include "engine/harness/test_harness.h"
#include "engine/media/sprite.h"
#include "tests/game/truckrescue/cushion_hydrant_stage.h"

using engine::Node;
using engine::TestHarness;
using engine::Vec2;
using subgametest::Finger;
using subgametest::particleChildren;

namespace {

constexpr const char* kPump = "Sounds/34_bagscale.mp3";
constexpr const char* kStars = "Sounds/46_starblink.mp3";

class CushionInflationTest : public subgametest::SubGameStage {
  protected:
    void SetUp() override {
        SubGameStage::SetUp();
        layer_ = AddGasLayer::create();
        ASSERT_NE(layer_, nullptr);
        layer_->setDelegate(host_);
        host_->addChild(layer_, 3);
        bar_ = layer_->getGasBar();
        rest_ = bar_->position();
    }
    Vec2 handle() { return TestHarness::centreOf(bar_); }
    // How far below its rest the handle is now.
    float depth() { return rest_.y - bar_->position().y; }
    // Handle taken, nudged down to arm it, pushed to `below`, let go.
    void stroke(float below, int id = 0) {
        Finger f{h(), id};
        f.down(handle());
        f.by(0, -5);
        f.by(0, -(below - 5));
        f.up();
        h().advance(0.2);
    }
    std::string cushion() { return layer_->getCushionPicture()->imageFile(); }

    AddGasLayer* layer_ = nullptr;
    GasBar* bar_ = nullptr;
    Vec2 rest_;
};

TEST_F(CushionInflationTest, AStrokeCountsOnlyPastTheStrokeDepthAndInsideTheTrack) {
    const struct {
        float below;
        int counted;
        float heldAt;  // where the handle is just before release
    } cases[] = {
        {130, 0, 130},
        {131, 1, 131},
        {149, 1, 149},
        // The move to 150 leaves the track and is dropped whole.
        {150, 0, 5},
        {170, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.below);
        const int before = layer_->getStrokeCount();
        Finger f{h()};
        f.down(handle());
        f.by(0, -5);
        f.by(0, -(c.below - 5));
        EXPECT_FLOAT_EQ(depth(), c.heldAt);
        f.up();
        h().advance(0.2);
        EXPECT_EQ(layer_->getStrokeCount() - before, c.counted);
        EXPECT_FLOAT_EQ(depth(), 0);  // back at rest after 0.15 s
    }
    EXPECT_EQ(effects(kPump), 2);
}

TEST_F(CushionInflationTest, AStrokeMustStartNearTheRest) {
    Finger f{h()};
    f.down(handle());
    // Straight past the stroke depth in one move: never near the rest, so
    // not armed.
    f.by(0, -140);
    EXPECT_EQ(layer_->getStrokeCount(), 0);
    // Small strokes that never come back within 20 points count at most once.
    f.by(0, 110);  // 30 below
    f.by(0, -110);
    f.by(0, 115);  // 25 below
    f.by(0, -115);
    EXPECT_EQ(layer_->getStrokeCount(), 0);
    f.by(0, 121);  // 19 below: armed
    f.by(0, -121);
    f.by(0, 100);
    f.by(0, -100);
    EXPECT_EQ(layer_->getStrokeCount(), 1);
    f.up();
    h().advance(0.2);
    // Lifting it above the rest is ignored and arms nothing, so pushing
    // straight down afterwards does not count.
    f.down(handle());
    f.by(0, 10);
    EXPECT_FLOAT_EQ(depth(), 0);
    EXPECT_FALSE(bar_->isArmed());
    f.by(0, -140);
    EXPECT_FLOAT_EQ(depth(), 140);
    EXPECT_EQ(layer_->getStrokeCount(), 1);
    f.up();
    h().advance(0.2);
    // Armed in one touch, counted in the next.
    f.down(handle());
    f.by(0, -10);
    f.up();
    h().advance(0.2);
    f.down(handle());
    f.by(0, -135);
    f.up();
    EXPECT_EQ(layer_->getStrokeCount(), 2);
    EXPECT_EQ(effects(kPump), 2);
}

TEST_F(CushionInflationTest, ArmingNeedsTheHandleCloserThanTwentyPointsToItsRest) {
    const struct {
        float armedAt;
        int counted;
    } cases[] = {{19.5f, 1}, {20, 0}, {0.5f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.armedAt);
        const int before = layer_->getStrokeCount();
        Finger f{h()};
        f.down(handle());
        f.by(0, -140);  // straight down: not armed
        f.by(0, 140 - c.armedAt);
        EXPECT_FLOAT_EQ(depth(), c.armedAt);
        f.by(0, -(135 - c.armedAt));
        f.up();
        h().advance(0.2);
        EXPECT_EQ(layer_->getStrokeCount() - before, c.counted);
    }
}

TEST_F(CushionInflationTest, TheCushionGrowsInTwoStepsAndTheGameLeavesAfterTheFourth) {
    const char* pictures[] = {"Content/CarRescue/dianzi_1.png", "Content/CarRescue/dianzi_2.png",
                              "Content/CarRescue/dianzi_2.png", "Content/CarRescue/dianzi_3.png"};
    EXPECT_EQ(cushion(), "Content/CarRescue/dianzi_1.png");
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        stroke(140);
        EXPECT_EQ(layer_->getStrokeCount(), i + 1);
        EXPECT_EQ(effects(kPump), i + 1);
        EXPECT_EQ(cushion(), pictures[i]);
    }
    EXPECT_EQ(particleChildren(layer_->getCushionPicture()), 1);
    EXPECT_EQ(effects(kStars), 1);
    EXPECT_EQ(host_->gasOver, 0);

    // A fifth stroke in the last second: the sound and nothing else.
    stroke(140);
    EXPECT_EQ(effects(kPump), 5);
    EXPECT_EQ(cushion(), "Content/CarRescue/dianzi_3.png");
    EXPECT_EQ(effects(kStars), 1);

    h().advance(0.65);  // 1 s after the fourth stroke
    EXPECT_EQ(host_->gasOver, 1);
    EXPECT_EQ(layer_->parent(), host_);
    h().advance(0.5);
    EXPECT_GT(layer_->position().y, 600);  // on its way up
    // Still playable while it slides: the sound only.
    stroke(140);
    EXPECT_EQ(effects(kPump), 6);
    h().advance(0.6);
    EXPECT_TRUE(h().findAllIncludingHidden("AddGasLayer").empty());
    EXPECT_EQ(host_->gasOver, 1);
    // Where the handle was, a touch now reaches the scene.
    const int before = host_->fellThrough;
    h().tap(235, 465);
    EXPECT_EQ(host_->fellThrough, before + 1);
}

TEST_F(CushionInflationTest, TheHintPumpsUntilTheHandleIsTaken) {
    h().advance(1.0);
    EXPECT_GT(depth(), 5);  // halfway down its slow push
    Finger f{h()};
    f.down(handle());
    EXPECT_FLOAT_EQ(depth(), 0);
    f.up();
    h().advance(4.0);
    EXPECT_FLOAT_EQ(depth(), 0);  // the hint is over for good
    EXPECT_EQ(layer_->getStrokeCount(), 0);
}

TEST_F(CushionInflationTest, AHandleTakenBeforeTheHintStartsIsNotPulledAway) {
    Finger f{h()};
    f.down(handle());
    f.by(0, -10);
    h().advance(1.5);  // past the hint's start
    EXPECT_FLOAT_EQ(depth(), 10);
    f.up();
    h().advance(3.0);
    EXPECT_FLOAT_EQ(depth(), 0);
}

TEST_F(CushionInflationTest, ATouchBesideTheHandleIsLeftToTheScene) {
    h().advance(1.0);
    const float hinted = depth();
    const int before = host_->fellThrough;
    const Node* body = bar_->parent();
    // Beside the handle, on the pump body, and on the cushion picture.
    for (Vec2 p : {Vec2{handle().x + 100, handle().y}, TestHarness::centreOf(body),
                   TestHarness::centreOf(layer_->getCushionPicture())}) {
        Finger f{h()};
        f.down(p);
        f.by(0, -140);
        f.up();
    }
    EXPECT_EQ(host_->fellThrough, before + 3);
    EXPECT_EQ(layer_->getStrokeCount(), 0);
    EXPECT_GT(depth(), hinted);  // the hint runs on, untouched
}

TEST_F(CushionInflationTest, BackKeyOpensTheDialogOnTheSubGame) {
    h().back();
    auto* dialog = dynamic_cast<Dialog*>(h().find("Dialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parent(), layer_);
    EXPECT_EQ(dialog->zOrder(), 9999);
    // The dialog keeps the handle from the finger.
    h().advance(0.5);
    stroke(140);
    EXPECT_EQ(layer_->getStrokeCount(), 0);
}

// A leaving game must not take the dialog with it off the screen: the back
// key then goes to the scene below, and a dialog already open holds the
// game back until it is answered.
TEST_F(CushionInflationTest, TheBackKeyNeverLeavesADialogOnTheLeavingGame) {
    for (int i = 0; i < 4; ++i) stroke(140);
    h().advance(0.9);  // the game has started to leave
    ASSERT_EQ(host_->gasOver, 1);
    h().back();
    auto* dialog = dynamic_cast<Dialog*>(h().find("Dialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parent(), host_);
}

TEST_F(CushionInflationTest, AnOpenDialogHoldsTheEndUntilItIsAnswered) {
    for (int i = 0; i < 4; ++i) stroke(140);
    h().advance(0.5);  // 0.27 s before the end
    h().back();
    ASSERT_NE(h().find("Dialog"), nullptr);
    h().advance(2.0);
    EXPECT_EQ(host_->gasOver, 0);
    EXPECT_FLOAT_EQ(layer_->position().y, 0);
    ASSERT_TRUE(h().tapNode("MenuItemImage[file=UI/dialog_btn_neg.png]"));
    h().advance(1.0);
    EXPECT_EQ(host_->gasOver, 1);
    h().advance(1.0);
    EXPECT_TRUE(h().findAllIncludingHidden("AddGasLayer").empty());
}

TEST_F(CushionInflationTest, FranticTapsAndASecondFingerDoNotPump) {
    for (int i = 0; i < 40; ++i) {
        h().tap(handle().x + (i % 5) * 20 - 40, handle().y + (i % 7) * 20 - 60, i % 3);
    }
    h().advance(0.2);
    EXPECT_EQ(layer_->getStrokeCount(), 0);
    EXPECT_FLOAT_EQ(depth(), 0);

    // A second finger on the held handle moves nothing.
    Finger first{h(), 0};
    Finger second{h(), 1};
    first.down(handle());
    first.by(0, -10);
    second.down(handle());
    second.by(0, -140);
    EXPECT_FLOAT_EQ(depth(), 10);
    second.up();
    EXPECT_FLOAT_EQ(depth(), 10);
    first.by(0, -125);
    EXPECT_EQ(layer_->getStrokeCount(), 1);
    first.up();

    // Pumping as fast as the frames go still needs the full stroke each time.
    for (int i = 0; i < 6; ++i) stroke(135, i % 2);
    EXPECT_EQ(layer_->getStrokeCount(), 7);
    h().advance(2.5);
    EXPECT_EQ(host_->gasOver, 1);
}

}  // namespace
