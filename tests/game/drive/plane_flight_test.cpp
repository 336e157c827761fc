/*
 * Plays the plane flight on a harness stage, frame by frame, and checks what the player would see
 * and hear. A test calls start() to build the scene, usually then fly() to wait out the tilt hint,
 * and measures later moments from the time fly() returns: obstacles come three seconds apart and
 * the win falls at 45 seconds. Input goes in as tilts, taps, pause notifications and frame size
 * changes. Results are read from node positions, from the obstacle list and from the sound and
 * scene events the harness has recorded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "Classes/Component/CountDownLayer.h"
#include "Classes/Component/FirePlane.h"
#include "Classes/Component/GameOverBoard.h"
#include "Classes/app/GameController.h"
#include "Classes/drive/DrivePlaneLayer.h"
#include "Classes/util/ScreenLayout.h"
#include "engine/core/director.h"
#include "engine/core/notification_center.h"
#include "engine/core/ref.h"
#include "engine/core/scheduler.h"
#include "engine/harness/node_query.h"
#include "engine/media/particle_system.h"
#include "engine/media/sprite.h"
#include "engine/widgets/progress_bar.h"
#include "tests/game/menus/menus_test_util.h"

using engine::Node;
using engine::Sprite;
using engine::TestHarness;
using engine::Vec2;
using menustest::advanceTo;
using menustest::countEffect;

namespace {

constexpr const char* kFlightLoop = "Sounds/35_planedrive.mp3";
constexpr const char* kCrash = "Sounds/33_carcrash.mp3";
constexpr const char* kBigFireLoop = "Sounds/38_bigfire.mp3";
constexpr const char* kNextScene = "PlaneRescueLayer";

// Depth-first search: a child's own tag is checked before its subtree, and the root's own tag is
// not looked at. Gives null for a null root or when nothing matches.
Node* descendantWithTag(Node* root, int tag) {
    if (!root) return nullptr;
    for (Node* child : root->children()) {
        if (child->tag() == tag) return child;
        if (Node* found = descendantWithTag(child, tag)) return found;
    }
    return nullptr;
}

class PlaneFlightTest : public ::testing::Test {
  protected:
    void start(int vehicle = 202, engine::Size frame = {1024, 768}) {
        // The old stage goes first: going, it would take the new one's frame
        // size with it.
        stage_.reset();
        stage_ = std::make_unique<gametest::GameStage>(frame);
        // Mission and vehicle live on a shared controller, so they are set before the layer is
        // created below and stay set until the next start().
        GameController::getInstance()->setCurGameIndex(static_cast<Mission>(101));
        GameController::getInstance()->setCurVehicleIndex(static_cast<Vehicle>(vehicle));
        menustest::runScene(*stage_, [this] {
            engine::Scene* scene = engine::Scene::create();
            layer = DrivePlaneLayer::create();
            if (!layer) return static_cast<engine::Scene*>(nullptr);
            scene->addChild(layer);
            return scene;
        });
        plane = layer->getPlane();
        bar = layer->getTimeBar();
    }
    TestHarness& h() { return stage_->harness(); }
    void post(const char* name) { engine::NotificationCenter::shared().post(name); }
    float barPercent() { return bar->getTimeBar()->percentage(); }
    int hits() { return countEffect(h(), "play", kCrash); }
    bool boardShown() { return h().find("GameOverBoard") != nullptr; }

    // Steps until the tilt hint has reported and the flight is on; returns
    // that moment.
    double fly() {
        // The frame limit turns a hint that never reports into a failed expectation instead of an
        // endless loop. EXPECT is used because gtest's ASSERT macros need a function returning
        // void.
        for (int i = 0; i < 1200 && !layer->isAccelerometerEnabled(); ++i) h().frames(1);
        EXPECT_TRUE(layer->isAccelerometerEnabled());
        return h().time();
    }
    // Relies on new obstacles being appended to the list. Null stands for an empty list, so a
    // caller can compare against it before the first obstacle has come.
    Sprite* newestObstacle() {
        const auto& all = layer->getObstacles();
        return all.size() ? all[all.size() - 1] : nullptr;
    }
    // Waits for the next obstacle and puts it where the plane will meet it,
    // its lower half over the plane's bump area, `above` points higher.
    Sprite* obstacleOnThePlane(float above = 10) {
        Sprite* last = newestObstacle();
        for (int i = 0; i < 400 && newestObstacle() == last; ++i) h().frames(1);
        EXPECT_NE(newestObstacle(), last) << "no obstacle came";
        Sprite* obstacle = newestObstacle();
        if (!obstacle) return nullptr;
        const engine::Rect bump = plane->getBumpRect();
        // The bump area is taken as world coordinates, while the obstacle is placed in its
        // parent's space, the sky node, so the point has to be converted first.
        Vec2 at = layer->getSkyNode()->toNodeSpace(bump.origin + Vec2{20, above});
        // Obstacles are anchored at the middle of their lower edge. Adding half the width puts the
        // left edge 20 points inside the bump area: for a width of 80, x moves right by 40.
        at.x += obstacle->contentSize().width / 2;
        obstacle->setPosition(at);
        return obstacle;
    }
    // A failed ASSERT here leaves only this helper; the calling test carries on with its next
    // line.
    void pressBoardButton(int tag) {
        Node* board = h().find("GameOverBoard");
        ASSERT_NE(board, nullptr);
        h().advance(1.0);  // it drops in first
        Node* button = descendantWithTag(board, tag);
        ASSERT_NE(button, nullptr);
        h().tap(TestHarness::centreOf(button));
    }
    bool isBigFireUp() {
        for (Node* n : h().findAllIncludingHidden("ParticleSystem"))
            if (n->imageFile() == "Particle/bigfire.plist") return true;
        return false;
    }
    // How often the rescue was put on stage.
    int nextSceneCalls() { return h().countEvents("scene", "name", kNextScene); }

    std::unique_ptr<gametest::GameStage> stage_;
    // Plain pointers into the running scene, which the stage keeps. Each start() drops the old
    // stage and fills them anew, so copies taken before it must not be used afterwards.
    DrivePlaneLayer* layer = nullptr;
    FirePlane* plane = nullptr;
    CountDownLayer* bar = nullptr;
};

TEST_F(PlaneFlightTest, PlaneFliesInDuringTheHintAndTheFlightStartsWhenItReports) {
    start(203);
    EXPECT_EQ(plane->imageFile(), "Content/PlaneRescue/plane_1.png");
    EXPECT_EQ(plane->parent(), layer->getSkyNode());
    EXPECT_EQ(plane->anchor(), (Vec2{0.5f, 0}));
    EXPECT_EQ(countEffect(h(), "loop", kFlightLoop), 1);
    EXPECT_NE(h().find("ShakeDeviceHintLayer"), nullptr);
    const float barY = bar->position().y;

    h().advance(2.1);
    EXPECT_EQ(plane->position(), (Vec2{300, 300}));
    // advanceTo() takes a moment on the harness clock, while advance() takes a duration. This
    // stops just short of the hint's end at about 3.0.
    advanceTo(h(), 2.9);
    EXPECT_TRUE(layer->getObstacles().empty());
    EXPECT_FALSE(layer->isAccelerometerEnabled());

    const double t0 = fly();
    EXPECT_NEAR(t0, 3.0, 0.05);
    h().frames(1);
    EXPECT_EQ(h().find("ShakeDeviceHintLayer"), nullptr);
    h().advance(1.0);
    EXPECT_NEAR(bar->position().y, barY - 200, 0.01);
    EXPECT_LT(barPercent(), 100);
    // The first obstacle is due three seconds after the flight starts, not after the scene does;
    // 2.9 and 3.1 close in on that moment from both sides.
    advanceTo(h(), t0 + 2.9);
    EXPECT_TRUE(layer->getObstacles().empty());
    advanceTo(h(), t0 + 3.1);
    EXPECT_EQ(layer->getObstacles().size(), 1u);
}

TEST_F(PlaneFlightTest, BeforeTheFirstTiltThePlaneHoldsStillAndTheSkyRunsAtOne) {
    start();
    advanceTo(h(), fly() + 2);
    EXPECT_EQ(plane->position(), (Vec2{300, 300}));
    EXPECT_FLOAT_EQ(layer->getRoadClock()->timeScale(), 1.0f);
}

TEST_F(PlaneFlightTest, SidewaysTiltSetsTheSkySpeed) {
    start();
    fly();
    // The pairs sit on both sides of the thresholds: 0.08 either way still gives normal speed, 0.1
    // speeds the sky up and -0.09 slows it. The order also checks that the scale goes straight
    // from fast to slow and then back to 1.
    const struct {
        double ax;
        float scale;
    } cases[] = {{0.08, 1.0f}, {0.1, 1.3f}, {-0.09, 0.8f}, {-0.08, 1.0f}, {0.0, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ax);
        h().tilt(c.ax, -0.5);
        h().frames(2);
        EXPECT_FLOAT_EQ(layer->getRoadClock()->timeScale(), c.scale);
    }
}

TEST_F(PlaneFlightTest, TiltSteersThePlaneInsideItsStrictBounds) {
    start(202, {1920, 1080});
    fly();
    // The right, top and bottom bounds are measured from this offset; the left one is a flat 100.
    const Vec2 offset = ScreenLayout::getDesignOffset();
    // Resting tilt: y + 0.5 = 0, so the height holds.
    h().tilt(0.1, -0.5);  // steps one frame too
    // With the frame tilt() steps itself this makes ten: 300 + 10 * 6 * 0.1 = 306.
    h().frames(9);
    EXPECT_NEAR(plane->position().x, 306, 0.01);
    EXPECT_FLOAT_EQ(plane->position().y, 300);

    h().tilt(1.0, 1.0);  // 6 and 9 points a frame
    h().advance(3.0);
    // A bound is never reached, and the plane comes to rest less than one step short of it. At 6
    // points a frame sideways that is between 444 and 450 from the offset, at 9 points upwards
    // between 591 and 600.
    EXPECT_LT(plane->position().x, offset.x + 450);
    EXPECT_GT(plane->position().x, offset.x + 450 - 6);
    EXPECT_LT(plane->position().y, offset.y + 600);
    EXPECT_GT(plane->position().y, offset.y + 600 - 9);
    // Depth follows height: the lower the plane flies, the higher its z-order. At y = 300 it is
    // 468.
    EXPECT_EQ(plane->zOrder(), static_cast<int>(768 - plane->position().y));

    // Here y + 0.5 = -1, so the plane sinks 6 points a frame, which is why the lower margin is 6
    // and not 9.
    h().tilt(-1.0, -1.5);
    h().advance(3.0);
    EXPECT_GT(plane->position().x, 100);
    EXPECT_LT(plane->position().x, 106);
    EXPECT_GT(plane->position().y, offset.y);
    EXPECT_LT(plane->position().y, offset.y + 6);
}

TEST_F(PlaneFlightTest, AnObstacleComesEveryThreeSecondsAtThePlanesHeight) {
    start();
    const double t0 = fly();
    const float y = plane->position().y;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Sprite* last = newestObstacle();
        while (newestObstacle() == last) h().frames(1);
        Sprite* obstacle = newestObstacle();
        EXPECT_NEAR(h().time(), t0 + 3.0 * (round + 1), 0.05);
        // The obstacle may already have moved for a frame when it is first seen, hence the slack
        // of 10 here and in the height check.
        EXPECT_NEAR(obstacle->position().x, 1300, 10);
        EXPECT_LE(std::abs(obstacle->position().y - y), 50 + 10);
        EXPECT_EQ(obstacle->parent(), layer->getSkyNode());
        // The user data carries a small number in the pointer itself, not an address, so it must
        // not be dereferenced.
        EXPECT_EQ(reinterpret_cast<std::intptr_t>(obstacle->userData()), 1);
        EXPECT_EQ(obstacle->anchor(), (Vec2{0.5f, 0}));
        // Sharing the plane's action manager puts obstacles on the same clock, so whatever slows
        // or holds one does the same to the other.
        EXPECT_EQ(obstacle->actionManager(), plane->actionManager());
        const std::string file = obstacle->imageFile();
        EXPECT_TRUE(file.rfind("Content/DrivePlane/obs_", 0) == 0) << file;
        const int kind = file[std::string("Content/DrivePlane/obs_").size()] - '0';
        EXPECT_GE(kind, 1);
        EXPECT_LE(kind, 3);
        // The depth is compared with the plane's height, not the obstacle's own: for y = 300 it
        // may lie from 418 to 518.
        EXPECT_LE(std::abs(obstacle->zOrder() - static_cast<int>(768 - y)), 50);
        h().advance(0.2);
        EXPECT_NE(obstacle->imageFile(), file);  // it flaps
    }
}

// On every screen shape an obstacle is born past the right edge, so it flies
// in, and goes only once wholly out of sight; the plane that won leaves the
// screen altogether.
TEST_F(PlaneFlightTest, ObstaclesFlyInAndTheWinnerLeavesOnEveryScreenShape) {
    for (engine::Size frame :
         {engine::Size{1024, 768}, engine::Size{1280, 1024}, engine::Size{1920, 1080},
          engine::Size{2340, 1080}, engine::Size{2400, 1080}}) {
        SCOPED_TRACE(frame.width);
        start(202, frame);
        const double t0 = fly();
        const engine::Rect shown{h().director().visibleOrigin(), h().director().visibleSize()};
        const float right = shown.maxX();
        Sprite* last = newestObstacle();
        while (newestObstacle() == last) h().frames(1);
        // The reference keeps the sprite alive after the layer lets go of it, since its parent,
        // visibility and position are still read then.
        const engine::RefPtr<Sprite> obstacle(newestObstacle());
        EXPECT_GE(engine::worldBoundingBox(obstacle.get()).minX(),
                  right - 10);  // a frame's flight at most
        EXPECT_GE(obstacle->position().x, 1300 - 10);
        const engine::Size size = obstacle->contentSize();
        while (obstacle->parent()) h().frames(1);
        // A hit takes it away hidden; one that flew its way out is already
        // out of sight where it goes (off the top or the bottom, its dash).
        if (obstacle->visible()) {
            // Without a parent the box is rebuilt from the position, which marks the middle of the
            // lower edge, so the left side lies half a width back.
            const engine::Rect gone{obstacle->position() - Vec2{0.5f * size.width, 0}, size};
            EXPECT_FALSE(gone.intersects(shown)) << gone.origin.x << "," << gone.origin.y;
        }

        advanceTo(h(), t0 + 45.1);
        h().advance(2.6);
        EXPECT_GE(engine::worldBoundingBox(plane).minX(), right);
        if (frame.width == 1024) {
            EXPECT_FLOAT_EQ(plane->position().x, 1500);
        }
    }
}

// Turned wider mid-flight, an obstacle keeps how far it has flown from
// where it was born (past the new right edge, as one born now would be), and
// turned wider on its way out, the plane that won still leaves the screen.
TEST_F(PlaneFlightTest, TurnedWiderObstaclesKeepTheirWayAndTheWinnerStillLeaves) {
    start(202, {1024, 768});
    const double t0 = fly();
    Sprite* last = newestObstacle();
    while (newestObstacle() == last) h().frames(1);
    engine::RefPtr<Sprite> obstacle(newestObstacle());
    const float bornBefore = obstacle->position().x;
    h().frames(20);
    const float flown = bornBefore - obstacle->position().x;
    ASSERT_GT(flown, 0);
    h().director().changeFrameSize({2400, 1080});
    const float right = h().director().visibleOrigin().x + h().director().visibleSize().width;
    // The birth point is 1300 unless the screen reaches further. For a width of 100, a right edge
    // at 1024 gives 1300, while one at 1700 gives 1750.
    const float bornNow = std::max(1300.0f, right + 0.5f * obstacle->contentSize().width);
    EXPECT_NEAR(obstacle->position().x, bornNow - flown, 0.01);

    h().director().changeFrameSize({1024, 768});
    // About a second into the winner's way out. The 1.6 seconds after the turn end at 47.7, the
    // same moment the test above checks, so turning must not make the exit take longer.
    advanceTo(h(), t0 + 46.1);
    h().director().changeFrameSize({2400, 1080});
    h().advance(1.6);
    EXPECT_GE(engine::worldBoundingBox(plane).minX(), right);
}

TEST_F(PlaneFlightTest, OneHitSoundsAndShakesAndTheFlightStillWinsAfter45s) {
    start();
    const double t0 = fly();
    const Vec2 home = layer->position();
    // Far above the plane's depth: the plane does not care.
    engine::RefPtr<Sprite> obstacle(obstacleOnThePlane(60));  // kept to look at
    h().frames(1);
    EXPECT_EQ(hits(), 1);
    EXPECT_EQ(obstacle->parent(), nullptr);
    for (Sprite* o : layer->getObstacles()) EXPECT_NE(o, obstacle.get());
    EXPECT_EQ(plane->getBumpCount(), 1);
    h().frames(3);
    EXPECT_NE(layer->position(), home);
    h().advance(1.0);
    EXPECT_EQ(layer->position(), home);
    EXPECT_EQ(hits(), 1);  // hit once only
    EXPECT_FALSE(boardShown());

    // A hit must not move the win: there is no fire at 44.9 and there is one at 45.1.
    advanceTo(h(), t0 + 44.9);
    EXPECT_FALSE(isBigFireUp());
    advanceTo(h(), t0 + 45.1);
    EXPECT_TRUE(isBigFireUp());
    EXPECT_FALSE(boardShown());
    EXPECT_EQ(countEffect(h(), "loop", kBigFireLoop), 1);
    // The plane is out after 2.6 seconds, but the scene changes only later, by 3.1 seconds. The
    // last wait of five seconds shows that the change is not asked for twice.
    h().advance(2.6);
    EXPECT_FLOAT_EQ(plane->position().x, 1500);
    EXPECT_EQ(nextSceneCalls(), 0);
    h().advance(0.5);
    EXPECT_EQ(nextSceneCalls(), 1);
    EXPECT_EQ(countEffect(h(), "stop", kBigFireLoop), 1);
    h().advance(5.0);
    EXPECT_EQ(nextSceneCalls(), 1);
}

TEST_F(PlaneFlightTest, SecondHitStopsTheBarAndShowsTheBoardAndYesGivesAFreshStart) {
    start();
    fly();
    obstacleOnThePlane();
    h().frames(1);
    obstacleOnThePlane();
    h().frames(1);
    EXPECT_EQ(hits(), 2);
    ASSERT_TRUE(boardShown());
    // The board shows the crash, not a clock.
    EXPECT_EQ(static_cast<GameOverBoard*>(h().find("GameOverBoard"))->getBoard()->imageFile(),
              GameOverBoard::kCrashPicture);
    const float stoppedAt = barPercent();
    EXPECT_LT(stoppedAt, 100);
    // Obstacles already in the air may still leave, so the later list is checked for newcomers,
    // not for equality.
    std::set<Sprite*> before(layer->getObstacles().begin(), layer->getObstacles().end());

    // Seven seconds would have brought at least two new obstacles at one every three seconds.
    h().advance(7.0);  // nothing new flies in, the bar stays where it is
    for (Sprite* o : layer->getObstacles()) EXPECT_TRUE(before.count(o));
    EXPECT_FLOAT_EQ(barPercent(), stoppedAt);

    pressBoardButton(GameOverBoard::kYesTag);
    h().frames(2);
    EXPECT_FALSE(boardShown());
    EXPECT_GT(barPercent(), 99);
    // Yes refills the bar but leaves the plane's own count at 2. The player still gets two hits
    // again: the third passes without a board and the fourth brings it back.
    EXPECT_EQ(plane->getBumpCount(), 2);
    obstacleOnThePlane();
    h().frames(1);
    EXPECT_EQ(hits(), 3);
    EXPECT_FALSE(boardShown());
    obstacleOnThePlane();
    h().frames(1);
    EXPECT_TRUE(boardShown());
    EXPECT_FALSE(isBigFireUp());
}

// No skips the rest of the 45 seconds and goes straight to the winning end, with the same fire and
// the same wait before the next scene.
TEST_F(PlaneFlightTest, NoOnTheBoardEndsTheFlightAsAWin) {
    start();
    fly();
    obstacleOnThePlane();
    h().frames(1);
    obstacleOnThePlane();
    h().frames(1);
    pressBoardButton(GameOverBoard::kNoTag);
    h().frames(1);
    EXPECT_FALSE(boardShown());
    EXPECT_TRUE(isBigFireUp());
    h().advance(3.1);
    EXPECT_EQ(nextSceneCalls(), 1);
}

TEST_F(PlaneFlightTest, PauseHoldsTheSkyTheBarAndTheEnding) {
    start();
    h().advance(1.0);
    post("PauseGame");
    const Vec2 entering = plane->position();
    h().advance(2.0);
    EXPECT_EQ(plane->position(), entering);  // the road clock stands still
    post("ResumeGame");
    const double t0 = fly();
    // Three seconds of hint plus the two spent paused.
    EXPECT_NEAR(t0, 5.0, 0.05);  // the hint waited too
    advanceTo(h(), t0 + 3.0);

    // The first obstacle is due right at t0 + 3, so the extra half second makes sure one is flying
    // when the pause comes.
    h().advance(0.5);
    post("PauseGame");
    const float percent = barPercent();
    const std::size_t flying = layer->getObstacles().size();
    ASSERT_GE(flying, 1u);
    const Vec2 at = layer->getObstacles()[0]->position();
    h().advance(4.0);
    EXPECT_FLOAT_EQ(barPercent(), percent);
    EXPECT_EQ(layer->getObstacles().size(), flying);
    EXPECT_EQ(layer->getObstacles()[0]->position(), at);
    post("ResumeGame");
    h().advance(0.5);
    EXPECT_LT(barPercent(), percent);

    // The big fire waits for an answer too before it changes the scene.
    advanceTo(h(), t0 + 4.0 + 45.5);
    ASSERT_TRUE(isBigFireUp());
    post("PauseGame");
    h().advance(5.0);
    EXPECT_EQ(nextSceneCalls(), 0);
    post("ResumeGame");
    h().advance(3.0);
    EXPECT_EQ(nextSceneCalls(), 1);
}

TEST_F(PlaneFlightTest, LeavingStopsBothLoops) {
    start();
    // Half a second after the win both loops are sounding: the fire has started and the flight
    // loop has not been stopped yet.
    advanceTo(h(), fly() + 45.5);
    EXPECT_EQ(countEffect(h(), "stop", kFlightLoop), 0);
    // Held by reference so that the clock can still be questioned once its layer is gone.
    engine::RefPtr<engine::Scheduler> clock(layer->getRoadClock());
    EXPECT_TRUE(h().director().scheduler()->isUpdateScheduled(clock.get()));
    h().director().replaceScene(engine::Scene::create());
    h().frames(1);
    EXPECT_EQ(countEffect(h(), "stop", kFlightLoop), 1);
    EXPECT_EQ(countEffect(h(), "stop", kBigFireLoop), 1);
    // The director must no longer drive the road clock, and nothing may stay registered on it, or
    // callbacks could outlive the layer they belong to.
    EXPECT_FALSE(h().director().scheduler()->isUpdateScheduled(clock.get()));
    EXPECT_EQ(clock->updateCount() + clock->timerCount(), 0);
}

}  // namespace
