// A finger held on the screen steers the drives where the device gives no
// tilt: through the real touch path (the harness queues touches in world
// points, the dispatcher hands them out), on the real scenes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Classes/Component/FirePlane.h"
#include "Classes/Component/FireTruck.h"
#include "Classes/Component/ScoreBoard.h"
#include "Classes/Component/SteeringFinger.h"
#include "Classes/app/GameController.h"
#include "Classes/drive/DriveCarLayer.h"
#include "Classes/drive/DrivePlaneLayer.h"
#include "engine/core/accelerometer.h"
#include "engine/core/director.h"
#include "engine/media/sprite.h"
#include "tests/game/game_test.h"

using engine::Sprite;
using engine::TestHarness;
using engine::TiltSource;
using engine::Vec2;

namespace {

float middleY(const engine::Rect& r) {
    return r.origin.y + 0.5f * r.size.height;
}

class SteeringFingerTest : public ::testing::Test {
  protected:
    // The truck drive, played from the moment the hint has gone.
    void startCar(long seed = 7) {
        stage_.reset();
        stage_ = std::make_unique<gametest::GameStage>(engine::Size{1024, 768});
        stage_->setUpLayout();
        GameController::getInstance()->setCurVehicleIndex(Vehicle::Car);
        srand48(seed);
        engine::Scene* scene = engine::Scene::create();
        car_ = DriveCarLayer::create();
        ASSERT_NE(car_, nullptr);
        scene->addChild(car_);
        h().run(scene);
        h().advance(3.05);
        ASSERT_TRUE(car_->isAccelerometerEnabled());
    }
    void startPlane() {
        stage_.reset();
        stage_ = std::make_unique<gametest::GameStage>(engine::Size{1024, 768});
        stage_->setUpLayout();
        GameController::getInstance()->setCurGameIndex(Mission::Plane);
        GameController::getInstance()->setCurVehicleIndex(Vehicle::Fighter);
        srand48(7);
        engine::Scene* scene = engine::Scene::create();
        plane_ = DrivePlaneLayer::create();
        ASSERT_NE(plane_, nullptr);
        scene->addChild(plane_);
        h().run(scene);
        for (int i = 0; i < 400 && !plane_->isAccelerometerEnabled(); ++i) h().frames(1);
        ASSERT_TRUE(plane_->isAccelerometerEnabled());
    }
    TestHarness& h() { return stage_->harness(); }
    float truckMiddle() { return middleY(car_->getCar()->getBumpRect()); }
    // Takes the dice's items off the road so that nothing bumps the truck.
    void clearRoad() {
        for (Sprite* item : car_->getItems())
            if (item->parent()) item->removeFromParent();
    }

    std::unique_ptr<gametest::GameStage> stage_;
    DriveCarLayer* car_ = nullptr;
    DrivePlaneLayer* plane_ = nullptr;
};

// The finger's pace is a tilt's: far from the finger the truck moves exactly
// as fast as a lean of 30 degrees from the resting hold moves it.
TEST_F(SteeringFingerTest, FarFromTheFingerTheTruckMovesAtTheTiltsPace) {
    startCar();
    h().tilt(0, 0);  // leaned back 30 degrees from rest: up the road
    clearRoad();
    float y0 = car_->getCar()->position().y;
    h().frames(10);
    const float tiltPace = (car_->getCar()->position().y - y0) / 10;
    ASSERT_GT(tiltPace, 1);

    startCar();
    h().tiltSource(TiltSource::None);
    clearRoad();
    y0 = car_->getCar()->position().y;
    h().down(500, truckMiddle() + 250);
    h().frames(9);  // ten frames with the one the finger went down in
    EXPECT_NEAR((car_->getCar()->position().y - y0) / 10, tiltPace, 1e-3);
}

// Held still, the finger brings the truck's middle under it and the truck
// slows as it arrives; it never overshoots, never moves sideways, and stops
// when the finger lifts. Up and down alike.
TEST_F(SteeringFingerTest, TheTruckEasesInUnderAHeldFingerAndStopsWhenItLifts) {
    for (float dy : {90.0f, -120.0f}) {
        SCOPED_TRACE(dy);
        startCar();
        h().tiltSource(TiltSource::None);
        const float x = car_->getCar()->position().x;
        const float target = truckMiddle() + dy;
        h().down(700, target);
        float last = std::abs(target - truckMiddle());
        for (int i = 0; i < 180; ++i) {
            clearRoad();
            h().frames(1);
            const float left = std::abs(target - truckMiddle());
            ASSERT_LE(left, last + 1e-3) << "frame " << i;
            last = left;
        }
        EXPECT_LT(last, 1.0f);
        EXPECT_EQ(car_->getCar()->position().x, x);
        h().up(700, target);
        const float stoppedAt = car_->getCar()->position().y;
        h().move(700, target + 100);  // a stray move after the lift
        clearRoad();
        h().frames(30);
        EXPECT_EQ(car_->getCar()->position().y, stoppedAt);
    }
}

// Who may steer by finger, by what the platform says gives the tilt: a
// device's sensor keeps the steering to itself (a resting thumb must not
// drive), the arrow keys leave the finger free to steer as well.
TEST_F(SteeringFingerTest, AFingerSteersOnlyWhereTheDeviceCannotTilt) {
    const struct {
        TiltSource source;
        bool fingerSteers;
    } cases[] = {
        {TiltSource::None, true},
        {TiltSource::Keys, true},
        {TiltSource::KeysAndStick, true},
        {TiltSource::Sensor, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(engine::tiltSourceName(c.source));
        startCar();
        h().tiltSource(c.source);
        const float y0 = car_->getCar()->position().y;
        h().down(700, truckMiddle() + 150);
        clearRoad();
        h().frames(30);
        EXPECT_EQ(car_->getCar()->position().y > y0 + 20, c.fingerSteers);
        h().up(700, truckMiddle());
    }
}

// The flight is steered the same way: the plane climbs to a finger above it.
TEST_F(SteeringFingerTest, TheFingerSteersThePlaneToo) {
    startPlane();
    h().tiltSource(TiltSource::None);
    const float target = middleY(plane_->getPlane()->getBumpRect()) + 150;
    h().down(700, target);
    h().frames(150);
    EXPECT_NEAR(middleY(plane_->getPlane()->getBumpRect()), target, 2.0f);
}

// A display's frame rate never changes the vehicle's pace: a 120 Hz phone's
// frames, a busy one's at 30 and the desktop's 60 carry the truck and the
// plane as far in the same time, under a lean and under a finger (held far
// off, where it steers at its fastest).
TEST_F(SteeringFingerTest, TheVehiclesPaceIsTheSameAtAnyFrameRate) {
    struct Run {
        const char* what;
        bool plane;
        bool finger;
    };
    const Run runs[] = {
        {"truck, leaned back", false, false},
        {"truck, a finger above", false, true},
        {"plane, leaned back", true, false},
        {"plane, a finger above", true, true},
    };
    for (const Run& run : runs) {
        float atSixty = 0;
        for (int perSecond : {60, 30, 120}) {
            SCOPED_TRACE(std::string(run.what) + " at " + std::to_string(perSecond));
            if (run.plane)
                startPlane();
            else
                startCar();
            if (HasFatalFailure()) return;
            engine::Node* vehicle = run.plane ? static_cast<engine::Node*>(plane_->getPlane())
                                              : static_cast<engine::Node*>(car_->getCar());
            if (run.finger) {
                h().tiltSource(TiltSource::None);
                h().down(700, middleY(vehicle->boundingBox()) + 300);
            } else {
                h().tilt(0, 0);  // leaned back 30 degrees from rest
            }
            if (!run.plane) clearRoad();
            const float y0 = vehicle->position().y;
            for (int i = 0; i < perSecond / 2; ++i)
                engine::Director::shared().step(1.0f / static_cast<float>(perSecond));
            const float moved = vehicle->position().y - y0;
            if (perSecond == 60) {
                ASSERT_GT(moved, 20.0f);
                atSixty = moved;
            }
            EXPECT_NEAR(moved, atSixty, 0.02f * atSixty);
        }
    }
}

// The whole drive won by a finger alone: it goes to each thing to collect
// and away from each thing to dodge, and the rescue follows.
TEST_F(SteeringFingerTest, TheDriveIsWonByAFingerAlone) {
    startCar();
    h().tiltSource(TiltSource::None);
    bool down = false;
    for (int frame = 0; frame < 62 * 60; ++frame) {
        if (h().sceneName() == "CarRescueLayer") break;
        ASSERT_EQ(h().find("GameOverBoard"), nullptr)
            << "the time ran out with " << car_->getScoreBoard()->getScore() << " ("
            << h().events("effect").size() << " effects)";
        FireTruck* truck = car_->getCar();
        Sprite* next = nullptr;
        for (Sprite* item : car_->getItems()) {
            if (!item->parent() || !item->visible()) continue;
            if (item->position().x < truck->position().x - 40) continue;
            if (!next || item->position().x < next->position().x) next = item;
        }
        float aim = 420;
        if (next) {
            const bool hazard =
                reinterpret_cast<intptr_t>(next->userData()) == DriveCarLayer::kItemHazard;
            // An item's lower half is what the truck runs into; a child
            // points at its middle.
            const float middle = next->position().y + 0.5f * next->contentSize().height;
            aim = hazard ? (next->position().y > 350 ? middle - 110 : middle + 110) : middle;
        }
        if (down)
            h().move(700, aim);
        else
            h().down(700, aim);
        down = true;
    }
    EXPECT_EQ(car_->getScoreBoard()->getScore(), 11);
    std::printf("won by a finger %.1f s into the drive\n", h().time() - 3.05);
    h().advance(4);
    EXPECT_EQ(h().sceneName(), "CarRescueLayer");
    EXPECT_EQ(h().countEvents("scene", "name", "CarRescueLayer"), 1);
}

}  // namespace
