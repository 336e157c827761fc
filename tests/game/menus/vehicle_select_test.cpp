/*
 * Plays the vehicle choice scene and checks the drive-in, the answers to right and wrong vehicles,
 * and the timed exit to the drive. Vehicles 200 and 201 belong to the ground mission 102, the
 * planes 202 and 203 to mission 101. start() stores the mission before the scene is built; tests
 * then wait until kOpen before a tap can count. After a tap, times are measured from that tap, and
 * the choice is read back from GameController.
 */
#include <gtest/gtest.h>

#include <string>

#include "Classes/app/GameController.h"
#include "Classes/menus/VehicleSelectLayer.h"
#include "engine/harness/node_query.h"
#include "tests/game/menus/menus_test_util.h"

using engine::Node;
using engine::Size;
using engine::TestHarness;
using engine::Vec2;
using menustest::advanceTo;
using menustest::countEffect;
using menustest::firstTime;

namespace {

// Played for a tap the layer takes, whether the vehicle is right or wrong, so its count tells how
// many taps got through.
constexpr const char* kPick = "Sounds/41_vhselect.mp3";
constexpr const char* kBigFire = "Sounds/38_bigfire.mp3";
// Santa has faded in and the vehicles can be chosen.
constexpr double kOpen = 10.9;

class VehicleSelectTest : public ::testing::Test {
  protected:
    void start(int mission, Size frame = {1024, 768}) {
        stage_.reset();
        stage_ = std::make_unique<gametest::GameStage>(frame);
        // Set after the stage, whose construction resets GameController. Vehicle 0 matches none of
        // the four and stands for nothing chosen.
        GameController::getInstance()->setCurGameIndex(static_cast<Mission>(mission));
        GameController::getInstance()->setCurVehicleIndex(static_cast<Vehicle>(0));
        menustest::runScene(*stage_, [] { return VehicleSelectLayer::scene(); });
    }
    TestHarness& h() { return stage_->harness(); }
    // Looks among hidden nodes as well and gives null when there is no such button.
    Node* vehicle(int index) {
        auto all = h().findAllIncludingHidden("ControlButton#" + std::to_string(index));
        return all.empty() ? nullptr : all.front();
    }
    void tapVehicle(int index) { h().tap(TestHarness::centreOf(vehicle(index))); }
    int chosen() { return static_cast<int>(GameController::getInstance()->getCurVehicleIndex()); }

    std::unique_ptr<gametest::GameStage> stage_;
};

TEST_F(VehicleSelectTest, VehiclesDriveInAndRestOnTwoScreens) {
    start(102, {1920, 1080});
    // Here W is 1365.33, so 201 rests with its left edge at 151.33 and 203 at 834. Vehicle 200
    // rests at 1516.67, beyond W and so on the second screen.
    const float W = h().director().visibleSize().width;
    advanceTo(h(), kOpen);
    const struct {
        int index;
        float left;
    } rest[] = {{201, 0.25f * W - 190},
                {203, 0.75f * W - 190},
                {200, 1.25f * W - 190},
                {202, 1.75f * W - 190}};
    for (const auto& r : rest) {
        SCOPED_TRACE(r.index);
        ASSERT_NE(vehicle(r.index), nullptr);
        EXPECT_NEAR(engine::worldBoundingBox(vehicle(r.index)).minX(), r.left, 0.5);
    }
}

TEST_F(VehicleSelectTest, TapsDuringTheDriveInAreIgnored) {
    start(101);
    advanceTo(h(), 9.6);  // the plane has parked, Santa is not there yet
    tapVehicle(203);
    h().advance(0.2);
    EXPECT_EQ(countEffect(h(), "play", kPick), 0);
    EXPECT_EQ(chosen(), 0);
    advanceTo(h(), kOpen);
    tapVehicle(203);
    EXPECT_EQ(countEffect(h(), "play", kPick), 1);
    EXPECT_EQ(chosen(), 203);
}

TEST_F(VehicleSelectTest, CarMissionPlaneTapShakesGroundVehiclesAndStaysOpen) {
    start(102);
    advanceTo(h(), kOpen);
    // The resting places are kept to prove that the shaking brings the vehicles back exactly, with
    // no drift from round to round.
    const float truckX = vehicle(201)->position().x;
    const float carX = vehicle(200)->position().x;
    // The second round shows that a wrong tap in this mission does not block the next one.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        tapVehicle(203);
        h().advance(0.05);
        EXPECT_NE(vehicle(201)->position().x, truckX);
        EXPECT_NE(vehicle(200)->position().x, carX);
        // Four shakes take 0.96 s, and 0.05 + 1.1 = 1.15 s have passed by now.
        h().advance(1.1);  // four shakes of 0.24 s
        EXPECT_FLOAT_EQ(vehicle(201)->position().x, truckX);
        EXPECT_FLOAT_EQ(vehicle(200)->position().x, carX);
    }
    EXPECT_EQ(countEffect(h(), "play", kPick), 2);
    EXPECT_EQ(chosen(), 0);
    tapVehicle(201);
    EXPECT_EQ(chosen(), 201);
}

TEST_F(VehicleSelectTest, PlaneMissionGroundTapWobblesPlanesAndBlocksThreeSeconds) {
    start(101);
    advanceTo(h(), kOpen);
    const double tapped = h().time();
    tapVehicle(201);
    h().advance(0.25);
    EXPECT_LT(vehicle(202)->rotation(), -1);
    EXPECT_LT(vehicle(203)->rotation(), -1);
    // Still inside the three-second block, so this tap on a right vehicle neither plays the sound
    // nor stores anything.
    advanceTo(h(), tapped + 2.8);
    tapVehicle(203);
    EXPECT_EQ(chosen(), 0);
    EXPECT_EQ(countEffect(h(), "play", kPick), 1);
    advanceTo(h(), tapped + 3.1);
    EXPECT_FLOAT_EQ(vehicle(203)->rotation(), 0);
    tapVehicle(203);
    EXPECT_EQ(chosen(), 203);
}

TEST_F(VehicleSelectTest, DragReleasedOverAVehicleChoosesNothing) {
    start(102);
    advanceTo(h(), kOpen);
    const Vec2 at = TestHarness::centreOf(vehicle(201));
    // The finger goes down 80 points to the right and is lifted on the vehicle's centre, so only
    // the movement tells it from a tap.
    h().drag({at.x + 80, at.y}, at, 0.3);
    h().advance(0.5);
    EXPECT_EQ(chosen(), 0);
    EXPECT_EQ(countEffect(h(), "play", kPick), 0);
    // A plain tap afterwards still works.
    h().advance(1.0);
    tapVehicle(201);
    EXPECT_EQ(chosen(), 201);
}

// secondScreen marks vehicles parked beyond the first screen, which must be swiped into view
// before they can be tapped.
struct LeaveCase {
    int mission;
    int vehicle;
    const char* nextScene;  // the drive of the mission
    bool secondScreen;
};

class VehicleSelectLeave : public VehicleSelectTest,
                           public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(VehicleSelectLeave, ChoiceIsStoredAtOnceAndTheDriveFollowsSevenSecondsLater) {
    const LeaveCase c = GetParam();
    start(c.mission);
    advanceTo(h(), kOpen);
    if (c.secondScreen) {
        // Swipe the strip over to the vehicles parked on its second screen.
        const float W = h().director().visibleSize().width;
        // On a 1024-point width the swipe runs from 921.6 to 102.4; the two seconds after it let
        // the strip settle before the vehicle is tapped.
        h().drag({W * 0.9f, 600}, {W * 0.1f, 600}, 0.4);
        h().advance(2.0);
        EXPECT_EQ(chosen(), 0);
    }
    const double tapped = h().time();
    tapVehicle(c.vehicle);
    EXPECT_EQ(chosen(), c.vehicle);
    // The pointer is held because the vehicle is later taken out of the strip.
    Node* chosenNode = vehicle(c.vehicle);
    // Takes the strip under either class name, with DRScrollView first.
    Node* strip = h().findAllIncludingHidden("DRScrollView").empty()
                      ? h().findAllIncludingHidden("ScrollView").front()
                      : h().findAllIncludingHidden("DRScrollView").front();
    EXPECT_NE(h().find("ParticleSystem[file=Particle/starBlink.plist]"), nullptr);

    // Taps after the choice are ignored for good.
    h().advance(0.3);
    tapVehicle(c.vehicle);
    EXPECT_EQ(countEffect(h(), "play", kPick), 1);

    advanceTo(h(), tapped + 0.9);
    EXPECT_TRUE(strip->visible());
    advanceTo(h(), tapped + 1.1);
    EXPECT_FALSE(strip->visible());
    // The chosen vehicle now hangs beside the strip, not inside it, so hiding the strip does not
    // hide the vehicle too.
    EXPECT_EQ(chosenNode->parent(), strip->parent());
    const bool plane = c.mission == 101;
    // Only the plane mission has this sound; for the car mission the count must stay 0.
    EXPECT_EQ(countEffect(h(), "play", "Sounds/42_planeup.mp3"), plane ? 1 : 0);

    advanceTo(h(), tapped + 3.9);
    EXPECT_EQ(countEffect(h(), "loop", kBigFire), 0);
    advanceTo(h(), tapped + 4.1);
    EXPECT_EQ(countEffect(h(), "loop", kBigFire), 1);
    EXPECT_NE(h().find("ParticleSystem[file=Particle/bigfire.plist]"), nullptr);

    advanceTo(h(), tapped + 6.9);
    EXPECT_EQ(h().sceneName(), "VehicleSelectLayer");
    // The fire keeps burning until the scene changes, so its loop must not have been stopped yet.
    EXPECT_EQ(countEffect(h(), "stop", kBigFire), 0);
    advanceTo(h(), tapped + 7.2);
    // The drive of the mission fades in (the scene event comes at the start
    // of the fade).
    EXPECT_EQ(h().sceneName(), c.nextScene);
    // Matches any event of this file whatever its action, and the earliest one is the start of the
    // loop.
    EXPECT_NEAR(firstTime(h(), "effect", "path", kBigFire), tapped + 4.0, 0.1);
    EXPECT_EQ(countEffect(h(), "stop", kBigFire), 1);
}

// Each mission is tried with one vehicle from each screen, and the mission alone decides which
// drive follows.
INSTANTIATE_TEST_SUITE_P(Missions, VehicleSelectLeave,
                         ::testing::Values(LeaveCase{102, 201, "DriveCarLayer", false},
                                           LeaveCase{102, 200, "DriveCarLayer", true},
                                           LeaveCase{101, 203, "DrivePlaneLayer", false},
                                           LeaveCase{101, 202, "DrivePlaneLayer", true}));

}  // namespace
