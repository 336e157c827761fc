// The fire engine both truck scenes share. On the road it is a body with
// spinning wheels (and, for the tank truck, a rumbling frame animation and a
// bounce) that gives the drive its collision box. At the burning house it
// carries the rescue gear: a ladder bed with the extendable ladder, a cushion
// button and a hose button; the child drags it sideways and every drag is
// reported with the ladder's footprint so the scene can tell who is reached.
#pragma once

#include <string>

#include "Classes/Component/TouchablePiece.h"
#include "Classes/app/Choices.h"
#include "engine/core/geometry.h"
#include "engine/core/ref.h"
#include "engine/widgets/control_button.h"

class Ladder;

namespace engine {
class ActionManager;
class ColorLayer;
class Node;
}  // namespace engine

class FireTruckDelegate {
  public:
    virtual ~FireTruckDelegate() = default;
    // The truck was dragged; `rect` is the ladder's footprint in world points.
    virtual void onFireTruckMoved(engine::Rect rect) = 0;
};

class FireTruck : public TouchablePiece {
  public:
    // The breathing pulse on the gear buttons.
    static constexpr int kPulseTag = 79971;
    // Both gear buttons carry this tag.
    static constexpr int kGearButtonTag = 123;
    // Seconds without dragging after a person was reached.
    static constexpr float kReachPause = 2.0f;
    // The truck stays on the 1024-point-wide house picture.
    static constexpr float kMaxX = 1024;

    // Vehicle::Car is the ladder truck (type 0), Vehicle::Truck the tank
    // truck (type 1); a plane gets the ladder truck. Null when the body
    // picture cannot be loaded.
    static FireTruck* create(Vehicle vehicle);
    bool init() override;

    int getTruckType() const { return m_iTruckType; }

    // ---- The drive
    // Shows the body's road picture, for types that have one.
    void setDriveDisplayFrame();
    // Wheels spin for good; the tank truck also rumbles and bounces.
    void start();
    // Every wheel turns by `angle` degrees over `duration` seconds.
    void rotateWheel(float duration, float angle);
    // The collision box in world points (not scaled).
    engine::Rect getBumpRect() const;
    // The truck's and its wheels' actions run under `manager` from now on.
    void setActionManager(engine::ActionManager* manager);

    // ---- The rescue
    // Builds the ladder bed, the ladder and the two gear buttons; the buttons
    // call `onCushion` / `onHose` on `target` when released inside, and
    // stay inert until hintCushion / hintHose. Building twice replaces the
    // first set.
    template <class T, class Method>
    void loadCushionAndHose(T* target, Method onCushion, Method onHose) {
        engine::ControlButton::Callback cushion, hose;
        if (target && onCushion) cushion = bind(target, onCushion);
        if (target && onHose) hose = bind(target, onHose);
        loadCushionAndHose(std::move(cushion), std::move(hose));
    }
    void loadCushionAndHose(engine::ControlButton::Callback onCushion,
                            engine::ControlButton::Callback onHose);

    void setDelegate(FireTruckDelegate* delegate) { m_pDelegate = delegate; }
    // The x range (in the parent's points, ends excluded) a drag keeps the
    // truck's position in; 0 to kMaxX unless the scene narrows it.
    void setDragRange(float minX, float maxX) {
        m_fMinX = minX;
        m_fMaxX = maxX;
    }

    // The bed swings upright and the ladder starts taking taps.
    void setUpLadder();
    // The ladder phase is over: no dragging, ladder home and bed down, the
    // hose button breathes.
    void setDownLadder();
    void hintCushion();
    void hintHose();
    // A hand sliding to and fro over the truck until it is first touched.
    void hintSlide();
    // `person` leaves its window and slides down the ladder onto the street.
    void ladderDownPeople(engine::Node* person);
    // Off now, back on by itself after kReachPause (setTouchEnabled meanwhile
    // wins).
    void tempDisableTouch() { disableTouchFor(kReachPause); }

    // The ladder's footprint in world points: the box around the ladder as
    // it stands now.
    engine::Rect ladderFootprint() const;

    Ladder* getLadder() const { return m_pLadder; }
    engine::Sprite* getLadderBase() const { return m_pLadderBase; }
    engine::ControlButton* getCushionButton() const { return m_pCushionButton; }
    engine::ControlButton* getHoseButton() const { return m_pHoseButton; }
    engine::Sprite* getSlideHint() const { return m_pSlideHint; }
    const engine::RefVector<engine::Sprite>& getWheels() const { return m_pWheels; }
    engine::ColorLayer* getCollisionLayer() const { return m_pCollisionLayer; }

    const char* className() const override { return "FireTruck"; }

  private:
    // Off until the ladder phase. Sideways only, one finger; a second finger
    // is kept from the scene below. Registered before the children enter:
    // the ladder on top of the truck, added after it, is then asked first
    // for a touch on both.
    explicit FireTruck(Vehicle vehicle)
        : TouchablePiece({.startsEnabled = false,
                          .follow = FingerDrag::kSideways,
                          .registration = Registration::BeforeChildren}),
          m_eVehicle(vehicle) {}

    template <class T>
    static engine::ControlButton::Callback bind(T* target,
                                                void (T::*method)(engine::Ref*,
                                                                  engine::ControlEvent)) {
        return
            [target, method](engine::Ref* s, engine::ControlEvent e) { (target->*method)(s, e); };
    }
    template <class T>
    static engine::ControlButton::Callback bind(T* target, void (T::*method)(engine::Ref*)) {
        return [target, method](engine::Ref* s, engine::ControlEvent) { (target->*method)(s); };
    }

    engine::ControlButton* _makeGearButton(const char* image, engine::Vec2 at,
                                           engine::ControlButton::Callback callback);
    void _hintButton(engine::ControlButton* button);
    void _hintLadder(float dt);
    void _removeSlideHint();
    void _touchTaken(engine::Touch& touch) override;
    bool _touchAnotherFinger(engine::Touch& touch) override;
    void _touchDragged(engine::Touch& touch) override;
    void _checkBump() {}

    engine::ColorLayer* m_pCollisionLayer = nullptr;  // child
    Vehicle m_eVehicle;
    int m_iTruckType = 0;
    engine::RefVector<engine::Sprite> m_pWheels;        // also children
    engine::ControlButton* m_pCushionButton = nullptr;  // children, or null
    engine::ControlButton* m_pHoseButton = nullptr;
    engine::Sprite* m_pLadderBase = nullptr;
    Ladder* m_pLadder = nullptr;  // child of the bed
    float m_fMinX = 0;
    float m_fMaxX = kMaxX;
    FireTruckDelegate* m_pDelegate = nullptr;  // not owned
    engine::Sprite* m_pSlideHint = nullptr;    // child while shown
};
