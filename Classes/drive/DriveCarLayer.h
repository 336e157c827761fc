// The truck drive of the car mission: the fire truck rides an endless road,
// steered by tilting the device, collecting water and fuel and dodging rocks
// and cones against a 60 s time bar. Everything on the road runs on a clock
// of the layer's own whose speed follows the tilt, so the whole road world
// speeds up or slows down at once while the time bar keeps real time.
#pragma once

#include "Classes/Component/CountDownLayer.h"
#include "Classes/Component/GameOverBoard.h"
#include "Classes/Component/ScoreBoard.h"
#include "Classes/Component/ShakeDeviceHintLayer.h"
#include "Classes/drive/ScrollingPicture.h"
#include "Classes/drive/SteeredPlace.h"
#include "Classes/frame/AlertDelegate.h"
#include "Classes/frame/ButtonsLayer.h"
#include "Classes/frame/GameLayerBase.h"
#include "engine/core/ref.h"

class FireTruck;
class SteeringFinger;

namespace engine {
class ActionManager;
class Node;
class Scene;
class Scheduler;
class Sprite;
}  // namespace engine

class DriveCarLayer : public GameLayerBase,
                      public ButtonsDelegate,
                      public AlertDelegate,
                      public ShakeDeviceHintLayerDelegate,
                      public CountDownLayerDelegate,
                      public ScoreBoardDelegate,
                      public GameOverBoardDelegate {
  public:
    static constexpr float kTimeLimit = 60;
    static constexpr float kItemInterval = 3.0f;  // real seconds
    static constexpr double kTiltGain = 6;
    static constexpr double kTiltYBias = 0.5;
    static constexpr float kRoadDistance = 1500;  // points per kRoadSeconds
    static constexpr float kRoadSeconds = 5.0f;   // of road-clock time
    // Items are born this far right of the design offset's x, or just past
    // the screen's right edge where that is further.
    static constexpr float kItemBornFromOffset = 1300;
    static constexpr int kDepthTolerance = 30;
    // Where the truck may be steered: x from kLaneLeft to the design offset's
    // x plus kLaneRight, y from the design offset's y up kLaneHeight points.
    // It drives in from kDriveIn points left of kStart, the same world point
    // on every shape.
    static constexpr engine::Vec2 kStart{300, 300};
    static constexpr float kDriveIn = 500;
    static constexpr float kLaneLeft = 100;
    static constexpr float kLaneRight = 450;
    static constexpr float kLaneHeight = 400;
    // What an item's user data says it is.
    static constexpr intptr_t kItemCollectible = 0;
    static constexpr intptr_t kItemHazard = 1;

    static engine::Scene* scene();
    static DriveCarLayer* create();
    ~DriveCarLayer() override;

    bool init() override;
    void enter() override;
    void enterTransitionFinished() override;
    // The road, the truck's lane and the items follow the new shape.
    void screenChanged() override;
    void exit() override;
    void accelerated(const engine::Acceleration& a) override;

    void onButtonClicked(engine::Node* node) override;
    void onAlertDismissed(int alertTag, int buttonIndex) override;
    void onShakeDeviceHintLayerDismissed() override;
    void onTimesUp() override;
    void onPassScore() override;
    void onGameOverBoardClicked(int tag) override;

    void onPause() override;
    void onResume() override;

    // For tests and the runner.
    FireTruck* getCar() const { return m_pCar; }
    engine::Sprite* getRoadA() const { return m_pRoadA; }
    engine::Sprite* getRoadB() const { return m_pRoadB; }
    float getRoadWidth() const { return m_tRoads.width; }
    float getLeftLimit() const { return m_tRoads.leftLimit; }
    const ScrollingPicture& getRoads() const { return m_tRoads; }
    engine::Scheduler* getRoadScheduler() const { return m_pRoadScheduler.get(); }
    engine::ActionManager* getRoadActionManager() const { return m_pRoadActionManager.get(); }
    engine::Node* getRoadNode() const { return m_pRoadNode; }
    SteeringFinger* getSteeringFinger() const { return m_pSteeringFinger; }
    CountDownLayer* getCountDownLayer() const { return m_pCountDownLayer; }
    ScoreBoard* getScoreBoard() const { return m_pScoreBoard; }
    const engine::RefVector<engine::Sprite>& getItems() const { return m_pItems; }
    double getTiltX() const { return m_dAccelX; }
    double getTiltY() const { return m_dAccelY; }
    // Puts an item on the road now, as the 3 s spawn would (tests pick its
    // kind and picture instead of the dice).
    engine::Sprite* addItem(bool hazard, int picture, float y);

    const char* className() const override { return "DriveCarLayer"; }

  private:
    DriveCarLayer() = default;

    void _initUI();
    void _showHint();
    void _showCar();
    void _startGame();
    void _updateBackground(float dt);
    void _updateAcceleration();
    void _updateCar(float dt);
    void _updateAABB();
    void _createObstacle(float dt);
    void _onBump();
    void _onAddScore(engine::Sprite* item);
    void _showGameOverBoard();
    void _restartGame();
    void _gameComplete();
    void _nextScene();
    // An x from which the truck is wholly past the screen's right edge.
    float _offRightEdge() const;
    // The visible area now.
    static engine::Rect _shown();
    // Where an item is born, and where it has wholly left the screen, for a
    // design offset's x and a visible area.
    static float _bornX(const engine::Node& item, float offsetX, const engine::Rect& shown);
    static float _goneX(const engine::Node& item, float offsetX, const engine::Rect& shown);
    // Sends the item `distance` points left at the road's speed, then off the road.
    void _runOff(engine::Sprite* item, float distance);

    // The road clock hangs off the director's clock only while on stage.
    void _attachRoadClock();
    void _detachRoadClock();

    ButtonsLayer* m_pButtonsLayer = nullptr;  // child
    engine::Sprite* m_pRoadA = nullptr;       // children
    engine::Sprite* m_pRoadB = nullptr;
    engine::RefPtr<engine::Scheduler> m_pRoadScheduler;
    engine::RefPtr<engine::ActionManager> m_pRoadActionManager;
    // The clock the road clock is ticked by, kept so that leaving and
    // destruction unhook it from the right one.
    engine::RefPtr<engine::Scheduler> m_pMainScheduler;
    ScrollingPicture m_tRoads;
    engine::Vec2 m_tOffset;  // the design offset the truck and the items were placed for
    engine::Rect m_tShown;   // the visible area the items were placed for
    SteeredPlace m_tCarPlace;
    // The truck's way out past the right edge, once the drive is over.
    float m_fExitFrom = 0;
    float m_fExitTo = 0;
    double m_dAccelX = 0;
    double m_dAccelY = 0;
    FireTruck* m_pCar = nullptr;          // child of the road node; null without its picture
    engine::Node* m_pRoadNode = nullptr;  // child
    SteeringFinger* m_pSteeringFinger = nullptr;  // child; null if it could not be made
    CountDownLayer* m_pCountDownLayer = nullptr;  // child
    ScoreBoard* m_pScoreBoard = nullptr;          // child
    engine::RefVector<engine::Sprite> m_pItems;
    engine::RefVector<engine::Sprite> m_pHits;
    bool m_bStarted = false;
    bool m_bComplete = false;
};
