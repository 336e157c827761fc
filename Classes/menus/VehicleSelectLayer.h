// The garage: four vehicles drive into a strip twice the screen wide; the
// child scrolls and taps one that fits the mission (a ground vehicle for the
// car mission, a plane for the plane mission). The chosen one leaves while a
// big fire rises, then the mission's driving game starts.
#pragma once

#include "Classes/app/Choices.h"
#include "Classes/frame/AlertDelegate.h"
#include "Classes/frame/ButtonsLayer.h"
#include "Classes/frame/GameLayerBase.h"

class DRScrollView;

namespace engine {
class ControlButton;
class Node;
class Ref;
class Scene;
class Sprite;
}  // namespace engine

class VehicleSelectLayer : public GameLayerBase, public ButtonsDelegate, public AlertDelegate {
  public:
    static engine::Scene* scene();
    static VehicleSelectLayer* create();

    bool init() override;
    void enterTransitionFinished() override;
    void exit() override;

    // A vehicle button was released inside (after a tap or a drag).
    void onItemSelected(engine::Ref* sender);

    void onButtonClicked(engine::Node* node) override;
    void onAlertDismissed(int alertTag, int buttonIndex) override;

    const char* className() const override { return "VehicleSelectLayer"; }
    // The strip and the vehicles follow the new shape.
    void screenChanged() override;

  private:
    void _initUI();
    void _startUIAnimation();
    void _showSantaLR(float dt);
    void _enableTouch();
    void _disableTouch();
    void _hintSelectCar();
    void _hintSelectPlane();
    void _hintSelectPlaneCallback();
    void _starAnimation(engine::Node* node);
    void _carAnimation(float dt);
    void _truckAnimation(float dt);
    void _fighterAnimation(float dt);
    void _planeAnimation(float dt);
    void _fireAnimation(float dt);
    void _nextScene();

    engine::ControlButton* _vehicle(Vehicle vehicle) const;
    // What every leave animation starts with: the strip goes, the chosen
    // vehicle comes out onto the layer and shakes.
    engine::ControlButton* _takeOut(Vehicle vehicle);
    void _leaveByRoad(Vehicle vehicle, engine::Sprite* const* wheels, int wheelCount,
                      float degrees);
    void _leaveByAir(Vehicle vehicle, engine::Sprite* leftWheel, float leftDegrees,
                     engine::Sprite* rightWheel, float rightDegrees);

    ButtonsLayer* m_pButtonsLayer = nullptr;
    engine::Sprite* m_pCarWheels[3] = {};
    engine::Sprite* m_pFighterWheels[2] = {};  // left, right
    engine::Sprite* m_pTruckWheels[2] = {};
    engine::Sprite* m_pPlaneWheels[2] = {};      // left, right
    engine::ControlButton* m_pVehicles[4] = {};  // 200, 202, 201, 203
    DRScrollView* m_pScrollView = nullptr;
    bool m_bBusy = false;
    float m_fVisibleWidth = 0;  // the shape the vehicles were placed for
    float m_fOffsetY = 0;
    bool m_bDrivenIn = false;  // the drive-in has started
    engine::Sprite* m_pTrailer = nullptr;
    engine::Sprite* m_pSanta = nullptr;
};
