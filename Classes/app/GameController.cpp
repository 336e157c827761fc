/*
 * Builds scenes and hands them to the director. An enter method for a scene that needs a resource
 * pack first asks _waitFor; if the pack is not in, a waiting scene is shown and the same method
 * runs again later, otherwise the new scene goes to _show. The stored mission and vehicle are not
 * read here: whoever calls picks the matching enter method.
 */
#include "Classes/app/GameController.h"

#include "Classes/dressup/DressUpLayer.h"
#include "Classes/drive/DriveCarLayer.h"
#include "Classes/drive/DrivePlaneLayer.h"
#include "Classes/frame/TurnDeviceLayer.h"
#include "Classes/menus/GameSelectLayer.h"
#include "Classes/menus/HomeScene.h"
#include "Classes/menus/LoadingScene.h"
#include "Classes/menus/VehicleSelectLayer.h"
#include "Classes/menus/WaitingScene.h"
#include "Classes/planerescue/PlaneRescueLayer.h"
#include "Classes/truckrescue/CarRescueLayer.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/resource_arrival.h"
#include "engine/nodes/layer.h"

namespace {

// Has no effect when the splash is the very first scene, because runWithScene is given no fade.
constexpr float kFadeToSplash = 0.25f;
constexpr float kFadeShort = 0.75f;  // home, alarm, dress-up
constexpr float kFadeLong = 1.75f;   // garage, drives, rescues

}  // namespace

void GameController::reset() {
    // These repeat the initial values in the header; change both together, or a reset would no
    // longer match a fresh launch.
    m_eCurGameIndex = Mission::Car;
    m_eCurVehicleIndex = Vehicle::Car;
}

void GameController::_show(engine::Scene* scene, float fadeSeconds, const char* name) {
    if (!scene) {
        // A scene that cannot be built (a missing picture) must not leave the
        // child on a dead screen: the current scene stays and says why.
        engine::logError("GameController: %s could not be built", name);
        return;
    }
    auto& director = engine::Director::shared();
    if (!director.runningScene()) {
        director.runWithScene(scene);
    } else {
        // Still held upright (a dialog's answer, a wait that ended): the new
        // scene comes in under the sign too, held until the device is turned.
        const bool upright = director.runningScene()->childByTag(TurnDeviceLayer::kTag) != nullptr;
        // The old scene is searched for the sign before this call, since afterwards the running
        // scene may be a different one.
        director.replaceScene(scene, fadeSeconds, engine::Color3{0, 0, 0});
        if (upright) TurnDeviceLayer::showOn(scene, true);
    }
}

// The splash is shown without waiting for any pack.
void GameController::enterLoadingScene() {
    engine::logDebug("GameController::enterLoadingScene");
    _show(LoadingScene::create(), kFadeToSplash, "LoadingScene");
}

// A caller must return at once when this is true; going on would build its scene without its files
// and replace the waiting one.
bool GameController::_waitFor(engine::ResourcePack pack, void (GameController::*enter)()) {
    if (engine::resourcesArrived(pack)) return false;
    // The callback enters through the same public method, so the pack is checked once more and,
    // now that it is in, the real scene is built. It holds a plain pointer to the controller,
    // which therefore has to outlive the wait.
    _show(WaitingScene::create(pack, [this, enter] { (this->*enter)(); }), kFadeShort,
          "WaitingScene");
    return true;
}

void GameController::enterHomeScene() {
    engine::logDebug("GameController::enterHomeScene");
    // The early return also skips the requests below, so a first visit that has to wait asks for
    // the far packs only on the second call.
    if (_waitFor(engine::ResourcePack::Home, &GameController::enterHomeScene)) return;
    _show(HomeScene::scene(), kFadeShort, "HomeScene");
    // The far scenes' files only now: earlier they would share the link with
    // the splash's, the home scene's and the alarm's.
    engine::wantResources(engine::ResourcePack::Music);
    engine::wantResources(engine::ResourcePack::Games);
}

void GameController::enterGameSelectScene() {
    engine::logDebug("GameController::enterGameSelectScene");
    if (_waitFor(engine::ResourcePack::Menus, &GameController::enterGameSelectScene)) return;
    _show(GameSelectLayer::scene(), kFadeShort, "GameSelectLayer");
}

// Shares the Menus pack with the alarm scene, so once that one has been shown there is normally no
// wait here.
void GameController::enterVehicleSelectScene() {
    engine::logDebug("GameController::enterVehicleSelectScene");
    if (_waitFor(engine::ResourcePack::Menus, &GameController::enterVehicleSelectScene)) return;
    _show(VehicleSelectLayer::scene(), kFadeLong, "VehicleSelectLayer");
}

// The drives, the rescues and the dress-up scene all depend on the Games pack, which
// enterHomeScene requests ahead of time.
void GameController::enterCarDriveScene() {
    engine::logDebug("GameController::enterCarDriveScene");
    if (_waitFor(engine::ResourcePack::Games, &GameController::enterCarDriveScene)) return;
    _show(DriveCarLayer::scene(), kFadeLong, "DriveCarLayer");
}

void GameController::enterPlaneDriveScene() {
    engine::logDebug("GameController::enterPlaneDriveScene");
    if (_waitFor(engine::ResourcePack::Games, &GameController::enterPlaneDriveScene)) return;
    _show(DrivePlaneLayer::scene(), kFadeLong, "DrivePlaneLayer");
}

void GameController::enterCarRescueScene() {
    engine::logDebug("GameController::enterCarRescueScene");
    if (_waitFor(engine::ResourcePack::Games, &GameController::enterCarRescueScene)) return;
    _show(CarRescueLayer::scene(), kFadeLong, "CarRescueLayer");
}

void GameController::enterPlaneRescueScene() {
    engine::logDebug("GameController::enterPlaneRescueScene");
    if (_waitFor(engine::ResourcePack::Games, &GameController::enterPlaneRescueScene)) return;
    _show(PlaneRescueLayer::scene(), kFadeLong, "PlaneRescueLayer");
}

void GameController::enterDressScene() {
    engine::logDebug("GameController::enterDressScene");
    if (_waitFor(engine::ResourcePack::Games, &GameController::enterDressScene)) return;
    _show(DressUpLayer::scene(), kFadeShort, "DressUpLayer");
}
