// The fire plane of the plane mission. In the flight it dodges obstacles and
// reports a crash after its bumps run out; over the rescue it follows taps and
// drags, lets down a rope ladder for people and drops water on fires. Its
// pictures follow the plane the child picked in the garage.
#pragma once

#include "Classes/Component/TouchLayer.h"
#include "Classes/app/Choices.h"
#include "engine/core/geometry.h"
#include "engine/core/ref.h"
#include "engine/media/sprite.h"

namespace engine {
class ActionManager;
class ColorLayer;
class ParticleSystem;
}  // namespace engine

class FirePlaneDelegate {
  public:
    virtual ~FirePlaneDelegate() = default;
    // The bump count has just reached 0.
    virtual void onPlaneCrashed() {}
    // A tap-started move has ended (or the tap needed none).
    virtual void onPlaneMoveDone() {}
    // Every 0.1 s for about 2 s after the plane was moved, while moveable.
    virtual void onPlaneMoving() {}
    // The lifted person has gone into the plane.
    virtual void onPlaneLadderPeopleDone(engine::Sprite* /*person*/) {}
    // A watered fire has gone out; the fire is still in its parent.
    virtual void onFirePutDownDone(engine::ParticleSystem* /*fire*/) {}
};

class FirePlane : public engine::Sprite, public TouchLayerDelegate {
  public:
    // Vehicle::Fighter is plane type 0, Vehicle::Plane type 1; a truck gets
    // type 0. Null when the body picture cannot be loaded.
    static FirePlane* create(Vehicle vehicle);
    bool init() override;

    void setDelegate(FirePlaneDelegate* delegate) { m_pDelegate = delegate; }
    void setMoveable(bool moveable) { m_bMoveable = moveable; }
    bool getMoveable() const { return m_bMoveable; }
    void setBumpCount(int count) { m_iBumpCount = count; }
    int getBumpCount() const { return m_iBumpCount; }
    int getFirePlaneType() const { return m_iFirePlaneType; }

    // The type's idle animations (propellers, body frames).
    void start();
    // Hovering: up and down 10 points, 6 s a cycle, forever.
    void swing();

    // One obstacle hit; the crash report comes once, when the count reaches 0.
    void onBump();
    void resetBumpCount();
    // The bump area in world space (unscaled size).
    engine::Rect getBumpRect() const;

    // The plane's and its propellers' actions run on `manager`. Hides the
    // node's own setter on purpose: the flight gives the plane its road clock.
    void setActionManager(engine::ActionManager* manager);

    // The ladder unrolls one segment after another (4 s) and the door opens.
    void setDownLadder();
    // Rolls the ladder up behind its top piece (0.35 s).
    void setUpLadder();
    // Hangs `person` on `segment`, centred on it, at its present height.
    void ladderOnPeople(engine::Sprite* person, engine::Sprite* segment);
    // One notch of winding: every segment up by 0.3 points; once the ladder is
    // (nearly) wound up the person climbs in. Nothing without a person.
    void ladderUpCurPeople();
    // Segments 1 to 7, by tag.
    const engine::RefVector<engine::Sprite>& getLadders() const { return m_pLadders; }
    void showLadder(bool show);
    engine::Sprite* getCurPeople() const { return m_pCurPeople; }

    void setOpenTheDoor(bool open);

    engine::Sprite* getWaterBag() const { return m_pWaterBag; }
    void showWaterBag(bool show);
    // Tips the bag over `fire`: it shrinks away and is reported out 2.5 s
    // later. The caller makes the plane not moveable first.
    void putDownFire(engine::ParticleSystem* fire);

    // Touch steering; both ignored while the plane is not moveable.
    void onCaughtTouchBegan(engine::Vec2 point) override;
    void onCaughtTouchMoved(engine::Vec2 delta) override;

    // Whether x (in the parent's space) is within 50 points of a stop point.
    static bool checkPositionX(float x);

    const char* className() const override { return "FirePlane"; }

    static constexpr int kMoveTag = 100;
    static constexpr int kPersonPositionX[4] = {237, 502, 715, 824};
    static constexpr int kFirePositionX[4] = {139, 328, 944, 3000};

  private:
    explicit FirePlane(Vehicle vehicle) : m_eVehicle(vehicle) {}

    void _restartMovingReports();
    void _callMovingDelegate(float dt);
    void _callMoveDoneDelegate();
    void _loadCurPeopleDone();
    // Action callbacks: the node is the person or the fire they ran on.
    void _callLadderPeopleDoneDelegate(engine::Node* person);
    void _callFirePutDownDelegate(engine::Node* fire);

    engine::ColorLayer* m_pBumpLayer = nullptr;  // child
    Vehicle m_eVehicle;
    int m_iFirePlaneType = 0;
    engine::RefVector<engine::Sprite> m_pPropellers;
    FirePlaneDelegate* m_pDelegate = nullptr;
    int m_iBumpCount = 0;
    engine::RefVector<engine::Sprite> m_pLadders;
    engine::Sprite* m_pLadderTop = nullptr;  // child
    engine::Sprite* m_pWaterBag = nullptr;   // child
    bool m_bMoveable = false;
    engine::Sprite* m_pCurPeople = nullptr;  // hangs on a segment while set
};
