// Start over beats whatever the scene had already set going: for every scene
// that changes after a delay, the child's YES in the start-over dialog is
// stepped through that delay, frame by frame where the race lives, and the
// child must end at home and stay there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/app/GameController.h"
#include "Classes/dressup/DressUpLayer.h"
#include "Classes/drive/DriveCarLayer.h"
#include "Classes/drive/DrivePlaneLayer.h"
#include "Classes/frame/ButtonsLayer.h"
#include "Classes/menus/GameSelectLayer.h"
#include "Classes/menus/VehicleSelectLayer.h"
#include "Classes/planerescue/PlaneRescueLayer.h"
#include "Classes/truckrescue/PutDownFireLayer.h"
#include "engine/core/director.h"
#include "engine/media/particle_system.h"
#include "tests/game/menus/menus_test_util.h"
#include "tests/game/playthrough.h"

namespace {

using engine::TestHarness;

constexpr const char* kYes = "MenuItemImage[file=UI/dialog_btn_pos.png]";

template <class T>
T* mainLayer(engine::Scene* scene) {
    return static_cast<T*>(scene->children().front());
}

struct Ending {
    const char* name;
    // Builds the scene on the stage and plays it to the moment its delayed
    // change has been set going.
    std::function<void(gametest::GameStage&)> reach;
    // The scene that delay ends in (its main layer's class).
    const char* change;
};

const Ending kEndings[] = {
    {"AlarmFire",
     [](gametest::GameStage& stage) {
         srand48(3);
         menustest::runScene(stage, [] { return GameSelectLayer::scene(); });
         TestHarness& h = stage.harness();
         engine::Node* target = h.findAllIncludingHidden("MenuItemImage#100").front();
         h.advance(10.45);
         h.tap(TestHarness::centreOf(target));
     },
     "VehicleSelectLayer"},
    {"GarageLeavingVehicle",
     [](gametest::GameStage& stage) {
         GameController::getInstance()->setCurGameIndex(Mission::Car);
         GameController::getInstance()->setCurVehicleIndex(
             static_cast<Vehicle>(0));  // the tank truck, on the first screen
         menustest::runScene(stage, [] { return VehicleSelectLayer::scene(); });
         TestHarness& h = stage.harness();
         h.advance(10.9);
         h.tap(TestHarness::centreOf(h.findAllIncludingHidden("ControlButton#201").front()));
     },
     "DriveCarLayer"},
    {"DriveEnding",
     [](gametest::GameStage& stage) {
         GameController::getInstance()->setCurVehicleIndex(Vehicle::Car);
         srand48(7);
         engine::Scene* scene = nullptr;
         menustest::runScene(stage, [&] { return scene = DriveCarLayer::scene(); });
         stage.harness().advance(3.05);
         mainLayer<DriveCarLayer>(scene)->onPassScore();
     },
     "CarRescueLayer"},
    {"FlightEnding",
     [](gametest::GameStage& stage) {
         GameController::getInstance()->setCurVehicleIndex(Vehicle::Plane);
         srand48(7);
         engine::Scene* scene = nullptr;
         menustest::runScene(stage, [&] { return scene = DrivePlaneLayer::scene(); });
         stage.harness().advance(3.05);
         mainLayer<DrivePlaneLayer>(scene)->onPassScore();
     },
     "PlaneRescueLayer"},
    {"PlaneRescueEnding",
     [](gametest::GameStage& stage) {
         srand48(3);
         engine::Scene* scene = nullptr;
         menustest::runScene(stage, [&] { return scene = PlaneRescueLayer::scene(); });
         stage.harness().advance(2);
         auto* layer = mainLayer<PlaneRescueLayer>(scene);
         const std::vector<engine::ParticleSystem*> fires(layer->getFires().begin(),
                                                          layer->getFires().end());
         for (engine::ParticleSystem* fire : fires) layer->onFirePutDownDone(fire);
     },
     "DressUpLayer"},
    {"FireGameWin",
     [](gametest::GameStage& stage) {
         srand48(7);
         engine::Scene* scene = nullptr;
         menustest::runScene(stage, [&] { return scene = PutDownFireLayer::scene(); });
         playthrough::winFireGame(stage.harness(), mainLayer<PutDownFireLayer>(scene));
     },
     "DressUpLayer"},
};

constexpr size_t kNone = static_cast<size_t>(-1);

// Where the scene `name` was last put on stage among the scene changes.
size_t lastScene(const TestHarness& h, const std::string& name) {
    const auto scenes = h.events("scene");
    for (size_t i = scenes.size(); i-- > 0;)
        if (scenes[i].text("name") == name) return i;
    return kNone;
}

bool reached(const TestHarness& h, const std::string& name) {
    return lastScene(h, name) != kNone;
}

class StartOver : public ::testing::TestWithParam<Ending> {};

// The frames from the end of the delay back to where the start-over fade
// (0.75 s) and the dialog's own shrink could still overlap it are taken one
// by one; earlier ones every quarter second.
std::vector<int> offsetsThrough(int delayFrames) {
#if defined(__SANITIZE_ADDRESS__)
    const int step = 2;  // the same window, at half the cost under the sanitizers
#else
    const int step = 1;
#endif
    std::vector<int> out;
    const int window = delayFrames - 66;
    for (int k = 0; k < window; k += 15) out.push_back(k);
    for (int k = std::max(0, window); k <= delayFrames + 6; k += step) out.push_back(k);
    return out;
}

TEST_P(StartOver, YesAnywhereInTheDelayEndsAtHomeAndStaysThere) {
    const Ending& ending = GetParam();
    int delay = 0;
    {
        gametest::GameStage stage;
        ending.reach(stage);
        TestHarness& h = stage.harness();
        h.clearLogAndEvents();
        for (; delay < 20 * 60 && !reached(h, ending.change); ++delay) h.frames(1);
        ASSERT_TRUE(reached(h, ending.change)) << "the delayed change never came";
    }

    for (int k : offsetsThrough(delay)) {
        SCOPED_TRACE("YES " + std::to_string(k) + " frames into a delay of " +
                     std::to_string(delay));
        gametest::GameStage stage;
        ending.reach(stage);
        TestHarness& h = stage.harness();
        h.clearLogAndEvents();
        h.frames(k);
        h.back();
        // The child presses YES as soon as it can be seen.
        for (int i = 0; i < 300 && !h.find(kYes); ++i) h.frames(1);
        ASSERT_NE(h.find(kYes), nullptr);
        h.tap(TestHarness::centreOf(h.find(kYes)));
        if (!reached(h, "HomeScene")) {
            // The scene's own change came between finger down and up and took
            // the dialog with it: the child is in the next scene, and starting
            // over from there works as anywhere.
            ASSERT_TRUE(reached(h, ending.change));
            while (h.director().isFading()) h.frames(1);
            h.back();
            for (int i = 0; i < 120 && !h.find(kYes); ++i) h.frames(1);
            ASSERT_NE(h.find(kYes), nullptr);
            h.tap(TestHarness::centreOf(h.find(kYes)));
            ASSERT_TRUE(reached(h, "HomeScene"));
        }
        const size_t chosen = lastScene(h, "HomeScene");
        // Past the delay, the home fade and the incoming scene's own fade.
        h.advance(std::max(0, delay - k) / 60.0 + 2.0);
        EXPECT_EQ(h.sceneName(), "HomeScene");
        auto scenes = h.events("scene");
        ASSERT_FALSE(scenes.empty());
        EXPECT_EQ(scenes.back().text("name"), "HomeScene");
        EXPECT_EQ(h.countEvents("scene", "name", "HomeScene"), 1);
        const size_t changed = lastScene(h, ending.change);
        EXPECT_TRUE(changed == kNone || changed < chosen)
            << "the old scene's change fired after YES";
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(DelayedChanges, StartOver, ::testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

// The dress-up's finish page runs its own delays (new background, then the
// balloons) without a change of scene: YES at any frame of them must still
// end at home, with nothing of the finish page carried over.
TEST(StartOverDressUp, YesAnywhereInTheFinishPageEndsAtHome) {
    // No race with a change of scene here, and each build of the dress-up
    // decodes all its pictures again: every third frame is enough.
#if defined(__SANITIZE_ADDRESS__)
    const int step = 6;
#else
    const int step = 3;
#endif
    constexpr int kFinishPageFrames = 1.7 * 60 + 6;
    for (int k = 0; k <= kFinishPageFrames; k += step) {
        SCOPED_TRACE("YES " + std::to_string(k) + " frames after next");
        gametest::GameStage stage;
        menustest::runScene(stage, [] { return DressUpLayer::scene(); });
        TestHarness& h = stage.harness();
        h.advance(3);
        ASSERT_TRUE(h.tapNode("MenuItemImage#" + std::to_string(ButtonsLayer::kNextTag)));
        h.frames(k);
        h.back();
        for (int i = 0; i < 120 && !h.find(kYes); ++i) h.frames(1);
        ASSERT_NE(h.find(kYes), nullptr) << "no start-over dialog to be seen";
        h.clearLogAndEvents();
        h.tap(TestHarness::centreOf(h.find(kYes)));
        h.advance(2.5);
        EXPECT_EQ(h.sceneName(), "HomeScene");
        EXPECT_EQ(h.countEvents("scene", "name", "HomeScene"), 1);
        EXPECT_EQ(h.events("scene").size(), 1u);
        if (HasFailure()) return;
    }
}

}  // namespace
