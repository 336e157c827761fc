/*
 * Drives a FireTruck through simulated touches and time, and checks where it, its wheels, its
 * ladder and its gear buttons end up. The fixture puts a Street layer and a truck on a fresh
 * stage. The Street sits behind the truck in touch order, so a touch is either taken by the truck
 * or one of its parts, or counted by the Street, which also collects the rectangles the truck
 * reports as its delegate. A test calls place() first, then sends taps or drags and advances the
 * harness clock, since actions progress with that clock. Ladder tests go on to raiseLadder()
 * before they tap.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Component/FireTruck.h"
#include "Classes/Component/Ladder.h"
#include "Classes/app/Choices.h"
#include "engine/actions/action_manager.h"
#include "engine/actions/actions.h"
#include "engine/core/director.h"
#include "engine/harness/test_harness.h"
#include "engine/media/resources.h"
#include "engine/media/sprite.h"
#include "engine/media/texture_cache.h"
#include "engine/nodes/layer.h"
#include "engine/widgets/control_button.h"
#include "tests/game/game_test.h"

using engine::Node;
using engine::Rect;
using engine::TestHarness;
using engine::Vec2;

namespace {

// Behind the truck: takes whatever the truck leaves, so a test can tell a
// claimed touch from one that fell through. Also the truck's delegate.
class Street : public engine::Layer, public FireTruckDelegate {
  public:
    // Lower numbers are asked first, so at 200 the street hears of a touch after the truck and its
    // parts have declined it. The caller must add the returned layer to a node, because
    // autorelease gives up the reference that new created.
    static Street* create() {
        auto* street = new Street();
        street->init();
        street->setTouchPriority(200);
        street->setTouchEnabled(true);
        street->autorelease();
        return street;
    }
    // Returning true claims the touch, so each one that reaches the street counts once, however
    // far the finger then moves.
    bool touchBegan(engine::Touch*) override {
        ++fellThrough;
        return true;
    }
    // One entry per report, in order, so a test can check both how many moves the truck accepted
    // and what it said about each.
    void onFireTruckMoved(Rect rect) override { reports.push_back(rect); }
    void onCushion(engine::Ref*, engine::ControlEvent) { ++cushionButton; }
    void onHose(engine::Ref*, engine::ControlEvent) { ++hoseButton; }

    int fellThrough = 0;
    int cushionButton = 0;
    int hoseButton = 0;
    std::vector<Rect> reports;
};

constexpr Vec2 kTruckAt{400, 150};

class FireTruckTest : public ::testing::Test {
  protected:
    // Tests that need a second truck rebuild the stage themselves. They reset stage_ before
    // calling make_unique, because a plain assignment would construct the new stage while the old
    // one was still alive.
    void SetUp() override { stage_ = std::make_unique<gametest::GameStage>(); }

    // A truck of `vehicle` on the street at kTruckAt, its gear built.
    FireTruck* place(int vehicle = 200, bool gear = true) {
        engine::Scene* scene = engine::Scene::create();
        street_ = Street::create();
        scene->addChild(street_);
        // The cast lets a test pass a number that is no truck, such as 203, to see which truck is
        // built for it.
        truck_ = FireTruck::create(static_cast<Vehicle>(vehicle));
        EXPECT_NE(truck_, nullptr);
        // EXPECT_NE records a failure but does not leave the function, so this return keeps the
        // lines below from using a null pointer.
        if (!truck_) return nullptr;
        truck_->setPosition(kTruckAt);
        // The street is the target of both button callbacks, so a press shows up in its
        // cushionButton or hoseButton counter. Tests about the body and wheels alone pass gear =
        // false.
        if (gear) truck_->loadCushionAndHose(street_, &Street::onCushion, &Street::onHose);
        truck_->setDelegate(street_);
        street_->addChild(truck_, 10);
        h().run(scene);
        return truck_;
    }
    TestHarness& h() { return stage_->harness(); }
    Vec2 centre() { return TestHarness::centreOf(truck_); }
    // Down on the truck, `steps` moves of (dx, dy), up.
    void drag(float dx, float dy, int steps = 1) {
        // The finger starts at the truck's present centre, so a drag follows the truck wherever
        // earlier steps left it. Offsets add up: drag(40, 25, 3) makes three moves and lifts 120
        // to the right and 75 up from the start.
        Vec2 at = centre();
        h().down(at.x, at.y);
        for (int i = 0; i < steps; ++i) {
            at = at + Vec2{dx, dy};
            h().move(at.x, at.y);
        }
        h().up(at.x, at.y);
    }
    // The bed upright and the ladder waiting for taps.
    void raiseLadder() {
        // Dragging is switched on here too, so tests that raise the ladder can drag the truck
        // without enabling it themselves. The 1.05 s lets the bed finish its turn, and the ladder
        // takes taps from then on.
        truck_->setTouchEnabled(true);
        truck_->setUpLadder();
        h().advance(1.05);
    }

    std::unique_ptr<gametest::GameStage> stage_;
    // Borrowed pointers into the running scene. They go stale when stage_ is reset and are good
    // again after the next place().
    Street* street_ = nullptr;
    FireTruck* truck_ = nullptr;
};

TEST_F(FireTruckTest, PicturesWheelsGearAndBumpBoxFollowTheChosenTruck) {
    const struct {
        int vehicle;
        int type;
        const char* body;
        const char* wheel;
        std::vector<Vec2> wheels;
        Rect bump;
        Vec2 ladderBase, cushionButton, hoseButton;
        const char* hose;
    } cases[] = {
        {200,
         0,
         "Content/CarRescue/car.png",
         "Content/DriveCar/car_2.png",
         {{79, 32}, {144, 32}, {306, 32}},
         Rect{{54, 10}, {298, 70}},
         {32, 180},
         {98, 111},
         {217, 114},
         "Content/CarRescue/shuidai.png"},
        {201,
         1,
         "Content/CarRescue/truck2_00.png",
         "Content/CarRescue/truck2_03.png",
         {{91, 76}, {304, 71}},
         Rect{{63, 31}, {360, 76}},
         {45, 198},
         {140, 248},
         {180, 139},
         "Content/CarRescue/shuidai2.png"},
        // Not a truck at all: the ladder truck stands in.
        {203,
         0,
         "Content/CarRescue/car.png",
         "Content/DriveCar/car_2.png",
         {{79, 32}, {144, 32}, {306, 32}},
         Rect{{54, 10}, {298, 70}},
         {32, 180},
         {98, 111},
         {217, 114},
         "Content/CarRescue/shuidai.png"},
    };
    // Each row gets its own stage, so nothing built for one truck can be found while checking the
    // next. SCOPED_TRACE adds the vehicle number to a failure, which would otherwise not tell the
    // rows apart.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vehicle);
        stage_.reset();
        stage_ = std::make_unique<gametest::GameStage>();
        ASSERT_NE(place(c.vehicle), nullptr);
        EXPECT_EQ(truck_->getTruckType(), c.type);
        EXPECT_EQ(truck_->imageFile(), c.body);
        // The count has to match before the loop, since it indexes the truck's wheels by the row's
        // own length.
        ASSERT_EQ(truck_->getWheels().size(), c.wheels.size());
        for (std::size_t i = 0; i < c.wheels.size(); ++i) {
            EXPECT_EQ(truck_->getWheels()[i]->imageFile(), c.wheel);
            EXPECT_EQ(truck_->getWheels()[i]->position().x, c.wheels[i].x);
            EXPECT_EQ(truck_->getWheels()[i]->position().y, c.wheels[i].y);
        }
        // The body's bottom-left corner sits half its size off the position.
        const engine::Size body = truck_->contentSize();
        // The row holds the box relative to the body's corner, while getBumpRect() answers in the
        // street's coordinates. The origin therefore shifts with kTruckAt and half the body size,
        // and the width and height stay as listed.
        const Rect bump = truck_->getBumpRect();
        EXPECT_FLOAT_EQ(bump.origin.x, kTruckAt.x - body.width / 2 + c.bump.origin.x);
        EXPECT_FLOAT_EQ(bump.origin.y, kTruckAt.y - body.height / 2 + c.bump.origin.y);
        EXPECT_FLOAT_EQ(bump.size.width, c.bump.size.width);
        EXPECT_FLOAT_EQ(bump.size.height, c.bump.size.height);

        ASSERT_NE(truck_->getLadderBase(), nullptr);
        EXPECT_EQ(truck_->getLadderBase()->position().x, c.ladderBase.x);
        EXPECT_EQ(truck_->getLadderBase()->position().y, c.ladderBase.y);
        ASSERT_NE(truck_->getLadder(), nullptr);
        EXPECT_EQ(truck_->getLadder()->imageFile(), "Content/CarRescue/tizi_2.png");
        ASSERT_NE(truck_->getCushionButton(), nullptr);
        ASSERT_NE(truck_->getHoseButton(), nullptr);
        EXPECT_EQ(truck_->getCushionButton()->position().x, c.cushionButton.x);
        EXPECT_EQ(truck_->getCushionButton()->position().y, c.cushionButton.y);
        EXPECT_EQ(truck_->getHoseButton()->position().x, c.hoseButton.x);
        EXPECT_EQ(truck_->getHoseButton()->position().y, c.hoseButton.y);
        EXPECT_EQ(truck_->getHoseButton()->imageFile(), c.hose);
        EXPECT_EQ(truck_->getCushionButton()->tag(), FireTruck::kGearButtonTag);
    }
}

TEST_F(FireTruckTest, WithoutItsPicturesTheTruckStillComesOverPlaceholders) {
    const std::string root = engine::resourceRoot();
    // Pictures loaded earlier would still be served from the shared cache, so it is emptied before
    // the root is changed. The root outlives this test as well, which is why it is put back and
    // the cache emptied once more before the last create.
    engine::TextureCache::shared().purge();
    engine::setResourceRoot("/nonexistent-firecrew-resources");
    EXPECT_NE(FireTruck::create(Vehicle::Car), nullptr);
    EXPECT_TRUE(h().logContains("placeholder"));
    engine::setResourceRoot(root);
    engine::TextureCache::shared().purge();
    EXPECT_NE(FireTruck::create(Vehicle::Car), nullptr);
}

TEST_F(FireTruckTest, RoadPictureOnlyForTheLadderTruck) {
    place(200, false);
    truck_->setDriveDisplayFrame();
    EXPECT_EQ(truck_->imageFile(), "Content/DriveCar/car.png");
    stage_.reset();
    stage_ = std::make_unique<gametest::GameStage>();
    // The same call on truck 201 must leave its body picture as it was.
    place(201, false);
    truck_->setDriveDisplayFrame();
    EXPECT_EQ(truck_->imageFile(), "Content/CarRescue/truck2_00.png");
}

TEST_F(FireTruckTest, StartSpinsWheelsAndOnlyTheTankTruckRumblesAndBounces) {
    place(200, false);
    truck_->start();
    h().advance(3);
    // 900 degrees in 3 s is 300 degrees a second. The 5 degrees of slack allow for the clock
    // moving in whole frames.
    for (engine::Sprite* wheel : truck_->getWheels()) EXPECT_NEAR(wheel->rotation(), 900, 5);
    EXPECT_EQ(truck_->imageFile(), "Content/CarRescue/car.png");
    EXPECT_FLOAT_EQ(truck_->position().y, kTruckAt.y);
    EXPECT_EQ(truck_->getWheels()[0]->position().x, 79);

    stage_.reset();
    stage_ = std::make_unique<gametest::GameStage>();
    place(201, false);
    truck_->start();
    // start() moves this truck's wheels at once, before any time passes: the first goes from (91,
    // 76) to (133, 89). The ladder truck's wheels above stay at their first places.
    EXPECT_EQ(truck_->getWheels()[0]->position().x, 133);
    EXPECT_EQ(truck_->getWheels()[0]->position().y, 89);
    EXPECT_EQ(truck_->getWheels()[1]->position().x, 355);
    EXPECT_EQ(truck_->getWheels()[1]->position().y, 80);
    std::vector<std::string> frames;
    float highest = 0;
    // Forty steps of 0.05 s cover 2 s. A picture is noted only when it differs from the one
    // before, so frames lists the changes in order, and highest keeps the greatest rise seen at
    // any step.
    for (int i = 0; i < 40; ++i) {
        h().advance(0.05);
        const std::string f = truck_->imageFile();
        if (frames.empty() || frames.back() != f) frames.push_back(f);
        highest = std::max(highest, truck_->position().y - kTruckAt.y);
    }
    // Stops the test before frames[4] would be read past the end of a shorter list.
    ASSERT_GE(frames.size(), 5u);
    EXPECT_EQ(frames[1], "Content/DriveCar/trailer_2.png");
    EXPECT_EQ(frames[4], "Content/DriveCar/trailer_1.png");
    // The height is sampled every 0.05 s, so the top of a bounce can fall between two samples;
    // hence the margin of 1.5.
    EXPECT_NEAR(highest, 20, 1.5);
    // 720 degrees in 6 s is 120 a second, which makes 240 after the 2 s sampled above.
    EXPECT_NEAR(truck_->getWheels()[0]->rotation(), 720.0 / 6 * 2, 5);
}

TEST_F(FireTruckTest, RotateWheelTurnsEveryWheelUnderTheGivenActionManager) {
    place(200, false);
    // Takes the seconds first and the degrees second. The turn is added to the angle a wheel
    // already has: 1080 here, and a further 90 below gives 1170.
    truck_->rotateWheel(2, 1080);
    h().advance(2.1);
    for (engine::Sprite* wheel : truck_->getWheels()) EXPECT_FLOAT_EQ(wheel->rotation(), 1080);

    // A manager nobody ticks: nothing the truck starts moves.
    engine::ActionManager* stopped = engine::ActionManager::create();
    // create() hands back an object that only the pool holds. The extra reference keeps it alive
    // through the frames that advance() runs, and the release at the end balances it.
    stopped->retain();
    truck_->setActionManager(stopped);
    truck_->rotateWheel(1, 90);
    truck_->runAction(engine::MoveBy::create(1, Vec2{50, 0}));
    h().advance(1.1);
    EXPECT_FLOAT_EQ(truck_->getWheels()[2]->rotation(), 1080);
    EXPECT_FLOAT_EQ(truck_->position().x, kTruckAt.x);
    // Ticking the manager by hand now carries out both waiting actions, the wheel turn and the 50
    // point move. That shows they were held by this manager and not lost.
    stopped->tick(1.1f);
    EXPECT_FLOAT_EQ(truck_->getWheels()[2]->rotation(), 1170);
    EXPECT_FLOAT_EQ(truck_->position().x, kTruckAt.x + 50);
    // The truck goes back to the director's manager before the test drops its own reference to the
    // stopped one.
    truck_->setActionManager(engine::Director::shared().actionManager());
    stopped->release();
}

TEST_F(FireTruckTest, DragsSidewaysOnlyWhileEnabledAndInsideTheStreet) {
    place();
    // Touch has not been enabled yet, so the truck declines the finger, the street gets it and no
    // move is reported.
    drag(30, 0);
    EXPECT_FLOAT_EQ(truck_->position().x, kTruckAt.x);
    EXPECT_EQ(street_->fellThrough, 1);
    EXPECT_TRUE(street_->reports.empty());

    truck_->setTouchEnabled(true);
    // Vertical finger motion is dropped, but still counts as a move.
    drag(40, 25, 3);
    EXPECT_FLOAT_EQ(truck_->position().x, kTruckAt.x + 120);
    EXPECT_FLOAT_EQ(truck_->position().y, kTruckAt.y);
    EXPECT_EQ(street_->reports.size(), 3u);
    EXPECT_EQ(street_->fellThrough, 1);

    // Up to the edges: a step that would land on 0 or 1024 is ignored whole.
    const struct {
        float from, dx, to;
        bool reported;
    } cases[] = {
        {500, 523, 1023, true}, {500, 524, 500, false},  {500, 600, 500, false},
        {500, -499, 1, true},   {500, -500, 500, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dx);
        // Back to the row's start each time, since an accepted drag leaves the truck elsewhere.
        // From 500, a step of 523 lands on 1023 and is taken, while 524 would land on 1024 and
        // leaves the truck at 500 with no report.
        truck_->setPosition(c.from, kTruckAt.y);
        street_->reports.clear();
        drag(c.dx, 0);
        EXPECT_FLOAT_EQ(truck_->position().x, c.to);
        EXPECT_EQ(street_->reports.size(), c.reported ? 1u : 0u);
    }
}

TEST_F(FireTruckTest, TouchesBesideTheTruckFallThrough) {
    place();
    truck_->setTouchEnabled(true);
    const Rect box = truck_->boundingBox();
    // Each tap misses in one direction only: the first is 2 points past the right edge at a valid
    // height, the second 2 points above the top at a valid x. The third tap is 2 points inside the
    // corner and is claimed, so the count stays at 2.
    h().tap(box.maxX() + 2, box.minY() + 10);
    h().tap(box.minX() + 10, box.maxY() + 2);
    EXPECT_EQ(street_->fellThrough, 2);
    h().tap(box.minX() + 2, box.minY() + 2);
    EXPECT_EQ(street_->fellThrough, 2);
}

TEST_F(FireTruckTest, TheFirstTouchTakesTheSlidingHandAwayForGood) {
    place();
    truck_->setTouchEnabled(true);
    truck_->hintSlide();
    ASSERT_NE(truck_->getSlideHint(), nullptr);
    const float x0 = truck_->getSlideHint()->position().x;
    // After 1.25 s the hand is about 200 points to the right of where it began. The margin of 4
    // covers the frame on which the reading falls.
    h().advance(1.25);
    EXPECT_NEAR(truck_->getSlideHint()->position().x, x0 + 200, 4);
    // A second hint replaces the first instead of stacking.
    truck_->hintSlide();
    EXPECT_EQ(h().findAll("Sprite[file=UI/hand_1.png]").size(), 1u);

    h().tap(centre());
    EXPECT_EQ(truck_->getSlideHint(), nullptr);
    // Searching hidden nodes too proves the hand was removed and not just made invisible. The drag
    // after this shows that later touches do not bring it back.
    EXPECT_TRUE(h().findAllIncludingHidden("Sprite[file=UI/hand_1.png]").empty());
    drag(20, 0);
    EXPECT_TRUE(h().findAllIncludingHidden("Sprite[file=UI/hand_1.png]").empty());
}

TEST_F(FireTruckTest, RaisedLadderStandsUprightAndItsFootprintCoversIt) {
    place();
    Ladder* ladder = truck_->getLadder();
    // Measured in the ladder's own unrotated units. Turned by -90 degrees its length becomes
    // height on screen, which is why width and height are compared crosswise below.
    const engine::Size size = ladder->contentSize();
    raiseLadder();
    EXPECT_FLOAT_EQ(truck_->getLadderBase()->rotation(), -90);

    const Rect rect = truck_->ladderFootprint();
    EXPECT_NEAR(rect.size.width, size.height, 0.01);
    EXPECT_NEAR(rect.size.height, size.width, 0.01);
    // Origin at the ladder's own (0, height) corner: its foot, on the left.
    const Vec2 corner = ladder->toWorldSpace(Vec2{0, size.height});
    EXPECT_NEAR(rect.origin.x, corner.x, 0.01);
    EXPECT_NEAR(rect.origin.y, corner.y, 0.01);

    // What a drag reports is that footprint, after the move.
    drag(10, 0);
    ASSERT_EQ(street_->reports.size(), 1u);
    EXPECT_NEAR(street_->reports[0].origin.x, corner.x + 10, 0.01);
    EXPECT_NEAR(street_->reports[0].size.height, size.width, 0.01);
}

TEST_F(FireTruckTest, LadderTapsToggleBetweenHomeAndOutNeverFurther) {
    place();
    Ladder* ladder = truck_->getLadder();
    const Vec2 home = ladder->getStartPosition();
    // The far stop depends on the ladder's picture: a fixed share of its width beyond home, along
    // the x axis of the bed it slides on.
    const float out = home.x + Ladder::kExtendShare * ladder->contentSize().width;

    // Not raised yet: the ladder takes no tap.
    h().tap(TestHarness::centreOf(ladder));
    h().advance(1.1);
    EXPECT_FALSE(ladder->isExtended());
    EXPECT_FLOAT_EQ(ladder->position().x, home.x);

    raiseLadder();
    h().advance(0.5);  // the inviting wiggle is under way
    EXPECT_GT(ladder->position().x, home.x);
    h().tap(TestHarness::centreOf(ladder));
    // The state flips with the tap itself, while the slide still needs about a second. The
    // position is therefore checked only after the clock has advanced.
    EXPECT_TRUE(ladder->isExtended());
    h().advance(1.1);
    EXPECT_FLOAT_EQ(ladder->position().x, out);
    EXPECT_FLOAT_EQ(ladder->position().y, home.y);
    // Three more seconds without a tap would show any leftover wiggle as a shift away from the far
    // stop.
    h().advance(3);
    EXPECT_FLOAT_EQ(ladder->position().x, out);  // the wiggle is over

    // Halfway back, a tap sends it out again from where it is.
    h().tap(TestHarness::centreOf(ladder));
    h().advance(0.5);
    const float midway = ladder->position().x;
    EXPECT_GT(midway, home.x + 1);
    EXPECT_LT(midway, out - 1);
    h().tap(TestHarness::centreOf(ladder));
    h().advance(1.1);
    EXPECT_FLOAT_EQ(ladder->position().x, out);
    h().tap(TestHarness::centreOf(ladder));
    h().advance(1.1);
    EXPECT_FLOAT_EQ(ladder->position().x, home.x);
    EXPECT_FALSE(ladder->isExtended());
    // Taps on the ladder are its own, never a drag of the truck.
    EXPECT_EQ(street_->fellThrough, 1);  // the first tap, before the raise
}

TEST_F(FireTruckTest, GearButtonsAnswerOnlyOnceBreathingAndBreatheOnce) {
    place();
    engine::ControlButton* cushionButton = truck_->getCushionButton();
    // The button is visible but has not been hinted yet, so a tap on it must not reach the
    // callback.
    h().tap(TestHarness::centreOf(cushionButton));
    EXPECT_EQ(street_->cushionButton, 0);

    truck_->hintCushion();
    truck_->hintCushion();
    // The second hint finds the pulse already running and adds nothing. Two pulses at once would
    // both write the button's scale.
    EXPECT_EQ(cushionButton->runningActionCount(), 1);
    ASSERT_NE(cushionButton->actionByTag(FireTruck::kPulseTag), nullptr);
    // One breath grows to 1.1 in the first second and shrinks to 0.9 in the next. The tap after it
    // lands while the button is still breathing.
    h().advance(1.0);
    EXPECT_NEAR(cushionButton->scaleX(), 1.1, 0.01);
    h().advance(1.0);
    EXPECT_NEAR(cushionButton->scaleX(), 0.9, 0.01);
    h().tap(TestHarness::centreOf(cushionButton));
    EXPECT_EQ(street_->cushionButton, 1);
    EXPECT_EQ(street_->hoseButton, 0);

    // Hinting the cushion wakes that button alone; the hose button stays silent until its own
    // hint.
    h().tap(TestHarness::centreOf(truck_->getHoseButton()));
    EXPECT_EQ(street_->hoseButton, 0);
    truck_->hintHose();
    h().tap(TestHarness::centreOf(truck_->getHoseButton()));
    EXPECT_EQ(street_->hoseButton, 1);
}

TEST_F(FireTruckTest, AReachPausesDraggingForTwoSecondsUnlessTouchIsTurnedOff) {
    place();
    truck_->setTouchEnabled(true);
    truck_->tempDisableTouch();
    h().advance(1.9);
    drag(20, 0);
    EXPECT_FLOAT_EQ(truck_->position().x, kTruckAt.x);
    // 1.9 + 0.15 s passes the two seconds, so the same drag that was ignored a moment ago now
    // moves the truck.
    h().advance(0.15);
    drag(20, 0);
    EXPECT_FLOAT_EQ(truck_->position().x, kTruckAt.x + 20);

    // A second reach restarts the full pause.
    truck_->tempDisableTouch();
    // At the second check 3 s have passed since the first reach but only 1.5 s since the second,
    // so touch is still off. Another 0.6 s makes 2.1 s and brings it back.
    h().advance(1.5);
    truck_->tempDisableTouch();
    h().advance(1.5);
    EXPECT_FALSE(truck_->isTouchEnabled());
    h().advance(0.6);
    EXPECT_TRUE(truck_->isTouchEnabled());

    // Switched off while a pause runs: off for good.
    truck_->tempDisableTouch();
    truck_->setTouchEnabled(false);
    // Longer than the pause, so a re-enable left pending would have fired by now.
    h().advance(3);
    EXPECT_FALSE(truck_->isTouchEnabled());
}

TEST_F(FireTruckTest, SetDownLadderEndsTheLadderPhase) {
    place();
    Ladder* ladder = truck_->getLadder();
    const Vec2 home = ladder->getStartPosition();
    raiseLadder();
    h().tap(TestHarness::centreOf(ladder));
    h().advance(1.1);
    truck_->tempDisableTouch();  // a pending re-enable must not outlive it
    truck_->hintSlide();
    truck_->setDownLadder();
    EXPECT_FALSE(truck_->isTouchEnabled());
    EXPECT_EQ(truck_->getSlideHint(), nullptr);
    EXPECT_FALSE(ladder->isTouchEnabled());
    EXPECT_FALSE(ladder->isExtended());
    // Lowering the ladder also starts the hose button's pulse and makes it answer, with no
    // separate hintHose() call.
    ASSERT_NE(truck_->getHoseButton()->actionByTag(FireTruck::kPulseTag), nullptr);
    EXPECT_TRUE(truck_->getHoseButton()->isTouchEnabled());
    // Pulling in and lowering happen one after the other. At 0.98 s the ladder is within 3 points
    // of home and the bed still stands at -90; 0.8 s later the bed lies flat. Turning earlier
    // would swing a ladder that is still out.
    h().advance(0.98);
    EXPECT_NEAR(ladder->position().x, home.x, 3);
    EXPECT_FLOAT_EQ(truck_->getLadderBase()->rotation(), -90);
    h().advance(0.8);
    EXPECT_FLOAT_EQ(ladder->position().x, home.x);
    EXPECT_FLOAT_EQ(truck_->getLadderBase()->rotation(), 0);
    // Outlasts the two-second pause begun before the ladder came down, so its re-enable would show
    // up here.
    h().advance(3);
    EXPECT_FALSE(truck_->isTouchEnabled());
    drag(30, 0);
    EXPECT_FLOAT_EQ(truck_->position().x, kTruckAt.x);
}

TEST_F(FireTruckTest, LoweringANeverTappedLadderStopsItsWiggleAtHome) {
    place();
    Ladder* ladder = truck_->getLadder();
    raiseLadder();
    // Half a second in, the wiggle has the ladder away from home, so lowering has to bring it back
    // as well as end the motion.
    h().advance(0.5);
    truck_->setDownLadder();
    h().advance(1.1);
    EXPECT_FLOAT_EQ(ladder->position().x, ladder->getStartPosition().x);
    h().advance(2);
    EXPECT_FLOAT_EQ(ladder->position().x, ladder->getStartPosition().x);
    // With no action left on the ladder, nothing can move it off home later.
    EXPECT_EQ(ladder->runningActionCount(), 0);
}

TEST_F(FireTruckTest, AReachedPersonSlidesDownTheLadderAndLeaves) {
    place();
    raiseLadder();
    engine::Sprite* person = engine::Sprite::create("Content/FinishPage/Rescue/p_1.png");
    ASSERT_NE(person, nullptr);
    const Rect rect = truck_->ladderFootprint();
    // Placed inside the footprint near its top, the way a person at a window is when the ladder
    // reaches them. The endless bob below stands for the motion they have while waiting.
    person->setPosition(rect.origin.x + 10, rect.maxY() - 20);
    person->runAction(engine::RepeatForever::create(engine::MoveBy::create(0.5f, Vec2{0, 10})));
    street_->addChild(person, 1);
    // Taken in world coordinates, because the person is about to change parents and the two
    // positions could not be compared otherwise.
    const Vec2 before = TestHarness::centreOf(person);

    truck_->ladderDownPeople(person);
    engine::Sprite* base = truck_->getLadderBase();
    EXPECT_EQ(person->parent(), base);
    EXPECT_EQ(person->zOrder(), 1);
    // The bed is turned by -90 degrees, so +90 on its child cancels that and keeps the person
    // upright on screen.
    EXPECT_FLOAT_EQ(person->rotation(), 90);
    // Still at the same height up the ladder, now on the ladder's axis.
    EXPECT_NEAR(base->toWorldSpace(person->position()).y, before.y, 0.5);
    EXPECT_EQ(person->runningActionCount(), 1);  // the window bob is gone

    h().advance(2.0);
    // Half the bed's height is the line along its middle. In the bed's coordinates the slide runs
    // along x down to 0, which on screen is straight down the raised ladder.
    const float foot = base->contentSize().height / 2;
    EXPECT_NEAR(person->position().x, 0, 0.01);
    EXPECT_NEAR(person->position().y, foot, 0.01);
    h().advance(1.0);
    // The step of (-100, +100) is in the turned bed's coordinates. On screen it takes the person
    // down and to the left, away from the foot of the ladder.
    EXPECT_NEAR(person->position().x, -100, 0.01);
    EXPECT_NEAR(person->position().y, foot + 100, 0.01);
    h().advance(0.2);
    EXPECT_EQ(person->opacity(), 0);
}

}  // namespace
