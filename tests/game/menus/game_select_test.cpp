/*
 * Plays the mission choice scene on a headless stage and checks its alarm timetable, the target's
 * hops over four stops, the mission it settles on and the ways out of the scene. The tests call
 * start(), which seeds the random numbers before the scene is built, so a seed fixes the order of
 * the hops and with it the mission. They then move the clock to set times and read the node tree,
 * the event stream and the index stored in GameController. The clock only runs forwards, so the
 * times within a test must rise. The target's tag carries the state: 100 while undecided, then 101
 * or 102.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Classes/app/GameController.h"
#include "Classes/menus/GameSelectLayer.h"
#include "engine/actions/action.h"
#include "engine/harness/node_query.h"
#include "engine/widgets/menu_item.h"
#include "tests/game/menus/menus_test_util.h"

using engine::Node;
using engine::Size;
using engine::TestHarness;
using engine::Vec2;
using menustest::advanceTo;
using menustest::countEffect;
using menustest::firstTime;

namespace {

constexpr const char* kAlarm = "Sounds/37_alarm.mp3";

// The four stops on a 4:3 screen, where the town picture is not scaled:
// two on the ground, two in the sky.
const Vec2 kStops[4] = {{299, 209}, {821, 284}, {286, 510}, {684, 572}};

// When each hop has landed and the target rests for 0.3 s: the hopping
// starts at 6.1 s and each hop takes 1.05 s.
double landed(int hop) {
    // Hop 0 gives 6.1 + 1.05 + 0.12 = 7.27 s and hop 3 gives 10.42 s. The extra 0.12 s puts the
    // reading inside the rest instead of on the moment of landing.
    return 6.1 + 1.05 * (hop + 1) + 0.12;
}

// Gives the index in kStops of the stop within 3 points of p, or -1 when the target is between
// stops. Indices 0 and 1 are the ground, 2 and 3 the sky, and the mission check relies on that
// order.
int stopAt(Vec2 p) {
    for (int i = 0; i < 4; ++i) {
        if (std::hypot(p.x - kStops[i].x, p.y - kStops[i].y) < 3) return i;
    }
    return -1;
}

class GameSelectTest : public ::testing::Test {
  protected:
    void start(long seed, Size frame = {1024, 768}) {
        // The old stage must be gone before the new one is built. Without the reset, make_unique
        // would run first and two stages would share the same singletons for a moment.
        stage_.reset();
        stage_ = std::make_unique<gametest::GameStage>(frame);
        // Seeding comes after the stage and right before the scene, so that the scene's draws
        // start from the seed.
        srand48(seed);
        menustest::runScene(*stage_, [] { return GameSelectLayer::scene(); });
        // The pointer is kept because the tag changes to 101 or 102 once the mission is decided,
        // and this selector would then no longer find the target.
        target_ = h().findAllIncludingHidden("MenuItemImage#100").front();
    }
    TestHarness& h() { return stage_->harness(); }
    // First match, hidden nodes included, or null when there is none.
    Node* node(const std::string& selector) {
        auto all = h().findAllIncludingHidden(selector);
        return all.empty() ? nullptr : all.front();
    }
    // Plays the alarm to the end of the check and returns the stops visited.
    std::vector<int> hops() {
        // Start this before 7.27 s, as advanceTo does nothing for a time already past and the
        // first readings would then be wrong. Tests on other frame sizes ignore the result,
        // because kStops holds for 4:3 only.
        std::vector<int> order;
        for (int k = 0; k < 4; ++k) {
            advanceTo(h(), landed(k));
            order.push_back(stopAt(TestHarness::centreOf(target_)));
        }
        // Slightly past the last reading at 10.42 s, when the target already shows its mission.
        advanceTo(h(), 10.45);
        return order;
    }
    void tapTarget() { h().tap(TestHarness::centreOf(target_)); }

    std::unique_ptr<gametest::GameStage> stage_;
    // Points into the scene of the current stage, so it is stale as soon as stage_ is reset;
    // start() sets it again.
    Node* target_ = nullptr;
};

TEST_F(GameSelectTest, TheAlarmRunsOnItsTimetable) {
    start(1);
    Node* bell = node("Sprite[file=Content/GameSelect/bell.png]");
    Node* ray = node("Sprite[file=Content/GameSelect/ray.png]");
    ASSERT_TRUE(bell && ray && target_);
    EXPECT_FLOAT_EQ(bell->position().y, 768);

    struct Step {
        double at;
        const char* what;
        std::function<void()> check;
    };
    // The times lie just before or after a change, such as 0.95 and 1.05 around the first ring at
    // about 1 s. They must stay in rising order, since the loop below only moves forwards.
    const std::vector<Step> steps = {
        {0.95, "no alarm yet", [&] { EXPECT_EQ(countEffect(h(), "loop", kAlarm), 0); }},
        {1.05, "alarm rings", [&] { EXPECT_EQ(countEffect(h(), "loop", kAlarm), 1); }},
        {1.70, "ray still dark", [&] { EXPECT_EQ(ray->opacity(), 0); }},
        {2.10, "bell down, ray lit",
         [&] {
             // The bell hangs down by 0.4 of the height: 768 - 307.2 = 460.8.
             EXPECT_NEAR(bell->position().y, 768 - 0.4 * 768, 0.5);
             EXPECT_EQ(ray->opacity(), 255);
         }},
        {4.50, "bell rests at -30", [&] { EXPECT_NEAR(bell->rotation(), -30, 0.01); }},
        {4.80, "ray half-turned", [&] { EXPECT_NEAR(ray->rotation(), 180, 0.01); }},
        {5.30, "ray gone", [&] { EXPECT_EQ(ray->opacity(), 0); }},
        {5.70, "target hidden", [&] { EXPECT_EQ(target_->opacity(), 0); }},
        {5.80, "bell back up", [&] { EXPECT_NEAR(bell->position().y, 768, 0.5); }},
        {6.15, "target shown at 0.8",
         [&] {
             EXPECT_NEAR(target_->scale(), 0.8, 0.02);
             EXPECT_NE(target_->actionByTag(GameSelectLayer::kTagBreathing), nullptr);
         }},
        {10.2, "still undecided", [&] { EXPECT_EQ(target_->tag(), 100); }},
        {10.4, "mission shown",
         [&] { EXPECT_TRUE(target_->tag() == 101 || target_->tag() == 102) << target_->tag(); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        advanceTo(h(), s.at);
        s.check();
    }
}

// Every visiting order can come up and the missions come up about equally
// often; what the target ends on is always the mission it shows.
TEST_F(GameSelectTest, ShuffleReachesEveryOrderAndBothMissionsEvenly) {
    std::set<std::vector<int>> orders;
    int car = 0;
    // Four stops have 4! = 24 orders, so 120 runs give each order five chances on average. The
    // seeds are fixed, so the result is the same on every run.
    const int runs = 120;
    for (long seed = 1; seed <= runs; ++seed) {
        SCOPED_TRACE(seed);
        start(seed);
        const std::vector<int> order = hops();
        // A stop visited twice would shrink the set below four.
        ASSERT_EQ(std::set<int>(order.begin(), order.end()).size(), 4u);
        orders.insert(order);
        const int mission = target_->tag();
        // The last stop decides: ending on the ground (0 or 1) gives mission 102, ending in the
        // sky gives 101.
        EXPECT_EQ(mission, order.back() <= 1 ? 102 : 101);
        if (mission == 102) ++car;
    }
    EXPECT_EQ(orders.size(), 24u);
    // With 120 runs the bounds are 45.6 and 74.4, so 46 to 74 car missions pass.
    EXPECT_GT(car, runs * 0.38);
    EXPECT_LT(car, runs * 0.62);
}

struct MissionCase {
    long seed;
    int mission;
    const char* target;
    const char* hint;
};

class GameSelectMission : public GameSelectTest,
                          public ::testing::WithParamInterface<MissionCase> {};

TEST_P(GameSelectMission, StoredIndexMatchesThePictureAndHint) {
    const MissionCase c = GetParam();
    start(c.seed);
    // Clears the stored mission to 0, which neither case expects, so the value read at the end can
    // only come from the tap.
    GameController::getInstance()->setCurGameIndex(static_cast<Mission>(0));
    hops();
    ASSERT_EQ(target_->tag(), c.mission);
    EXPECT_EQ(target_->imageFile(), c.target);
    h().advance(0.4);
    EXPECT_NE(h().find(std::string("Sprite[file=") + c.hint + "]"), nullptr);
    EXPECT_NE(h().find("Sprite[file=Content/GameSelect/fire1.png]"), nullptr);
    tapTarget();
    EXPECT_EQ(static_cast<int>(GameController::getInstance()->getCurGameIndex()), c.mission);
}

// Seed 3 ends on the ground and seed 1 in the sky. Drawing random numbers in a different order
// while the scene is built may swap or break these pairs.
INSTANTIATE_TEST_SUITE_P(Seeds, GameSelectMission,
                         ::testing::Values(MissionCase{3, 102, "Content/GameSelect/target2.png",
                                                       "Content/GameSelect/hint_car.png"},
                                           MissionCase{1, 101, "Content/GameSelect/target1.png",
                                                       "Content/GameSelect/hint_plane.png"}));

TEST_F(GameSelectTest, TapsWhileUndecidedDoNothing) {
    start(3);
    GameController::getInstance()->setCurGameIndex(static_cast<Mission>(0));
    // One tap falls in each hop: with 1.05 s per hop from 6.1 s, the hops begin at 6.1, 7.15, 8.2
    // and 9.25 s.
    for (double t : {6.3, 7.5, 8.6, 9.7}) {
        advanceTo(h(), t);
        tapTarget();
    }
    advanceTo(h(), 10.2);
    EXPECT_EQ(static_cast<int>(GameController::getInstance()->getCurGameIndex()), 0);
    // Accepting would light a fire and stop the breathing, so no particles and a running breathing
    // action show that the taps had no effect.
    EXPECT_TRUE(h().findAllIncludingHidden("ParticleSystem").empty());
    EXPECT_NE(target_->actionByTag(GameSelectLayer::kTagBreathing), nullptr);
}

TEST_F(GameSelectTest, FranticTapsAfterAcceptingChangeTheSceneOnce) {
    start(3);
    hops();
    const double accepted = h().time();
    tapTarget();
    // The twenty taps spread over about 2 s, all before the scene change that comes 3 s after
    // accepting. A second acceptance would show as a second fire or a second scene event.
    for (int i = 0; i < 20; ++i) {
        h().advance(0.1);
        tapTarget();
    }
    EXPECT_EQ(h().findAllIncludingHidden("ParticleSystem[file=Particle/bigfire.plist]").size(), 1u);
    advanceTo(h(), accepted + 6.0);
    EXPECT_EQ(h().countEvents("scene", "name", "VehicleSelectLayer"), 1);
    EXPECT_EQ(h().sceneName(), "VehicleSelectLayer");
}

// On 1920 x 1080 the visible area is 1365.33 x 768 points with its bottom at y 128, so the middle
// is (682.67, 128 + 384 = 512).
struct MiddleCase {
    Size frame;
    Vec2 middle;  // of the visible area, in world points
};

class GameSelectAccept : public GameSelectTest, public ::testing::WithParamInterface<MiddleCase> {};

TEST_P(GameSelectAccept, AcceptingGrowsTheTargetIntoTheMiddleAndLeavesAfterTheFire) {
    start(1, GetParam().frame);
    hops();
    const double accepted = h().time();
    tapTarget();
    // The breathing stops with the tap and is back once the target has grown to 1.2, so the two
    // never work on the scale together.
    EXPECT_EQ(target_->actionByTag(GameSelectLayer::kTagBreathing), nullptr);
    advanceTo(h(), accepted + 1.05);
    EXPECT_NEAR(target_->scale(), 1.2, 0.02);
    EXPECT_NE(target_->actionByTag(GameSelectLayer::kTagBreathing), nullptr);
    advanceTo(h(), accepted + 1.3);
    const Vec2 centre = TestHarness::centreOf(target_);
    EXPECT_NEAR(centre.x, GetParam().middle.x, 1);
    EXPECT_NEAR(centre.y, GetParam().middle.y, 1);

    advanceTo(h(), accepted + 2.9);
    EXPECT_EQ(h().countEvents("scene", "name", "VehicleSelectLayer"), 0);
    advanceTo(h(), accepted + 3.2);
    EXPECT_NEAR(firstTime(h(), "scene", "name", "VehicleSelectLayer"), accepted + 3.0, 0.05);
    // Finds the first stop of any effect, so an effect stopped earlier in the scene would fail
    // this too.
    EXPECT_NEAR(firstTime(h(), "effect", "action", "stop"), accepted + 3.0, 0.05);
    EXPECT_EQ(countEffect(h(), "stop", kAlarm) >= 1, true);
}

INSTANTIATE_TEST_SUITE_P(Frames, GameSelectAccept,
                         ::testing::Values(MiddleCase{{1024, 768}, {512, 384}},
                                           MiddleCase{{1920, 1080}, {682.67f, 512}},
                                           MiddleCase{{1280, 1024}, {546.13f, 409.6f}}));

TEST_F(GameSelectTest, TurnedOnItsWayToTheMiddleTheTargetEndsInTheNewMiddle) {
    for (Size turned : {Size{1920, 1080}, Size{1280, 1024}}) {
        start(1);
        hops();
        const double accepted = h().time();
        tapTarget();
        // At 0.6 s the target is still on its way, so the turn has to redirect a running move.
        advanceTo(h(), accepted + 0.6);
        engine::Director::shared().changeFrameSize(turned);
        advanceTo(h(), accepted + 1.3);
        // Read after the turn, so the expected middle is that of the new frame.
        const engine::Rect shown = engine::Director::shared().screen().visibleRect();
        const Vec2 centre = TestHarness::centreOf(target_);
        EXPECT_NEAR(centre.x, shown.midX(), 1) << turned.width << "x" << turned.height;
        EXPECT_NEAR(centre.y, shown.midY(), 1) << turned.width << "x" << turned.height;
        // Turned again once it is there, it stays in the middle.
        engine::Director::shared().changeFrameSize({1024, 768});
        // One frame passes before the position is read again.
        h().frames(1);
        const Vec2 back = TestHarness::centreOf(target_);
        EXPECT_NEAR(back.x, 512, 1) << turned.width << "x" << turned.height;
        EXPECT_NEAR(back.y, 384, 1) << turned.width << "x" << turned.height;
    }
}

enum class Leave { HomeButton, BackKey };

class GameSelectLeaving : public GameSelectTest, public ::testing::WithParamInterface<Leave> {};

TEST_P(GameSelectLeaving, LeavingDuringTheAlarmStopsItsLoop) {
    start(1);
    // The loop began at about 1 s and is still ringing here.
    advanceTo(h(), 3.0);
    ASSERT_EQ(countEffect(h(), "loop", kAlarm), 1);
    if (GetParam() == Leave::HomeButton) {
        ASSERT_TRUE(h().tapNode("MenuItemImage#2"));
    } else {
        h().back();
    }
    h().advance(0.5);
    ASSERT_TRUE(h().tapNode("Label[text=YES]"));
    h().advance(2.0);
    EXPECT_EQ(h().sceneName(), "HomeScene");
    EXPECT_GE(countEffect(h(), "stop", kAlarm), 1);
    EXPECT_EQ(h().countEvents("host", "call", "setAdsVisibility") >= 2, true);
    // Nothing of the alarm carries on into the home scene.
    h().advance(10);
    EXPECT_EQ(countEffect(h(), "loop", kAlarm), 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, GameSelectLeaving,
                         ::testing::Values(Leave::HomeButton, Leave::BackKey));

}  // namespace
