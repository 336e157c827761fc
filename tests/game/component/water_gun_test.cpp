/*
 * Plays simulated fingers on a WaterGun and checks where it goes, whether it sprays, which sounds
 * start and stop, and what its delegate hears. The fixture builds a stage with one layer, addGun
 * puts a tool on it and grip gives the point to press. Tests then step the harness through touches
 * and time, and read the gun, RecordingGunDelegate and the harness's log of sound events. Two
 * parameterised suites repeat the same steps for both tools and for starts near the drag bounds.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/Component/WaterGun.h"
#include "engine/harness/test_harness.h"
#include "engine/media/particle_system.h"
#include "engine/nodes/layer.h"
#include "tests/game/game_test.h"

using engine::Rect;
using engine::TestHarness;
using engine::Vec2;

namespace {

constexpr const char* kExtinguisherLoop = "Sounds/39_extinguisher.mp3";
constexpr const char* kHoseLoop = "Sounds/45_pipe.mp3";

// Keeps one rect for each reported move, in order, and a count of the ends. The gun pointer is
// ignored, so reports of two guns would be mixed together.
class RecordingGunDelegate : public WaterGunDelegate {
  public:
    void onWaterGunMoved(WaterGun*, const Rect& rect) override { moves.push_back(rect); }
    void onWaterGunMoveEnded(WaterGun*) override { ++ends; }
    std::vector<Rect> moves;
    int ends = 0;
};

// Goes through the sound events logged so far, so the count grows over a test: a tool pressed
// twice has two loop events by the end.
int countEffect(const TestHarness& h, const std::string& action, const std::string& path) {
    int n = 0;
    for (const engine::Event& e : h.events("effect"))
        if (e.text("action") == action && e.text("path") == path) ++n;
    return n;
}

// Looks at direct children, in child order; a particle system nested deeper would not be found.
std::vector<engine::ParticleSystem*> particlesOf(WaterGun* gun) {
    std::vector<engine::ParticleSystem*> out;
    for (engine::Node* child : gun->children())
        if (auto* p = dynamic_cast<engine::ParticleSystem*>(child)) out.push_back(p);
    return out;
}

class WaterGunTest : public ::testing::Test {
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

    WaterGun* addGun(WaterGunType type, Vec2 at) {
        WaterGun* gun = WaterGun::create(type);
        EXPECT_NE(gun, nullptr);
        if (!gun) return nullptr;
        gun->setTouchEnabled(true);
        gun->setStartPosition(at);
        gun->setDelegate(&delegate_);
        room_->addChild(gun, 2);
        h().frames(1);
        return gun;
    }
    // A point on the tool's picture near its top, on screen for every start.
    static Vec2 grip(const WaterGun* gun) {
        // Worked out from the current position, so a call after a move gives a point on the moved
        // tool. With a start at y -100 the foot is below the screen, hence a point measured down
        // from the top.
        return gun->position() + Vec2{0, gun->contentSize().height - 30};
    }

    std::unique_ptr<gametest::GameStage> stage_;
    engine::Layer* room_ = nullptr;
    RecordingGunDelegate delegate_;
};

struct ToolCase {
    WaterGunType type;
    const char* loop;
    size_t particles;
    Vec2 sprayFromBottomMiddle;  // spray rect origin minus the tool's position
};

class WaterGunToolTest : public WaterGunTest, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(WaterGunToolTest, HoldingSpraysAndLoopsAndLettingGoStopsBothAtOnce) {
    const ToolCase c = GetParam();
    WaterGun* gun = addGun(c.type, {300, -100});
    ASSERT_NE(gun, nullptr);
    auto particles = particlesOf(gun);
    ASSERT_EQ(particles.size(), c.particles);
    for (auto* p : particles) EXPECT_FALSE(p->isActive());

    h().down(grip(gun).x, grip(gun).y);
    EXPECT_TRUE(gun->isSpraying());
    EXPECT_EQ(countEffect(h(), "loop", c.loop), 1);
    for (auto* p : particles) EXPECT_TRUE(p->isActive());

    h().up(grip(gun).x, grip(gun).y);
    EXPECT_FALSE(gun->isSpraying());
    // The test advances no time after the lift, so a stop that waited for the glide home to finish
    // would fail here.
    EXPECT_EQ(countEffect(h(), "stop", c.loop), 1);
    for (auto* p : particles) EXPECT_FALSE(p->isActive());
    EXPECT_EQ(delegate_.ends, 1);
    EXPECT_TRUE(delegate_.moves.empty());
}

TEST_P(WaterGunToolTest, EachDragStepMovesByTheFingerAndReportsTheSprayRect) {
    const ToolCase c = GetParam();
    WaterGun* gun = addGun(c.type, {300, -100});
    const Vec2 from = grip(gun);
    h().down(from.x, from.y);
    h().move(from.x + 30, from.y + 20);
    h().move(from.x + 40, from.y - 10);
    // The finger ends 40 right of and 10 below where it went down, so the tool goes from (300,
    // -100) through (330, -80) to (340, -110).
    EXPECT_FLOAT_EQ(gun->position().x, 340);
    EXPECT_FLOAT_EQ(gun->position().y, -110);
    ASSERT_EQ(delegate_.moves.size(), 2u);
    const Rect last = delegate_.moves.back();
    // The extinguisher's rect starts at 340 - 165 = 175 and -110 - 10 = -120, to the left of the
    // tool; the hose's at 340 - 42 = 298 and -110 + 760 = 650, far above its foot.
    EXPECT_NEAR(last.origin.x, 340 + c.sprayFromBottomMiddle.x, 1e-3);
    EXPECT_NEAR(last.origin.y, -110 + c.sprayFromBottomMiddle.y, 1e-3);
    EXPECT_FLOAT_EQ(last.size.width, 100);
    EXPECT_FLOAT_EQ(last.size.height, 100);
}

// The extinguisher is 150 points wide, the hose 130; both stand on their
// bottom middle.
INSTANTIATE_TEST_SUITE_P(
    Tools, WaterGunToolTest,
    ::testing::Values(ToolCase{kWaterGunExtinguisher, kExtinguisherLoop, 1, {-75 - 90, -10}},
                      ToolCase{kWaterGunHose, kHoseLoop, 2, {-65 + 23, 760}}));

struct BoundCase {
    WaterGunType type;
    Vec2 start;
    Vec2 delta;
    bool accepted;
};

class WaterGunBoundTest : public WaterGunTest, public ::testing::WithParamInterface<BoundCase> {};

// Each case makes one step from a point inside the bounds. A step that would land on or past a
// bound is dropped whole, not shortened: the extinguisher at x 50 moved by -49 goes to 1, but
// moved by -50 it stays at 50.
TEST_P(WaterGunBoundTest, StepsOutsideTheDragBoundsAreIgnoredAndNotReported) {
    const BoundCase c = GetParam();
    WaterGun* gun = addGun(c.type, c.start);
    const Vec2 from = grip(gun);
    h().down(from.x, from.y);
    h().move(from.x + c.delta.x, from.y + c.delta.y);
    const Vec2 expected = c.accepted ? c.start + c.delta : c.start;
    EXPECT_FLOAT_EQ(gun->position().x, expected.x);
    EXPECT_FLOAT_EQ(gun->position().y, expected.y);
    EXPECT_EQ(delegate_.moves.size(), c.accepted ? 1u : 0u);
}

// On a 4:3 screen the design offset is 0: x within (0, 1500) for both, y
// within (-668, 768) for the extinguisher and (-668, 0) for the hose; the
// bounds themselves are outside.
INSTANTIATE_TEST_SUITE_P(
    Bounds, WaterGunBoundTest,
    ::testing::Values(BoundCase{kWaterGunExtinguisher, {50, 100}, {-49, 0}, true},
                      BoundCase{kWaterGunExtinguisher, {50, 100}, {-50, 0}, false},
                      BoundCase{kWaterGunExtinguisher, {950, 400}, {0, 367}, true},
                      BoundCase{kWaterGunExtinguisher, {950, 400}, {0, 368}, false},
                      BoundCase{kWaterGunExtinguisher, {950, 100}, {0, -768}, false},
                      BoundCase{kWaterGunHose, {300, -100}, {0, 99}, true},
                      BoundCase{kWaterGunHose, {300, -100}, {0, 100}, false},
                      BoundCase{kWaterGunHose, {300, -600}, {0, -67}, true},
                      BoundCase{kWaterGunHose, {300, -600}, {0, -68}, false},
                      BoundCase{kWaterGunHose, {900, -100}, {600, 0}, false}));

TEST_F(WaterGunTest, AgainstABoundTheToolWaitsAndFollowsTheFingerBackFromThere) {
    WaterGun* gun = addGun(kWaterGunHose, {300, -100});
    const Vec2 from = grip(gun);
    h().down(from.x, from.y);
    h().move(from.x, from.y + 150);  // past y 0: refused
    h().move(from.x, from.y + 100);  // 50 back down from the refused point
    // The first step would reach y 50 and is refused, so the tool stays at -100, yet the finger's
    // point is remembered. The second step is then 100 - 150 = -50 and gives -150. Measured from
    // the touch-down point it would be +100, landing on the bound at 0.
    EXPECT_FLOAT_EQ(gun->position().y, -150);
    EXPECT_EQ(delegate_.moves.size(), 1u);
}

TEST_F(WaterGunTest, LetGoTheToolGlidesHomeInHalfASecondAndCanBeCaughtOnTheWay) {
    WaterGun* gun = addGun(kWaterGunExtinguisher, {850, 100});
    const Vec2 from = grip(gun);
    h().down(from.x, from.y);
    h().move(from.x - 400, from.y + 200);
    h().up(from.x - 400, from.y + 200);
    h().advance(0.2);
    const Vec2 caught = gun->position();
    EXPECT_GT(caught.x, 450);
    EXPECT_LT(caught.x, 850);
    h().down(grip(gun).x, grip(gun).y);
    EXPECT_TRUE(gun->isSpraying());
    // Longer than the whole half-second glide: had the press not stopped it, the tool would be
    // home at 850 by now.
    h().advance(0.6);
    EXPECT_FLOAT_EQ(gun->position().x, caught.x);
    h().up(grip(gun).x, grip(gun).y);
    h().advance(0.5);
    EXPECT_FLOAT_EQ(gun->position().x, 850);
    EXPECT_FLOAT_EQ(gun->position().y, 100);
    EXPECT_EQ(countEffect(h(), "loop", kExtinguisherLoop), 2);
    EXPECT_EQ(countEffect(h(), "stop", kExtinguisherLoop), 2);
}

TEST_F(WaterGunTest, DisabledOrMissedToolTakesNoTouch) {
    WaterGun* gun = addGun(kWaterGunExtinguisher, {850, 100});
    gun->setTouchEnabled(false);
    h().down(grip(gun).x, grip(gun).y);
    h().move(grip(gun).x - 100, grip(gun).y);
    h().up(grip(gun).x - 100, grip(gun).y);
    // Touch is switched on again so that the next press can fail only by missing: the tool is 150
    // wide around x 850 and so covers 775 to 925.
    gun->setTouchEnabled(true);
    h().down(500, 500);  // beside the tool
    h().move(400, 500);
    h().up(400, 500);
    EXPECT_FLOAT_EQ(gun->position().x, 850);
    EXPECT_EQ(countEffect(h(), "loop", kExtinguisherLoop), 0);
    EXPECT_TRUE(delegate_.moves.empty());
    EXPECT_EQ(delegate_.ends, 0);
}

TEST_F(WaterGunTest, SecondFingerOnAHeldToolIsRefused) {
    WaterGun* gun = addGun(kWaterGunExtinguisher, {850, 100});
    const Vec2 at = grip(gun);
    h().down(at.x, at.y, 0);
    // Finger 1 lands on the tool while finger 0 holds it. Its lift must not count as letting go,
    // so the loop runs on until finger 0 lifts.
    h().down(at.x + 10, at.y, 1);
    h().up(at.x + 10, at.y, 1);
    EXPECT_TRUE(gun->isSpraying());
    EXPECT_EQ(countEffect(h(), "stop", kExtinguisherLoop), 0);
    EXPECT_EQ(delegate_.ends, 0);
    h().up(at.x, at.y, 0);
    EXPECT_EQ(delegate_.ends, 1);
    EXPECT_EQ(countEffect(h(), "stop", kExtinguisherLoop), 1);
}

TEST_F(WaterGunTest, LeavingTheStageWhileHeldStopsTheLoop) {
    WaterGun* gun = addGun(kWaterGunHose, {300, -100});
    h().down(grip(gun).x, grip(gun).y);
    gun->removeFromParent();
    h().frames(1);
    EXPECT_GE(countEffect(h(), "stop", kHoseLoop), 1);
    h().up(300, 0);  // the finger lifts later: nothing left to tell
    EXPECT_EQ(delegate_.ends, 0);
}

TEST_F(WaterGunTest, HintBubbleShowsOnceAndGoesAfterFiveSeconds) {
    WaterGun* gun = addGun(kWaterGunHose, {300, -100});
    gun->showHint();
    engine::Node* bubble = gun->childByTag(WaterGun::kHintTag);
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->imageFile(), "Content/PutDownFire/tooltip_2.png");
    EXPECT_FLOAT_EQ(bubble->position().x, 150);
    EXPECT_FLOAT_EQ(bubble->position().y, 850);
    EXPECT_FLOAT_EQ(bubble->scaleX(), 0);
    h().advance(0.4);
    EXPECT_FLOAT_EQ(bubble->scaleX(), 1);
    // This is 0.4 + 5.4 = 5.8 s after showing, which leaves time for the bubble to go once its
    // five seconds are over.
    h().advance(5.4);
    EXPECT_EQ(gun->childByTag(WaterGun::kHintTag), nullptr);
    // Having been shown is remembered apart from the bubble itself, so a second call adds nothing
    // even though the first bubble is gone.
    gun->showHint();
    EXPECT_EQ(gun->childByTag(WaterGun::kHintTag), nullptr);
}

TEST_F(WaterGunTest, HideHintTakesTheBubbleAwayForGood) {
    WaterGun* gun = addGun(kWaterGunExtinguisher, {850, 100});
    gun->showHint();
    ASSERT_NE(gun->childByTag(WaterGun::kHintTag), nullptr);
    EXPECT_EQ(gun->childByTag(WaterGun::kHintTag)->imageFile(),
              "Content/PutDownFire/tooltip_1.png");
    gun->hideHint();
    EXPECT_EQ(gun->childByTag(WaterGun::kHintTag), nullptr);
    gun->hideHint();  // nothing left: harmless
    gun->showHint();
    EXPECT_EQ(gun->childByTag(WaterGun::kHintTag), nullptr);
}

}  // namespace
