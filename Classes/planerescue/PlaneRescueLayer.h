// The end of the plane mission: the fire plane flies in over a burning town,
// the child steers it over each waiting person, winds them up the rope
// ladder with the rudder wheel, then drops water on the three fires. When
// the last fire is out the plane flies off and the dress-up follows.
#pragma once

#include "Classes/Component/FirePlane.h"
#include "Classes/Component/WheelSprite.h"
#include "Classes/frame/AlertDelegate.h"
#include "Classes/frame/ButtonsLayer.h"
#include "Classes/frame/GameLayerBase.h"
#include "engine/core/ref.h"

class TouchLayer;

namespace engine {
class Node;
class ParticleSystem;
class Scene;
class Sprite;
}  // namespace engine

class PlaneRescueLayer : public GameLayerBase,
                         public ButtonsDelegate,
                         public AlertDelegate,
                         public FirePlaneDelegate,
                         public WheelSpriteDelegate {
  public:
    // Null when the background picture is missing.
    static engine::Scene* scene();
    static PlaneRescueLayer* create();

    bool init() override;
    void enter() override;
    void enterTransitionFinished() override;
    void exit() override;
    // The whole play stands still behind a dialog, not only the layer's own
    // timers: the plane, the people, the fires and the hints.
    void onPause() override;
    void onResume() override;

    void onPlaneMoving() override;
    void onPlaneMoveDone() override;
    void onPlaneLadderPeopleDone(engine::Sprite* person) override;
    void onFirePutDownDone(engine::ParticleSystem* fire) override;

    void onWheelRotated(WheelRotateDirection direction, float rotation) override;

    // The bar only shows home and more games, which it handles itself.
    void onButtonClicked(engine::Node* node) override;

    const char* className() const override { return "PlaneRescueLayer"; }

    // Where the pieces stand, in the background picture's points.
    static constexpr engine::Vec2 kFireSpots[3] = {{139, 293}, {360, 240}, {944, 283}};
    static constexpr engine::Vec2 kPersonSpots[4] = {
        {237, 296}, {502, 240}, {715, 292}, {824, 292}};
    static constexpr engine::Vec2 kPlaneStart{-264, 592};
    // The rudder's breathing hint.
    static constexpr int kRudderPulseTag = 79971;
    // A person's waiting shake, so it can be stopped when the ladder takes them.
    static constexpr int kShakeTag = 79972;

    // Read-only views for tests.
    FirePlane* getPlane() const { return m_pPlane; }
    WheelSprite* getRudder() const { return m_pRudder; }
    engine::Sprite* getHandHint() const { return m_pHand; }
    const engine::RefVector<engine::Sprite>& getPeople() const { return m_pPeople; }
    const engine::RefVector<engine::ParticleSystem>& getFires() const { return m_pFires; }
    bool isFirePhase() const { return m_bFirePhase; }

  private:
    PlaneRescueLayer() = default;

    void _initUI();
    void _initFire();
    void _initPeople();

    void _showPlane(float dt);
    void _planeInPlace();
    void _hintTapScreen(float dt);
    void _randomShakePeople(float dt);
    void _startFirePhase();
    void _gameOver(float dt);
    void _nextScene();

    void _showRudder(bool show);
    void _checkLadderPeople();
    void _checkFire();
    // The play's moving pieces, for pausing and resuming them together.
    void _forEachPiece(void (engine::Node::*step)());

    ButtonsLayer* m_pButtonsLayer = nullptr;             // child, z 4
    engine::RefVector<engine::ParticleSystem> m_pFires;  // still burning
    engine::RefVector<engine::Sprite> m_pPeople;         // not yet aboard
    FirePlane* m_pPlane = nullptr;                       // child of m_pBg, z 10
    bool m_bFirePhase = false;
    WheelSprite* m_pRudder = nullptr;     // child
    engine::Sprite* m_pHand = nullptr;    // child, z 4
    TouchLayer* m_pTouchLayer = nullptr;  // child of m_pBg
    bool m_bLeaving = false;
    bool m_bPaused = false;
    bool m_bRudderWasTouchable = false;  // what a resume gives back to the wheel
};
