// The burning house on the car mission. The truck drives up; its cushion
// button opens the pumping game, the inflated cushion catches the two people
// waiting to jump, the raised ladder brings the window people down, the hose
// button opens the hydrant game, and the view zooms into the house for the
// extinguishing game, whose report ends the mission.
#pragma once

#include <vector>

#include "Classes/Component/Cushion.h"
#include "Classes/Component/FireTruck.h"
#include "Classes/frame/AlertDelegate.h"
#include "Classes/frame/ButtonsLayer.h"
#include "Classes/frame/GameLayerBase.h"
#include "Classes/truckrescue/AddGasLayer.h"
#include "Classes/truckrescue/HydrantLayer.h"
#include "Classes/truckrescue/PutDownFireLayer.h"
#include "engine/core/ref.h"

namespace engine {
class ColorLayer;
class Node;
class ParticleSystem;
class Ref;
class Scene;
class Sprite;
}  // namespace engine

class CarRescueLayer : public GameLayerBase,
                       public ButtonsDelegate,
                       public AlertDelegate,
                       public AddGasLayerDelegate,
                       public HydrantLayerDelegate,
                       public FireTruckDelegate,
                       public CushionDelegate,
                       public PutDownFireLayerDelegate {
  public:
    // Sideways distance (world points, strictly less) at which a waiting
    // person jumps onto the cushion.
    static constexpr float kJumpReach = 100;
    // The sub-games lie between the house (z 2) and the button bar (z 4).
    static constexpr int kSubGameZ = 3;

    static engine::Scene* scene();
    static CarRescueLayer* create();

    CarRescueLayer();
    ~CarRescueLayer() override;

    bool init() override;
    void enterTransitionFinished() override;
    void exit() override;

    void onButtonClicked(engine::Node* node) override;
    void onAlertDismissed(int alertTag, int buttonIndex) override;
    void onAddGasGameOver() override;
    void onHydrantGameOver() override;
    void onFireTruckMoved(engine::Rect rect) override;
    void onCushionTouchEnded() override;
    void onPutDownFireGameOver(bool won) override;

    // For tests and the runner.
    FireTruck* getCar() const { return m_pCar; }
    Cushion* getCushion() const { return m_pCushion; }
    engine::Sprite* getBackground() const { return m_pBg; }
    engine::Sprite* getScenePicture() const { return m_pScenePicture; }
    const engine::RefVector<engine::Sprite>& getJumpers() const { return m_pJumpers; }
    const engine::RefVector<engine::Sprite>& getWindowPeople() const { return m_pWindowPeople; }
    const engine::RefVector<engine::ParticleSystem>& getFires() const { return m_pFires; }
    bool isJumpingDone() const { return m_bJumpingDone; }

    const char* className() const override { return "CarRescueLayer"; }
    // The truck's size and stand and its drag range follow the new shape.
    void screenChanged() override;

    // k of the numbers 1..n in random order: random ones are dropped until k
    // are left, then those are shuffled. k is clamped to 0..n.
    static std::vector<int> randomSubset(int k, int n);

  private:
    void _initUI();
    void _fitCarToScreen();
    engine::Vec2 _cushionStart() const;
    void _initPeople();
    void _initFire();
    engine::Sprite* _makePerson();
    void _bob(engine::Node* person);

    void _showCar();
    void _hintCushion();
    void _onCushionSelected(engine::Ref* sender);
    void _loadAddGasGame();
    void _checkJumpPeople();
    void _showCarLadder(float dt);
    void _bringCarIntoView();
    void _checkLadderPeople(engine::Rect rect);
    void _onHoseSelected(engine::Ref* sender);
    void _loadHydrantGame();
    void _loadPutDownFireGame(float dt);
    // What a pressed gear button does before its game opens.
    static void _quietButton(engine::Ref* sender);

    ButtonsLayer* m_pButtonsLayer = nullptr;
    FireTruck* m_pCar = nullptr;
    engine::RefVector<engine::Sprite> m_pJumpers;
    engine::RefVector<engine::Sprite> m_pWindowPeople;
    engine::RefVector<engine::Sprite> m_pRescued;  // scratch of one check
    Cushion* m_pCushion = nullptr;
    engine::RefVector<engine::ParticleSystem> m_pFires;
    bool m_bJumpingDone = false;
    engine::Sprite* m_pScenePicture = nullptr;
    // The dark rooms that show through the house's openings, one panel each.
    engine::Node* m_pRooms = nullptr;

    // Each step opens once, whatever the taps and reports that follow.
    bool m_bCushionShown = false;
    bool m_bAddGasLoaded = false;
    bool m_bLadderDone = false;
    bool m_bHydrantLoaded = false;
    bool m_bHydrantOver = false;
};
