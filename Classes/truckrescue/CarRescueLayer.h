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
#include "engine/core/log.h"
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
    // Both jumpers are safe (or came down by the ladder instead).
    bool isJumpingDone() const { return m_ePhase >= Phase::LadderComing; }

    const char* className() const override { return "CarRescueLayer"; }
    // The truck's size and stand and its drag range follow the new shape.
    void screenChanged() override;

    // k of the numbers 1..n in random order: random ones are dropped until k
    // are left, then those are shuffled. k is clamped to 0..n.
    static std::vector<int> randomSubset(int k, int n);

  private:
    // The rescue's steps in the order they come. Each is entered once, by
    // _moveOn, which also does what the step begins with; a tap or a report
    // that belongs to another step changes nothing.
    enum class Phase {
        Arriving,         // the truck drives up to the house
        CushionButton,    // its cushion button breathes
        Pumping,          // the pump game is on
        Catching,         // the cushion sways at the house; the truck is out of sight
        LadderComing,     // both jumpers are safe; the truck comes back in 1.5 s
        Ladder,           // the raised ladder reaches for the window people
        LadderGoingHome,  // everyone is down; the ladder folds away in 3.2 s
        HoseButton,       // the hose button breathes
        Hydrant,          // the hydrant game is on
        Zooming,          // the view zooms into the house; the room opens in 1 s
        Room,             // the fire room is on
        Over,             // the room reported: on to the dress-up
    };

    void _initUI();
    void _fitCarToScreen();
    // The truck's height, size and drag range for the house picture at
    // `scale`, the scale it covers the screen at.
    void _fitCarToHouse(float scale);
    engine::Vec2 _cushionStart() const;
    void _initPeople();
    void _initFire();
    engine::Sprite* _makePerson();
    void _bob(engine::Node* person);

    // The one place the rescue moves on, and only from `from`: standing at
    // any other step it does nothing. Entering `to` starts what it begins with.
    void _moveOn(Phase from, Phase to);
    // The same after `seconds` on the layer's clock (a start-over question
    // pauses it).
    void _moveOnAfter(float seconds, Phase from, Phase to);

    // Lays a sub-game over the scene, reporting to this layer; false (and
    // `unbuilt` logged) when it cannot be built, so the caller goes on
    // without it.
    template <class Game>
    bool _openSubGame(const char* unbuilt) {
        Game* game = Game::create();
        if (!game) {
            engine::logWarning("%s", unbuilt);
            return false;
        }
        game->setDelegate(this);
        addChild(game, kSubGameZ);
        return true;
    }

    void _showCar();
    void _onCushionSelected(engine::Ref* sender);
    void _loadAddGasGame();
    void _showCushion();
    void _checkJumpPeople();
    void _bringCarIntoView();
    void _checkLadderPeople(engine::Rect rect);
    void _onHoseSelected(engine::Ref* sender);
    void _loadHydrantGame();
    void _zoomIntoTheHouse();
    void _loadPutDownFireGame();
    // What a pressed gear button does before its game opens.
    static void _quietButton(engine::Ref* sender);

    ButtonsLayer* m_pButtonsLayer = nullptr;
    FireTruck* m_pCar = nullptr;
    engine::RefVector<engine::Sprite> m_pJumpers;
    engine::RefVector<engine::Sprite> m_pWindowPeople;
    engine::RefVector<engine::Sprite> m_pRescued;  // scratch of one check
    Cushion* m_pCushion = nullptr;
    engine::RefVector<engine::ParticleSystem> m_pFires;
    engine::Sprite* m_pScenePicture = nullptr;
    // The dark rooms that show through the house's openings, one panel each.
    engine::Node* m_pRooms = nullptr;
    Phase m_ePhase = Phase::Arriving;
};
