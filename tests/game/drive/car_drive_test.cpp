#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Component/CountDownLayer.h"
#include "Classes/Component/FireTruck.h"
#include "Classes/Component/GameOverBoard.h"
#include "Classes/Component/ScoreBoard.h"
#include "Classes/app/GameController.h"
#include "Classes/app/KeypadDispatchCenter.h"
#include "Classes/drive/DriveCarLayer.h"
#include "Classes/util/ScreenLayout.h"
#include "engine/core/director.h"
#include "engine/core/keypad_dispatcher.h"
#include "engine/core/notification_center.h"
#include "engine/core/ref.h"
#include "engine/core/scheduler.h"
#include "engine/harness/node_query.h"
#include "engine/media/sprite.h"
#include "engine/nodes/layer.h"
#include "engine/widgets/progress_bar.h"
#include "tests/game/game_test.h"

using engine::Node;
using engine::Sprite;
using engine::TestHarness;
using engine::Vec2;

namespace {

// effects() compares whole paths, so these strings have to match the logged ones exactly.
constexpr const char* kDriveLoop = "Sounds/36_cardrive.mp3";
constexpr const char* kBigFireLoop = "Sounds/38_bigfire.mp3";
constexpr const char* kWater = "Sounds/44_water.mp3";
constexpr const char* kCrash = "Sounds/33_carcrash.mp3";

class CarDriveTest : public ::testing::Test {
  protected:
    void start(engine::Size frame = {1024, 768}, int vehicle = 200) {
        // The old stage goes first: going, it would take the new one's frame
        // size with it.
        stage_.reset();
        stage_ = std::make_unique<gametest::GameStage>(frame);
        stage_->setUpLayout();
        GameController::getInstance()->setCurVehicleIndex(static_cast<Vehicle>(vehicle));
        auto* keys = engine::Director::shared().keypadDispatcher();
        if (!keys->hasHandler(KeypadDispatchCenter::getInstance()))
            keys->addHandler(KeypadDispatchCenter::getInstance());
        srand48(7);
        engine::Scene* scene = engine::Scene::create();
        layer_ = DriveCarLayer::create();
        ASSERT_NE(layer_, nullptr);
        scene->addChild(layer_);
        h().run(scene);
    }
    // The hint has reported and the road runs.
    void startPlaying(engine::Size frame = {1024, 768}) {
        start(frame);
        h().advance(3.05);
        ASSERT_TRUE(h().findAllIncludingHidden("ShakeDeviceHintLayer").empty());
    }
    TestHarness& h() { return stage_->harness(); }
    FireTruck* car() { return layer_->getCar(); }
    ScoreBoard* board() { return layer_->getScoreBoard(); }
    float timeLeft() { return layer_->getCountDownLayer()->getTimeBar()->percentage(); }
    void post(const char* name) { engine::NotificationCenter::shared().post(name); }

    int effects(const std::string& action, const std::string& path) {
        int n = 0;
        for (const engine::Event& e : h().events("effect"))
            if (e.text("action") == action && e.text("path") == path) ++n;
        return n;
    }
    // The scene controller has put the rescue on stage (it fades in).
    bool rescueRequested() {
        return h().sceneName() == "CarRescueLayer" &&
               h().countEvents("scene", "name", "CarRescueLayer") == 1;
    }
    // Takes the dice's items off the road, so only the test's own can hit.
    void clearRoad() {
        for (Sprite* item : layer_->getItems())
            if (item->parent() && !mine_.count(item)) item->removeFromParent();
    }
    void framesOnClearRoad(int n) {
        for (int i = 0; i < n; ++i) {
            clearRoad();
            h().frames(1);
        }
    }
    void advanceOnClearRoad(double seconds) {
        framesOnClearRoad(static_cast<int>(seconds * 60 + 0.5));
    }
    // An item of the test's, just ahead of the truck at `dy` from its height.
    Sprite* itemAhead(bool hazard, float dy = 0) {
        Sprite* item = layer_->addItem(hazard, hazard ? 1 : 4, car()->position().y + dy);
        EXPECT_NE(item, nullptr);
        item->setPosition(car()->position().x + 250, item->position().y);
        mine_[item] = hazard;
        return item;
    }
    // Lets the test's items reach the truck while the dice's stay away.
    void passItems() { framesOnClearRoad(30); }

    std::unique_ptr<gametest::GameStage> stage_;
    // Borrowed from the running scene, so it is stale once the scene or the stage has gone.
    DriveCarLayer* layer_ = nullptr;
    // The keys are only compared, never followed, so an entry may outlive its sprite.
    std::map<Sprite*, bool> mine_;
};

// ---- Entering

TEST_F(CarDriveTest, TruckDrivesInUnderTheHintAndTheOverlaysSlideInWhenItReports) {
    start();
    EXPECT_FALSE(layer_->getRoadScheduler() == nullptr);
    EXPECT_NEAR(car()->position().x, -200, 5);  // one frame on the way
    EXPECT_EQ(effects("loop", kDriveLoop), 1);
    const float barY = layer_->getCountDownLayer()->position().y;
    const float boardX = board()->position().x;
    h().advance(2.05);
    EXPECT_NEAR(car()->position().x, 300, 0.01);
    EXPECT_NEAR(car()->position().y, 300, 0.01);
    EXPECT_FALSE(h().findAllIncludingHidden("ShakeDeviceHintLayer").empty());
    EXPECT_FLOAT_EQ(timeLeft(), 100);
    h().advance(1.0);
    EXPECT_TRUE(h().findAllIncludingHidden("ShakeDeviceHintLayer").empty());
    h().advance(1.05);
    EXPECT_NEAR(layer_->getCountDownLayer()->position().y, barY - 200, 0.01);
    EXPECT_NEAR(board()->position().x, boardX - 200, 0.01);
    EXPECT_LT(timeLeft(), 100);
}

TEST_F(CarDriveTest, TheGaugeStaysClearOfTheTruckWhereverItIsSteered) {
    // The truck's reach: its centre from x 100 to 450 and its foot from the
    // design bottom up 400 points (AMoveOutOfTheRoadIsRefusedOnThatAxisOnly).
    for (engine::Size frame : {engine::Size{1024, 768}, engine::Size{1280, 1024},
                               engine::Size{1920, 1080}, engine::Size{2400, 1080}}) {
        startPlaying(frame);
        h().advance(1.05);  // the gauge slides in
        const engine::Rect gauge = engine::worldBoundingBox(board());
        const engine::Rect shown = engine::Director::shared().screen().visibleRect();
        EXPECT_TRUE(gauge.minX() >= shown.minX() && gauge.maxX() <= shown.maxX() &&
                    gauge.minY() >= shown.minY() && gauge.maxY() <= shown.maxY())
            << frame.width << "x" << frame.height << ": the gauge is not wholly on screen";
        const float bottom = ScreenLayout::getDesignOffset().y;
        for (Vec2 at : {Vec2{101, bottom + 1}, Vec2{449, bottom + 1}, Vec2{449, bottom + 399},
                        Vec2{101, bottom + 399}, Vec2{300, 300}}) {
            car()->setPosition(at);
            EXPECT_FALSE(engine::worldBoundingBox(car()).intersects(gauge))
                << frame.width << "x" << frame.height << ": truck at " << at.x << ", " << at.y;
        }
    }
}

// ---- Steering

TEST_F(CarDriveTest, TruckAndRoadKeepStillUntilTheFirstTilt) {
    startPlaying();
    const Vec2 at = car()->position();
    h().frames(30);
    // Exact equality is meant. A tilt reading of 0, 0 would lift the truck 3 points a frame, so
    // this shows that having no reading yet is not treated as a flat device.
    EXPECT_EQ(car()->position().x, at.x);
    EXPECT_EQ(car()->position().y, at.y);
    EXPECT_FLOAT_EQ(layer_->getRoadScheduler()->timeScale(), 1.0f);
}

TEST_F(CarDriveTest, TiltMovesTheTruckByItsGainEachFrameAndSetsTheRoadSpeed) {
    const struct {
        double ax, ay;
        float dxPerFrame, dyPerFrame;
        float roadScale;
    } cases[] = {
        {0, -0.5, 0, 0, 1.0f},             // resting: no move at all
        {0, 0, 0, 3, 1.0f},                // held flat: 3 points up a frame
        {0.49 / 6, -0.5, 0.49f, 0, 1.0f},  // just under the fast threshold
        {1.0 / 12, -0.5, 0.5f, 0, 1.3f},   // tilt x exactly 0.5
        {-0.5 / 6, -0.5, -0.5f, 0, 1.0f},  // tilt x exactly -0.5 is still normal
        {-0.51 / 6, -0.5, -0.51f, 0, 0.8f},
        {-0.1, -0.6, -0.6f, -0.6f, 0.8f},
    };
    startPlaying();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ax << ", " << c.ay);
        car()->setPosition(300, 200);
        h().tilt(c.ax, c.ay);
        const Vec2 from = car()->position();
        h().frames(10);
        EXPECT_NEAR(car()->position().x - from.x, 10 * c.dxPerFrame, 0.01);
        EXPECT_NEAR(car()->position().y - from.y, 10 * c.dyPerFrame, 0.01);
        EXPECT_FLOAT_EQ(layer_->getRoadScheduler()->timeScale(), c.roadScale);
        EXPECT_EQ(car()->zOrder(), static_cast<int>(768 - car()->position().y));
    }
}

TEST_F(CarDriveTest, AMoveOutOfTheRoadIsRefusedOnThatAxisOnly) {
    for (engine::Size frame : {engine::Size{1024, 768}, engine::Size{1920, 1080}}) {
        SCOPED_TRACE(frame.width);
        startPlaying(frame);
        const Vec2 off = ScreenLayout::getDesignOffset();
        const struct {
            Vec2 at;
            double ax, ay;  // tilt of -3 / +3 points a frame
            Vec2 after;
        } cases[] = {
            {{103, 200}, -0.5, 0, {103, 203}},  // x would be 100
            {{104, 200}, -0.5, 0, {101, 203}},
            {{off.x + 447, 200}, 0.5, -0.5, {off.x + 447, 200}},  // x would be the far end
            {{300, off.y + 3}, 0, -1.0, {300, off.y + 3}},        // y would be the near kerb
            {{300, off.y + 397}, 0, 0, {300, off.y + 397}},       // y would be the far kerb
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
            car()->setPosition(c.at);
            h().tilt(c.ax, c.ay);
            EXPECT_NEAR(car()->position().x, c.after.x, 0.01);
            EXPECT_NEAR(car()->position().y, c.after.y, 0.01);
        }
        layer_ = nullptr;
        stage_.reset();
    }
}

// ---- The endless road

TEST_F(CarDriveTest, RoadCopiesGoRoundWithoutASeamWhileTheyMove) {
    startPlaying({1920, 1080});
    Sprite* a = layer_->getRoadA();
    Sprite* b = layer_->getRoadB();
    const float width = layer_->getRoadWidth();
    ASSERT_GT(width, 0);
    int jumps = 0;
    float lastA = a->position().x;
    for (int i = 0; i < 60 * 12; ++i) {
        h().frames(1);
        // Holds on the frame of a jump too: a copy that goes round must land one full width from
        // the other, or a gap or overlap would show.
        EXPECT_NEAR(std::abs(a->position().x - b->position().x), width, 0.05) << i;
        const float nowA = a->position().x;
        // The road only runs left, so a rise in x means copy a has just gone round and must now
        // stand right behind b.
        if (nowA > lastA) {
            ++jumps;
            EXPECT_NEAR(nowA, b->position().x + width, 0.05);
        } else {
            EXPECT_NEAR(lastA - nowA, 5, 0.05) << i;  // 300 points a second
        }
        // A copy may pass the limit by part of a step before it is moved; 6 is one 5-point step
        // and a little slack.
        EXPECT_GE(a->position().x, layer_->getLeftLimit() - 6);
        EXPECT_GE(b->position().x, layer_->getLeftLimit() - 6);
        lastA = nowA;
    }
    // 12 s at 300 points a second is well over the two copies' length.
    EXPECT_GE(jumps, 1);
    // Still a single action after several seconds, so going round does not pile up new ones.
    EXPECT_EQ(a->runningActionCount(), 1);
}

TEST_F(CarDriveTest, TiltSpeedsTheRoadWorldButNotTheTimeBar) {
    startPlaying();
    h().tilt(1.0 / 6, -0.5);  // fast road
    h().frames(2);
    // The two frames above have already moved the truck. From here it drifts 1 point a frame to
    // the right at a steady height, staying out of the item's way.
    car()->setPosition(300, 200);
    Sprite* item = layer_->addItem(false, 4, 500);  // far from the truck's depth
    const float roadFrom = layer_->getRoadA()->position().x;
    const float itemFrom = item->position().x;
    const float timeFrom = timeLeft();
    h().frames(60);
    float roadMoved = roadFrom - layer_->getRoadA()->position().x;
    // If copy a goes round during this second it jumps ahead by two widths, and adding them back
    // gives the distance really covered.
    if (roadMoved < 0) roadMoved += layer_->getRoadWidth() * 2;
    // 300 points a second at a scale of 1.3 is 390. The time bar loses its usual 1.67 in the same
    // second, so it does not run on the road's clock.
    EXPECT_NEAR(roadMoved, 390, 1);
    EXPECT_NEAR(itemFrom - item->position().x, 390, 1);
    EXPECT_NEAR(timeFrom - timeLeft(), 100.0 / 60, 0.05);
}

// ---- Items

TEST_F(CarDriveTest, CollectibleFillsOneSegmentOnceAndGoesOnHidden) {
    startPlaying();
    Sprite* drop = itemAhead(false);
    drop->retain();  // to look at it after it has left the road
    passItems();
    EXPECT_EQ(board()->getScore(), 1);
    EXPECT_EQ(effects("play", kWater), 1);
    EXPECT_FALSE(drop->visible());
    EXPECT_FALSE(layer_->getItems().contains(drop));
    // Still on the road until its own run ends.
    EXPECT_NE(drop->parent(), nullptr);
    // The item has left getItems(), so a second pass over the same stretch must not score it
    // again.
    passItems();
    EXPECT_EQ(board()->getScore(), 1);
    h().advance(5);
    EXPECT_EQ(drop->parent(), nullptr);
    // Gives back the retain above; until here it keeps the sprite valid although its parent has
    // let it go.
    drop->release();
}

TEST_F(CarDriveTest, HazardTakesASegmentButNeverBelowEmpty) {
    startPlaying();
    // The gauge is empty, so this hit sounds but has no segment to take.
    itemAhead(true);
    passItems();
    ASSERT_EQ(effects("play", kCrash), 1);
    EXPECT_EQ(board()->getScore(), 0);

    itemAhead(false);
    // Ten points off in depth is still within reach, so both items count and the score is 2 before
    // the next hazard brings it to 1.
    itemAhead(false, 10);
    passItems();
    ASSERT_EQ(board()->getScore(), 2);
    itemAhead(true);
    passItems();
    EXPECT_EQ(board()->getScore(), 1);
    EXPECT_EQ(effects("play", kCrash), 2);
}

TEST_F(CarDriveTest, HazardHitShakesTheLayer) {
    startPlaying();
    Sprite* rock = itemAhead(true);
    rock->setPosition(car()->position().x + 60, rock->position().y);  // hits next frame
    // One frame for the hit and one more for the shake to move the layer.
    h().frames(2);
    ASSERT_EQ(effects("play", kCrash), 1);
    // Either axis will do, as a shake may leave one of them at zero at a given moment.
    EXPECT_TRUE(layer_->position().x != 0 || layer_->position().y != 0);
    h().advance(0.4);
    EXPECT_FLOAT_EQ(layer_->position().x, 0);
    EXPECT_FLOAT_EQ(layer_->position().y, 0);
}

TEST_F(CarDriveTest, OnlyItemsWithinThirtyDepthUnitsAreHit) {
    // The limit is strict on both sides: 29 is a hit and 30 a miss.
    const struct {
        float dy;
        bool hit;
    } cases[] = {{29, true}, {30, false}, {-29, true}, {-30, false}};
    startPlaying();
    int expected = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dy);
        // At the same height each time, the items missed earlier stay 30 units off and cannot add
        // to a later count.
        car()->setPosition(300, 200);
        Sprite* item = itemAhead(false, c.dy);
        passItems();
        if (c.hit) ++expected;
        EXPECT_EQ(board()->getScore(), expected);
        EXPECT_EQ(item->visible(), !c.hit);
    }
}

// A turn moves the truck's lane and the items on the road with it; an item
// left at its old depth passes through the truck, and the gauge (and so
// whether the drive is won) no longer follows what the child sees.
TEST_F(CarDriveTest, ItemsOnTheRoadWhenTheScreenTurnsStillMeetTheTruck) {
    const struct {
        const char* name;
        std::vector<engine::Size> beforeTheItems, afterTheItems;
    } cases[] = {
        {"turned to a phone", {}, {{2340, 1080}}},
        {"turned to 5:4", {}, {{1280, 1024}}},
        {"come on a phone, turned back", {{2340, 1080}}, {{1024, 768}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startPlaying();
        for (engine::Size frame : c.beforeTheItems)
            engine::Director::shared().changeFrameSize(frame);
        // Held here: once past the screen's left edge the road lets them go.
        const engine::RefPtr<Sprite> drop = itemAhead(false);
        const engine::RefPtr<Sprite> rock = itemAhead(true, 10);
        for (engine::Size frame : c.afterTheItems)
            engine::Director::shared().changeFrameSize(frame);
        advanceOnClearRoad(2);
        EXPECT_FALSE(drop->visible());
        EXPECT_FALSE(rock->visible());
        EXPECT_EQ(effects("play", kWater), 1);
        EXPECT_EQ(effects("play", kCrash), 1);
        mine_.clear();
    }
}

// An item keeps its way from where items come in: turned, it lies where one
// that came in on the new shape at the same moment does, so it reaches the
// truck when a run played on that shape has it there.
TEST_F(CarDriveTest, AnItemTurnedOnItsWayLiesWhereOneComingInOnTheNewShapeDoes) {
    const struct {
        engine::Size from, to;
    } cases[] = {
        {{2340, 1080}, {1024, 768}}, {{1024, 768}, {2340, 1080}}, {{1280, 1024}, {1920, 1080}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.width << "x" << c.from.height << " to "
                                        << c.to.width << "x" << c.to.height);
        startPlaying(c.from);
        Sprite* early = layer_->addItem(false, 4, car()->position().y);
        const float ahead = early->position().y - car()->position().y;
        mine_[early] = false;
        framesOnClearRoad(30);
        engine::Director::shared().changeFrameSize(c.to);
        Sprite* now = layer_->addItem(false, 4, car()->position().y + ahead);
        EXPECT_NEAR(early->position().x, now->position().x - 150, 1);  // 30 frames of road
        EXPECT_NEAR(early->position().y, now->position().y, 0.01);
        EXPECT_EQ(early->zOrder(), now->zOrder());
    }
}

TEST_F(CarDriveTest, TheDiceBringAnItemEveryThreeSecondsAtTheTrucksHeight) {
    start();
    h().tilt(0, -0.5);
    // Play starts when the hint reports, 3 s in; the first item comes 3 s later.
    h().advance(5.9 - h().time());
    EXPECT_TRUE(layer_->getItems().empty());
    h().advance(0.1);
    ASSERT_EQ(layer_->getItems().size(), 1u);
    Sprite* item = layer_->getItems().back();
    const float off = ScreenLayout::getDesignOffset().x;
    EXPECT_NEAR(item->position().x, off + 1300, 15);
    EXPECT_LE(std::abs(item->position().y - car()->position().y), 30);
    EXPECT_EQ(item->zOrder(), static_cast<int>(768 - item->position().y));
    const std::string file = item->imageFile();
    const intptr_t kind = reinterpret_cast<intptr_t>(item->userData());
    if (kind == DriveCarLayer::kItemHazard)
        EXPECT_TRUE(file == "Content/DriveCar/obs_1.png" || file == "Content/DriveCar/obs_2.png")
            << file;
    else
        EXPECT_TRUE(file == "Content/DriveCar/obs_4.png" || file == "Content/DriveCar/obs_5.png")
            << file;
}

// An item runs into sight from just past the right edge and out of it until
// just past the left, turned on its way or not. On wide screens it used to
// pop up inside the right edge and vanish before reaching the left; where
// that did not happen (4:3, 5:4) it keeps its places: born a set way right of
// the design rectangle, gone a road's length later.
TEST_F(CarDriveTest, AnItemComesIntoSightAndLeavesItOnlyWhenWhollyOutOfIt) {
    enum Place { kSetWay, kJustPastTheEdge };
    const struct {
        engine::Size frame;
        engine::Size turnedTo;  // 1 s after it was born; {0, 0}: not turned
        Place born, gone;
    } cases[] = {
        {{1024, 768}, {0, 0}, kSetWay, kSetWay},
        {{1280, 1024}, {0, 0}, kSetWay, kSetWay},
        {{1920, 1080}, {0, 0}, kSetWay, kJustPastTheEdge},
        {{2340, 1080}, {0, 0}, kJustPastTheEdge, kJustPastTheEdge},
        {{2400, 1080}, {0, 0}, kJustPastTheEdge, kJustPastTheEdge},
        {{1024, 768}, {2340, 1080}, kSetWay, kJustPastTheEdge},
        {{2340, 1080}, {1024, 768}, kJustPastTheEdge, kSetWay},
        {{2400, 1080}, {1920, 1080}, kJustPastTheEdge, kJustPastTheEdge},
    };
    const auto shown = [] {
        const engine::Director& d = engine::Director::shared();
        return engine::Rect{d.visibleOrigin(), d.visibleSize()};
    };
    const auto setWay = [] { return ScreenLayout::getDesignOffset().x + 1300; };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height << " turned to "
                                        << c.turnedTo.width << "x" << c.turnedTo.height);
        startPlaying(c.frame);
        // Far enough below the truck never to meet it.
        const engine::RefPtr<Sprite> item = layer_->addItem(false, 4, car()->position().y + 100);
        ASSERT_NE(item.get(), nullptr);
        mine_[item.get()] = false;
        const float half = 0.5f * item->contentSize().width;
        EXPECT_GE(item->position().x - half, shown().maxX() - 0.01f);
        EXPECT_NEAR(item->position().x, c.born == kSetWay ? setWay() : shown().maxX() + half, 0.01);
        const double bornAt = h().time();
        // Where items are born on the shape it ends its run on.
        float bornHere = item->position().x;
        if (c.turnedTo.width > 0) {
            framesOnClearRoad(60);
            const float run = layer_->addItem(false, 4, 0)->position().x - item->position().x;
            engine::Director::shared().changeFrameSize(c.turnedTo);
            bornHere = layer_->addItem(false, 4, 0)->position().x;
            // It keeps how far it has run from where items are born.
            EXPECT_NEAR(bornHere - item->position().x, run, 0.01);
        }
        int frames = 0;
        for (; item->parent() && frames < 60 * 20; ++frames) framesOnClearRoad(1);
        ASSERT_EQ(item->parent(), nullptr);
        EXPECT_LE(item->position().x + half, shown().minX() + 0.01f);
        EXPECT_NEAR(
            item->position().x,
            c.gone == kSetWay ? bornHere - DriveCarLayer::kRoadDistance : shown().minX() - half,
            0.01);
        // At the road's speed all the way, and gone within a frame of getting there.
        const double roadSpeed = DriveCarLayer::kRoadDistance / DriveCarLayer::kRoadSeconds;
        EXPECT_NEAR(bornHere - item->position().x, roadSpeed * (h().time() - bornAt),
                    roadSpeed / 60 + 0.01);
        mine_.clear();
    }
}

// ---- Turned while driving

// The truck starts at world (300, 300) on every shape and is steered in
// world points, so a turn leaves it where it is (where a drive started on the
// new shape has it); a place the new shape's lanes do not reach is brought to
// their edge, from where it steers on at once. Turned back before it is
// steered, it is where it was.
TEST_F(CarDriveTest, ATurnLeavesTheTruckWhereItIsInsideTheNewShapesLanes) {
    const struct {
        engine::Size from, to;
        Vec2 at, after;
    } cases[] = {
        {{2340, 1080}, {1024, 768}, {300, 300}, {300, 300}},  // not steered yet
        {{1024, 768}, {2340, 1080}, {300, 300}, {300, 300}},
        {{1024, 768}, {2340, 1080}, {440, 390}, {440, 390}},    // in both shapes' lanes
        {{2340, 1080}, {1024, 768}, {-100, 300}, {-100, 300}},  // still driving in
        {{1024, 768}, {2340, 1080}, {200, 20}, {200, 240}},     // below the wide lanes
        {{2340, 1080}, {1024, 768}, {700, 620}, {450, 400}},    // past both far ends
        {{1920, 1080}, {1280, 1024}, {500, 450}, {484.13f, 425.6f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.at.x << ", " << c.at.y << " at " << c.from.width << "x" << c.from.height
                     << " to " << c.to.width << "x" << c.to.height);
        startPlaying(c.from);
        car()->setPosition(c.at);
        engine::Director::shared().changeFrameSize(c.to);
        EXPECT_NEAR(car()->position().x, c.after.x, 0.01);
        EXPECT_NEAR(car()->position().y, c.after.y, 0.01);
        engine::Director::shared().changeFrameSize(c.from);
        EXPECT_NEAR(car()->position().x, c.at.x, 0.01);
        EXPECT_NEAR(car()->position().y, c.at.y, 0.01);
        if (c.at.x != c.after.x && c.at.y != c.after.y) {
            // Tilted back towards the road's middle, it moves on both axes,
            // and is not taken back to where it was on the other shape.
            engine::Director::shared().changeFrameSize(c.to);
            const Vec2 edge = car()->position();
            const float middleY = ScreenLayout::getDesignOffset().y + 200;
            h().tilt(edge.x > 300 ? -0.5 : 0.5, edge.y > middleY ? -1.0 : 0.0);
            EXPECT_NE(car()->position().x, edge.x);
            EXPECT_NE(car()->position().y, edge.y);
            const Vec2 steered = car()->position();
            h().tilt(0, -0.5);
            engine::Director::shared().changeFrameSize(c.from);
            EXPECT_NEAR(car()->position().x, steered.x, 0.01);
            EXPECT_NEAR(car()->position().y, steered.y, 0.01);
        }
        layer_ = nullptr;
        stage_.reset();
    }
}

// ---- The end of the time

TEST_F(CarDriveTest, TimeUpStopsPlayAndShowsTheBoardWhileTheRoadRuns) {
    startPlaying();
    advanceOnClearRoad(59.8);
    EXPECT_TRUE(h().findAllIncludingHidden("GameOverBoard").empty());
    // Together with the 0.05 s already played this passes the 60 s mark, which the wait before it
    // stopped short of.
    advanceOnClearRoad(0.3);
    ASSERT_FALSE(h().findAllIncludingHidden("GameOverBoard").empty());
    auto* board = static_cast<GameOverBoard*>(h().findAllIncludingHidden("GameOverBoard").front());
    EXPECT_EQ(board->getBoard()->imageFile(), GameOverBoard::kTimeUpPicture);
    EXPECT_FLOAT_EQ(timeLeft(), 0);
    const std::size_t items = layer_->getItems().size();
    const Vec2 at = car()->position();
    const float road = layer_->getRoadA()->position().x;
    // A flat tilt would lift the truck 3 points a frame if steering were still on. The 4 s that
    // follow are longer than the 3 s between items, so a new one would have shown.
    h().tilt(0, 0);
    h().advance(4);
    EXPECT_EQ(car()->position().x, at.x);
    EXPECT_EQ(car()->position().y, at.y);
    EXPECT_NE(layer_->getRoadA()->position().x, road);
    // Fewer is fine, since items already on the road may finish their run.
    EXPECT_LE(layer_->getItems().size(), items);  // no new ones
    EXPECT_FALSE(rescueRequested());
}

TEST_F(CarDriveTest, YesOnTheBoardStartsAgainWithAnEmptyGaugeAndAFullTime) {
    startPlaying();
    itemAhead(false);
    passItems();
    ASSERT_EQ(board()->getScore(), 1);
    advanceOnClearRoad(60);
    ASSERT_FALSE(h().findAllIncludingHidden("GameOverBoard").empty());
    // Gives the board time to settle before its button is tapped.
    h().advance(1);
    // Tag 100 is Yes; the next test uses 101 for No.
    ASSERT_TRUE(h().tapNode("MenuItemImage#100"));
    EXPECT_TRUE(h().findAllIncludingHidden("GameOverBoard").empty());
    EXPECT_EQ(board()->getScore(), 0);
    EXPECT_NEAR(timeLeft(), 100, 0.1);
    h().tilt(0, 0);
    const float y = car()->position().y;
    framesOnClearRoad(5);
    // Five frames at 3 points each show that steering is back.
    EXPECT_NEAR(car()->position().y, y + 15, 0.01);
    // A fresh minute, then the board again.
    h().tilt(0, -0.5);
    // The few frames stepped since the tap count toward the new minute, so this ends just short of
    // it and the next 0.2 s goes past.
    advanceOnClearRoad(59.8);
    EXPECT_TRUE(h().findAllIncludingHidden("GameOverBoard").empty());
    advanceOnClearRoad(0.2);
    EXPECT_FALSE(h().findAllIncludingHidden("GameOverBoard").empty());
    EXPECT_FALSE(rescueRequested());
}

TEST_F(CarDriveTest, NoOnTheBoardEndsTheDriveAsIfWon) {
    startPlaying();
    advanceOnClearRoad(60.1);
    h().advance(1);
    ASSERT_TRUE(h().tapNode("MenuItemImage#101"));
    EXPECT_TRUE(h().findAllIncludingHidden("GameOverBoard").empty());
    EXPECT_EQ(effects("loop", kBigFireLoop), 1);
    // The road stands still in this ending, unlike when the time runs out and the board is up.
    EXPECT_EQ(layer_->getRoadA()->runningActionCount(), 0);
    EXPECT_FALSE(h().findAllIncludingHidden("ParticleSystem[file=Particle/bigfire.plist]").empty());
    // The fire burns for 3 s before the rescue is asked for; 2.9 and 3.1 s lie on either side.
    h().advance(2.9);
    EXPECT_FALSE(rescueRequested());
    h().advance(0.2);
    EXPECT_TRUE(rescueRequested());
    EXPECT_EQ(effects("stop", kBigFireLoop), 1);
}

// ---- Winning

TEST_F(CarDriveTest, EleventhItemStopsTheClockAndTheTruckLeavesUnderTheBigFire) {
    startPlaying();
    // Filling ten segments directly leaves one real item to bring the win.
    for (int i = 0; i < 10; ++i) board()->addScore();
    // Lets the bar fall to about 83, so that a stopped clock can be told from an untouched one.
    advanceOnClearRoad(10);
    itemAhead(false);
    passItems();
    ASSERT_EQ(board()->getScore(), 11);
    const float stoppedAt = timeLeft();
    EXPECT_GT(stoppedAt, 70);
    EXPECT_EQ(effects("loop", kBigFireLoop), 1);
    const float y = car()->position().y;
    // The truck would climb under this tilt if it were still steered; its height must hold while
    // it drives off to x 1500.
    h().tilt(0, 0);
    h().advance(2.6);
    EXPECT_NEAR(car()->position().x, 1500, 0.01);
    EXPECT_NEAR(car()->position().y, y, 0.01);
    EXPECT_FLOAT_EQ(timeLeft(), stoppedAt);
    h().advance(0.5);
    EXPECT_TRUE(rescueRequested());
    // Longer than a full clock, so a countdown left running would have brought up the board.
    h().advance(60);
    EXPECT_TRUE(h().findAllIncludingHidden("GameOverBoard").empty());
    EXPECT_EQ(h().countEvents("effect", "path", kBigFireLoop), 2);  // one loop, one stop
}

// Turned wider on its way out, the truck still leaves the screen, on time.
TEST_F(CarDriveTest, TurnedOnItsWayOutTheTruckStillLeavesTheScreen) {
    startPlaying();
    for (int i = 0; i < 10; ++i) board()->addScore();
    itemAhead(false);
    passItems();
    ASSERT_EQ(board()->getScore(), 11);
    h().advance(1.0);
    const float y = car()->position().y;
    engine::Director::shared().changeFrameSize({2340, 1080});
    h().advance(1.55);
    const engine::Rect shown = engine::Director::shared().screen().visibleRect();
    EXPECT_GE(engine::worldBoundingBox(car()).minX(), shown.maxX());
    EXPECT_NEAR(car()->position().y, y, 0.01);
}

// ---- Pause

TEST_F(CarDriveTest, PauseStopsTheRoadClockAndTheTimeBarUntilResumed) {
    startPlaying();
    // Sets the truck climbing first, so that its standing still afterwards is due to the pause.
    h().tilt(0, 0);
    h().frames(1);
    post("PauseGame");
    const Vec2 car0 = car()->position();
    const float road0 = layer_->getRoadA()->position().x;
    const float time0 = timeLeft();
    const std::size_t items0 = layer_->getItems().size();
    // More than three item intervals, so items would have come if the road's clock were running.
    h().advance(10);
    EXPECT_EQ(car()->position().y, car0.y);
    EXPECT_EQ(layer_->getRoadA()->position().x, road0);
    EXPECT_FLOAT_EQ(timeLeft(), time0);
    EXPECT_EQ(layer_->getItems().size(), items0);
    post("ResumeGame");
    h().frames(2);
    EXPECT_GT(car()->position().y, car0.y);
    EXPECT_LT(layer_->getRoadA()->position().x, road0);
    EXPECT_LT(timeLeft(), time0);
}

TEST_F(CarDriveTest, BackKeyDialogPausesTheDrive) {
    startPlaying();
    h().back();
    // Gives the dialog time to open before the values to compare are read.
    h().advance(0.5);
    const float road0 = layer_->getRoadA()->position().x;
    const float time0 = timeLeft();
    h().advance(3);
    EXPECT_EQ(layer_->getRoadA()->position().x, road0);
    EXPECT_FLOAT_EQ(timeLeft(), time0);
}

// ---- Leaving

TEST_F(CarDriveTest, LeavingStopsTheDriveLoopAndUnhooksTheRoadClock) {
    startPlaying();
    EXPECT_EQ(effects("stop", kDriveLoop), 0);
    engine::Scheduler* main = engine::Director::shared().scheduler();
    engine::Scheduler* road = layer_->getRoadScheduler();
    EXPECT_TRUE(main->isUpdateScheduled(road));
    engine::Scene* next = engine::Scene::create();
    next->addChild(engine::Layer::create());
    // Keeps the layer alive after its scene has gone, so the checks below show that leaving the
    // stage stops the loop and the clock, not the layer's destruction.
    layer_->retain();
    engine::Director::shared().replaceScene(next);
    h().frames(2);
    EXPECT_EQ(effects("stop", kDriveLoop), 1);
    EXPECT_FALSE(main->isUpdateScheduled(road));
    layer_->release();
    layer_ = nullptr;
    h().frames(2);
}

// Creating a layer already adds one update to the main scheduler. A layer that is never shown
// never leaves the stage either, so its destruction has to take the update away.
TEST_F(CarDriveTest, ALayerBuiltButNeverShownLeavesNoClockBehind) {
    start();
    engine::Scheduler* main = engine::Director::shared().scheduler();
    const int updates = main->updateCount();
    {
        DriveCarLayer* spare = DriveCarLayer::create();
        ASSERT_NE(spare, nullptr);
        EXPECT_EQ(main->updateCount(), updates + 1);
    }
    h().frames(2);  // the pool lets it go
    EXPECT_EQ(main->updateCount(), updates);
}

TEST_F(CarDriveTest, TankTruckDrivesToo) {
    start({1024, 768}, 201);
    ASSERT_NE(car(), nullptr);
    EXPECT_EQ(car()->getTruckType(), 1);
    h().advance(3.05);
    itemAhead(false);
    passItems();
    EXPECT_EQ(board()->getScore(), 1);
}

}  // namespace
