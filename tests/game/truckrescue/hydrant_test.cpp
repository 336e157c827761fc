#include <gtest/gtest.h>

#include "Classes/frame/Dialog.h"
#include "engine/harness/test_harness.h"
#include "engine/media/sprite.h"
#include "tests/game/truckrescue/cushion_hydrant_stage.h"

using engine::TestHarness;
using engine::Vec2;
using subgametest::Finger;
using subgametest::particleChildren;

namespace {

constexpr const char* kWater = "Sounds/44_water.mp3";
constexpr const char* kStars = "Sounds/46_starblink.mp3";

class HydrantTest : public subgametest::SubGameStage {
  protected:
    void SetUp() override {
        SubGameStage::SetUp();
        layer_ = HydrantLayer::create();
        ASSERT_NE(layer_, nullptr);
        layer_->setDelegate(host_);
        host_->addChild(layer_, 3);
        pipe_ = layer_->getWaterPipe();
        valve_ = layer_->getWaterBar();
        start_ = pipe_->getStartPosition();
    }
    Vec2 hose() { return TestHarness::centreOf(pipe_); }
    Vec2 valve() { return TestHarness::centreOf(valve_); }
    // How far left of its start the hose is.
    float offset() { return start_.x - pipe_->position().x; }
    // Leftward finger travel in steps of 20 points.
    void pull(float travel) {
        Finger f{h()};
        f.down(hose());
        for (; travel > 0; travel -= 20) f.by(-std::min(travel, 20.0f), 0);
        f.up();
    }
    void connect() { pull(240); }
    // One touch on the valve moving right by `dx` in steps.
    void swipe(float dx, int steps = 1, int id = 0) {
        Finger f{h(), id};
        f.down(valve());
        for (int i = 0; i < steps; ++i) f.by(dx / steps, 0);
        f.up();
    }
    bool pulsing() { return valve_->actionByTag(HydrantLayer::kPulseTag) != nullptr; }

    HydrantLayer* layer_ = nullptr;
    WaterPipe* pipe_ = nullptr;
    WaterBar* valve_ = nullptr;
    Vec2 start_;
};

TEST_F(HydrantTest, TheHoseLiesAtTheRightEdgeNextToTheHydrant) {
    // Pulled fully left, the hose's end meets the hydrant's right side.
    EXPECT_FLOAT_EQ(start_.x, 1024 - 250 + 108);
    EXPECT_FLOAT_EQ(start_.y, 300);
    const engine::Node* hydrant = valve_->parent();
    EXPECT_EQ(std::string(hydrant->className()), "Sprite");
    const Vec2 joint = pipe_->toWorldSpace(Vec2{-276, 237});
    EXPECT_NEAR(TestHarness::centreOf(hydrant).x, joint.x, 0.01);
    EXPECT_NEAR(TestHarness::centreOf(hydrant).y, joint.y, 0.01);
}

TEST_F(HydrantTest, TheHoseFollowsLeftwardMovesAtHalfSpeedUpToTheHydrant) {
    Finger f{h()};
    f.down(hose());
    f.by(50, 0);  // rightward: ignored
    EXPECT_FLOAT_EQ(offset(), 0);
    f.by(-40, 30);
    EXPECT_FLOAT_EQ(offset(), 20);
    EXPECT_FLOAT_EQ(pipe_->position().y, start_.y);
    f.by(30, 0);  // not even back towards the start
    EXPECT_FLOAT_EQ(offset(), 20);
    f.by(-174, 0);  // 214 points of leftward travel in all
    EXPECT_FLOAT_EQ(offset(), 107);
    EXPECT_FALSE(valve_->isTouchEnabled());
    EXPECT_EQ(particleChildren(pipe_), 0);
    f.by(-2, 0);
    EXPECT_FLOAT_EQ(offset(), 108);
    EXPECT_TRUE(valve_->isTouchEnabled());
    EXPECT_TRUE(pulsing());
    EXPECT_EQ(particleChildren(pipe_), 1);
    f.by(-100, 0);
    EXPECT_FLOAT_EQ(offset(), 108);
    f.up();
    h().advance(0.5);
    EXPECT_FLOAT_EQ(offset(), 108);  // stays where it was let go
    // Connected once: a second pull sparkles nothing more.
    pull(100);
    EXPECT_EQ(effects(kStars), 1);
}

TEST_F(HydrantTest, TouchingTheHoseDuringItsHintPutsItBack) {
    h().advance(0.5);
    EXPECT_LT(offset(), -5);  // nudged right by the hint
    Finger f{h()};
    f.down(hose());
    EXPECT_FLOAT_EQ(offset(), 0);
    f.up();
    h().advance(2.0);
    EXPECT_FLOAT_EQ(offset(), 0);
    EXPECT_EQ(pipe_->actionByTag(WaterPipe::kHintTag), nullptr);
}

TEST_F(HydrantTest, TheValveWaitsForTheHose) {
    const int before = host_->fellThrough;
    swipe(60, 3);
    EXPECT_EQ(layer_->getTurnCount(), 0);
    EXPECT_EQ(host_->fellThrough, before + 1);  // not claimed
    EXPECT_FALSE(pulsing());
    connect();
    swipe(60, 3);
    EXPECT_EQ(layer_->getTurnCount(), 1);
    EXPECT_EQ(host_->fellThrough, before + 1);
}

TEST_F(HydrantTest, EachTouchTurnsTheValveOnceAfterARightwardSwipeOfMoreThanTenPoints) {
    connect();
    const struct {
        float dx;
        int steps;
        float dy;
        int turns;
    } cases[] = {
        {10, 1, 0, 0},    {10, 5, 0, 0},   {-80, 4, 0, 0}, {0, 1, 80, 0},
        {10.5f, 1, 0, 1}, {200, 10, 0, 1}, {30, 3, 40, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << " in " << c.steps << ", dy " << c.dy);
        const int before = layer_->getTurnCount();
        Finger f{h()};
        f.down(valve());
        for (int i = 0; i < c.steps; ++i) f.by(c.dx / c.steps, c.dy / c.steps);
        f.up();
        EXPECT_EQ(layer_->getTurnCount() - before, c.turns);
    }
    // Leftward first, then right past the start: measured from where it began.
    Finger f{h()};
    f.down(valve());
    f.by(-30, 0);
    f.by(35, 0);
    EXPECT_EQ(layer_->getTurnCount(), 3);
    f.by(6, 0);
    EXPECT_EQ(layer_->getTurnCount(), 4);
    f.up();
}

TEST_F(HydrantTest, TheHoseFillsInTwoStepsAndTheGameLeavesAfterTheFourthTurn) {
    connect();
    h().advance(0.5);
    EXPECT_TRUE(pulsing());
    const char* pictures[] = {
        "Content/CarRescue/shuiguan_1.png", "Content/CarRescue/shuiguan_2.png",
        "Content/CarRescue/shuiguan_2.png", "Content/CarRescue/shuiguan_3.png"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        swipe(40, 2);
        EXPECT_FALSE(pulsing());
        EXPECT_FLOAT_EQ(valve_->scale(), 1.0f);
        EXPECT_EQ(layer_->getTurnCount(), i + 1);
        EXPECT_EQ(effects(kWater), i + 1);
        EXPECT_EQ(pipe_->imageFile(), pictures[i]);
    }
    EXPECT_EQ(effects(kStars), 2);  // connected, then full
    EXPECT_EQ(host_->hydrantOver, 0);
    swipe(40, 2);  // a fifth: the sound only
    EXPECT_EQ(effects(kWater), 5);
    EXPECT_EQ(effects(kStars), 2);
    EXPECT_EQ(pipe_->imageFile(), "Content/CarRescue/shuiguan_3.png");
    h().advance(0.95);
    EXPECT_EQ(host_->hydrantOver, 1);
    EXPECT_EQ(layer_->parent(), host_);
    h().advance(1.1);
    EXPECT_TRUE(h().findAllIncludingHidden("HydrantLayer").empty());
    EXPECT_EQ(host_->hydrantOver, 1);
}

TEST_F(HydrantTest, TheValveTurnsThreeTimesAndShowsItsRestingFrameAgain) {
    connect();
    const std::string resting = valve_->imageFile();
    swipe(40, 2);
    h().advance(0.2);
    EXPECT_EQ(valve_->imageFile(), "Content/CarRescue/quan_2.png");
    h().advance(0.8);  // three passes of two frames, 0.15 s each
    EXPECT_EQ(valve_->imageFile(), resting);
    // A new touch cuts a turn short; the resting frame comes back anyway.
    swipe(40, 2);
    h().advance(0.2);
    Finger f{h()};
    f.down(valve());
    EXPECT_EQ(valve_->imageFile(), resting);
    f.up();
    h().advance(1.0);
    EXPECT_EQ(valve_->imageFile(), resting);
}

TEST_F(HydrantTest, BackKeyOpensTheDialogOnTheSubGame) {
    h().back();
    auto* dialog = dynamic_cast<Dialog*>(h().find("Dialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parent(), layer_);
    h().advance(0.5);
    // The dialog keeps the hose from the finger: its hint runs on.
    pull(240);
    EXPECT_NE(pipe_->actionByTag(WaterPipe::kHintTag), nullptr);
    EXPECT_LE(offset(), 0);
    EXPECT_FALSE(valve_->isTouchEnabled());
}

TEST_F(HydrantTest, TheBackKeyNeverLeavesADialogOnTheLeavingGame) {
    connect();
    for (int i = 0; i < 4; ++i) swipe(40, 2);
    h().advance(0.8);
    h().back();  // just before the end, before the pause: the dialog holds it
    ASSERT_NE(h().find("Dialog"), nullptr);
    h().advance(2.0);
    EXPECT_EQ(host_->hydrantOver, 0);
    ASSERT_TRUE(h().tapNode("MenuItemImage[file=UI/dialog_btn_neg.png]"));
    h().advance(1.0);
    EXPECT_EQ(host_->hydrantOver, 1);
    h().back();  // while it slides away: the scene below answers
    auto* dialog = dynamic_cast<Dialog*>(h().find("Dialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parent(), host_);
}

TEST_F(HydrantTest, FranticTapsAndSecondFingers) {
    for (int i = 0; i < 40; ++i) {
        const Vec2 p = i % 2 ? hose() : valve();
        h().tap(p.x + (i % 5) * 10 - 20, p.y, i % 3);
    }
    EXPECT_EQ(layer_->getTurnCount(), 0);
    EXPECT_FLOAT_EQ(offset(), 0);

    // Two fingers on the hose pull it no faster than one.
    Finger a{h(), 0};
    Finger b{h(), 1};
    a.down(hose());
    b.down(hose());
    a.by(-40, 0);
    b.by(-40, 0);
    EXPECT_FLOAT_EQ(offset(), 20);
    b.up();
    a.by(-200, 0);
    a.up();
    ASSERT_TRUE(valve_->isTouchEnabled());

    // Two fingers swiping the valve together turn it once.
    a.down(valve());
    b.down(valve());
    a.by(30, 0);
    b.by(30, 0);
    a.up();
    b.up();
    EXPECT_EQ(layer_->getTurnCount(), 1);

    // Swipes as fast as the frames go: one turn each, one ending.
    for (int i = 0; i < 7; ++i) swipe(20, 1, i % 2);
    EXPECT_EQ(layer_->getTurnCount(), 8);
    EXPECT_EQ(effects(kWater), 8);
    h().advance(2.5);
    EXPECT_EQ(host_->hydrantOver, 1);
    EXPECT_TRUE(h().findAllIncludingHidden("HydrantLayer").empty());
}

}  // namespace
