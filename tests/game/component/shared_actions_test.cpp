/*
 * Steps shared animations to chosen moments and compares a node's position, scale, rotation and
 * running actions with expected figures. Two fixtures do this. The first gives its node a private
 * action manager and ticks it by hand, so a moment can be hit within a few milliseconds; its clock
 * keeps running through a test, so repeated runs measure from a saved start. The second puts a
 * host node on the harness stage and lets the harness advance time, for the particle effects that
 * call back, remove themselves or play a sound.
 */
#include <gtest/gtest.h>

#include "engine/media/sprite.h"

#include "engine/harness/node_query.h"

#include "Classes/Component/SharedActions.h"
#include "engine/actions/actions.h"
#include "engine/core/director.h"
#include "engine/media/particle_system.h"
#include "engine/nodes/layer.h"
#include "tests/game/game_test.h"

namespace {

// A node on stage on its own action clock, stepped to exact times.
class ClockedNode : public ::testing::Test {
  protected:
    // The manager is set before any action runs, because the node's actions must land on the clock
    // that until() ticks. The parent keeps its own manager and serves as the place a node can be
    // removed from.
    ClockedNode() : manager(engine::ActionManager::create()), parent(engine::Node::create()) {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(parent.get());
        stage.harness().run(scene);
        node = engine::Node::create();
        node->setActionManager(manager.get());
        parent->addChild(node);
    }
    // Steps to `t` seconds since the start, in small steps.
    void until(double t) {
        // The slack of 1e-9 stops rounding in the running sum from causing one more tiny tick. The
        // last step is cut to fit: from 0.13 to 0.143 it takes two steps of 0.005 and one of
        // 0.003. A time already passed ticks nothing.
        while (now + 1e-9 < t) {
            double dt = std::min(0.005, t - now);
            manager->tick(static_cast<float>(dt));
            now += dt;
        }
    }

    // Members are destroyed in reverse order, so the manager and parent references are let go
    // while the stage still exists.
    gametest::GameStage stage;
    engine::RefPtr<engine::ActionManager> manager;
    engine::RefPtr<engine::Node> parent;
    // Not an owning pointer: the parent's child list keeps the node alive, so a test that lets it
    // be removed must hold a reference of its own.
    engine::Node* node = nullptr;
    double now = 0;
};

using SharedActionsTiming = ClockedNode;

// The second pass starts from the scale the first one left, 0.99 by 1.0, and must still reach the
// same figures. Steps that multiplied the current scale would drift here.
TEST_F(SharedActionsTiming, JellyRunsSixAbsoluteStepsAndEndsAtPoint99) {
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        engine::FiniteTimeAction* jelly = SharedActions::getJellyAction();
        EXPECT_NEAR(jelly->duration(), 0.58, 1e-6);
        double start = now;
        node->runAction(jelly);
        until(start + 0.13);
        EXPECT_NEAR(node->scaleX(), 1.0f, 1e-4);
        EXPECT_NEAR(node->scaleY(), 0.9f, 1e-4);
        until(start + 0.24);
        EXPECT_NEAR(node->scaleX(), 0.92f, 1e-4);
        until(start + 0.58);
        EXPECT_NEAR(node->scaleX(), 0.99f, 1e-4);
        EXPECT_NEAR(node->scaleY(), 1.0f, 1e-4);
        until(start + 0.6);
        EXPECT_EQ(node->runningActionCount(), 0);
    }
}

// With strength 0.5 one cycle lasts 0.06 s: 5 to the left at 0.015, 5 to the right at 0.045, home
// at 0.06. Three cycles end at 0.18, which the checks at 0.175 and 0.185 bracket.
TEST_F(SharedActionsTiming, ShakeScalesDistanceAndTimeAndComesBack) {
    node->setPosition(100, 50);
    SharedActions::shakeNode(node, 0.5f, 3);
    until(0.015);
    EXPECT_NEAR(node->position().x, 95, 1e-3);
    until(0.045);
    EXPECT_NEAR(node->position().x, 105, 1e-3);
    until(0.06);
    EXPECT_NEAR(node->position().x, 100, 1e-3);
    until(0.135);  // third cycle, first move done
    EXPECT_NEAR(node->position().x, 95, 1e-3);
    until(0.175);
    EXPECT_EQ(node->runningActionCount(), 1);
    until(0.185);
    EXPECT_EQ(node->runningActionCount(), 0);
    EXPECT_NEAR(node->position().x, 100, 1e-3);
    EXPECT_EQ(node->position().y, 50);
}

// The sideways and vertical shakes run side by side as separate actions with different lengths, so
// the count falls from one to zero between 0.49 and 0.645. Both axes must return to (10, 20).
TEST_F(SharedActionsTiming, ScreenShakeEndsWhereItStarted) {
    node->setPosition(10, 20);
    SharedActions::shakeScreen(node, 2.0f);
    until(0.08);  // vertical first move: up by 20
    EXPECT_NEAR(node->position().y, 40, 1e-3);
    until(0.49);
    EXPECT_EQ(node->runningActionCount(), 1);  // horizontal done at 0.48
    until(0.645);
    EXPECT_EQ(node->runningActionCount(), 0);  // vertical done at 0.64
    EXPECT_NEAR(node->position().x, 10, 1e-3);
    EXPECT_NEAR(node->position().y, 20, 1e-3);
}

// Each turn takes the given 0.1 s, so two rounds of out and back last 0.4 s; 0.41 leaves room for
// the action to be dropped.
TEST_F(SharedActionsTiming, WobbleTurnsLeftAndBack) {
    SharedActions::rotateNode(node, 0.1f, 2);
    until(0.1);
    EXPECT_NEAR(node->rotation(), -10, 1e-3);
    until(0.2);
    EXPECT_NEAR(node->rotation(), 0, 1e-3);
    until(0.3);
    EXPECT_NEAR(node->rotation(), -10, 1e-3);
    until(0.41);
    EXPECT_EQ(node->runningActionCount(), 0);
    EXPECT_NEAR(node->rotation(), 0, 1e-3);
}

struct StoneCase {
    int type;
    float y;   // start height; the visible height is 768
    float dy;  // expected vertical step of the last two moves
    double lastMoveEnds;
    engine::Vec2 atLastMoveEnd;  // offset from the start when the long move ends
};

// The start height is compared with half of 768: 385 sends the stone down, while 384 itself sends
// it up. For the first row, y goes from 500 to 50 at 6.0 s, then by another -500 to -450 before
// the stone is removed.
TEST_F(SharedActionsTiming, StoneFliesItsPathAndIsRemoved) {
    ASSERT_FLOAT_EQ(engine::Director::shared().visibleSize().height, 768);
    const StoneCase cases[] = {
        {1, 500, -500, 6.0, {-1400, 50 - 500}},
        {1, 384, 500, 6.0, {-1400, 50 + 500}},  // exactly half: upward
        {2, 385, -800, 8.0, {-1400, -800}},
        {2, 100, 800, 8.0, {-1400, 800}},
        {3, 700, -500, 4.0, {-1400, -500}},
    };
    for (const StoneCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " y " << c.y);
        // A fresh node for each row, as the previous stone has been taken off its parent by its
        // own path.
        node = engine::Node::create();
        node->setActionManager(manager.get());
        parent->addChild(node);
        node->setPosition(1000, c.y);
        SharedActions::stoneAction(node, c.type);
        // The path ends by removing the node, which could free it; this reference keeps its parent
        // and position readable afterwards.
        engine::RefPtr<engine::Node> keep(node);
        double start = now;
        until(start + c.lastMoveEnds);
        EXPECT_NEAR(node->position().x, 1000 + c.atLastMoveEnd.x, 0.01);
        EXPECT_NEAR(node->position().y, c.y + c.atLastMoveEnd.y, 0.01);
        EXPECT_EQ(node->parent(), parent.get());
        until(start + c.lastMoveEnds + 0.11);
        EXPECT_EQ(node->parent(), nullptr);
        EXPECT_NEAR(node->position().y, c.y + c.atLastMoveEnd.y + c.dy, 0.01);
    }
}

// 4 and 0 lie just outside the types 1 to 3 used above, one on each side.
TEST_F(SharedActionsTiming, UnknownStoneTypeDoesNothing) {
    node->setPosition(300, 200);
    SharedActions::stoneAction(node, 4);
    SharedActions::stoneAction(node, 0);
    EXPECT_EQ(node->runningActionCount(), 0);
    until(1);
    EXPECT_EQ(node->position(), (engine::Vec2{300, 200}));
}

// Numbering starts at 1, and the duration is 2 frames × 0.2 s × 4 loops = 1.6 s. A count of zero
// still gives an action, with an empty frame list, rather than null.
TEST(SharedActions, FrameAnimationNamesNumberedFiles) {
    engine::RefPtr<engine::Animate> animate(SharedActions::getFrameAnimation("UI/hand_", 2, 4));
    ASSERT_TRUE(animate);
    const auto& frames = animate->animation()->frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].file, "UI/hand_1.png");
    EXPECT_EQ(frames[1].file, "UI/hand_2.png");
    EXPECT_FLOAT_EQ(animate->animation()->delayPerFrame(), 0.2f);
    EXPECT_EQ(animate->animation()->loops(), 4u);
    EXPECT_NEAR(animate->duration(), 1.6, 1e-6);

    engine::RefPtr<engine::Animate> empty(SharedActions::getFrameAnimation("UI/hand_", 0, 1));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->animation()->frames().empty());
    // There is no fixture here, so the references are dropped and the pool drained by hand before
    // the test ends.
    animate.reset();
    empty.reset();
    engine::AutoreleasePool::shared().drain();
}

// A layer-sized node that counts the calls it gets.
class Caller : public engine::Node {
  public:
    void done() { ++calls; }
    int calls = 0;
};

class SharedActionsOnStage : public ::testing::Test {
  protected:
    // The host's 1024 by 768 size is what the fire's start is worked out from: half the width
    // across, and half the height below the bottom edge.
    SharedActionsOnStage() {
        engine::Scene* scene = engine::Scene::create();
        host = new Caller();
        host->autorelease();
        host->setContentSize({1024, 768});
        scene->addChild(host);
        h().run(scene);
    }
    engine::TestHarness& h() { return stage.harness(); }

    gametest::GameStage stage;
    Caller* host = nullptr;
};

// The rise takes about 3 s, so the call must be absent at 2.9 and present once at 3.1. The search
// includes hidden nodes, so a fire merely made invisible would still be counted.
TEST_F(SharedActionsOnStage, FireRisesHalfAHeightThenCallsAndGoes) {
    engine::ParticleSystem* fire = SharedActions::fireAnimation(host, &Caller::done, 100, true);
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->parent(), host);
    EXPECT_EQ(fire->zOrder(), 100);
    EXPECT_EQ(fire->imageFile(), "Particle/bigfire.plist");
    EXPECT_EQ(fire->position(), (engine::Vec2{512, -384}));
    h().advance(2.9);
    EXPECT_EQ(host->calls, 0);
    h().advance(0.2);
    EXPECT_EQ(host->calls, 1);
    EXPECT_EQ(h().findAllIncludingHidden("ParticleSystem").size(), 0u);
}

TEST_F(SharedActionsOnStage, TheBigFireIsAWallBehindFewFlamesBornAtItsTop) {
    engine::ParticleSystem* fire = SharedActions::createBigFire();
    ASSERT_NE(fire, nullptr);
    host->addChild(fire);
    fire->setPosition(512, 0);
    ASSERT_EQ(fire->children().size(), 1u);
    auto* wall = dynamic_cast<engine::Sprite*>(fire->children()[0]);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->imageFile(), "Particle/firewall.png");
    EXPECT_LT(wall->zOrder(), 0);  // behind the flames
    h().advance(2.0);
    // Across the whole design width, from below the emitter up to where the
    // flames are born; far fewer flames than a heap of them.
    const engine::Rect box = engine::worldBoundingBox(wall);
    EXPECT_LT(box.minX(), 0);
    EXPECT_GT(box.maxX(), 1024);
    EXPECT_LT(box.minY(), 0);
    // Starting this high means that with no particles at all the comparison with the wall's top
    // fails instead of passing unnoticed.
    float lowest = 1e9f;
    for (const auto& p : fire->particles()) lowest = std::min(lowest, p.position.y);
    EXPECT_GT(lowest, 0);
    EXPECT_LT(lowest, box.maxY());
    EXPECT_LE(fire->particleCount(), 150);
    EXPECT_GE(fire->particleCount(), 60);
}

// A null callback is accepted, and the fire rests at y 0 after rising from -384.
TEST_F(SharedActionsOnStage, FireWithoutCallOrRemovalKeepsBurningAtTheEdge) {
    engine::ParticleSystem* fire = SharedActions::fireAnimation(host, nullptr, 100, false);
    ASSERT_NE(fire, nullptr);
    h().advance(3.5);
    ASSERT_EQ(h().findAllIncludingHidden("ParticleSystem").size(), 1u);
    EXPECT_NEAR(fire->position().y, 0, 1e-3);
    EXPECT_EQ(host->calls, 0);
}

// The callback and the removal are independent: here the call comes, yet the fire stays.
TEST_F(SharedActionsOnStage, FireCallsWithoutRemovalAndStays) {
    SharedActions::fireAnimation(host, &Caller::done, 5, false);
    h().advance(3.1);
    EXPECT_EQ(host->calls, 1);
    EXPECT_EQ(h().findAllIncludingHidden("ParticleSystem").size(), 1u);
}

TEST_F(SharedActionsOnStage, StarBurstCoversTheNodeAndPlaysItsSound) {
    // Resized before the burst is made, so that the centre (100, 50) and the spread of 80 by 50
    // come from this size and not from the stage's.
    host->setContentSize({200, 100});
    engine::ParticleSystem* stars = SharedActions::showParticle(host);
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->parent(), host);
    EXPECT_EQ(stars->position(), (engine::Vec2{100, 50}));
    EXPECT_EQ(stars->positionVariance(), (engine::Vec2{80, 50}));
    EXPECT_TRUE(stars->autoRemoveOnFinish());
    EXPECT_EQ(h().countEvents("effect", "path", "Sounds/46_starblink.mp3"), 1);
}

}  // namespace
