// A round control the child turns with a finger (the plane rescue's rudder).
// It follows the finger, springs back upright when let go, ratchets now and
// then while turning and reports every turn with its direction.
#pragma once

#include "Classes/Component/TouchRegistration.h"
#include "engine/core/geometry.h"
#include "engine/core/touch.h"
#include "engine/media/sprite.h"

#include <string>

// Direction of one turn of the wheel.
enum WheelRotateDirection {
    // Turned the other way, or not at all.
    kWheelRotateAnticlockwise = 0,
    // Turned clockwise on screen (the rotation grew).
    kWheelRotateClockwise = 1,
};

class WheelSpriteDelegate {
  public:
    virtual ~WheelSpriteDelegate() = default;
    // `rotation`: the wheel's rotation after the turn, degrees.
    virtual void onWheelRotated(WheelRotateDirection /*direction*/, float /*rotation*/) {}
};

class WheelSprite : public engine::Sprite, public engine::TouchHandler {
  public:
    // Above the dialog (-129) and the menus (-128): a finger on the wheel
    // never reaches anything else.
    static constexpr int kTouchPriority = -131;
    // Milliseconds of turning between two ratchet sounds.
    static constexpr float kRatchetInterval = 3000.0f;

    // Null, with a log line naming the file, when the picture cannot be loaded.
    static WheelSprite* create(const std::string& fileName);

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    // Degrees. The owner sets both before the wheel can be touched.
    virtual float getMaxWorkingAngle() const { return m_fMaxWorkingAngle; }
    virtual void setMaxWorkingAngle(float angle) { m_fMaxWorkingAngle = angle; }
    virtual float getMinWorkingAngle() const { return m_fMinWorkingAngle; }
    virtual void setMinWorkingAngle(float angle) { m_fMinWorkingAngle = angle; }

    void setDelegate(WheelSpriteDelegate* delegate) { m_pDelegate = delegate; }
    void setTouchable(bool touchable) { m_bTouchable = touchable; }
    bool isTouchable() const { return m_bTouchable; }
    bool acceptsTouches() const override { return m_bTouchable; }

    // Turns by `angle` degrees (positive: clockwise), ratchets when due and
    // reports the turn.
    void rotateWheel(float angle);

    // The anchor is the pivot turns are measured about.
    void setAnchorPoint(engine::Vec2 point);
    void setAnchor(engine::Vec2 point) { setAnchorPoint(point); }
    engine::Vec2 getCenter() const { return m_tCenter; }

    // The signed turn, in degrees, of a finger going from `earlier` to
    // `later` (world points) about the wheel's pivot; positive is clockwise
    // on screen. 0 when either point sits on the pivot itself.
    float measureTurn(engine::Vec2 earlier, engine::Vec2 later) const;

    void enter() override;
    void exit() override;
    const char* className() const override { return "WheelSprite"; }

    // Forgets the time of the last turn, as at program start (tests start
    // from a fresh launch this way).
    static void resetLastTurnTime() { s_fPreTime = 0; }

  private:
    WheelSprite() = default;

    void _applyTurn(float turn);
    void _updateCenter();

    float m_fMaxWorkingAngle = 0;
    float m_fMinWorkingAngle = 0;
    engine::Vec2 m_tCenter;
    bool m_bTouchable = true;
    WheelSpriteDelegate* m_pDelegate = nullptr;
    float m_fElapsed = 0;  // ms gathered since the ratchet last played
    TouchRegistration m_tTouchRegistration;

    // Shared by every wheel: the wall-clock time of the previous turn, ms.
    static float s_fPreTime;
};
