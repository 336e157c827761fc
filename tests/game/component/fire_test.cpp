/*
 * Burns single fires on a simulated clock and checks how their size, stage and reports change with
 * each tick. SetUp() runs an empty room; a test adds a fire with addFire(), starts it, covers or
 * uncovers it with setPutDown(), and counts ticks. The scale is the state that matters: it decides
 * the stage, the stage decides the rate, and either end of the range gives one report to the
 * shared delegate.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/Component/Fire.h"
#include "engine/core/notification_center.h"
#include "engine/nodes/layer.h"
#include "tests/game/game_test.h"

using engine::Rect;
using engine::TestHarness;

namespace {

class RecordingFireDelegate : public FireDelegate {
  public:
    void onFirePutDown() override { ++putDown; }
    void onFireOutOfControl() override { ++outOfControl; }
    int putDown = 0;
    int outOfControl = 0;
};

class FireTest : public ::testing::Test {
  protected:
    void SetUp() override {
        stage_.reset();
        stage_ = std::make_unique<gametest::GameStage>();
        stage_->setUpLayout();
        engine::Scene* scene = engine::Scene::create();
        room_ = engine::Layer::create();
        scene->addChild(room_);
        h().run(scene);
    }
    TestHarness& h() { return stage_->harness(); }

    // Returns a value, so a fatal assertion cannot be used here; a failed creation is noted and
    // handed back as null. The room holds the fire afterwards, and the returned pointer is for
    // looking at it.
    Fire* addFire(FireColor color, float scale = 0.3f) {
        Fire* fire = Fire::create(color);
        EXPECT_NE(fire, nullptr);
        if (!fire) return nullptr;
        fire->setPosition(500, 400);
        fire->setScale(scale);
        fire->setDelegate(&delegate_);
        room_->addChild(fire, 1);
        return fire;
    }
    // A fire ticks every 0.1 s: six frames of the harness's 1/60 s clock.
    void ticks(int n) { h().frames(6 * n); }
    // A fire set to a size by hand learns its stage on its next tick; one tick
    // without growth gets it there as if it had grown to that size.
    void burnAtSetSize(Fire* fire) {
        // Growth is stopped first so that the tick below leaves the scale exactly as set. The stop
        // survives start().
        fire->stopScaleUp();
        fire->start();
        ticks(1);
    }

    std::unique_ptr<gametest::GameStage> stage_;
    engine::Layer* room_ = nullptr;
    RecordingFireDelegate delegate_;
};

// Each picture stays for 0.15 s, so two steps of that length lead back to the first. The flicker
// begins on creation, without start().
TEST_F(FireTest, EachColourFlickersBetweenItsTwoPictures) {
    const struct {
        FireColor color;
        const char* first;
        const char* second;
    } cases[] = {
        {kFireColorRed, "Content/PutDownFire/hong_1.png", "Content/PutDownFire/hong_2.png"},
        {kFireColorPurple, "Content/PutDownFire/zi_1.png", "Content/PutDownFire/zi_2.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        Fire* fire = addFire(c.color);
        ASSERT_NE(fire, nullptr);
        EXPECT_EQ(fire->getFireColor(), c.color);
        EXPECT_FLOAT_EQ(fire->scaleX(), 0.3f);
        EXPECT_EQ(fire->getStage(), 0);
        EXPECT_NE(fire->actionByTag(Fire::kFlickerTag), nullptr);
        h().frames(1);
        EXPECT_EQ(fire->imageFile(), c.first);
        h().advance(0.15);
        EXPECT_EQ(fire->imageFile(), c.second);
        h().advance(0.15);
        EXPECT_EQ(fire->imageFile(), c.first);
        // Not started: the flicker runs but the size does not change.
        EXPECT_FLOAT_EQ(fire->scaleX(), 0.3f);
    }
}

// Growth is 0.006 a tick in stage 0: 33 ticks give 0.498, and the 34th gives 0.504 and stage 1.
// Another 80 ticks bring it to full size, 34 + 80 = 114. Reaching it stops the fire, so the report
// cannot come again.
TEST_F(FireTest, UnsprayedFireGetsOutOfControlAfterAbout11Seconds) {
    Fire* fire = addFire(kFireColorRed);
    fire->start();
    ticks(33);
    EXPECT_EQ(fire->getStage(), 0);
    ticks(1);
    EXPECT_EQ(fire->getStage(), 1);
    EXPECT_NEAR(fire->scaleX(), 0.504f, 1e-4);
    ticks(79);
    EXPECT_EQ(delegate_.outOfControl, 0);
    EXPECT_LT(fire->scaleX(), 1.0f);
    ticks(1);  // 114 ticks, 11.4 s
    EXPECT_EQ(delegate_.outOfControl, 1);
    EXPECT_FLOAT_EQ(fire->scaleX(), 1.0f);
    EXPECT_EQ(fire->getStage(), 3);
    EXPECT_FALSE(fire->isStarted());
    h().advance(2);
    EXPECT_EQ(delegate_.outOfControl, 1);
    EXPECT_EQ(delegate_.putDown, 0);
}

// Stopping growth leaves shrinking alone: ten covered ticks at 0.01 take 0.9 to 0.8.
TEST_F(FireTest, StoppedGrowthNeverGetsOutOfControlButCanStillShrink) {
    Fire* fire = addFire(kFireColorPurple, 0.9f);
    fire->start();
    fire->stopScaleUp();
    h().advance(30);
    EXPECT_FLOAT_EQ(fire->scaleX(), 0.9f);
    EXPECT_EQ(delegate_.outOfControl, 0);
    fire->setPutDown(true);
    ticks(10);
    EXPECT_NEAR(fire->scaleX(), 0.8f, 1e-4);
}

// burningAfter is the last tick on which the fire still burns; the test expects it to be out on
// the one after.
struct SprayCase {
    float from;
    int burningAfter;  // ticks of cover after which it still burns
    int stageThen;
};

class FireSprayTest : public FireTest, public ::testing::WithParamInterface<SprayCase> {};

// A fire goes out once its scale falls below 0.1, and the scale is then set to 0. From 0.3 at
// 0.015 a tick, 13 ticks leave 0.105 and the 14th would leave 0.09. Stage 3 is the end state here
// just as it is for a fire out of control.
TEST_P(FireSprayTest, SprayedFireGoesOutOneTickAfterTheLastBurningOne) {
    const SprayCase c = GetParam();
    Fire* fire = addFire(kFireColorRed, c.from);
    burnAtSetSize(fire);
    fire->setPutDown(true);
    ticks(c.burningAfter);
    EXPECT_EQ(delegate_.putDown, 0);
    EXPECT_EQ(fire->getStage(), c.stageThen);
    EXPECT_GE(fire->scaleX(), 0.1f);
    ticks(1);
    EXPECT_EQ(delegate_.putDown, 1);
    EXPECT_EQ(fire->getStage(), 3);
    EXPECT_FLOAT_EQ(fire->scaleX(), 0.0f);
    EXPECT_EQ(fire->actionByTag(Fire::kFlickerTag), nullptr);
    // Out is out: no second report, even if started again.
    fire->start();
    h().advance(2);
    EXPECT_EQ(delegate_.putDown, 1);
    EXPECT_EQ(delegate_.outOfControl, 0);
}

// From 0.3 it takes 14 ticks; from 0.9, 41 ticks down to below half size
// and 27 more at the small fire's faster rate.
INSTANTIATE_TEST_SUITE_P(Sizes, FireSprayTest,
                         ::testing::Values(SprayCase{0.3f, 13, 0}, SprayCase{0.9f, 41 + 26, 0}));

// The large fire loses 0.01 a tick and the small one 0.015. At exactly 0.5 it still counts as
// large, so the 41st tick takes 0.01 as well, giving 0.49, and the faster rate starts with the
// 42nd: 0.475.
TEST_F(FireTest, BigFireShrinksAtItsOwnRateUntilBelowHalfSize) {
    Fire* fire = addFire(kFireColorRed, 0.9f);
    burnAtSetSize(fire);
    EXPECT_EQ(fire->getStage(), 1);
    fire->setPutDown(true);
    ticks(40);
    EXPECT_EQ(fire->getStage(), 1);
    EXPECT_NEAR(fire->scaleX(), 0.5f, 1e-4);
    ticks(1);
    EXPECT_EQ(fire->getStage(), 0);
    EXPECT_NEAR(fire->scaleX(), 0.49f, 1e-4);
    ticks(1);
    EXPECT_NEAR(fire->scaleX(), 0.475f, 1e-4);
}

// Ten covered ticks take 0.3 to 0.15, and ten uncovered ones add 0.006 each, giving 0.21. Growth
// resumes from the reduced size, not from the starting one.
TEST_F(FireTest, FireLeftAloneAfterSprayGrowsAgainFromWhereItWas) {
    Fire* fire = addFire(kFireColorPurple);
    fire->start();
    fire->setPutDown(true);
    ticks(10);
    EXPECT_NEAR(fire->scaleX(), 0.15f, 1e-4);
    fire->setPutDown(false);
    ticks(10);
    EXPECT_NEAR(fire->scaleX(), 0.21f, 1e-4);
    EXPECT_EQ(delegate_.putDown, 0);
}

// The notices go through the shared centre, not to the fire directly. After the resume, five ticks
// add 5 * 0.006 = 0.03, so the paused three seconds are not caught up.
TEST_F(FireTest, PauseNoticeFreezesGrowthAndFlickerUntilResume) {
    Fire* fire = addFire(kFireColorRed);
    fire->start();
    ticks(5);
    const float before = fire->scaleX();
    auto& center = engine::NotificationCenter::shared();
    center.post("PauseGame");
    // Read after the pause, because this is the picture that has to stay.
    const std::string picture = fire->imageFile();
    h().advance(3);
    EXPECT_FLOAT_EQ(fire->scaleX(), before);
    EXPECT_EQ(fire->imageFile(), picture);
    center.post("ResumeGame");
    ticks(5);
    EXPECT_NEAR(fire->scaleX(), before + 0.03f, 1e-4);
}

// The extra retain keeps the fire alive once its parent lets go of it, so its state can still be
// read; the release at the end balances it.
TEST_F(FireTest, LeavingTheStageStopsTickingAndListening) {
    Fire* fire = addFire(kFireColorRed);
    fire->retain();
    fire->start();
    fire->removeFromParent();
    EXPECT_FALSE(fire->isStarted());
    EXPECT_FALSE(engine::NotificationCenter::shared().hasObserver(fire, "PauseGame"));
    fire->release();
}

// The fire is placed by its centre, so at scale 0.5 its left edge lies a quarter of the picture's
// width to the left of x = 500. The room's offset of (100, 50) is added to get world space.
TEST_F(FireTest, BumpRectIsTheScaledPictureFromItsBottomLeftCornerInWorldSpace) {
    room_->setPosition(100, 50);
    Fire* fire = addFire(kFireColorRed, 0.5f);
    const engine::Size size = fire->contentSize();
    ASSERT_GT(size.width, 0);
    const Rect r = fire->getBumpRect();
    EXPECT_NEAR(r.origin.x, 100 + 500 - size.width * 0.25f, 1e-3);
    EXPECT_NEAR(r.origin.y, 50 + 400 - size.height * 0.25f, 1e-3);
    EXPECT_NEAR(r.size.width, size.width * 0.5f, 1e-3);
    EXPECT_NEAR(r.size.height, size.height * 0.5f, 1e-3);
    // It follows the fire as it grows.
    fire->setScale(1.0f);
    EXPECT_NEAR(fire->getBumpRect().size.height, size.height, 1e-3);
}

// 7 is neither of the two colours. Creation gives null and leaves a log line naming the call, so
// callers have to check the result.
TEST_F(FireTest, UnknownColourGivesNoFire) {
    EXPECT_EQ(Fire::create(static_cast<FireColor>(7)), nullptr);
    EXPECT_TRUE(h().logContains("Fire::create"));
}

}  // namespace
