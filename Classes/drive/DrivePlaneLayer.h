// The plane mission's flight: the fire plane flies over an endless sky,
// steered by tilting the device, and dodges an obstacle every 3 s. The second
// hit is a crash and the game-over board offers another go; 45 s in the air
// win. Either way the plane leaves under a rising big fire and the plane
// rescue follows.
//
// Everything that flies (the sky copies, the plane, the obstacles) runs on a
// clock of the layer's own whose speed follows the tilt; the time bar, the
// spawning and the steering keep real time.
#pragma once

#include "Classes/Component/CountDownLayer.h"
#include "Classes/Component/FirePlane.h"
#include "Classes/Component/GameOverBoard.h"
#include "Classes/Component/ScoreBoard.h"
#include "Classes/Component/ShakeDeviceHintLayer.h"
#include "Classes/drive/ScrollingPicture.h"
#include "Classes/drive/SteeredPlace.h"
#include "Classes/frame/AlertDelegate.h"
#include "Classes/frame/ButtonsLayer.h"
#include "Classes/frame/GameLayerBase.h"
#include "engine/core/ref.h"

class SteeringFinger;

namespace engine {
class ActionManager;
class Node;
class ParticleSystem;
class Scene;
class Scheduler;
class Sprite;
}  // namespace engine

class DrivePlaneLayer : public GameLayerBase,
                        public ButtonsDelegate,
                        public AlertDelegate,
                        public ShakeDeviceHintLayerDelegate,
                        public CountDownLayerDelegate,
                        public ScoreBoardDelegate,
                        public GameOverBoardDelegate,
                        public FirePlaneDelegate {
  public:
    static engine::Scene* scene();
    // Null when the sky picture cannot be loaded.
    static DrivePlaneLayer* create();
    ~DrivePlaneLayer() override;
    bool init() override;

    void enterTransitionFinished() override;
    // The sky, the plane's band and the obstacles follow the new shape.
    void screenChanged() override;
    void exit() override;
    void accelerated(const engine::Acceleration& a) override;

    void onShakeDeviceHintLayerDismissed() override;
    void onTimesUp() override;
    void onPassScore() override;
    void onGameOverBoardClicked(int tag) override;
    void onPlaneCrashed() override;
    void onButtonClicked(engine::Node* node) override;
    void onAlertDismissed(int alertTag, int buttonIndex) override;

    void onPause() override;
    void onResume() override;

    const char* className() const override { return "DrivePlaneLayer"; }

    // For tests and the runner's look inside.
    FirePlane* getPlane() const { return m_pPlane; }
    engine::Node* getSkyNode() const { return m_pSkyNode; }
    SteeringFinger* getSteeringFinger() const { return m_pSteeringFinger; }
    CountDownLayer* getTimeBar() const { return m_pCountDownLayer; }
    engine::Scheduler* getRoadClock() const { return m_pRoadScheduler.get(); }
    const engine::RefVector<engine::Sprite>& getObstacles() const { return m_pObstacles; }

    static constexpr float kTimeLimit = 45.0f;
    static constexpr float kObstacleInterval = 3.0f;

  private:
    DrivePlaneLayer() = default;

    void _initUI();
    void _showHint();
    void _showPlane();
    void _startGame();
    void _updateBackground(float dt);
    void _updateAcceleration();
    void _updatePlane(float dt);
    void _updateAABB();
    void _createObstacle(float dt);
    void _onBump();
    void _onAddScore(engine::Node* item);
    void _showGameOverBoard();
    void _restartGame();
    void _gameComplete();
    // An x from which the node is wholly past the screen's right edge.
    static float _offRightEdge(const engine::Node* node);
    // The visible area's right edge, in world points.
    static float _visibleRight();
    // Where an obstacle is born for a screen whose right edge is `right`.
    static float _bornX(const engine::Node& obstacle, float right);
    void _nextScene();
    void _stopRoadClock();

    ButtonsLayer* m_pButtonsLayer = nullptr;
    engine::Sprite* m_pRoadA = nullptr;
    engine::Sprite* m_pRoadB = nullptr;
    engine::RefPtr<engine::Scheduler> m_pRoadScheduler;
    engine::RefPtr<engine::ActionManager> m_pRoadActionManager;
    ScrollingPicture m_tSky;
    float m_fRightEdge = 0;  // the visible right edge the obstacles were born for
    SteeredPlace m_tPlanePlace;
    // The plane's way out past the right edge, once the flight is over.
    float m_fExitFrom = 0;
    float m_fExitTo = 0;
    double m_dTiltX = 0;
    double m_dTiltY = 0;
    FirePlane* m_pPlane = nullptr;
    engine::Node* m_pSkyNode = nullptr;
    SteeringFinger* m_pSteeringFinger = nullptr;  // child; null if it could not be made
    CountDownLayer* m_pCountDownLayer = nullptr;
    engine::RefVector<engine::Sprite> m_pObstacles;
    engine::RefVector<engine::Sprite> m_pHits;

    engine::ParticleSystem* m_pBigFire = nullptr;  // child while it rises
    bool m_bGameComplete = false;
    bool m_bRoadClockStopped = false;
};
