#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Classes/Component/TouchLayer.h"
#include "Classes/Component/WheelSprite.h"
#include "Classes/util/NodeHelper.h"
#include "engine/actions/actions.h"
#include "engine/core/director.h"
#include "engine/core/touch_dispatcher.h"
#include "engine/nodes/layer.h"
#include "tests/game/game_test.h"

namespace {

constexpr const char* kRatchet = "Sounds/47_rotateladder.mp3";

// The wall clock the wheel reads, in milliseconds; tests move it by hand.
int64_t g_nowMs = 0;
NodeHelper::TimeOfDay fakeClock() {
    return {g_nowMs / 1000, (g_nowMs % 1000) * 1000};
}

struct Report {
    WheelRotateDirection direction;
    float rotation;
};

class Recorder : public WheelSpriteDelegate {
  public:
    void onWheelRotated(WheelRotateDirection direction, float rotation) override {
        reports.push_back({direction, rotation});
    }
    int count(WheelRotateDirection d) const {
        int n = 0;
        for (const Report& r : reports) n += r.direction == d;
        return n;
    }
    std::vector<Report> reports;
};

// A touch handler that only counts what reaches it.
class Probe : public engine::TouchHandler {
  public:
    bool touchBegan(engine::Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

// A 180-point wheel centred on (500, 400) of a plain scene.
class WheelTest : public ::testing::Test {
  protected:
    static constexpr engine::Vec2 kCentre{500, 400};

    WheelTest() {
        g_nowMs = 1'000'000;
        NodeHelper::setTimeOfDayFunction(fakeClock);
        WheelSprite::resetLastTurnTime();
        engine::Scene* scene = engine::Scene::create();
        wheel = WheelSprite::create("Content/PlaneRescue/rudder.png");
        wheel->setPosition(kCentre);
        wheel->setMaxWorkingAngle(100000);
        wheel->setMinWorkingAngle(-100000);
        wheel->setDelegate(&recorder);
        scene->addChild(wheel);
        h().run(scene);
    }
    ~WheelTest() override {
        NodeHelper::setTimeOfDayFunction(nullptr);
        WheelSprite::resetLastTurnTime();
    }
    engine::TestHarness& h() { return stage.harness(); }
    engine::TouchDispatcher& touches() { return *engine::Director::shared().touchDispatcher(); }
    int ratchets() { return h().countEvents("effect", "path", kRatchet); }

    // A point 60 points from the centre, `degrees` clockwise from straight up.
    static engine::Vec2 onCircle(float degrees) {
        const float r = degrees * 3.14159265f / 180;
        return {kCentre.x + 60 * std::sin(r), kCentre.y + 60 * std::cos(r)};
    }
    // Finger down at `from` degrees, along the circle to `to` in `steps`
    // moves; the finger stays down.
    void turnFinger(float from, float to, int steps) {
        h().down(onCircle(from).x, onCircle(from).y);
        moveFinger(from, to, steps);
    }
    void moveFinger(float from, float to, int steps) {
        for (int i = 1; i <= steps; ++i) {
            engine::Vec2 p = onCircle(from + (to - from) * i / steps);
            h().move(p.x, p.y);
        }
    }

    gametest::GameStage stage;
    WheelSprite* wheel = nullptr;
    Recorder recorder;
};

TEST_F(WheelTest, FollowsAClockwiseFingerAndReportsEachTurnAsClockwise) {
    turnFinger(0, 90, 6);
    EXPECT_NEAR(wheel->rotation(), 90, 0.01);
    // The touch itself gives one zero turn, then one report per move.
    ASSERT_EQ(recorder.reports.size(), 7u);
    EXPECT_EQ(recorder.reports[0].direction, kWheelRotateAnticlockwise);
    EXPECT_EQ(recorder.reports[0].rotation, 0);
    for (size_t i = 1; i < recorder.reports.size(); ++i) {
        EXPECT_EQ(recorder.reports[i].direction, kWheelRotateClockwise);
        EXPECT_NEAR(recorder.reports[i].rotation, 15 * i, 0.01);
    }
}

TEST_F(WheelTest, AnticlockwiseTurnsReportDirectionZero) {
    turnFinger(90, 30, 4);
    EXPECT_NEAR(wheel->rotation(), -60, 0.01);
    EXPECT_EQ(recorder.count(kWheelRotateClockwise), 0);
    EXPECT_EQ(recorder.count(kWheelRotateAnticlockwise), 5);
    EXPECT_NEAR(recorder.reports.back().rotation, -60, 0.01);
}

TEST_F(WheelTest, SpringsBackUprightWhenLetGoOrCancelled) {
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        turnFinger(0, 120, 4);
        ASSERT_NEAR(wheel->rotation(), 120, 0.01);
        if (cancel) {
            h().cancel();
        } else {
            h().up(onCircle(120).x, onCircle(120).y);
        }
        h().advance(0.2);
        EXPECT_NEAR(wheel->rotation(), 0, 0.01);
    }
}

TEST_F(WheelTest, MeasuresTheTurnAboutItsPivotWhateverItsOwnRotation) {
    struct Case {
        float from, to;  // degrees clockwise from up
        float wheelRotation;
        float expected;
    } cases[] = {
        {0, 90, 0, 90},   {90, 0, 0, -90},
        {10, 10, 0, 0},   {170, 190, 0, 20},  // across straight down
        {350, 10, 0, 20},                     // across straight up
        {0, 45, 200, 45},                     // an already turned wheel measures the same
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        wheel->setRotation(c.wheelRotation);
        EXPECT_NEAR(wheel->measureTurn(onCircle(c.from), onCircle(c.to)), c.expected, 0.01);
    }
}

TEST_F(WheelTest, AFingerOnThePivotIsNoTurnRatherThanANumberThatIsNot) {
    EXPECT_EQ(wheel->measureTurn(kCentre, onCircle(30)), 0);
    EXPECT_EQ(wheel->measureTurn(onCircle(30), kCentre), 0);
    // Straight through the middle: the wheel stays a number.
    h().down(kCentre.x, kCentre.y);
    h().move(onCircle(90).x, onCircle(90).y);
    h().move(kCentre.x, kCentre.y);
    h().move(onCircle(0).x, onCircle(0).y);
    EXPECT_TRUE(std::isfinite(wheel->rotation()));
    EXPECT_EQ(wheel->rotation(), 0);
}

TEST_F(WheelTest, TheAnchorIsThePivot) {
    // Pivot on the wheel's lower-left corner, which then sits on (500, 400).
    wheel->setAnchorPoint({0, 0});
    EXPECT_EQ(wheel->getCenter().x, 0);
    EXPECT_EQ(wheel->getCenter().y, 0);
    const engine::Vec2 corner{500, 400};
    EXPECT_NEAR(wheel->measureTurn(corner + engine::Vec2{0, 50}, corner + engine::Vec2{50, 0}), 90,
                0.01);
    wheel->setAnchorPoint({0.5f, 0.5f});
    EXPECT_EQ(wheel->getCenter().x, 90);
    EXPECT_EQ(wheel->getCenter().y, 90);
}

TEST_F(WheelTest, StopsAtTheMaxWorkingAngleAndSaysNothingThere) {
    wheel->setMaxWorkingAngle(25);
    turnFinger(0, 90, 6);  // 15 degrees a move
    // 15, 30 (one turn may overshoot), then held at the limit itself.
    EXPECT_EQ(wheel->rotation(), 25);
    // The zero turn, then 15 and 30; the four moves past the limit are silent.
    EXPECT_EQ(recorder.reports.size(), 3u);
    EXPECT_EQ(recorder.count(kWheelRotateClockwise), 2);

    recorder.reports.clear();
    moveFinger(90, 75, 1);
    EXPECT_NEAR(wheel->rotation(), 10, 0.01);
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_EQ(recorder.reports[0].direction, kWheelRotateAnticlockwise);
}

TEST_F(WheelTest, StopsAtTheMinWorkingAngleGoingTheOtherWay) {
    wheel->setMinWorkingAngle(-15);
    turnFinger(90, 30, 6);  // -10 a move
    EXPECT_EQ(wheel->rotation(), -15);
    EXPECT_EQ(recorder.reports.size(), 3u);
    moveFinger(30, 40, 1);
    EXPECT_NEAR(wheel->rotation(), -5, 0.01);
    EXPECT_EQ(recorder.reports.back().direction, kWheelRotateClockwise);
}

TEST_F(WheelTest, RatchetsAtOnceAfterAPauseThenEveryThreeSecondsOfTurning) {
    // The first touch after a long idle time ratchets before any turn.
    h().down(onCircle(0).x, onCircle(0).y);
    EXPECT_EQ(ratchets(), 1);
    // 0.5 s between moves: five moves gather 2.5 s, the sixth passes 3 s.
    for (int i = 1; i <= 5; ++i) {
        g_nowMs += 500;
        moveFinger(10.0f * (i - 1), 10.0f * i, 1);
    }
    EXPECT_EQ(ratchets(), 1);
    g_nowMs += 501;
    moveFinger(50, 60, 1);
    EXPECT_EQ(ratchets(), 2);
    h().up(onCircle(60).x, onCircle(60).y);

    // Time between touches adds up too: one more second is not enough, two
    // more pass the 3 s since the last sound.
    g_nowMs += 1000;
    h().down(onCircle(0).x, onCircle(0).y);
    EXPECT_EQ(ratchets(), 2);
    h().up(onCircle(0).x, onCircle(0).y);
    g_nowMs += 2001;
    h().down(onCircle(0).x, onCircle(0).y);
    EXPECT_EQ(ratchets(), 3);
    h().up(onCircle(0).x, onCircle(0).y);
}

TEST_F(WheelTest, AHiddenWheelStillTurnsAndReportsButMakesNoSound) {
    wheel->setVisible(false);
    turnFinger(0, 60, 4);
    EXPECT_NEAR(wheel->rotation(), 60, 0.01);
    EXPECT_EQ(recorder.count(kWheelRotateClockwise), 4);
    EXPECT_EQ(ratchets(), 0);
}

TEST_F(WheelTest, TouchTakesOverFromRunningHints) {
    wheel->setScale(1.3f);
    wheel->runAction(engine::RepeatForever::create(engine::RotateBy::create(2, 360)));
    h().advance(0.5);
    h().down(onCircle(0).x, onCircle(0).y);
    EXPECT_EQ(wheel->runningActionCount(), 0);
    EXPECT_EQ(wheel->scale(), 1.0f);
}

TEST_F(WheelTest, IsAskedBeforeTheMenusAndSwallowsWhatItTakes) {
    // Priority -131: a swallowing handler at -130 never sees a touch on the
    // wheel; one at -132 is asked before it.
    Probe after, before;
    touches().addHandler(&after, -130, true);
    h().tap(kCentre);
    EXPECT_EQ(after.began, 0);
    EXPECT_EQ(recorder.reports.size(), 1u);

    touches().addHandler(&before, -132, true);
    h().tap(kCentre);
    EXPECT_EQ(before.began, 1);
    EXPECT_EQ(recorder.reports.size(), 1u);
    touches().removeHandler(&after);
    touches().removeHandler(&before);
}

TEST_F(WheelTest, LeavesTouchesOutsideItOrWhileUntouchableToOthers) {
    TouchLayer* catcher = TouchLayer::create();
    struct : TouchLayerDelegate {
        void onCaughtTouchBegan(engine::Vec2) override { ++began; }
        int began = 0;
    } behind;
    catcher->setTouchDelegate(&behind);
    h().director().runningScene()->addChild(catcher);

    h().tap(kCentre.x + 95, kCentre.y);  // just outside the 180-point box
    EXPECT_EQ(behind.began, 1);
    h().tap(kCentre);
    EXPECT_EQ(behind.began, 1);
    wheel->setTouchEnabled(false);
    h().tap(kCentre);
    EXPECT_EQ(behind.began, 2);
    EXPECT_EQ(recorder.reports.size(), 1u);
}

TEST_F(WheelTest, HearsTouchesOnlyWhileOnStage) {
    EXPECT_TRUE(touches().hasHandler(wheel));
    wheel->retain();
    wheel->removeFromParent();
    EXPECT_FALSE(touches().hasHandler(wheel));
    h().tap(kCentre);
    EXPECT_TRUE(recorder.reports.empty());
    h().director().runningScene()->addChild(wheel);
    wheel->release();
    EXPECT_TRUE(touches().hasHandler(wheel));
}

TEST_F(WheelTest, AMissingPictureGivesAWheelOverAPlaceholder) {
    EXPECT_NE(WheelSprite::create("Content/PlaneRescue/no_such_rudder.png"), nullptr);
    EXPECT_TRUE(h().logContains("no_such_rudder.png"));
}

}  // namespace
