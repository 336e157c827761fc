// The skeleton every touchable piece of the scenes shares (the truck, its
// ladder, the cushion, the pump handle, the hose, the valve, the fire tools,
// the rudder): a sprite registered with the touch dispatcher exactly while it
// is on stage, switched on and off (for good, or for a moment), hit where its
// box is, and held by one finger at a time unless it takes every finger.
// A piece only says what it does when it is taken, dragged and let go.
#pragma once

#include <string>

#include "Classes/Component/FingerDrag.h"
#include "Classes/Component/TouchRegistration.h"
#include "Classes/frame/TouchPriorities.h"
#include "engine/core/geometry.h"
#include "engine/core/touch.h"
#include "engine/media/sprite.h"

class TouchablePiece : public engine::Sprite, public engine::TouchHandler {
  public:
    // Shows the picture; false, with a line naming the file, when it cannot
    // be loaded (each piece's create() hands it to initOrRelease).
    bool init(const std::string& imageFile);

    // Also cancels a re-enable that disableTouchFor left pending, so an
    // explicit choice always wins.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_bTouchEnabled; }
    // Off now, back on by itself after `seconds` (counted afresh when asked
    // again before then).
    void disableTouchFor(float seconds);
    bool acceptsTouches() const final { return m_bTouchEnabled; }

    // Where the piece rests, or goes back to, in its parent's space; also
    // puts it there.
    virtual void setStartPosition(engine::Vec2 point);
    engine::Vec2 getStartPosition() const { return m_tStartPosition; }

    // Whether the touch lands on the piece, as FingerDrag::hits measures it
    // (in its parent's space). The one hit test of every piece: a wider or
    // narrower touch area changes it here for all of them. Off the stage
    // nothing hits.
    bool hits(const engine::Touch& touch) const;

    bool touchBegan(engine::Touch* touch) final;
    void touchMoved(engine::Touch* touch) final;
    void touchEnded(engine::Touch* touch) final;
    void touchCancelled(engine::Touch* touch) final;

    void enter() override;
    void exit() override;

  protected:
    enum class Fingers {
        // The first finger on the piece holds it until it lifts; a finger
        // that lands while it is held goes to _touchAnotherFinger. Moves
        // reach the piece only while it is switched on.
        One,
        // Every finger that lands is taken and followed until it lifts,
        // also if the piece is switched off meanwhile (taps, the rudder).
        Every,
    };
    enum class Registration {
        // After the children are on stage, the usual order.
        AfterChildren,
        // Before: a child piece at the same priority (registered after it)
        // is then asked first for a touch on both.
        BeforeChildren,
    };
    struct TouchRules {
        // Where it stands in the order of touch handlers.
        int priority = TouchPriorities::kScenePiece;
        // Pieces without a switch simply stay on.
        bool startsEnabled = true;
        Fingers fingers = Fingers::One;
        // How the held piece follows its finger (Fingers::One only).
        FingerDrag::Follow follow = FingerDrag::kFree;
        Registration registration = Registration::AfterChildren;
    };

    explicit TouchablePiece(const TouchRules& rules);

    // A finger landed on the switched-on piece and is now its own; the
    // touch is claimed (and swallowed).
    virtual void _touchTaken(engine::Touch& touch) = 0;
    // The touch fell outside the piece, or the piece is switched off.
    virtual void _touchMissed() {}
    // Fingers::One: a finger landed while another holds the piece; true
    // claims it (it is kept from the scene below but moves nothing).
    virtual bool _touchAnotherFinger(engine::Touch& /*touch*/) { return true; }
    virtual void _touchDragged(engine::Touch& /*touch*/) {}
    // The finger that held the piece lifted...
    virtual void _touchReleased(engine::Touch& /*touch*/) {}
    // ...or was taken away by the system; the same as a lift unless the
    // piece says otherwise.
    virtual void _touchCancelled(engine::Touch& touch) { _touchReleased(touch); }

    const FingerDrag& drag() const { return m_tDrag; }

  private:
    void _enableTouch(float dt);
    bool _takes(const engine::Touch* touch) const;

    const TouchRules m_tRules;
    engine::Vec2 m_tStartPosition;
    bool m_bTouchEnabled;
    FingerDrag m_tDrag;
    TouchRegistration m_tTouchRegistration;
};
